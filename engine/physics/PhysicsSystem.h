#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/System.h"
#include "engine/core/Math.h"
#include "engine/physics/CollisionHandler.h"
#include "engine/scene/Object.h"

class b2World;
class b2Body;
class b2Contact;

namespace engine {

class Engine;
class Collider2D;
class Rigidbody2D;
class Joint2D;

// The 2D physics world of an engine (Box2D underneath), stepped in the physics phase at a fixed
// step with accumulation of game time: a time scale of 0 freezes it, a long frame runs several
// steps (at most maxStepsPerFrame, the rest is dropped so a stall cannot snowball). Components
// find it through Find(); it is created on first use when nobody installed one.
class PhysicsSystem : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The current engine's physics, made and installed when missing; null without an engine.
    static PhysicsSystem* Find();
    static PhysicsSystem* Get(Engine& engine);

    float fixedDeltaTime = 1.0f / 60;
    int maxStepsPerFrame = 8;
    int velocityIterations = 8;
    int positionIterations = 3;

    Vec2 gravity() const;
    void SetGravity(Vec2 g);

    void Tick(float deltaTime, float unscaledDeltaTime) override;
    // One step of dt now: bring the world up to date with the scene, step, write the poses back,
    // deliver the contact callbacks.
    void Simulate(float dt);
    // Brings the world up to date with the scene (new, changed or moved colliders and bodies,
    // pending joints) without stepping.
    void SyncTransforms();

    // The collider whose shape contains the point (triggers included unless asked otherwise);
    // of several, the one nearest the camera (smallest depth), then the most recently enabled.
    Collider2D* OverlapPoint(Vec2 worldPoint, bool includeTriggers = true);
    std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint, bool includeTriggers = true);

    size_t bodyCount() const;
    size_t contactCount() const;

    // Component bookkeeping.
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    void AddJoint(Joint2D* j);
    void RemoveJoint(Joint2D* j);
    void ReleaseCollider(Collider2D* c);

    // The depth used to pick the topmost of overlapping objects: the sum of localZ up the chain.
    static float DepthOf(const class GameObject* go);

private:
    struct Listener;
    struct ContactEvent {
        bool trigger = false;
        bool begin = true;
        Handle<Collider2D> a, b;
        Vec2 point, normal, velocityA, velocityB;
    };
    friend struct Listener;
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Joint2D;

    void Flush();
    void BuildCollider(Collider2D* c);
    bool Reshape(Collider2D* c, const std::vector<struct ColliderShape>& shapes);
    void BuildJoint(Joint2D* j);
    void DestroyBodyOf(Rigidbody2D* rb);
    void CreateBodyFor(Rigidbody2D* rb);
    void RebuildConstraintJoint(Rigidbody2D* rb);
    void PushTransforms();
    void PullTransforms();
    void DispatchEvents();
    void FindKinematicTriggers();
    void OnContact(b2Contact* contact, bool begin);
    void WakeTouching(b2Body* body);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    b2Body* ground_ = nullptr;  // anchor of joints without a connected body
    std::vector<Rigidbody2D*> bodies_;
    // Bodies made or removed, in every world: a collider's kept search for its body is stale after one.
    static inline uint64_t bodiesMade_ = 0;
    std::vector<Collider2D*> colliders_;
    std::vector<Joint2D*> joints_;
    std::map<std::pair<uint64_t, uint64_t>, int> touching_;
    std::vector<ContactEvent> events_;
    std::map<std::pair<uint64_t, uint64_t>, std::pair<Handle<Collider2D>, Handle<Collider2D>>> kinematicTouching_;
    float accumulator_ = 0;
    uint64_t enableSerial_ = 0;
};

}  // namespace engine
