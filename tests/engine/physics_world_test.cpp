/*
 * Builds small scenes of colliders, bodies and joints in a headless engine and checks where things
 * end up, which bodies exist and which callbacks arrive. Transforms and component settings go in
 * through the objects, stepping the engine moves the world, and results come back as object
 * positions, body velocities and logged calls. Point queries pick up changed transforms and
 * settings by themselves, without a step, while callbacks and the destruction of objects are
 * checked after one. Every test of the fixture gets a new engine, so body counts start from zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/CollisionHandler.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// Logs what its own object is told, naming the other side. Leaving a solid contact is not logged,
// so a list with hits says nothing about separation.
class TriggerLog : public ComponentOf<TriggerLog>, public ICollisionHandler {
public:
    std::vector<std::string> calls;
    bool destroyOtherOnEnter = false;
    void OnTriggerEnter2D(Collider2D* other) override {
        // The name is taken before the other object may be destroyed on the next line.
        calls.push_back("enter:" + other->name());
        if (destroyOtherOnEnter) GameObject::Destroy(other->gameObject());
    }
    void OnTriggerExit2D(Collider2D* other) override { calls.push_back("exit:" + other->name()); }
    void OnCollisionEnter2D(const Collision2D& c) override { calls.push_back("hit:" + c.collider->name()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    // Comes after the engine because its initializer asks the engine for it.
    PhysicsSystem* physics = PhysicsSystem::Get(engine);

    // The box is 1 high with its centre at -0.5, so its top surface is exactly y = 0 and heights
    // in the tests can be read from there.
    GameObject* Ground() {
        auto* g = GameObject::Create("ground");
        g->SetPosition({0, -0.5f});
        g->AddComponent<BoxCollider2D>()->size = {40, 1};
        return g;
    }
    // A floor of a tower: a box body that may only move up and down.
    GameObject* Floor(const std::string& name, float y, GameObject* parent = nullptr) {
        auto* f = GameObject::Create(name, parent);
        // The box is 2 high, so a floor centred at y = 1 stands on the ground without a gap or an
        // overlap.
        f->SetPosition({0, y});
        auto* rb = f->AddComponent<Rigidbody2D>();
        rb->SetConstraints(RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
        f->AddComponent<BoxCollider2D>()->size = {4, 2};
        return f;
    }
};

TEST_F(PhysicsTest, StackSettlesWhenAMiddleFloorIsRemoved) {
    Ground();
    auto* tower = GameObject::Create("tower");
    std::vector<GameObject*> floors;
    // Centres at 1, 3, 5 and 7: the floors touch exactly, so the first two seconds must bring no
    // visible movement.
    for (int i = 0; i < 4; ++i) floors.push_back(Floor("floor" + std::to_string(i), 1 + 2.0f * i, tower));
    engine.RunFor(2);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(floors[i]->position().y, 1 + 2.0f * i, 0.02f) << i;

    // The body has to be gone as soon as the object is inactive, without a step in between.
    floors[1]->SetActive(false);
    EXPECT_FALSE(floors[1]->GetComponent<Rigidbody2D>()->HasBody());
    engine.RunFor(3);
    EXPECT_NEAR(floors[0]->position().y, 1, 0.05f);
    // Drops from 5 to 3, while the floor above it rides down from 7 to 5.
    EXPECT_NEAR(floors[2]->position().y, 3, 0.05f);  // came down onto the bottom floor
    EXPECT_NEAR(floors[3]->position().y, 5, 0.02f);
    for (int i : {0, 2, 3}) {
        EXPECT_NEAR(floors[i]->position().x, 0, 1e-4f) << i;
        EXPECT_NEAR(floors[i]->rotation(), 0, 1e-3f) << i;
        EXPECT_NEAR(floors[i]->GetComponent<Rigidbody2D>()->velocity().y, 0, 0.05f) << i;
    }
    // The removed floor left nothing behind in the world, and comes back where it is put.
    floors[1]->SetPosition({0, 7});
    // The top floor now ends at y = 6, so a floor put at 7 stands on it. It must start from the
    // position set while it was inactive, not from its old place at 3.
    floors[1]->SetActive(true);
    engine.RunFor(2);
    EXPECT_NEAR(floors[1]->position().y, 7, 0.05f);
}

// Covers free fall, landing, and a body driven by its velocity alone.
TEST_F(PhysicsTest, FreeBodiesFallAndStaticOnesStay) {
    Ground();
    auto* box = GameObject::Create("box");
    box->SetPosition({0, 5});
    auto* rb = box->AddComponent<Rigidbody2D>();
    box->AddComponent<BoxCollider2D>();
    engine.Step(1.0f / 60);
    EXPECT_LT(box->position().y, 5);
    EXPECT_LT(rb->velocity().y, 0);
    engine.RunFor(3);
    // The collider keeps its default size, and resting at 0.5 on ground whose top is 0 means that
    // it is one unit high.
    EXPECT_NEAR(box->position().y, 0.5f, 0.05f);

    rb->SetGravityScale(0);
    rb->SetVelocity({2, 0});
    box->SetPosition({0, 10});  // moving the object teleports the body
    engine.RunFor(0.5f);
    EXPECT_NEAR(box->position().y, 10, 1e-3f);
    // 2 units per second for half a second is 1 unit, so the velocity set before the teleport
    // survives it. With gravity off, the height must not change.
    EXPECT_NEAR(box->position().x, 1, 0.05f);
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheWorld) {
    auto* box = GameObject::Create("box");
    box->SetPosition({0, 5});
    box->AddComponent<Rigidbody2D>();
    box->AddComponent<BoxCollider2D>();
    // The box has a body and nothing under it, so only the time scale can keep it in place for the
    // whole second.
    Time::SetTimeScale(0);
    engine.RunFor(1);
    EXPECT_FLOAT_EQ(box->position().y, 5);
    // The scale is static state and has to be put back before anything moves again.
    Time::SetTimeScale(1);
    engine.RunFor(0.5f);
    EXPECT_LT(box->position().y, 4);
}

TEST_F(PhysicsTest, ForceImpulseAndMass) {
    physics->SetGravity({0, 0});
    // The mass is set before the collider is added, so adding a shape must not replace it; the
    // check for exactly 4 below would notice.
    auto make = [&](float mass) {
        auto* g = GameObject::Create("m");
        auto* rb = g->AddComponent<Rigidbody2D>();
        rb->SetMass(mass);
        g->AddComponent<CircleCollider2D>();
        return rb;
    };
    auto* light = make(1);
    auto* heavy = make(4);
    // Both were made at the same spot; moving them 20 units apart keeps them from colliding.
    light->gameObject()->SetPosition({0, 10});
    heavy->gameObject()->SetPosition({0, -10});
    // An impulse changes the velocity by impulse over mass, 4 / 1 = 4 and 4 / 4 = 1, and the
    // change can be read before any step.
    light->AddForce({4, 0}, ForceMode2D::Impulse);
    heavy->AddForce({4, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(light->velocity().x, 4, 1e-4f);
    EXPECT_NEAR(heavy->velocity().x, 1, 1e-4f);
    EXPECT_FLOAT_EQ(heavy->mass(), 4);
    // A continuous force acts for one step: dv = F / m * dt.
    light->SetVelocity({});
    // 60 / 1 * 1/60 gives a change of 1. The second step must add nothing, because a force is used
    // up by the step it acts in.
    light->AddForce({60, 0});
    engine.Step(1.0f / 60);
    EXPECT_NEAR(light->velocity().x, 1, 1e-3f);
    engine.Step(1.0f / 60);
    EXPECT_NEAR(light->velocity().x, 1, 1e-3f);
}

// The zone reaches from -2 to 2 and the ball has radius 0.5, so it enters at x = -2.5 after about
// 0.6 s and leaves at 2.5 after about 1.9 s. At 1.5 s it is at x = 1, well inside, and staying
// there must not repeat the enter.
TEST_F(PhysicsTest, DynamicBodyEntersATriggerOnce) {
    auto* zone = GameObject::Create("zone");
    zone->SetPosition({0, 0});
    auto* trig = zone->AddComponent<BoxCollider2D>();
    trig->size = {4, 4};
    trig->isTrigger = true;
    auto* log = zone->AddComponent<TriggerLog>();

    auto* ball = GameObject::Create("ball");
    ball->SetPosition({-5, 0});
    auto* rb = ball->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({4, 0});
    ball->AddComponent<CircleCollider2D>()->radius = 0.5f;
    auto* ballLog = ball->AddComponent<TriggerLog>();

    engine.RunFor(1.5f);  // inside for a while
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:ball"}));
    // Both sides are told, each with the other's name.
    EXPECT_EQ(ballLog->calls, (std::vector<std::string>{"enter:zone"}));
    engine.RunFor(2);  // out the other side
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:ball", "exit:ball"}));
}

// Both objects sit at the origin, so the overlap exists from the start and nothing moves; every
// change in the log comes from switching the collider.
TEST_F(PhysicsTest, DisablingAColliderInsideATriggerReportsTheExit) {
    auto* zone = GameObject::Create("zone");
    auto* trig = zone->AddComponent<BoxCollider2D>();
    trig->size = {4, 4};
    trig->isTrigger = true;
    auto* log = zone->AddComponent<TriggerLog>();
    auto* ball = GameObject::Create("ball");
    ball->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    auto* col = ball->AddComponent<CircleCollider2D>();
    engine.RunFor(0.1f);
    ASSERT_EQ(log->calls, (std::vector<std::string>{"enter:ball"}));
    col->SetEnabled(false);
    engine.Step(1.0f / 60);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:ball", "exit:ball"}));
    // Coming back counts as a new overlap and brings a second enter.
    col->SetEnabled(true);
    engine.RunFor(0.1f);
    EXPECT_EQ(log->calls.back(), "enter:ball");
}

TEST_F(PhysicsTest, HandlerMayDestroyTheOtherObject) {
    auto* zone = GameObject::Create("zone");
    auto* trig = zone->AddComponent<BoxCollider2D>();
    trig->size = {4, 4};
    trig->isTrigger = true;
    auto* log = zone->AddComponent<TriggerLog>();
    // The other object is destroyed from inside the callback. Both balls are in the zone from the
    // start, so losing one must not cost the other its report.
    log->destroyOtherOnEnter = true;
    // Handles instead of plain pointers, because they can still be asked whether the object lives
    // after it has been destroyed.
    Handle<GameObject> balls[2];
    for (int i = 0; i < 2; ++i) {
        auto* ball = GameObject::Create("ball" + std::to_string(i));
        ball->SetPosition({0.5f * i, 0});
        ball->AddComponent<Rigidbody2D>()->SetGravityScale(0);
        ball->AddComponent<CircleCollider2D>();
        balls[i] = ball;
    }
    engine.RunFor(0.2f);
    EXPECT_FALSE(balls[0].Alive());
    EXPECT_FALSE(balls[1].Alive());
    ASSERT_EQ(log->calls.size(), 2u);
    EXPECT_EQ(physics->bodyCount(), 1u);  // only the zone's own static body remains
}

// The box lies on the ground for the rest of the run, yet the contact is reported once, and with
// the ground's name rather than its own.
TEST_F(PhysicsTest, CollisionsReportTheOtherCollider) {
    Ground();
    auto* box = GameObject::Create("box");
    box->SetPosition({0, 2});
    box->AddComponent<Rigidbody2D>();
    box->AddComponent<BoxCollider2D>();
    auto* log = box->AddComponent<TriggerLog>();
    engine.RunFor(1.5f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"hit:ground"}));
}

TEST_F(PhysicsTest, CopiesOfATemplateGetBodiesOfTheirOwn) {
    // A detached object is outside the scene, and so is the child made under it: components can be
    // set up on it without any body appearing in the world.
    auto tmpl = GameObject::CreateDetached("floorTemplate");
    auto* rb = tmpl->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* child = GameObject::Create("shape", tmpl.get());
    child->SetLocalPosition({1, 0});
    child->AddComponent<BoxCollider2D>()->isTrigger = true;
    EXPECT_FALSE(rb->HasBody());
    EXPECT_EQ(physics->bodyCount(), 0u);

    auto* a = GameObject::Instantiate(tmpl.get());
    auto* b = GameObject::Instantiate(tmpl.get());
    a->SetPosition({0, 0});
    b->SetPosition({10, 0});
    // Brings bodies and positions up to date without letting time pass, so the counts and point
    // checks below see the copies where they were just put.
    physics->SyncTransforms();
    // One body for each copy; the child's collider has no body of its own and adds none.
    EXPECT_EQ(physics->bodyCount(), 2u);
    auto* ra = a->GetComponent<Rigidbody2D>();
    EXPECT_TRUE(ra->HasBody());
    EXPECT_EQ(ra->bodyType(), RigidbodyType2D::Kinematic);
    // The child's collider rides on its copy's body, offset with it.
    auto* ca = a->Find("shape")->GetComponent<BoxCollider2D>();
    EXPECT_EQ(ca->attachedRigidbody(), ra);
    // The child sits at (1, 0) in its parent. The point under the parent itself must miss, which
    // shows that the offset was kept; for the second copy the same offset gives 10 + 1 = 11.
    EXPECT_TRUE(ca->OverlapPoint({1, 0}));
    EXPECT_FALSE(ca->OverlapPoint({0, 0}));
    EXPECT_TRUE(b->Find("shape")->GetComponent<BoxCollider2D>()->OverlapPoint({11, 0}));

    // The copy's body leaves with it at the next step, and the other copy's body stays.
    GameObject::Destroy(a);
    engine.Step(1.0f / 60);
    EXPECT_EQ(physics->bodyCount(), 1u);
}

// No step runs in this test, so each query has to notice the preceding change by itself.
TEST_F(PhysicsTest, StaticCollidersFollowTheirObjectAndSettingChanges) {
    auto* g = GameObject::Create("pad");
    auto* box = g->AddComponent<BoxCollider2D>();
    box->size = {2, 2};
    EXPECT_EQ(physics->OverlapPoint({0.5f, 0.5f}), box);
    g->SetPosition({5, 0});
    EXPECT_EQ(physics->OverlapPoint({0.5f, 0.5f}), nullptr);
    EXPECT_EQ(physics->OverlapPoint({5.5f, 0.5f}), box);
    // Centred at x = 5, the box now covers 3 to 7 and 6.8 is inside. Halving the scale brings it
    // back to 4 to 6, and the same point misses.
    box->size = {4, 2};
    EXPECT_EQ(physics->OverlapPoint({6.8f, 0.5f}), box);
    g->SetLocalScale({0.5f, 1});
    EXPECT_EQ(physics->OverlapPoint({6.8f, 0.5f}), nullptr);
    // Asks at the very centre of the box, so a miss can only mean that the collider is out of the
    // world.
    g->SetActive(false);
    EXPECT_EQ(physics->OverlapPoint({5, 0}), nullptr);
}

TEST_F(PhysicsTest, OverlapPointPrefersTheNearestThenTheNewest) {
    auto make = [](const std::string& name, float z) {
        auto* g = GameObject::Create(name);
        g->localZ = z;
        g->AddComponent<BoxCollider2D>()->size = {2, 2};
        return g->GetComponent<BoxCollider2D>();
    };
    // The order of creation matters: back and later share z = 0, and the tie goes to the one made
    // last.
    auto* back = make("back", 0);
    auto* front = make("front", -1);
    auto* later = make("later", 0);
    auto all = physics->OverlapPointAll({0, 0});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], front);
    EXPECT_EQ(all[1], later);
    EXPECT_EQ(all[2], back);
    // The nearest box becomes a trigger and the query leaves triggers out, so the answer moves on
    // to the next in order.
    front->isTrigger = true;
    EXPECT_EQ(physics->OverlapPoint({0, 0}, false), later);
}

// Shapes without area must be kept out of the world without stopping the run, while outlines that
// are concave or have many corners must work.
TEST_F(PhysicsTest, DegeneratePolygonsAreLeftOutNotFatal) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        bool solid;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"repeated point", {{0, 0}, {0, 0}, {0, 0}}, false},
        {"triangle", {{-1, -1}, {1, -1}, {0, 1}}, true},
        {"concave L", {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}}, true},
        {"twelve-gon", {}, true},
    };
    for (const Case& c : cases) {
        auto* g = GameObject::Create(c.name);
        g->SetPosition({0, 0});
        auto* poly = g->AddComponent<PolygonCollider2D>();
        poly->points = c.points;
        // The corners are computed here, on the unit circle 30 degrees apart, which is why the
        // table holds an empty list for this case.
        if (std::string(c.name) == "twelve-gon")
            for (int i = 0; i < 12; ++i)
                poly->points.push_back({std::cos(i * kPi / 6), std::sin(i * kPi / 6)});
        physics->SyncTransforms();
        EXPECT_EQ(poly->IsInWorld(), c.solid) << c.name;
        if (c.solid) {
            // The one point works for all the solid shapes: at y = -0.5 the triangle runs from
            // -0.75 to 0.75, it is in the full lower half of the L, and it is about 0.71 from the
            // centre of the twelve-gon.
            EXPECT_TRUE(poly->OverlapPoint({-0.5f, -0.5f})) << c.name;
        }
        if (std::string(c.name) == "concave L") {
            // This point lies in the corner cut out of the L, so filling the notch would show
            // here.
            EXPECT_FALSE(poly->OverlapPoint({0.5f, 0.5f}));
        }
        GameObject::Destroy(g);
        // A step of no length lets the destruction take effect without time passing, so the next
        // shape is alone at the origin.
        engine.Step(0);
    }
}

TEST_F(PhysicsTest, HingeHoldsAPendulumAndComesBackWithItsBody) {
    // Only marks the place: nothing connects the hinge to this object. The hinge has no connected
    // body, so it holds the bob to a fixed point of the world, 2 - 2 = 0.
    auto* pivot = GameObject::Create("pivot");
    auto* bob = GameObject::Create("bob");
    bob->SetPosition({2, 0});
    auto* rb = bob->AddComponent<Rigidbody2D>();
    bob->AddComponent<CircleCollider2D>()->radius = 0.2f;
    auto* hinge = bob->AddComponent<HingeJoint2D>();
    hinge->anchor = {-2, 0};  // the pivot, in the bob's space
    (void)pivot;
    engine.RunFor(2);
    EXPECT_TRUE(hinge->IsInWorld());
    // The hinge keeps the length of 2 while the bob swings; the next check rules out that it just
    // hung still where it began.
    EXPECT_NEAR(Vec2::Distance(bob->position(), {0, 0}), 2, 0.05f);
    EXPECT_GT(Vec2::Distance(bob->position(), {2, 0}), 0.5f);  // it swung
    // The joint cannot exist without its body and must be gone at once. It has to return by itself
    // once the body does, with no call on the hinge.
    rb->SetEnabled(false);
    EXPECT_FALSE(hinge->IsInWorld());
    rb->SetEnabled(true);
    engine.RunFor(0.5f);
    EXPECT_TRUE(hinge->IsInWorld());
}

// Reaching the end is the whole test: the last reference goes after the engine is destroyed, so
// the components are torn down with no physics world left to sign off from.
TEST(PhysicsLifetime, ComponentsOutlivingTheEngineDoNotCrash) {
    std::shared_ptr<GameObject> kept;
    {
        Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
        auto* g = GameObject::Create("g");
        g->AddComponent<Rigidbody2D>();
        g->AddComponent<BoxCollider2D>();
        engine.RunFor(0.1f);
        // This shared reference keeps the object and its two components past the end of the block.
        kept = std::static_pointer_cast<GameObject>(g->shared_from_this());
    }
    kept.reset();
    SUCCEED();
}

}  // namespace

namespace {

// The joint's reference points inside the template, and copying has to turn it into a reference
// inside the copy.
TEST_F(PhysicsTest, CopiedJointsConnectToTheCopiedBody) {
    auto tmpl = GameObject::CreateDetached("chain");
    auto* anchorRb = tmpl->AddComponent<Rigidbody2D>();
    anchorRb->SetBodyType(RigidbodyType2D::Static);
    auto* link = GameObject::Create("link", tmpl.get());
    link->SetLocalPosition({0, -1});
    link->AddComponent<Rigidbody2D>();
    link->AddComponent<CircleCollider2D>()->radius = 0.2f;
    auto* joint = link->AddComponent<HingeJoint2D>();
    joint->connectedBody = anchorRb;
    // The link hangs one unit below its parent, so this anchor in the link's own space is exactly
    // the parent's position.
    joint->anchor = {0, 1};

    auto* copy = GameObject::Instantiate(tmpl.get());
    // Moved after the copy was made, so the joint must hold at the copy's new place, (20, 5), and
    // not where the template was.
    copy->SetPosition({20, 5});
    auto* copyJoint = copy->Find("link")->GetComponent<HingeJoint2D>();
    EXPECT_EQ(copyJoint->connectedBody.Get(), copy->GetComponent<Rigidbody2D>());
    EXPECT_EQ(joint->connectedBody.Get(), anchorRb);  // the template keeps its own
    engine.RunFor(1);
    EXPECT_TRUE(copyJoint->IsInWorld());
    // Held by the copy's anchor, not by the template's (which has no body at all).
    EXPECT_NEAR(Vec2::Distance(copy->Find("link")->position(), {20, 5}), 1, 0.05f);
}

// A broken position is handled in two ways: a body is still made but keeps finite coordinates,
// while a static collider stays out until its position is usable.
TEST_F(PhysicsTest, BrokenTransformsStayOutOfTheWorld) {
    auto* g = GameObject::Create("nan");
    g->SetPosition({std::nanf(""), 0});
    auto* rb = g->AddComponent<Rigidbody2D>();
    auto* box = g->AddComponent<BoxCollider2D>();
    engine.RunFor(0.2f);
    EXPECT_TRUE(rb->HasBody());
    EXPECT_TRUE(std::isfinite(rb->position().x));
    auto* s = GameObject::Create("static");
    s->SetPosition({0, std::numeric_limits<float>::infinity()});
    auto* sbox = s->AddComponent<BoxCollider2D>();
    engine.RunFor(0.2f);
    EXPECT_FALSE(sbox->IsInWorld());
    // With a finite position the collider may enter; the query is asked straight away, with no
    // step before it.
    s->SetPosition({0, 0});
    EXPECT_NE(physics->OverlapPoint({0.1f, 0.1f}), nullptr);
    (void)box;
}

}  // namespace

namespace {

// The platform must push what stands on it, arrive exactly, and not keep the speed that took it
// there.
TEST_F(PhysicsTest, MovePositionReachesTheTargetInOneStepAndStops) {
    auto* g = GameObject::Create("platform");
    auto* rb = g->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    g->AddComponent<BoxCollider2D>()->size = {4, 0.5f};
    auto* box = GameObject::Create("box");
    // The platform's top is at 0.25 and the box's bottom at 0.75 - 0.5 = 0.25, so they just touch.
    // With gravity off, the box moves only if it is pushed.
    box->SetPosition({0, 0.75f});
    box->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    box->AddComponent<BoxCollider2D>();
    engine.Step(1.0f / 60);
    // Half a unit in one step of 1/60 s is a speed of 30 units per second; left on the body, it
    // would carry the platform 15 units further in the last half second.
    rb->MovePosition({0, 0.5f});
    engine.Step(1.0f / 60);
    EXPECT_NEAR(g->position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);
    EXPECT_GT(box->position().y, 0.9f);  // pushed out of the way, not passed through
    engine.RunFor(0.5f);
    EXPECT_NEAR(g->position().y, 0.5f, 1e-3f);
}

}  // namespace

namespace {

// A still collider keeps what it found for its body between steps; every change of which body
// it rides on must still be followed at the next step.
TEST_F(PhysicsTest, CollidersFollowTheBodyTheyRideOnNow) {
    auto* carrier = GameObject::Create("carrier");
    auto* carried = carrier->AddComponent<Rigidbody2D>();
    auto* other = GameObject::Create("other");
    other->SetPosition({10, 0});
    auto* otherBody = other->AddComponent<Rigidbody2D>();
    auto* part = GameObject::Create("part", carrier);
    auto* box = part->AddComponent<BoxCollider2D>();
    // One change and the body expected after it. The expectation is a function because the body in
    // the last row does not exist until that row's change has run.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<Rigidbody2D*()> rides;
    };
    auto none = []() -> Rigidbody2D* { return nullptr; };
    // The rows build on each other and must stay in this order. A collider rides on a body of its
    // own if there is one, otherwise on an enabled body of its parent, and otherwise on none.
    const Step steps[] = {
        {"as built", [] {}, [&] { return carried; }},
        {"its body disabled", [&] { carried->SetEnabled(false); }, none},
        {"still", [] {}, none},
        {"its body enabled again", [&] { carried->SetEnabled(true); }, [&] { return carried; }},
        {"moved under another body", [&] { part->SetParent(other); }, [&] { return otherBody; }},
        {"that body destroyed", [&] { GameObject::Destroy(otherBody); }, none},
        {"moved back", [&] { part->SetParent(carrier); }, [&] { return carried; }},
        {"a body of its own added", [&] { part->AddComponent<Rigidbody2D>(); },
         [&] { return part->GetComponent<Rigidbody2D>(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        engine.Step(1.0f / 60);
        // The first step has to follow the change; the second runs with nothing changed and shows
        // that what was kept is still right.
        engine.Step(1.0f / 60);
        EXPECT_EQ(box->attachedRigidbody(), step.rides());
        // Holds for the rows without a body too: the collider then stays in the world as a static
        // one.
        EXPECT_TRUE(box->IsInWorld());
    }
}

// Goes from static to falling and back on one object, and the body count must be 1 each time, so
// neither change may leave the previous body behind.
TEST_F(PhysicsTest, CollidersMoveOntoABodyAddedLaterAndBackWhenItGoes) {
    auto* g = GameObject::Create("crate");
    g->SetPosition({0, 5});
    auto* box = g->AddComponent<BoxCollider2D>();
    engine.RunFor(0.5f);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_NEAR(g->position().y, 5, 1e-5f);  // static: it stays

    auto* rb = g->AddComponent<Rigidbody2D>();
    engine.RunFor(0.5f);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_LT(g->position().y, 4);  // now it falls
    EXPECT_EQ(physics->bodyCount(), 1u);

    // Destroys the component only; the object and its collider stay.
    GameObject::Destroy(rb);
    engine.Step(1.0f / 60);
    // Read after the step in which the body goes. From here on the height must not change at all,
    // so no leftover speed may act on the object.
    float y = g->position().y;
    engine.RunFor(0.5f);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(g->position().y, y);
    EXPECT_TRUE(box->IsInWorld());
    EXPECT_EQ(physics->bodyCount(), 1u);
}

}  // namespace

namespace {

// Moving or scaling a child may change its shape on the body each frame, but that must not be
// reported as leaving and entering again. The zone reaches 10 units each way, so the rider never
// really leaves it.
TEST_F(PhysicsTest, AColliderSlidingInsideATriggerEntersOnce) {
    auto* zone = GameObject::Create("zone");
    auto* trig = zone->AddComponent<BoxCollider2D>();
    trig->size = {20, 20};
    trig->isTrigger = true;
    auto* log = zone->AddComponent<TriggerLog>();
    auto* carrier = GameObject::Create("carrier");
    carrier->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    auto* rider = GameObject::Create("rider", carrier);
    auto* box = rider->AddComponent<BoxCollider2D>();
    for (int i = 0; i < 60; ++i) {
        rider->SetLocalPosition({0.05f * i, 0});  // the child moves on its body, frame after frame
        rider->SetLocalScale(1 + 0.01f * i);
        engine.Step(1.0f / 60);
    }
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:rider"}));
    // At the end the rider is at 0.05 * 59 = 2.95 with scale 1.59, so it covers about 2.16 to
    // 3.75. The point at 3.65 is inside only because of the growth, as at scale 1 the box would
    // end at 3.45. The second point was inside at the start and must not be any more.
    EXPECT_TRUE(box->OverlapPoint({0.05f * 59 + 0.7f, 0}));
    EXPECT_FALSE(box->OverlapPoint({0.4f, 0}));
}

}  // namespace

namespace {

// Neither side is dynamic here, the zone being static and the mover kinematic, and the overlap
// must be reported all the same.
TEST_F(PhysicsTest, KinematicBodiesReportTheTriggersTheyPass) {
    auto* zone = GameObject::Create("zone");
    auto* trig = zone->AddComponent<BoxCollider2D>();
    trig->size = {2, 2};
    trig->isTrigger = true;
    auto* log = zone->AddComponent<TriggerLog>();
    auto* mover = GameObject::Create("mover");
    mover->SetPosition({-4, 0});
    auto* rb = mover->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({4, 0});
    auto* col = mover->AddComponent<CircleCollider2D>();
    // At 4 units per second the mover goes from -4 to the middle of the zone in the first second
    // and to 4, clear of it, in the next.
    engine.RunFor(1);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:mover"}));
    engine.RunFor(1);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:mover", "exit:mover"}));
    // Moved by its object rather than its velocity, and switched off inside: an exit all the same.
    rb->SetVelocity({});
    mover->SetPosition({0, 0});
    engine.Step(1.0f / 60);
    col->SetEnabled(false);
    engine.Step(1.0f / 60);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:mover", "exit:mover", "enter:mover", "exit:mover"}));
    // Two solid non-dynamic colliders never touch.
    trig->isTrigger = false;
    col->SetEnabled(true);
    engine.RunFor(0.2f);
    EXPECT_EQ(log->calls.size(), 4u);
}

}  // namespace

namespace {

// A tower as a level builds it: floors 4.32 high in slots 4.32 apart, frozen but for y, a roof on
// top. It must neither creep nor jitter, and must fall asleep.
TEST_F(PhysicsTest, ATallTowerStaysInItsSlotsAndSleeps) {
    auto* ground = GameObject::Create("ground");
    // The lowest floor is centred at -6.5 and reaches 2.16 down; half the ground's thickness goes
    // below that, so the ground's top meets the floor's bottom exactly.
    ground->SetPosition({0, -6.5f - 2.16f - 0.5f});
    ground->AddComponent<BoxCollider2D>()->size = {40, 1};
    auto* tower = GameObject::Create("tower");
    // Away from x = 0, so that local and world positions differ; the checks below use local ones.
    // The ground reaches to x = 20 and still lies under the whole tower.
    tower->SetPosition({7, 0});
    std::vector<Rigidbody2D*> floors;
    // Seven floors and a roof of the same size; the topmost is centred at -6.5 + 4.32 * 7 = 23.74.
    for (int k = 0; k < 8; ++k) {
        auto* f = GameObject::Create(k == 7 ? "roof" : "floor", tower);
        f->SetLocalPosition({0, -6.5f + 4.32f * k});
        auto* rb = f->AddComponent<Rigidbody2D>();
        rb->SetConstraints(RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
        f->AddComponent<BoxCollider2D>()->size = {4, 4.32f};
        floors.push_back(rb);
    }
    engine.RunFor(5);
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(floors[k]->gameObject()->localPosition().y, -6.5f + 4.32f * k, 0.05f) << k;
        EXPECT_NEAR(floors[k]->gameObject()->localPosition().x, 0, 1e-3f) << k;
        // Sleep shows that the stack came to rest, which a position within its tolerance alone
        // would not prove.
        EXPECT_TRUE(floors[k]->IsSleeping()) << k;
    }
}

}  // namespace
