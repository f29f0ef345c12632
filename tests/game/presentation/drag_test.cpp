#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/battle/Floor.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game_fixture.h"

using namespace presentation_test;

namespace {

struct Drag : GameFixture {};

// A press anywhere in the room the hero stands in lifts him, not only on his body; let go
// without a floor to land on, he stands again exactly where he stood.
TEST_F(Drag, APressAnywhereInHisRoomLiftsHimAndACancelPutsHimBack) {
    struct Case {
        const char* what;
        float x, y;  // where in the room's box, 0..1 from its lower left corner
    };
    const Case cases[] = {
        {"the room's left end", 0.08f, 0.4f},
        {"the room's right end, away from him", 0.92f, 0.4f},
        {"above his head, where his number stands", 0.5f, 0.9f},
        {"on his body", 0.5f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(R"([{"level":1,"target":1,"details":{"base":5,"tower":[["1_1"]]}}])", 1);
        StartLevel();
        ui->OnShowMainMenu(false);  // as PLAY does: the menu's buttons would catch the presses
        Player* hero = gc->player.Get();
        Floor* room = gc->towers[0]->floors[0].Get();
        ASSERT_TRUE(hero && room && room->col);
        ASSERT_EQ(room->player.Get(), hero);
        const engine::Vec2 stood = hero->gameObject()->localPosition();
        const engine::Rect box = room->col->bounds();
        const engine::Vec2 at = engine::Camera::main()->WorldToScreenPoint({box.x + box.w * c.x, box.y + box.h * c.y});
        systems.input->FeedPointerDown(at);
        Step();
        EXPECT_TRUE(hero->isDragging) << "the press did not lift him";
        systems.input->FeedPointerUp(at);
        Step(2);
        EXPECT_FALSE(hero->isDragging);
        EXPECT_EQ(room->player.Get(), hero) << "a cancelled drop moved him to another room";
        EXPECT_NEAR(hero->gameObject()->localPosition().x, stood.x, 1e-4f) << "not back where he stood";
        EXPECT_NEAR(hero->gameObject()->localPosition().y, stood.y, 1e-4f) << "not back where he stood";
        EXPECT_EQ(hero->HP(), 5);
        Step(30);
    }
}

}  // namespace
