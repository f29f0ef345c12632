// The floors and the HUD of every default level, with the headless renderer's text measure.
#include "layout_fixture.h"

#include "game/battle/CombatRules.h"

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

// Whether a number was last drawn in the marker's gold rather than in its own colour.
bool DrawnMarked(const headless::RecordingRenderer& r, const BattleLabel* l) {
    const Vec2 centre{l->lastDrawn.x + l->lastDrawn.w / 2, l->lastDrawn.y + l->lastDrawn.h / 2};
    for (const auto& t : r.texts())
        if (t.text == l->text && std::fabs(t.position.x - centre.x) < 1 && std::fabs(t.position.y - centre.y) < 1) {
            const engine::Color c = t.style.color;
            return std::fabs(c.b - l->color.b) > 0.2f || std::fabs(c.g - l->color.g) > 0.2f;
        }
    return false;
}

// The occupant's number, or the marker it shows when it has none, drawn in the marker's gold.
const BattleLabel* DrawnMarkOf(const headless::RecordingRenderer& r, const ObjectGame& o) {
    for (const BattleLabel* l : {o.txtQty.Get(), o.nextMark.Get()})
        if (l && !l->text.empty() && DrawnMarked(r, l)) return l;
    return nullptr;
}

// On every crowded floor of the first enemy tower, played drop by drop: before each drop
// exactly one occupant is marked (its number, or the marker of one without a number), and the
// drop meets that occupant; while the floor still holds more, one of them is marked again.
TEST_F(LayoutFixture, TheOccupantTheNextDropMeetsIsMarked) {
    int met = 0, again = 0;
    for (const Case& c : AllLevels()) {
        SCOPED_TRACE(c.Name());
        ASSERT_TRUE(Open(c.mode, c.level));
        const LevelTarget target = gc->Target();
        if (target == LevelTarget::RewardTreasure || target == LevelTarget::SeduceGirl) continue;
        Tower* first = gc->towers.size() > 1 ? gc->towers[1].Get() : nullptr;
        ASSERT_NE(first, nullptr);
        engine::Handle<Floor> crowded;
        for (auto& fh : first->floors)
            if (Floor* f = fh.Get(); f && !f->Locking() && (!crowded || f->objects.size() > crowded->objects.size()))
                crowded = f;
        if (!crowded || crowded->objects.size() < 2) continue;
        for (int drop = 0; drop < 3 && crowded && !crowded->objects.empty(); ++drop) {
            SCOPED_TRACE("drop " + std::to_string(drop + 1));
            std::vector<engine::Handle<ObjectGame>> before;
            engine::Handle<ObjectGame> marked;
            int markedCount = 0;
            for (auto& oh : crowded->objects)
                if (ObjectGame* o = oh.Get()) {
                    before.emplace_back(o);
                    if (DrawnMarkOf(*renderer, *o)) {
                        marked = o;
                        ++markedCount;
                    }
                }
            if (before.empty()) break;
            EXPECT_EQ(markedCount, 1) << before.size() << " occupants left";
            if (drop > 0 && markedCount == 1) ++again;
            if (markedCount != 1) break;
            // A drop the hero would lose ends the level with the losing panel over it: the
            // floor is left there.
            const ObjectData& meets = marked->data;
            const bool fight = meets.type == LevelObjectType::NormalMonster || meets.type == LevelObjectType::MiniBoss ||
                               meets.type == LevelObjectType::BigBoss;
            if (fight && CombatRules::MonsterBeatsHero(gc->player->HP(), meets.qty)) break;
            DropOn(crowded.Get());
            Step(2);
            ASSERT_TRUE(gc->player && gc->player->gameObject()->IsChildOf(crowded->gameObject())) << "the drop missed";
            int frames = 0;
            while (frames < 60 * 10 && !(gc->CanDragPlayer() && gc->LevelRunning())) {
                Step();
                ++frames;
            }
            if (!gc->LevelRunning() || !crowded) {
                // The level is over: its panel would take the next level's first press.
                for (Panel* p : {ui->winPanel.Get(), ui->losePanel.Get()})
                    if (p) p->gameObject()->SetActive(false);
                break;
            }
            Step(2);
            std::vector<engine::Handle<ObjectGame>> gone;
            for (auto& h : before)
                if (std::find(crowded->objects.begin(), crowded->objects.end(), h) == crowded->objects.end())
                    gone.push_back(h);
            ASSERT_EQ(gone.size(), 1u) << "one drop meets one occupant";
            EXPECT_TRUE(gone[0] == marked) << "the drop met another occupant than the marked one";
            ++met;
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(met, 20) << "too few drops were played";
    EXPECT_GT(again, 10) << "too few floors were seen after their first drop";
}

// A floor of a monster, a key and a chest, played drop by drop, beside a floor that starts with
// a captive and a floor of one monster: after each drop the occupant the next drop meets is the
// one marked, the number of a monster or the marker over a key, a chest or a captive, and no
// other; a floor with nothing left to meet, or with one occupant only, shows no marker.
TEST_F(LayoutFixture, OccupantsWithoutANumberAreMarkedWhenTheyComeNext) {
    LevelDocument doc = LevelDocument::Parse(
        R"([{"level":1,"target":1,"details":{"base":10,"baseitem":"","lock":"","hiddenitem":{"item":"0_0",)"
        R"("monsterRequire":0},"tower":[["1_3,7_1,62_5","61_1,1_1","1_2"],["1_1000"]]}}])");
    ASSERT_TRUE(doc.readable);
    utils->levelData.resize(1);
    for (auto& l : doc.levels) utils->levelData.push_back(l);
    ASSERT_TRUE(Open(PlayMode::Normal, 1));
    Tower* tower = gc->towers.at(1).Get();
    ASSERT_EQ(tower->FloorCount(), 3);
    engine::Handle<Floor> played = tower->floors[0].Get();
    // Kind of the one marked occupant of a floor (0 for none), -1 when more than one is.
    auto markedOn = [&](Floor* f) {
        int kind = 0;
        for (auto& oh : f->objects)
            if (ObjectGame* o = oh.Get(); o && DrawnMarkOf(*renderer, *o)) kind = kind ? -1 : static_cast<int>(o->data.type);
        return kind;
    };
    struct Stage {
        const char* after;
        int played, captive, lone;  // the kind marked on each floor
    };
    const Stage stages[] = {
        {"the level opened", 1, 61, 0},
        {"the monster", 7, 61, 0},
        {"the key", 62, 61, 0},
        {"the chest", 0, 61, 0},
    };
    for (size_t i = 0; i < std::size(stages); ++i) {
        const Stage& st = stages[i];
        SCOPED_TRACE(std::string("after ") + st.after);
        if (i > 0) {
            DropOn(played.Get());
            for (int k = 0; k < 60 * 10 && !gc->CanDragPlayer(); ++k) Step();
            ASSERT_TRUE(gc->CanDragPlayer() && gc->LevelRunning());
            Step(2);
        }
        ASSERT_TRUE(played);
        EXPECT_EQ(markedOn(played.Get()), st.played);
        EXPECT_EQ(markedOn(tower->floors[1].Get()), st.captive);
        EXPECT_EQ(markedOn(tower->floors[2].Get()), st.lone);
        // The marker stands clear of the numbers in its room.
        CheckFloorNumbers(played.Get());
    }
    EXPECT_EQ(gc->player->HP(), 13);
    // Over once the level is no longer played.
    gc->Clear(true);
    Step(2);
    for (const auto& t : renderer->texts()) EXPECT_NE(t.text, ObjectGame::kNextMarkText) << "a marker is drawn after the level";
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

// A blank floor that takes a taken floor's place in a tower shows no cream native-ad plate
// while no native ad has been loaded: nothing would be drawn on it.
TEST_F(LayoutFixture, ABlankFloorDrawsNoAdPlateWithoutALoadedAd) {
    ASSERT_TRUE(Open(PlayMode::Normal, 1));
    const auto towers = Towers();
    ASSERT_GE(towers.size(), 2u);
    AdsController* ads = AdsController::Instance();
    ASSERT_NE(ads, nullptr);
    ads->nativeLoaded = false;
    ads->nativeAd.reset();
    towers[1]->InitBlankFloor(true);
    Step(20);
    const engine::Color plate = engine::Color::Hex(0xfff4d6);
    int plates = 0;
    for (const auto& p : renderer->primitives())
        if (p.color == plate) ++plates;
    EXPECT_EQ(plates, 0) << "the blank floor drew " << plates << " pieces of an empty ad plate";
}

}  // namespace
