/*
 * Finds the pointer handler under a screen position by converting it to a world point and walking
 * the colliders there in the order OverlapPointAll gives, nearest first. For each one its own
 * object is tried before the object of its body, and the first enabled handler ends the search.
 */
#include "engine/physics/PhysicsRaycaster.h"

#include "engine/camera/Camera.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
IPointerHandler* HandlerOn(GameObject* go) {
    if (!go) return nullptr;
    for (auto& c : go->components())
        if (auto* h = dynamic_cast<IPointerHandler*>(c.get()); h && c->isActiveAndEnabled()) return h;
    return nullptr;
}
}  // namespace

IPointerHandler* PhysicsRaycaster::Raycast(Vec2 screen, GameObject** hitObject) {
    Camera* cam = Camera::main();
    PhysicsSystem* physics = PhysicsSystem::Find();
    if (!cam || !physics) return nullptr;
    Vec2 world = cam->ScreenToWorldPoint(screen);
    for (Collider2D* c : physics->OverlapPointAll(world)) {
        GameObject* go = c->gameObject();
        IPointerHandler* h = HandlerOn(go);
        if (!h)
            if (Rigidbody2D* rb = c->attachedRigidbody(); rb && rb->gameObject() != go) {
                // hitObject must name the object that carries the handler, so go moves along with
                // h.
                go = rb->gameObject();
                h = HandlerOn(go);
            }
        if (h) {
            if (hitObject) *hitObject = go;
            return h;
        }
    }
    return nullptr;
}

}  // namespace engine
