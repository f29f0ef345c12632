/*
 * Checks how game objects and components live: when callbacks run, when destruction takes effect,
 * and how handles, copies, transforms and scene loads behave around it. Probe writes its callbacks
 * to the fixture's log through Note, and tests compare that log after stepping a headless engine.
 * Two facts recur: Destroy only marks, so a Step is needed before anything is gone, and activation
 * can call back at once while Start waits for a frame. For state the engine keeps between changes,
 * tests run a list of changes and compare the kept value with one computed afresh.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"

using namespace engine;

namespace {
// Points at the log of the running test's fixture and is null between tests, because components
// have no other way to reach the fixture.
std::vector<std::string>* g_log = nullptr;

void Note(const std::string& s) {
    if (g_log) g_log->push_back(s);  // the engine's own teardown runs after the fixture's log is gone
}

// Records its lifecycle callbacks as "id:Callback", so one comparison covers both which ones ran
// and in what order.
class Probe : public ComponentOf<Probe> {
public:
    std::string id = "p";
    void Awake() override { Note(id + ":Awake"); }
    void OnEnable() override { Note(id + ":OnEnable"); }
    void Start() override { Note(id + ":Start"); }
    void Update() override { Note(id + ":Update"); }
    void OnDisable() override { Note(id + ":OnDisable"); }
    void OnDestroy() override { Note(id + ":OnDestroy"); }
};

// Holds references that should follow the copy.
class Linker : public ComponentOf<Linker> {
public:
    Handle<GameObject> child;
    Handle<Probe> probe;
    Handle<GameObject> outside;
    // Called for the copy's handles, with a map from originals to their copies. A handle to
    // something inside the copied tree is redirected, while one to an outside object has no entry
    // and stays as it is. A handle not passed to Remap would go on pointing into the template.
    void RemapReferences(const CloneMap& map) override {
        map.Remap(child);
        map.Remap(probe);
        map.Remap(outside);
    }
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { g_log = &log; }
    // The body runs before the members are destroyed, so g_log is already null when the engine
    // goes down and its last callbacks are not recorded.
    ~EngineTest() override { g_log = nullptr; }
    // Declared before engine, so it is constructed first and destroyed last.
    std::vector<std::string> log;
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
};

TEST_F(EngineTest, LifecycleRunsInOrderAcrossActivation) {
    auto* go = GameObject::Create("obj");
    go->AddComponent<Probe>();
    // On an active object AddComponent runs Awake and OnEnable before it returns; Start is left to
    // the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    engine.Step(0.016f);
    engine.Step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:Update"}));
    log.clear();
    go->SetActive(false);
    // A frame while inactive must leave no Update in the log.
    engine.Step(0.016f);
    go->SetActive(true);
    engine.Step(0.016f);
    // Start is once only; enable/disable every (de)activation.
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnDisable", "p:OnEnable", "p:Update"}));
    log.clear();
    GameObject::Destroy(go);
    EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
    engine.Step(0.016f);
    // A component marked for destruction gets no more updates.
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnDisable", "p:OnDestroy"}));
}

// The child is active in itself, but its parent is not, and only the combined state counts. Awake
// is therefore held back until the parent is switched on, and then the full sequence runs within
// one frame.
TEST_F(EngineTest, AwakeWaitsUntilTheObjectIsActiveInHierarchy) {
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>();
    engine.Step(0.016f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    engine.Step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update"}));
}

TEST_F(EngineTest, DisabledComponentGetsNoStartOrUpdateUntilEnabled) {
    auto* go = GameObject::Create("obj");
    auto* p = go->AddComponent<Probe>();
    p->SetEnabled(false);
    engine.Step(0.016f);
    // The component was enabled when added, so OnEnable has already run and OnDisable answers it.
    // Start is still owed and comes after the next OnEnable.
    EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:OnDisable"}));
    log.clear();
    p->SetEnabled(true);
    engine.Step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnEnable", "p:Start", "p:Update"}));
}

// Switches another component on from its own Start.
class Switcher : public ComponentOf<Switcher> {
public:
    // Either pointer may stay null; Start acts on those that are set.
    Component* target = nullptr;
    GameObject* object = nullptr;
    void Start() override {
        if (target) target->SetEnabled(true);
        if (object) object->SetActive(true);
    }
};

// A waiting component starts in the first frame after it is enabled on an active object,
// however many quiet frames it waited, and also when what enabled it was another component's
// Start in the pass that had already passed it over.
TEST_F(EngineTest, AWaitingComponentStartsAfterEveryWayOfBeingSwitchedOn) {
    struct Case {
        const char* what;
        bool byAStart;     // switched on by a Switcher's Start, else between frames
        bool byActivation;  // its object activated, else the component enabled
    };
    const Case cases[] = {
        {"enabled between frames", false, false},
        {"its object activated between frames", false, true},
        {"enabled by a later component's Start", true, false},
        {"its object activated by a later component's Start", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* go = GameObject::Create("waiting");
        auto* p = go->AddComponent<Probe>();
        if (c.byActivation) go->SetActive(false);
        else p->SetEnabled(false);
        // Lets the component sit idle for some frames, so that it is not merely a newly added one
        // when it is switched on.
        for (int i = 0; i < 3; ++i) engine.Step(0.016f);
        log.clear();
        if (c.byAStart) {
            // Created after the waiting object, so its Start comes later in the same pass, when
            // the waiting component has already been skipped.
            auto* s = GameObject::Create("switch")->AddComponent<Switcher>();
            if (c.byActivation) s->object = go;
            else s->target = p;
        } else if (c.byActivation) {
            go->SetActive(true);
        } else {
            p->SetEnabled(true);
        }
        engine.Step(0.016f);
        engine.Step(0.016f);
        EXPECT_EQ(std::count(log.begin(), log.end(), "p:Start"), 1);
        // Switched on between frames, the component starts in the first of the two steps and
        // updates in both. Switched on by a Start, it misses the first step, then starts and
        // updates once in the second.
        EXPECT_EQ(std::count(log.begin(), log.end(), "p:Update"), c.byAStart ? 1 : 2);
        GameObject::Destroy(go);
        engine.Step(0.016f);
        // Drops the callbacks caused by the cleanup, which would otherwise be mixed into the next
        // case.
        log.clear();
    }
}

// Destroying the parent takes the child with it, yet both remain reachable until the frame ends,
// so code running later in that frame can still use them.
TEST_F(EngineTest, HandlesReadAsGoneOnlyAfterTheFrameEnds) {
    auto* go = GameObject::Create("obj");
    auto* child = GameObject::Create("child", go);
    Handle<GameObject> h(go), hc(child);
    GameObject::Destroy(go);
    EXPECT_TRUE(h.Alive());
    engine.Step(0.016f);
    EXPECT_FALSE(h.Alive());
    EXPECT_FALSE(hc.Alive());
    EXPECT_EQ(h.Get(), nullptr);
}

// A component whose Component part does not start the object, so a handle converted to the
// base has to point somewhere else than the handle it came from.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};
// The base order matters: with Padding first, the Component part lies at a later address.
class Padded : public Padding, public ComponentOf<Padded> {};

TEST_F(EngineTest, HandlesPointAtTheirTargetThroughConversionsUntilItGoes) {
    auto* go = GameObject::Create("obj");
    auto* padded = go->AddComponent<Padded>();
    Handle<Padded> h(padded);
    Handle<Component> asBase(h);
    Handle<Object> asObject(asBase);
    EXPECT_EQ(h.Get(), padded);
    EXPECT_EQ(asBase.Get(), static_cast<Component*>(padded));
    // Casting to void pointers compares raw addresses. A typed comparison would convert one side
    // first and hide the offset.
    EXPECT_NE(static_cast<void*>(asBase.Get()), static_cast<void*>(padded));
    EXPECT_EQ(asObject.Get(), static_cast<Object*>(padded));
    // Handles of different types are equal when they refer to the same object, even though their
    // stored addresses differ.
    EXPECT_TRUE(asBase == h);
    Handle<Padded> reset(padded);
    reset.Reset();
    EXPECT_EQ(reset.Get(), nullptr);
    EXPECT_FALSE(reset.Alive());
    Handle<Padded> none(static_cast<Padded*>(nullptr));
    // Converting to a base normally shifts the address; a null handle must stay null instead of
    // becoming that offset.
    EXPECT_EQ(Handle<Component>(none).Get(), nullptr);
    // Only the component is destroyed. Its object lives on and must no longer list it.
    GameObject::Destroy(padded);
    engine.Step(0.016f);
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(asBase.Get(), nullptr);
    EXPECT_EQ(asObject.Get(), nullptr);
    EXPECT_EQ(go->GetComponent<Padded>(), nullptr);
}

// isActiveAndEnabled keeps its object's state beside the component: every way the object or one
// above it enters or leaves the active hierarchy must reach it, as must the component's own state.
TEST_F(EngineTest, ActiveAndEnabledFollowsEveryChangeOfTheObjectAndAbove) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* other = GameObject::Create("other");
    auto tmpl = GameObject::CreateDetached("template");
    tmpl->AddComponent<Probe>();
    // Later cases use probes[0] as the leaf's component, so new probes are appended at the end and
    // this order must stay. Handles rather than pointers are kept because some targets are
    // destroyed in the last case.
    std::vector<Handle<Component>> probes{leaf->AddComponent<Probe>(), mid->AddComponent<Probe>(),
                                          tmpl->GetComponent<Probe>()};
    GameObject* copy = nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each change works on the state left by the ones before. The leaf, for example, can only
    // leave the inactive mid because the previous case switched mid off.
    const std::vector<Case> cases = {
        {"root off", [&] { root->SetActive(false); }},
        {"a component added under the inactive root", [&] { probes.push_back(leaf->AddComponent<Probe>()); }},
        {"root on", [&] { root->SetActive(true); }},
        {"mid off", [&] { mid->SetActive(false); }},
        {"leaf moved out from under the inactive mid", [&] { leaf->SetParent(other, true); }},
        {"leaf moved back under it", [&] { leaf->SetParent(mid, false); }},
        {"mid on", [&] { mid->SetActive(true); }},
        {"the leaf's component off", [&] { probes[0]->SetEnabled(false); }},
        {"leaf off and on again", [&] { leaf->SetActive(false); leaf->SetActive(true); }},
        {"the leaf's component on", [&] { probes[0]->SetEnabled(true); }},
        {"a copy of the template", [&] {
             copy = GameObject::Instantiate(tmpl.get(), other);
             probes.push_back(copy->GetComponent<Probe>());
         }},
        {"other off with the copy", [&] { other->SetActive(false); }},
        {"the copy kept across scene loads", [&] { copy->SetParent(nullptr, true); GameObject::DontDestroyOnLoad(copy); }},
        {"a new object with two components", [&] {
             auto* late = GameObject::Create("late", root);
             probes.push_back(late->AddComponent<Probe>());
             probes.push_back(late->AddComponent<Probe>());
         }},
        {"mid destroyed, frame ended", [&] { GameObject::Destroy(mid); engine.Step(0.016f); }},
    };
    for (const Case& c : cases) {
        c.change();
        for (size_t i = 0; i < probes.size(); ++i) {
            Component* p = probes[i].Get();
            if (!p) continue;  // gone with its object at the frame's end
            // Worked out from the component's own flag and the object's current state in the
            // hierarchy, without using the kept value under test.
            const bool expected = p->enabled() && p->gameObject() && p->gameObject()->activeInHierarchy();
            EXPECT_EQ(p->isActiveAndEnabled(), expected) << c.what << ", component " << i;
        }
    }
}

TEST_F(EngineTest, CopyRemapsReferencesIntoTheCopyAndKeepsOutsideOnes) {
    auto outside = GameObject::Create("outside");
    auto tmpl = GameObject::CreateDetached("tower");
    auto* floor = GameObject::Create("floor", nullptr);
    // Created in the scene and then moved, since the template is detached. Once under it, the
    // floor and what hangs below it share its dormant state.
    floor->SetParent(tmpl.get(), false);
    auto* deep = GameObject::Create("deep", nullptr);
    deep->SetParent(floor, false);
    deep->SetLocalPosition({1, 2});
    auto* probe = deep->AddComponent<Probe>();
    auto* link = tmpl->AddComponent<Linker>();
    link->child = deep;
    link->probe = probe;
    link->outside = outside;
    // Starts from an empty log, so the entries checked at the end come from the copying alone.
    log.clear();

    GameObject* copy = GameObject::Instantiate(tmpl.get());
    ASSERT_NE(copy, nullptr);
    // The path goes through the copied floor to its child. Finding a different object from deep
    // shows that the subtree was duplicated, not shared.
    GameObject* copyDeep = copy->Find("floor/deep");
    ASSERT_NE(copyDeep, nullptr);
    EXPECT_NE(copyDeep, deep);
    EXPECT_EQ(copyDeep->localPosition(), (Vec2{1, 2}));
    auto* cl = copy->GetComponent<Linker>();
    EXPECT_EQ(cl->child.Get(), copyDeep);
    EXPECT_EQ(cl->probe.Get(), copyDeep->GetComponent<Probe>());
    // The outside object is not part of the template, so the copy must refer to the very same one.
    EXPECT_EQ(cl->outside.Get(), outside);
    EXPECT_EQ(link->child.Get(), deep) << "the template is untouched";
    // The detached template never woke; the copy did.
    EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
}

TEST_F(EngineTest, WorldTransformFollowsParentsAndSurvivesReparenting) {
    auto* a = GameObject::Create("a");
    a->SetLocalPosition({10, 0});
    a->SetLocalRotation(90);
    a->SetLocalScale(2);
    auto* b = GameObject::Create("b", a);
    b->SetLocalPosition({1, 0});
    // The child's local (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then
    // shifted by (10, 0), giving (10, 2).
    EXPECT_NEAR(b->position().x, 10, 1e-4);
    EXPECT_NEAR(b->position().y, 2, 1e-4);
    auto* c = GameObject::Create("c");
    // Passing true keeps the world transform. The new parent has none of the old scale, so the
    // child has to take over the factor 2 itself.
    b->SetParent(c, true);
    EXPECT_NEAR(b->position().x, 10, 1e-4);
    EXPECT_NEAR(b->position().y, 2, 1e-4);
    EXPECT_NEAR(b->lossyScale().x, 2, 1e-4);
    b->SetParent(b, true);  // refused, no crash
    // Making an object its own parent would form a loop. The call leaves the previous parent in
    // place.
    EXPECT_EQ(b->parent(), c);
}

// World matrices are kept between changes: every way of moving an object or one above it must
// reach the leaf's kept matrix, which is checked against the product of the local matrices.
TEST_F(EngineTest, KeptWorldMatrixFollowsEveryChangeAbove) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* other = GameObject::Create("other");
    leaf->SetLocalPosition({1, 2});
    other->SetLocalPosition({-5, 3});
    other->SetLocalRotation(30);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes accumulate, so later cases run on rotated, scaled and reparented objects, where
    // a stale matrix differs clearly from the right one.
    const std::vector<Case> cases = {
        {"root local position", [&] { root->SetLocalPosition({4, -1}); }},
        {"root rotation", [&] { root->SetLocalRotation(45); }},
        {"root uniform scale", [&] { root->SetLocalScale(3); }},
        {"mid scale", [&] { mid->SetLocalScale(Vec2{0.5f, 2}); }},
        {"mid translate", [&] { mid->Translate({2, 2}); }},
        {"mid world position", [&] { mid->SetPosition({7, 7}); }},
        {"mid world rotation", [&] { mid->SetRotation(-20); }},
        {"mid to another parent, world kept", [&] { mid->SetParent(other, true); }},
        {"mid to another parent, local kept", [&] { mid->SetParent(root, false); }},
        {"mid to the scene root", [&] { mid->SetParent(nullptr, true); }},
        {"leaf itself", [&] { leaf->SetLocalRotation(10); }},
        // Rewriting an object's own values keeps its matrices; the move after it must not.
        {"root rewritten unchanged, then moved", [&] {
             root->SetLocalPosition(root->localPosition());
             root->SetLocalRotation(root->localRotation());
             root->SetLocalScale(root->localScale());
             (void)leaf->WorldMatrix();
             // Follows a read of the leaf's matrix, so a matrix is already kept when this move has
             // to invalidate it.
             root->Translate({1, -2});
         }},
    };
    for (const Case& c : cases) {
        (void)leaf->WorldMatrix();  // keep a matrix from before the change
        c.change();
        Affine expected = leaf->LocalMatrix();
        // Climbs from the leaf to the top, putting each parent's matrix on the left so that it
        // applies after those below it. It uses local matrices only and so does not depend on what
        // is kept.
        for (GameObject* p = leaf->parent(); p; p = p->parent()) expected = p->LocalMatrix() * expected;
        Affine kept = leaf->WorldMatrix();
        EXPECT_NEAR(kept.a, expected.a, 1e-4) << c.what;
        EXPECT_NEAR(kept.b, expected.b, 1e-4) << c.what;
        // The offsets get a looser tolerance than the matrix factors, because they are larger
        // numbers with larger rounding errors.
        EXPECT_NEAR(kept.tx, expected.tx, 1e-3) << c.what;
        EXPECT_NEAR(kept.ty, expected.ty, 1e-3) << c.what;
    }
}

TEST_F(EngineTest, SceneLoadKeepsPersistentObjectsAndWaitsForActivation) {
    // The callback builds the scene's content when the scene is activated, so "level" must not be
    // expected before then.
    engine.scenes().RegisterScene("Gameplay", [](Scene&) { GameObject::Create("level"); });
    auto* keep = GameObject::Create("keep");
    GameObject::DontDestroyOnLoad(keep);
    Handle<GameObject> lost(GameObject::Create("lost"));
    auto op = engine.scenes().LoadSceneAsync("Gameplay");
    // Holds the load just short of the switch: however many frames pass, progress stays at 0.9 and
    // the old scene's objects stay alive.
    op->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) engine.Step(0.016f);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_TRUE(lost.Alive());
    op->allowSceneActivation = true;
    // One frame after permission is given, the switch is complete: the old scene's objects are
    // gone, except for the one marked to persist.
    engine.Step(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Gameplay");
    EXPECT_FALSE(lost.Alive());
    EXPECT_NE(engine.scenes().FindByName("keep"), nullptr);
    EXPECT_NE(engine.scenes().FindByName("level"), nullptr);
    // A name that was never registered yields null instead of an operation.
    EXPECT_EQ(engine.scenes().LoadScene("Nowhere"), nullptr);
}

}  // namespace
