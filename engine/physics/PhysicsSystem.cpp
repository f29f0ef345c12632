/*
 * Owns the Box2D world and keeps it in step with the scene. Bodies, colliders and joints register
 * while enabled; fixtures and joints are made or changed later, in Flush. Tick cuts frame time
 * into fixed steps, and each Simulate copies object poses into the bodies, steps the world, copies
 * poses back, then finds kinematic overlaps and delivers the queued contact events. Contacts found
 * by the listener are only queued, since handlers may change the world and Box2D forbids that
 * during a step. bodiesMade_ counts bodies made and destroyed, so that cached body lookups can be
 * dropped.
 */
#include "engine/physics/PhysicsSystem.h"

#include <cstring>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool FiniteShapes(const std::vector<ColliderShape>& shapes) {
    for (const auto& s : shapes) {
        if (!Finite(s.center) || !std::isfinite(s.radius)) return false;
        for (Vec2 p : s.points)
            if (!Finite(p)) return false;
    }
    return true;
}

// User data holds the Collider2D that built the fixture; it is zero once a dying collider has been
// unhooked, so callers must check for null.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Compares pieces in order and point by point, so the same polygon listed from another corner
// counts as different. The tolerance of 1e-4 absorbs the rounding that a child collider's
// body-space points pick up while its body moves.
bool NearlyEqual(const std::vector<ColliderShape>& a, const std::vector<ColliderShape>& b) {
    constexpr float eps = 1e-4f;
    if (a.size() != b.size()) return false;
    auto near = [](Vec2 p, Vec2 q) { return std::fabs(p.x - q.x) <= eps && std::fabs(p.y - q.y) <= eps; };
    for (size_t i = 0; i < a.size(); ++i) {
        const auto &x = a[i], &y = b[i];
        if (x.circle != y.circle || x.points.size() != y.points.size()) return false;
        if (x.circle && (!near(x.center, y.center) || std::fabs(x.radius - y.radius) > eps)) return false;
        for (size_t k = 0; k < x.points.size(); ++k)
            if (!near(x.points[k], y.points[k])) return false;
    }
    return true;
}

// Convex hull (counter-clockwise, collinear points dropped) of points closer than Box2D's weld
// distance merged; fewer than three points means the shape cannot be given to Box2D.
std::vector<Vec2> Hull(std::vector<Vec2> pts) {
    // Half of b2_linearSlop is the distance at which b2PolygonShape::Set merges vertices; merging
    // here first keeps the counts tested below in agreement with Box2D's.
    const float weld = 0.5f * b2_linearSlop;
    std::vector<Vec2> unique;
    for (Vec2 p : pts) {
        bool dup = false;
        for (Vec2 q : unique)
            if ((p - q).SqrLength() < weld * weld) dup = true;
        if (!dup) unique.push_back(p);
    }
    if (unique.size() < 3) return {};
    // The scan below needs points ordered by x, then y: it builds the lower chain left to right
    // and the upper chain on the way back.
    std::sort(unique.begin(), unique.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> h(2 * unique.size());
    size_t k = 0;
    // Lower chain: the last point is popped while it does not make a left turn. For a unit square
    // sorted as (0,0), (0,1), (1,0), (1,1), the point (0,1) is popped when (1,0) arrives because
    // the cross product is -1, leaving (0,0), (1,0), (1,1).
    for (size_t i = 0; i < unique.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], unique[i]) <= 1e-9f) --k;
        h[k++] = unique[i];
    }
    // Upper chain: it starts at the second-last point because the last is already on the hull, and
    // t keeps it from popping the lower chain. The unit square gains (0,1) and then (0,0) again,
    // which the resize cuts off.
    for (size_t i = unique.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], unique[i]) <= 1e-9f) --k;
        h[k++] = unique[i];
    }
    h.resize(k > 0 ? k - 1 : 0);
    if (h.size() < 3) return {};
    float area = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        Vec2 a = h[i], b = h[(i + 1) % h.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The loop sums twice the signed area; slivers under 1e-6 square units are refused although
    // they have three corners.
    if (area * 0.5f < 1e-6f) return {};
    return h;
}

// Box2D keeps a thin skin around every polygon; pulling the outline in by that skin makes boxes
// rest where their outlines touch (a stack of floors otherwise creeps up a little per floor).
std::vector<Vec2> InsetBySkin(const std::vector<Vec2>& ccw) {
    const float r = b2_polygonRadius;
    const size_t n = ccw.size();
    std::vector<Vec2> out(n);
    // Each corner moves inwards along both edge normals so that both edges shift by r. For a box
    // corner at (1,1) with r = 0.01 the normals are (1,0) and (0,1), d is 1, and the corner lands
    // on (0.99,0.99).
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = ccw[(i + n - 1) % n], v = ccw[i], next = ccw[(i + 1) % n];
        Vec2 e1 = (v - prev).Normalized(), e2 = (next - v).Normalized();
        Vec2 n1{e1.y, -e1.x}, n2{e2.y, -e2.x};  // outward normals of a counter-clockwise outline
        float d = 1 + Vec2::Dot(n1, n2);
        if (d < 0.2f) return ccw;  // a very sharp corner: leave the piece as it is
        out[i] = v - (n1 + n2) * (r / d);
    }
    // Too small to lose the skin (the inset turned inside out): keep it whole.
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = out[i], b = out[(i + 1) % n], c = out[(i + 2) % n];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0) return ccw;
        // A box flipped along both axes still winds counter-clockwise and passes the test above,
        // so each edge must also point the same way as before the inset.
        if (Vec2::Dot(b - a, ccw[(i + 1) % n] - ccw[i]) <= 0) return ccw;
    }
    return out;
}

}  // namespace

// Box2D calls SayGoodbye only for joints and fixtures that vanish along with their body, not for
// those destroyed by a direct call, so RemoveJoint and ReleaseCollider clear their own pointers.
struct PhysicsSystem::Listener : b2ContactListener, b2DestructionListener {
    PhysicsSystem* sys = nullptr;
    void BeginContact(b2Contact* c) override { sys->OnContact(c, true); }
    void EndContact(b2Contact* c) override { sys->OnContact(c, false); }
    void SayGoodbye(b2Joint* j) override {
        if (auto* jc = reinterpret_cast<Joint2D*>(j->GetUserData().pointer)) {
            jc->joint_ = nullptr;
            jc->dirty_ = true;
        }
    }
    void SayGoodbye(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (!c) return;
        auto& v = c->fixtures_;
        v.erase(std::remove(v.begin(), v.end(), f), v.end());
        if (v.empty()) {
            c->body_ = nullptr;
            c->ownsBody_ = false;
            c->rigidbody_ = nullptr;
        }
        // Makes the next sync build the collider afresh, on another body above it or on a static
        // one of its own.
        c->dirty_ = true;
    }
};

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))), listener_(std::make_unique<Listener>()) {
    listener_->sys = this;
    world_->SetContactListener(listener_.get());
    world_->SetDestructionListener(listener_.get());
    // A default definition gives a static body at the origin; it has no fixtures and serves as the
    // fixed end of constraint joints and of joints without a connected body.
    b2BodyDef def;
    ground_ = world_->CreateBody(&def);
}

PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the world must not touch it again.
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
    for (auto* rb : bodies_) {
        rb->system_ = nullptr;
        rb->body_ = nullptr;
    }
    ++bodiesMade_;
    for (auto* c : colliders_) {
        c->system_ = nullptr;
        c->fixtures_.clear();
        c->body_ = nullptr;
        c->rigidbody_ = nullptr;
        c->ownsBody_ = false;
    }
    for (auto* j : joints_) {
        j->system_ = nullptr;
        j->joint_ = nullptr;
    }
}

PhysicsSystem* PhysicsSystem::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? Get(*e) : nullptr;
}

PhysicsSystem* PhysicsSystem::Get(Engine& engine) {
    if (auto* s = engine.GetSystem<PhysicsSystem>()) return s;
    auto s = std::make_shared<PhysicsSystem>();
    PhysicsSystem* raw = s.get();
    engine.AddSystem(Phase::Physics, std::move(s));
    return raw;
}

Vec2 PhysicsSystem::gravity() const { return FromB2(world_->GetGravity()); }
void PhysicsSystem::SetGravity(Vec2 g) {
    world_->SetGravity(ToB2(g));
    // The solver skips sleeping bodies, which would otherwise stay where they are in spite of the
    // new gravity.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

size_t PhysicsSystem::bodyCount() const { return static_cast<size_t>(world_->GetBodyCount()) - 1; }
size_t PhysicsSystem::contactCount() const { return touching_.size(); }

// Sums localZ up to the root, so a child at 1 under a parent at -3 has depth -2.
float PhysicsSystem::DepthOf(const GameObject* go) {
    float z = 0;
    for (; go; go = go->parent()) z += go->localZ;
    return z;
}

// --- bookkeeping

void PhysicsSystem::AddBody(Rigidbody2D* rb) {
    if (std::find(bodies_.begin(), bodies_.end(), rb) == bodies_.end()) bodies_.push_back(rb);
    rb->system_ = this;
    if (!rb->body_) CreateBodyFor(rb);
}

void PhysicsSystem::RemoveBody(Rigidbody2D* rb) {
    DestroyBodyOf(rb);
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
    rb->system_ = nullptr;
}

// No fixtures are made here; the dirty mark leaves that to the next Flush. The growing serial lets
// OverlapPointAll put the most recently enabled collider first among equal depths.
void PhysicsSystem::AddCollider(Collider2D* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
    c->system_ = this;
    c->dirty_ = true;
    c->enabledSerial_ = ++enableSerial_;
}

void PhysicsSystem::RemoveCollider(Collider2D* c) {
    ReleaseCollider(c);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    c->system_ = nullptr;
}

void PhysicsSystem::AddJoint(Joint2D* j) {
    if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
    j->system_ = this;
    j->dirty_ = true;
}

void PhysicsSystem::RemoveJoint(Joint2D* j) {
    if (j->joint_) {
        j->joint_->GetUserData().pointer = 0;
        world_->DestroyJoint(j->joint_);
        j->joint_ = nullptr;
    }
    joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
    j->system_ = nullptr;
}

// Wakes what touches the body or is jointed to it. It has to run before the body or its fixtures
// are destroyed, while the contact list still names the neighbours; a sleeping neighbour would
// otherwise stay suspended in place.
void PhysicsSystem::WakeTouching(b2Body* body) {
    if (!body) return;
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
    for (b2JointEdge* je = body->GetJointList(); je; je = je->next) je->other->SetAwake(true);
}

void PhysicsSystem::CreateBodyFor(Rigidbody2D* rb) {
    GameObject* go = rb->gameObject();
    b2BodyDef def;
    switch (rb->type_) {
        case RigidbodyType2D::Dynamic: def.type = b2_dynamicBody; break;
        case RigidbodyType2D::Kinematic: def.type = b2_kinematicBody; break;
        case RigidbodyType2D::Static: def.type = b2_staticBody; break;
    }
    Vec2 p = go->position();
    float r = go->rotation();
    if (!Finite(p) || !std::isfinite(r)) {
        // A broken transform would poison the broad phase; start at the origin instead.
        Log::Errorf("body of \"{}\" has no finite position; placed at the origin", go->name);
        p = {};
        r = 0;
    }
    def.position = ToB2(p);
    def.angle = r * kDeg2Rad;
    def.linearVelocity = ToB2(rb->velocity_);
    def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->body_ = world_->CreateBody(&def);
    ++bodiesMade_;
    // Records the pose the body got, so PushTransforms does not take an unchanged object for a
    // moved one. After a broken transform this is the origin, and the body jumps as soon as the
    // object has a finite pose elsewhere.
    rb->writtenPosition_ = p;
    rb->writtenRotation_ = r;
    rb->ApplySettings();
    rb->ApplyMass();
    RebuildConstraintJoint(rb);
    // Colliders on this object and below move onto the new body at the next sync.
    for (Collider2D* c : colliders_) {
        GameObject* cg = c->gameObject();
        if (cg == go || (cg && cg->IsChildOf(go))) c->dirty_ = true;
    }
}

// Frozen axes are held by a joint to the ground rather than by correcting the pose after each
// step, so the solver pushes back properly and resting bodies can fall asleep: a wheel joint keeps
// one axis (the body slides along the other and may turn), a revolute joint keeps both.
void PhysicsSystem::RebuildConstraintJoint(Rigidbody2D* rb) {
    if (rb->constraintJoint_) {
        world_->DestroyJoint(rb->constraintJoint_);
        rb->constraintJoint_ = nullptr;
    }
    b2Body* body = rb->body_;
    unsigned frozen = rb->constraints_ & RigidbodyConstraints2D::FreezePosition;
    if (!body || frozen == 0 || body->GetType() == b2_staticBody) return;
    // The joint holds the position the body has now, so it must be made again after the body is
    // placed elsewhere.
    b2Vec2 at = body->GetPosition();
    if (frozen == RigidbodyConstraints2D::FreezePosition) {
        b2RevoluteJointDef def;
        def.Initialize(ground_, body, at);
        rb->constraintJoint_ = world_->CreateJoint(&def);
    } else {
        b2WheelJointDef def;
        b2Vec2 axis = frozen == RigidbodyConstraints2D::FreezePositionX ? b2Vec2(0, 1) : b2Vec2(1, 0);
        def.Initialize(ground_, body, at, axis);
        // A wheel joint can spring along its axis; zero stiffness and damping leave that movement
        // free.
        def.stiffness = 0;
        def.damping = 0;
        rb->constraintJoint_ = world_->CreateJoint(&def);
    }
}

void PhysicsSystem::DestroyBodyOf(Rigidbody2D* rb) {
    if (!rb->body_) return;
    // Goes first because the listener does not know constraint joints: DestroyBody would free the
    // joint and leave constraintJoint_ dangling.
    if (rb->constraintJoint_) {
        world_->DestroyJoint(rb->constraintJoint_);
        rb->constraintJoint_ = nullptr;
    }
    // Bodies resting on this one must notice that it is gone.
    WakeTouching(rb->body_);
    rb->velocity_ = {};
    rb->angularVelocity_ = 0;
    b2Body* body = rb->body_;
    rb->body_ = nullptr;
    ++bodiesMade_;
    world_->DestroyBody(body);  // the listener detaches the colliders and joints that were on it
    rb->hasMoveTarget_ = rb->hasRotateTarget_ = false;
}

void PhysicsSystem::ReleaseCollider(Collider2D* c) {
    c->checked_ = false;
    if (c->fixtures_.empty() && !c->ownsBody_) {
        c->body_ = nullptr;
        c->rigidbody_ = nullptr;
        return;
    }
    b2Body* body = c->body_;
    // Contacts ending now report through the listener; a collider being torn down in its
    // destructor cannot be referred to any more, so it is unhooked first.
    if (c->weak_from_this().expired())
        for (b2Fixture* f : c->fixtures_) f->GetUserData().pointer = 0;
    WakeTouching(body);
    auto fixtures = std::move(c->fixtures_);
    c->fixtures_.clear();
    if (c->ownsBody_) {
        world_->DestroyBody(body);
    } else if (body) {
        for (b2Fixture* f : fixtures) body->DestroyFixture(f);
        // Removing fixtures changes the body's mass, so it is worked out again, unless the
        // component has since let go of this body.
        if (c->rigidbody_ && c->rigidbody_->body_ == body) c->rigidbody_->ApplyMass();
        body->SetAwake(true);
    }
    c->fixtures_.clear();
    c->body_ = nullptr;
    c->ownsBody_ = false;
    c->rigidbody_ = nullptr;
    c->builtShapes_.clear();
    c->dirty_ = true;
}

// A collider that only changed shape or place on its body keeps its fixtures, so the contacts it
// has go on (no exit and enter again for a collider sliding inside a trigger).
bool PhysicsSystem::Reshape(Collider2D* c, const std::vector<ColliderShape>& shapes) {
    if (shapes.size() != c->fixtures_.size() || !c->body_) return false;
    std::vector<std::vector<Vec2>> hulls(shapes.size());
    // Checks every piece and computes all hulls before changing any fixture, so that returning
    // false leaves the collider untouched and the caller can rebuild it.
    for (size_t i = 0; i < shapes.size(); ++i) {
        bool circle = c->fixtures_[i]->GetType() == b2Shape::e_circle;
        if (circle != shapes[i].circle) return false;
        if (circle) continue;
        hulls[i] = Hull(shapes[i].points);
        if (hulls[i].size() < 3 || hulls[i].size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
        std::vector<Vec2> inset = Hull(InsetBySkin(hulls[i]));
        // Insetting can merge corners of a tiny piece; the full outline is then used rather than
        // one with fewer corners.
        if (inset.size() == hulls[i].size()) hulls[i] = std::move(inset);
    }
    // Writing into the fixtures' own shapes bypasses Box2D's bookkeeping, so mass, broad phase and
    // sleep state are renewed by hand afterwards.
    for (size_t i = 0; i < shapes.size(); ++i) {
        b2Shape* shape = c->fixtures_[i]->GetShape();
        if (shapes[i].circle) {
            auto* circle = static_cast<b2CircleShape*>(shape);
            circle->m_p = ToB2(shapes[i].center);
            circle->m_radius = shapes[i].radius;
        } else {
            std::vector<b2Vec2> v;
            for (Vec2 p : hulls[i]) v.push_back(ToB2(p));
            static_cast<b2PolygonShape*>(shape)->Set(v.data(), static_cast<int32>(v.size()));
        }
    }
    b2Body* body = c->body_;
    if (c->rigidbody_) c->rigidbody_->ApplyMass();
    body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the broad phase
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    WakeTouching(body);
    c->builtShapes_ = shapes;
    return true;
}

// Brings one collider's fixtures up to date by the cheapest step that is enough: return if nothing
// changed, keep or reshape the fixtures if only geometry or place changed, otherwise release and
// build again. A rebuild ends running contacts, so handlers see an exit and, if the colliders
// still touch, a new enter.
void PhysicsSystem::BuildCollider(Collider2D* c) {
    GameObject* go = c->gameObject();
    if (!go || !c->isActiveAndEnabled()) {
        ReleaseCollider(c);
        return;
    }
    // The body it rides on changes only with the objects' structure (a component added,
    // enabled, destroyed, an object moved) or a body made or removed: otherwise the last
    // search's answer stands, and a still collider costs a few comparisons a step.
    const uint64_t structure = GameObject::StructureVersion();
    Rigidbody2D* rb = nullptr;
    if (c->foundKept_ && c->foundStructure_ == structure && c->foundBodies_ == bodiesMade_) {
        rb = c->foundRigidbody_;
    } else {
        for (GameObject* g = go; g && !rb; g = g->parent())
            for (auto& comp : g->components()) {
                if (comp->IsDestroyed() || !GameObject::IsA<Rigidbody2D>(comp.get())) continue;
                auto* r = static_cast<Rigidbody2D*>(comp.get());
                if (r->isActiveAndEnabled() && r->body_) {
                    rb = r;
                    break;
                }
            }
        c->foundRigidbody_ = rb;
        c->foundStructure_ = structure;
        c->foundBodies_ = bodiesMade_;
        c->foundKept_ = true;
    }
    GameObject* frameObj = rb ? rb->gameObject() : go;
    Vec2 fp = frameObj->position();
    float fr = frameObj->rotation();
    const Affine world = go->WorldMatrix();
    bool sameBodyNow = rb ? (c->rigidbody_ == rb && c->body_ == rb->body_ && !c->ownsBody_)
                          : (c->ownsBody_ && c->body_ != nullptr);
    thread_local std::vector<float> geometry;
    c->GeometryKey(geometry);
    if (c->checked_ && !c->dirty_ && sameBodyNow && geometry == c->checkedGeometry_ && c->builtTrigger_ == c->isTrigger && c->builtDensity_ == c->density &&
        c->builtFriction_ == c->friction && c->builtBounciness_ == c->bounciness && c->checkedFramePos_ == fp &&
        c->checkedFrameRot_ == fr && std::memcmp(&c->checkedMatrix_, &world, sizeof(Affine)) == 0)
        return;
    c->checkedMatrix_ = world;
    c->checkedFramePos_ = fp;
    c->checkedFrameRot_ = fr;
    c->checkedGeometry_ = geometry;
    c->checked_ = true;
    // Maps collider space to the body's frame, which has no scale, so scale ends up in the shape.
    // For an unrotated object at (10,0) with scale 2 that carries its own body, the local point
    // (0.5,0) is (11,0) in the world and (1,0) here.
    Affine toBody = Affine::TRS(fp, fr, {1, 1}).Inverse() * world;
    std::vector<ColliderShape> shapes;
    if (Finite(fp) && std::isfinite(fr)) c->BuildShapes(toBody, shapes);
    if (!FiniteShapes(shapes)) shapes.clear();
    if (shapes.empty()) {  // degenerate or broken: nothing to put in the world
        ReleaseCollider(c);
        return;
    }

    bool sameBody = rb ? (c->rigidbody_ == rb && c->body_ == rb->body_ && !c->ownsBody_)
                       : (c->ownsBody_ && c->body_ != nullptr);
    // Friction, density, bounciness and the trigger flag are given to a fixture when it is
    // created, so a change to one of them forces a rebuild.
    bool settingsSame = !c->dirty_ && sameBody && c->builtTrigger_ == c->isTrigger && c->builtDensity_ == c->density &&
                        c->builtFriction_ == c->friction && c->builtBounciness_ == c->bounciness;
    // NearlyEqual compares with the shapes last built, not last seen, so slow drift adds up until
    // it passes the tolerance and Reshape applies it.
    if (settingsSame && (NearlyEqual(shapes, c->builtShapes_) || Reshape(c, shapes))) {
        // A static collider follows its object by moving its own body.
        if (!rb) {
            // The shapes are relative to the object's own pose, so moving the object leaves them
            // equal and only this body's transform has to change. With a rigidbody, PushTransforms
            // does the moving.
            b2Vec2 bp = c->body_->GetPosition();
            if (std::fabs(bp.x - fp.x) > 1e-5f || std::fabs(bp.y - fp.y) > 1e-5f ||
                std::fabs(c->body_->GetAngle() - fr * kDeg2Rad) > 1e-5f) {
                WakeTouching(c->body_);
                c->body_->SetTransform(ToB2(fp), fr * kDeg2Rad);
                WakeTouching(c->body_);
            }
        }
        return;
    }
    ReleaseCollider(c);
    b2Body* body;
    if (rb) {
        body = rb->body_;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(fp);
        def.angle = fr * kDeg2Rad;
        body = world_->CreateBody(&def);
        c->ownsBody_ = true;
    }
    c->body_ = body;
    c->rigidbody_ = rb;
    int skipped = 0;
    for (const ColliderShape& s : shapes) {
        b2FixtureDef fd;
        fd.density = c->isTrigger ? 0.0f : std::max(0.0f, c->density);  // a trigger weighs nothing
        fd.friction = std::max(0.0f, c->friction);
        fd.restitution = std::clamp(c->bounciness, 0.0f, 1.0f);
        fd.isSensor = c->isTrigger;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        b2CircleShape circle;
        b2PolygonShape poly;
        if (s.circle) {
            circle.m_p = ToB2(s.center);
            circle.m_radius = s.radius;
            fd.shape = &circle;
        } else {
            std::vector<Vec2> hull = Hull(s.points);
            // Box2D accepts between three and b2_maxPolygonVertices corners; other pieces are
            // counted and skipped while the rest of the collider is still built.
            if (hull.size() < 3 || hull.size() > static_cast<size_t>(b2_maxPolygonVertices)) {
                ++skipped;
                continue;
            }
            std::vector<Vec2> inset = Hull(InsetBySkin(hull));
            if (inset.size() == hull.size()) hull = std::move(inset);
            std::vector<b2Vec2> v;
            for (Vec2 p : hull) v.push_back(ToB2(p));
            poly.Set(v.data(), static_cast<int32>(v.size()));
            fd.shape = &poly;
        }
        c->fixtures_.push_back(body->CreateFixture(&fd));
    }
    if (skipped) Log::Warningf("collider on \"{}\": {} degenerate piece(s) left out", go->name, skipped);
    if (rb) rb->ApplyMass();
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    WakeTouching(body);
    // Stores all pieces, skipped ones too, so the next sync finds nothing changed and the warning
    // is not repeated.
    c->builtShapes_ = std::move(shapes);
    c->builtTrigger_ = c->isTrigger;
    c->builtDensity_ = c->density;
    c->builtFriction_ = c->friction;
    c->builtBounciness_ = c->bounciness;
    c->dirty_ = false;
}

// Runs at each sync and returns quietly while a body is missing, so the joint appears once both
// are there. A joint that exists is left as it is.
void PhysicsSystem::BuildJoint(Joint2D* j) {
    if (j->joint_ || !j->isActiveAndEnabled()) return;
    Rigidbody2D* a = j->attachedRigidbody();
    if (!a || !a->body_) return;
    b2Body* bodyB = ground_;
    Rigidbody2D* b = j->connectedBody.Get();
    if (b) {
        if (!b->isActiveAndEnabled() || !b->body_) return;
        if (b == a) {
            if (j->dirty_) Log::Warningf("joint on \"{}\" is connected to its own body; ignored", j->name());
            j->dirty_ = false;
            return;
        }
        bodyB = b->body_;
    }
    GameObject* go = j->gameObject();
    Vec2 wa = go->TransformPoint(j->anchor);
    Vec2 wb;
    if (j->autoConfigureConnectedAnchor) {
        // Both ends start at the same world point, so the joint begins without strain; the result
        // is stored in the connected body's object space, or in world units without one.
        wb = wa;
        j->connectedAnchor = b ? b->gameObject()->InverseTransformPoint(wa) : wa;
    } else {
        wb = b ? b->gameObject()->TransformPoint(j->connectedAnchor) : j->connectedAnchor;
    }
    j->joint_ = j->CreateJoint(*world_, a->body_, bodyB, wa, wb);
    if (j->joint_) j->joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(j);
    j->dirty_ = false;
}

// --- per step

void PhysicsSystem::PushTransforms() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (!body) continue;
        GameObject* go = rb->gameObject();
        Vec2 p = go->position();
        float r = go->rotation();
        if (!Finite(p) || !std::isfinite(r)) continue;  // keep the body where it was
        // writtenPosition_ and writtenRotation_ hold the pose physics last gave or took, so a
        // difference means that other code moved the object. The thresholds keep rounding noise
        // from teleporting and waking a resting body.
        if (std::fabs(p.x - rb->writtenPosition_.x) > 1e-5f || std::fabs(p.y - rb->writtenPosition_.y) > 1e-5f ||
            std::fabs(r - rb->writtenRotation_) > 1e-4f) {
            // Someone moved the object: the body jumps there.
            WakeTouching(body);
            body->SetTransform(ToB2(p), r * kDeg2Rad);
            body->SetAwake(true);
            if (rb->constraintJoint_) RebuildConstraintJoint(rb);  // hold the new place, not the old
            rb->writtenPosition_ = p;
            rb->writtenRotation_ = r;
        }
    }
}

void PhysicsSystem::PullTransforms() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (!body || body->GetType() == b2_staticBody) continue;
        // A body asleep before and after the step cannot have moved.
        if (!rb->awakeBeforeStep_ && !body->IsAwake() && !rb->hasMoveTarget_ && !rb->hasRotateTarget_) continue;
        if (rb->hasMoveTarget_ || rb->hasRotateTarget_) {
            // The velocity was changed only to hit the target in this step; the one saved in
            // Simulate is put back.
            body->SetLinearVelocity(ToB2(rb->velocity_));
            body->SetAngularVelocity(rb->angularVelocity_ * kDeg2Rad);
            rb->hasMoveTarget_ = rb->hasRotateTarget_ = false;
        }
        GameObject* go = rb->gameObject();
        go->SetPosition(FromB2(body->GetPosition()));
        go->SetRotation(body->GetAngle() * kRad2Deg);
        // Read back from the object, not the body: converting through a parent can round, and
        // PushTransforms compares against what position() returns.
        rb->writtenPosition_ = go->position();
        rb->writtenRotation_ = go->rotation();
    }
}

void PhysicsSystem::SyncTransforms() {
    // Bodies take their object's pose first, because Flush turns world anchors into body-local
    // ones using the body's pose.
    PushTransforms();
    Flush();
}

void PhysicsSystem::Flush() {
    // Colliders come before joints: they give bodies their mass, from which a springy FixedJoint2D
    // derives its stiffness.
    for (size_t i = 0; i < colliders_.size(); ++i) BuildCollider(colliders_[i]);
    for (size_t i = 0; i < joints_.size(); ++i) BuildJoint(joints_[i]);
}

void PhysicsSystem::Simulate(float dt) {
    if (dt <= 0) return;
    SyncTransforms();
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (!body || body->GetType() == b2_staticBody) continue;
        rb->awakeBeforeStep_ = body->IsAwake();
        if (rb->hasMoveTarget_ || rb->hasRotateTarget_) {
            // Reach the target in this step, then carry on with the velocity it had.
            rb->velocity_ = FromB2(body->GetLinearVelocity());
            rb->angularVelocity_ = body->GetAngularVelocity() * kRad2Deg;
            // The target is approached by velocity instead of a jump, so contacts on the way still
            // act. A target 0.1 units away with dt 0.02 needs 5 units per second.
            if (rb->hasMoveTarget_) body->SetLinearVelocity(ToB2((rb->moveTarget_ - FromB2(body->GetPosition())) / dt));
            if (rb->hasRotateTarget_)
                body->SetAngularVelocity((rb->rotateTarget_ * kDeg2Rad - body->GetAngle()) / dt);
            body->SetAwake(true);
        }
    }
    world_->Step(dt, velocityIterations, positionIterations);
    PullTransforms();
    FindKinematicTriggers();
    // Events go out last, when objects already have their new poses and the world is unlocked for
    // handlers that change it.
    DispatchEvents();
}

void PhysicsSystem::Tick(float deltaTime, float /*unscaledDeltaTime*/) {
    if (fixedDeltaTime <= 0) fixedDeltaTime = 1.0f / 60;
    accumulator_ += std::max(0.0f, deltaTime);
    int steps = 0;
    // The slightly lower threshold lets a frame that is just short of a step by rounding still run
    // one. With a step of 0.02, a frame of 0.05 runs two steps and keeps about 0.01 for the next.
    while (accumulator_ >= fixedDeltaTime * 0.999f && steps < maxStepsPerFrame) {
        Simulate(fixedDeltaTime);
        accumulator_ -= fixedDeltaTime;
        ++steps;
    }
    // A full step left over means maxStepsPerFrame was hit. With a step of 0.02 and a limit of 5,
    // a frame of 0.3 simulates 0.1 and forgets the remaining 0.2, so one slow frame does not
    // burden those after it.
    if (accumulator_ >= fixedDeltaTime) accumulator_ = 0;  // a stall: drop the backlog
    if (accumulator_ < 0) accumulator_ = 0;
    DispatchEvents();  // contacts ended by disabled colliders between steps
}

// --- contacts

void PhysicsSystem::OnContact(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b || a == b) return;
    bool trigger = fa->IsSensor() || fb->IsSensor();
    // Ids are ordered so a pair has the same key whichever fixture Box2D calls A.
    auto key = std::minmax(a->id_, b->id_);
    if (begin) {
        // Counts touching fixture pairs: enter is raised on the first and exit when the last ends.
        // Two pieces of one collider passing through a trigger count 1, 2, then 1, 0, giving one
        // enter and one exit.
        if (++touching_[key] != 1) return;
    } else {
        auto it = touching_.find(key);
        if (it == touching_.end()) return;
        if (--it->second > 0) return;
        touching_.erase(it);
    }
    // Handles are not made for a collider that is already being destroyed, so such a contact ends
    // without an event.
    if (a->weak_from_this().expired() || b->weak_from_this().expired()) return;
    ContactEvent e;
    e.trigger = trigger;
    e.begin = begin;
    e.a = Handle<Collider2D>(a);
    e.b = Handle<Collider2D>(b);
    if (!trigger && begin) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int n = contact->GetManifold()->pointCount;
        e.point = n > 0 ? FromB2(wm.points[0]) : FromB2(fa->GetBody()->GetPosition());
        e.normal = FromB2(wm.normal);
        b2Vec2 p = ToB2(e.point);
        e.velocityA = FromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
        e.velocityB = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(p));
    }
    events_.push_back(std::move(e));
}

// Box2D makes no contacts unless a dynamic body takes part, but a kinematic body moved into a
// trigger (or carrying one over a static collider) is expected to report it like any other. Those
// overlaps are found here after each step, by colliders, and reported as enter and exit.
void PhysicsSystem::FindKinematicTriggers() {
    // Keyed by ordered ids, so two kinematic bodies that each find the other give one entry.
    std::map<std::pair<uint64_t, uint64_t>, std::pair<Handle<Collider2D>, Handle<Collider2D>>> now;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (!body || body->GetType() != b2_kinematicBody) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* a = ColliderOf(f);
            if (!a || a->weak_from_this().expired()) continue;
            struct Query : b2QueryCallback {
                b2Fixture* f;
                std::vector<b2Fixture*> hits;
                bool ReportFixture(b2Fixture* g) override {
                    // Pairs with a dynamic body are left to the contact listener, otherwise they
                    // would be reported twice. Returning true keeps the query going.
                    if (g->GetBody() == f->GetBody() || g->GetBody()->GetType() == b2_dynamicBody) return true;
                    if (!f->IsSensor() && !g->IsSensor()) return true;
                    // The query compares only bounding boxes, so the real shapes are tested too.
                    // Child index 0 is the whole shape for circles and polygons.
                    if (b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, f->GetBody()->GetTransform(),
                                      g->GetBody()->GetTransform()))
                        hits.push_back(g);
                    return true;
                }
            } q;
            q.f = f;
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
            world_->QueryAABB(&q, box);
            for (b2Fixture* g : q.hits) {
                Collider2D* b = ColliderOf(g);
                if (!b || b == a || b->weak_from_this().expired()) continue;
                auto key = std::minmax(a->id_, b->id_);
                if (!now.count(key)) now[key] = {Handle<Collider2D>(a), Handle<Collider2D>(b)};
            }
        }
    }
    for (auto& [key, pair] : now)
        if (!kinematicTouching_.count(key)) {
            ContactEvent e;
            e.trigger = true;
            e.begin = true;
            e.a = pair.first;
            e.b = pair.second;
            events_.push_back(std::move(e));
        }
    // A collider disabled since the last step has lost its fixtures, so its pairs turn up here and
    // get their exit.
    for (auto& [key, pair] : kinematicTouching_)
        if (!now.count(key)) {
            ContactEvent e;
            e.trigger = true;
            e.begin = false;
            e.a = pair.first;
            e.b = pair.second;
            events_.push_back(std::move(e));
        }
    kinematicTouching_ = std::move(now);
}

namespace {
// Handlers of the collider's object, and of its body's object when that is another one.
std::vector<Handle<Component>> HandlersOf(Collider2D* c) {
    // Handles are collected first because a handler may destroy components, which would upset a
    // running walk over components().
    std::vector<Handle<Component>> out;
    auto add = [&](GameObject* g) {
        if (!g) return;
        for (auto& comp : g->components())
            if (dynamic_cast<ICollisionHandler*>(comp.get())) out.emplace_back(comp.get());
    };
    add(c->gameObject());
    if (Rigidbody2D* rb = c->attachedRigidbody())
        if (rb->gameObject() != c->gameObject()) add(rb->gameObject());
    return out;
}
}  // namespace

void PhysicsSystem::DispatchEvents() {
    // A handler can disable or remove colliders, which queues more events; working on a moved-out
    // batch keeps that from disturbing the iteration, and the outer loop goes on until none are
    // left.
    while (!events_.empty()) {
        auto events = std::move(events_);
        events_.clear();
        for (auto& e : events) {
            for (int side = 0; side < 2; ++side) {
                Collider2D* self = side == 0 ? e.a.Get() : e.b.Get();
                Collider2D* other = side == 0 ? e.b.Get() : e.a.Get();
                if (!self || !other) continue;
                for (auto& h : HandlersOf(self)) {
                    Component* comp = h.Get();
                    if (!comp || !comp->isActiveAndEnabled()) continue;
                    auto* handler = dynamic_cast<ICollisionHandler*>(comp);
                    if (e.trigger) {
                        if (e.begin) handler->OnTriggerEnter2D(other);
                        else handler->OnTriggerExit2D(other);
                    } else {
                        Collision2D col;
                        col.collider = other;
                        col.otherCollider = self;
                        col.rigidbody = other->attachedRigidbody();
                        col.point = e.point;
                        // The second side sees the contact mirrored: if A moves at (3,0) and B
                        // rests, A receives a relative velocity of (-3,0) and B receives (3,0).
                        col.normal = side == 0 ? e.normal : -e.normal;
                        col.relativeVelocity = side == 0 ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
                        if (e.begin) handler->OnCollisionEnter2D(col);
                        else handler->OnCollisionExit2D(col);
                    }
                    // A handler may have destroyed either collider.
                    if (!e.a.Alive() || !e.b.Alive()) break;
                }
            }
        }
    }
}

// --- queries

std::vector<Collider2D*> PhysicsSystem::OverlapPointAll(Vec2 p, bool includeTriggers) {
    SyncTransforms();
    struct Query : b2QueryCallback {
        b2Vec2 p;
        std::vector<Collider2D*> hits;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            // TestPoint checks the real shape where the query checks boxes, and a collider made of
            // several pieces is listed once.
            if (c && f->TestPoint(p) && std::find(hits.begin(), hits.end(), c) == hits.end()) hits.push_back(c);
            return true;
        }
    } q;
    q.p = ToB2(p);
    b2AABB box;
    box.lowerBound = ToB2(p - Vec2{1e-4f, 1e-4f});
    box.upperBound = ToB2(p + Vec2{1e-4f, 1e-4f});
    world_->QueryAABB(&q, box);
    std::vector<Collider2D*> out;
    for (Collider2D* c : q.hits)
        if (includeTriggers || !c->isTrigger) out.push_back(c);
    // Smallest depth first, then newest: at equal depth, serial 9 comes before serial 4.
    std::stable_sort(out.begin(), out.end(), [](Collider2D* x, Collider2D* y) {
        float dx = DepthOf(x->gameObject()), dy = DepthOf(y->gameObject());
        if (dx != dy) return dx < dy;
        return x->enabledSerial_ > y->enabledSerial_;
    });
    return out;
}

Collider2D* PhysicsSystem::OverlapPoint(Vec2 p, bool includeTriggers) {
    auto all = OverlapPointAll(p, includeTriggers);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
