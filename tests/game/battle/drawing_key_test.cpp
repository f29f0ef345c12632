// The battle's shapes and numbers say what their drawing is made from, so that a frame can take
// their calls from the one before: whatever changes their drawing must change that key.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingRenderer.h"
#include "engine/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/scene/GameObject.h"
#include "game/battle/templates/BattleLabel.h"
#include "game/battle/templates/BattleShape.h"

namespace {

using engine::Color;
using engine::DrawKey;
using engine::DrawList;
using engine::GameObject;
using engine::Vec2;

// Holds one engine, one draw list and one camera for both kinds of drawable. A test hands over a
// table of single changes, and each row is judged twice: the recorded draw calls must differ, and
// so must the key. A new field that affects drawing needs a row of its own here, or a key that
// leaves it out goes unnoticed.
class DrawingKeyTest : public ::testing::Test {
public:
    engine::Engine engine{engine::EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    // Declared before the list, which keeps a pointer to it, so it is built earlier and destroyed
    // later.
    headless::RecordingRenderer measure{{1080, 1920}};
    // World to screen at 100 pixels a unit with y flipped about the centre: the point (1, 2) lands
    // at (640, 760).
    const engine::Affine view{100, 0, 0, -100, 540, 960};

    // Drawn into the same list every time, as the render system does.
    DrawList list{&measure};
    DrawList Drawn(engine::Drawable& d) {
        list.BeginFrame({0, 0, 0, 1});
        engine::RenderContext ctx{list, view, 1};
        d.Draw(ctx);
        // Returned as a copy, since the next call starts the shared list afresh; a reference would
        // leave the drawing before a change compared with itself.
        return list;
    }
    static DrawKey KeyOf(const engine::Drawable& d) {
        DrawKey k;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(d.DrawingKey(k));
        return k;
    }

    // Each change must draw something else, and give another key.
    template <class D>
    void ExpectEveryChangeChangesTheKey(const std::vector<std::pair<const char*, std::function<void(D&)>>>& changes,
                                        const std::function<void(D&)>& setUp) {
        for (const auto& [what, change] : changes) {
            SCOPED_TRACE(what);
            // Each row gets a fresh pair of objects, so changes never add up; the parent is there
            // for the rows that move or scale it.
            GameObject* parent = GameObject::Create("parent");
            GameObject* go = GameObject::Create("drawn");
            go->SetParent(parent);
            go->SetPosition({1, 2});
            D* d = go->AddComponent<D>();
            setUp(*d);
            const DrawList before = Drawn(*d);
            const DrawKey key = KeyOf(*d);
            // Guards against a key that differs on every call, which would pass the check after
            // the change without following the drawing.
            EXPECT_TRUE(KeyOf(*d) == key) << "the same drawing gave another key";
            change(*d);
            // Shows that the row is a real change: a value equal to the starting one would draw
            // the same and prove nothing about the key.
            EXPECT_FALSE(Drawn(*d).SameAs(before)) << "the change draws nothing else";
            EXPECT_FALSE(KeyOf(*d) == key) << "the drawing changed and its key did not";
            GameObject::Destroy(parent);
        }
    }
};

TEST_F(DrawingKeyTest, AShapesKeyFollowsItsDrawing) {
    using Change = std::pair<const char*, std::function<void(BattleShape&)>>;
    const std::vector<Change> changes = {
        {"moved", [](BattleShape& s) { s.gameObject()->SetPosition({1.5f, 2}); }},
        {"its parent moved", [](BattleShape& s) { s.gameObject()->parent()->SetPosition({0, -1}); }},
        {"turned", [](BattleShape& s) { s.gameObject()->SetRotation(10); }},
        {"resized", [](BattleShape& s) { s.size = {2, 1}; }},
        {"offset", [](BattleShape& s) { s.offset = {0.1f, 0}; }},
        {"rounder", [](BattleShape& s) { s.corner = 0.3f; }},
        {"given points", [](BattleShape& s) { s.points = {{0, 0}, {1, 0}, {0, 1}}; }},
        {"recoloured", [](BattleShape& s) { s.fill = Color(1, 0, 0, 1); }},
        {"shaded", [](BattleShape& s) { s.shade = Color(0, 0, 0, 0.3f); }},
        {"outlined in another colour", [](BattleShape& s) { s.outline = Color(0, 0, 1, 1); }},
        {"outlined thicker", [](BattleShape& s) { s.outlineWidth = 0.2f; }},
        {"faded", [](BattleShape& s) { s.alpha = 0.5f; }},
    };
    // Nothing is set up, so every value in the table has to differ from the shape's defaults.
    ExpectEveryChangeChangesTheKey<BattleShape>(changes, [](BattleShape&) {});
}

TEST_F(DrawingKeyTest, ALabelsKeyFollowsItsDrawing) {
    using Change = std::pair<const char*, std::function<void(BattleLabel&)>>;
    const std::vector<Change> changes = {
        {"moved", [](BattleLabel& l) { l.gameObject()->SetPosition({1.5f, 2}); }},
        {"its parent scaled", [](BattleLabel& l) { l.gameObject()->parent()->SetLocalScale(1.5f); }},
        {"another text", [](BattleLabel& l) { l.text = "58"; }},
        {"bigger", [](BattleLabel& l) { l.size = 1.2f; }},
        {"recoloured", [](BattleLabel& l) { l.color = Color(1, 0, 0, 1); }},
        {"another outline colour", [](BattleLabel& l) { l.outlineColor = Color(0, 0, 1, 1); }},
        {"a thicker outline", [](BattleLabel& l) { l.outline = 0.2f; }},
        {"a lane narrower than the text", [](BattleLabel& l) { l.fitLeft = -0.3f, l.fitRight = 0.3f; }},
        {"a lane that ends on its left", [](BattleLabel& l) { l.fitRight = 0.2f; }},
        {"a lane that starts on its right", [](BattleLabel& l) { l.fitLeft = -0.2f; }},
        {"lifted", [](BattleLabel& l) { l.lift = 0.5f; }},
        {"less room for its height", [](BattleLabel& l) { l.fitSize = 0.5f; }},
    };
    // Starting from 57, the row that sets 58 keeps the number of digits, so a key built from the
    // text's length alone would fail.
    ExpectEveryChangeChangesTheKey<BattleLabel>(changes, [](BattleLabel& l) { l.text = "57"; });
}

TEST_F(DrawingKeyTest, AMarkedLabelFollowsTheClockAndHasNoKey) {
    BattleLabel* l = GameObject::Create("label")->AddComponent<BattleLabel>();
    l->text = "12";
    DrawKey k;
    EXPECT_TRUE(l->DrawingKey(k));
    l->marked = true;
    // Same label and text as in the successful call above, so the mark alone makes it refuse a
    // key.
    EXPECT_FALSE(l->DrawingKey(k));
}

}  // namespace
