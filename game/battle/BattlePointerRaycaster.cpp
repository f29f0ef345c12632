/*
 * Finds which enabled component should receive a pointer press on the battlefield. Raycast turns
 * the screen point into a world point, asks physics for the colliders there and takes them in the
 * order given, until one has a handler on its own object. The object offers itself to the input
 * system while it is enabled.
 */
#include "game/battle/BattlePointerRaycaster.h"

#include "engine/Engine.h"
#include "engine/camera/Camera.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/GameObject.h"

engine::IPointerHandler* BattlePointerRaycaster::Raycast(engine::Vec2 screen, engine::GameObject** hitObject) {
    engine::Camera* cam = engine::Camera::main();
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Find();
    if (!cam || !physics) return nullptr;
    engine::Vec2 world = cam->ScreenToWorldPoint(screen);
    for (engine::Collider2D* c : physics->OverlapPointAll(world, true)) {
        for (engine::GameObject* go = c->gameObject(); go; go = go->parent()) {
            for (auto& comp : go->components())
                if (auto* h = dynamic_cast<engine::IPointerHandler*>(comp.get()); h && comp->isActiveAndEnabled()) {
                    // Written on a hit alone; after a null result the caller's value is unchanged.
                    if (hitObject) *hitObject = go;
                    return h;
                }
            break;  // only the collider's own object handles its hits
        }
    }
    return nullptr;
}

void BattlePointerRaycaster::OnEnable() {
    if (auto* input = engine::Engine::Current().GetSystem<engine::Input>()) input->AddRaycaster(this);
}

void BattlePointerRaycaster::OnDisable() {
    // There may be no current engine by now, and then there is nothing to unregister from.
    if (auto* e = engine::Engine::CurrentOrNull())
        if (auto* input = e->GetSystem<engine::Input>()) input->RemoveRaycaster(this);
}
