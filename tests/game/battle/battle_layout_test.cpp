// The floors and the HUD of every default level, with the headless renderer's text measure.
#include "layout_fixture.h"

using namespace layout_test;
using engine::GameObject;
using engine::Rect;
using engine::Vec2;

namespace {

// Every number on a floor of the opened level can be read by itself: the drawn text boxes of
// the occupants' numbers (and the hero's where he stands) overlap neither each other nor the
// room's walls.
TEST_F(LayoutFixture, FloorNumbersStandApartInsideTheirRoom) {
    int checked = 0;
    for (const Case& c : AllLevels()) {
        SCOPED_TRACE(c.Name());
        ASSERT_TRUE(Open(c.mode, c.level));
        checked += CheckEveryFloorsNumbers();
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(checked, 500) << "the levels' numbers were not found";
}

// The hero dropped into the most crowded room of the first enemy tower: with his number among
// theirs, every number there still stands apart inside the room.
TEST_F(LayoutFixture, NumbersStayApartWithTheHeroInTheRoom) {
    int rooms = 0;
    for (const Case& c : AllLevels()) {
        SCOPED_TRACE(c.Name());
        ASSERT_TRUE(Open(c.mode, c.level));
        Tower* first = gc->towers.size() > 1 ? gc->towers[1].Get() : nullptr;
        ASSERT_NE(first, nullptr);
        Floor* crowded = nullptr;
        for (auto& fh : first->floors)
            if (Floor* f = fh.Get(); f && !f->Locking() && (!crowded || f->objects.size() > crowded->objects.size()))
                crowded = f;
        if (!crowded || crowded->objects.size() < 2) continue;
        DropOn(crowded);
        Step(2);
        ASSERT_TRUE(gc->player && gc->player->gameObject()->IsChildOf(crowded->gameObject())) << "the drop missed";
        CheckFloorNumbers(crowded);
        ++rooms;
        if (HasFailure()) return;
    }
    EXPECT_GT(rooms, 20);
}

// What the player sees when the level hands him the hero, with and without a banner at the
// bottom: every tower's roof and flag stand below the HUD's top part, and no press on a floor
// that is in view lands on one of the video buttons.
TEST_F(LayoutFixture, TowersClearTheHudInTheStartView) {
    AdsController* ads = AdsController::Instance();
    for (bool banner : {false, true}) {
        SCOPED_TRACE(banner ? "banner shown" : "no banner");
        ads->isBannerShown = banner;
        for (const Case& c : AllLevels()) {
            SCOPED_TRACE(c.Name());
            ASSERT_TRUE(Open(c.mode, c.level));
            const float hudBottom = HudBottom();
            ASSERT_GT(hudBottom, 0);
            std::vector<GameObject*> buttons;
            for (const auto& b : {ui->btnX2Power, ui->btnRestart, ui->btnSkip})
                if (b && b->gameObject()->activeInHierarchy()) buttons.push_back(b->gameObject());
            ASSERT_GE(buttons.size(), 2u) << "the video buttons are not shown";
            engine::Canvas* canvas = engine::Canvas::Of(buttons[0]);
            const Rect screen{0, 0, 1080, 1920};
            for (Tower* t : Towers()) {
                Floor* roof = t->roof.Get();
                ASSERT_NE(roof, nullptr);
                float top = INFINITY;
                for (auto* s : roof->gameObject()->GetComponentsInChildren<BattleShape>()) top = std::min(top, ShapeOnScreen(*s).y);
                EXPECT_GE(top, hudBottom) << "tower " << gc->IndexOfTower(t) << ": the roof reaches under the HUD";
                for (auto& fh : t->floors) {
                    Floor* f = fh.Get();
                    const Rect r = ShapeOnScreen(*f->GetComponent<BattleShape>());
                    if (!Overlap(r, screen)) continue;
                    for (float u : {0.02f, 0.25f, 0.5f, 0.75f, 0.98f})
                        for (float v : {0.02f, 0.5f, 0.98f}) {
                            const Vec2 p{r.x + u * r.w, r.y + v * r.h};
                            if (!screen.Contains(p)) continue;
                            GameObject* hit = nullptr;
                            if (auto* g = canvas->RaycastGraphic(p)) hit = g->gameObject();
                            for (GameObject* b : buttons)
                                EXPECT_FALSE(hit && (hit == b || hit->IsChildOf(b)))
                                    << "tower " << gc->IndexOfTower(t) << ": a press at (" << p.x << "," << p.y
                                    << ") on a floor lands on " << b->name;
                        }
                }
            }
            if (HasFatalFailure()) return;
        }
    }
    ads->isBannerShown = false;
}

// A number that grows a digit longer where it stands (the hero's count, a number changed in
// place) gets a new place: in the most crowded room of the level with the longest numbers,
// every number one digit longer still stands apart, inside the room, at a readable size.
TEST_F(LayoutFixture, NumbersThatGrowLongerAreArrangedAgain) {
    ASSERT_TRUE(Open(PlayMode::Normal, 64));
    Floor* crowded = nullptr;
    for (Tower* t : Towers())
        for (auto& fh : t->floors)
            if (Floor* f = fh.Get(); f && (!crowded || f->objects.size() > crowded->objects.size())) crowded = f;
    ASSERT_TRUE(crowded && crowded->objects.size() >= 3);
    CheckFloorNumbers(crowded);
    for (auto& oh : crowded->objects)
        if (ObjectGame* o = oh.Get(); o && o->txtQty) o->txtQty->text += "0";
    Step(2);
    EXPECT_EQ(CheckFloorNumbers(crowded), 3);
}

}  // namespace
