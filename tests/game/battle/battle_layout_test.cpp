// The picture of every default level as the player first sees it: the game built headless with
// a recording renderer on a 1080 x 1920 screen, each level opened through GenerateLevel and
// stepped until the hero may be dragged, then checked on what was drawn and where the
// interface stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingAudioOutput.h"
#include "backends/headless/RecordingRenderer.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/figure/FigureSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/battle/ObjectGame.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/battle/templates/BattleLabel.h"
#include "game/battle/templates/BattleShape.h"
#include "game/data/LevelDocument.h"
#include "game/data/Utils.h"
#include "game/profile/DataController.h"
#include "game/scenes/GameplayScene.h"
#include "game/screens/BaseItemPanel.h"
#include "game/screens/UIController.h"
#include "game/services/AdsController.h"

using engine::GameObject;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kDt = 1.0f / 60;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}
std::string Str(const Rect& r) {
    return "[" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + "]";
}

// Screen rectangle (pixels, y down) of a set of world points.
Rect ScreenBox(const std::vector<Vec2>& world) {
    engine::Camera* cam = engine::Camera::main();
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 p : world) {
        Vec2 s = cam->WorldToScreenPoint(p);
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// What a shape covers on the screen: its polygon, else its box.
Rect ShapeOnScreen(const BattleShape& s) {
    const engine::Affine m = s.gameObject()->WorldMatrix();
    std::vector<Vec2> pts;
    if (!s.points.empty()) {
        for (Vec2 p : s.points) pts.push_back(m.Apply(p + s.offset));
    } else {
        Vec2 h = s.size * 0.5f;
        for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) pts.push_back(m.Apply(s.offset + c));
    }
    return ScreenBox(pts);
}

GameObject* ChildNamed(GameObject* go, const std::string& name) {
    for (auto& c : go->children())
        if (c->name == name) return c.get();
    return nullptr;
}

// An interface element's rectangle on the screen.
Rect UiOnScreen(GameObject* go) {
    auto* rt = go->GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = engine::Canvas::Of(go);
    if (!rt || !canvas) return {};
    Vec2 c[4];
    rt->GetWorldCorners(c);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 p : c) {
        p = canvas->ViewMatrix().Apply(p);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

struct LayoutFixture : ::testing::Test {
    std::shared_ptr<headless::HeadlessDevice> device = std::make_shared<headless::HeadlessDevice>();
    std::shared_ptr<headless::RecordingAudioOutput> audio = std::make_shared<headless::RecordingAudioOutput>();
    headless::RecordingRenderer renderer{{1080, 1920}};
    std::unique_ptr<engine::Engine> eng;
    engine::DefaultSystems systems;
    GameplayController* gc = nullptr;
    UIController* ui = nullptr;
    DataController* dc = nullptr;
    Utils* utils = nullptr;

    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
        engine::Random::Seed(5);
        engine::EngineOptions opt;
        opt.device = device;
        eng = std::make_unique<engine::Engine>(opt);
        eng->SetService<engine::AudioOutput>(audio);
        engine::Screen::SetSize({1080, 1920});
        systems = engine::InstallDefaultSystems(*eng, &renderer);
        engine::InstallFigureSystem(*eng);
        RegisterGameplayScene(*eng);
        eng->scenes().LoadScene("Gameplay");
        utils = Utils::Instance();
        // The documents the game ships with.
        LevelDocument levels = LevelDocument::Parse(utils->levelDataStr);
        LevelDocument challenges = LevelDocument::Parse(utils->levelChallengeDataStr);
        ASSERT_TRUE(levels.readable && challenges.readable);
        utils->levelData.clear();
        utils->levelData.push_back(Utils::IntroLevel());
        for (auto& l : levels.levels) utils->levelData.push_back(l);
        utils->levelChallengeData = challenges.levels;
        dc = DataController::Instance();
        gc = GameplayController::Instance();
        ui = UIController::Instance();
        dc->data.level = 1;
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng->Step(kDt);
    }

    // Opens a level as the menu or the challenge browser does and steps until the player may
    // drag the hero (a starting-weapon offer is declined on the way).
    bool Open(PlayMode mode, int level) {
        if (mode == PlayMode::Normal) dc->data.level = level;
        else gc->SetChallengeLevel(level);
        ui->OnShowMainMenu(false);
        gc->GenerateLevel(mode);
        for (int i = 0; i < 60 * 30; ++i) {
            Step();
            if (gc->canDragPlayer && gc->LevelRunning()) {
                Step(40);  // the stacks settle where they are drawn
                return true;
            }
            if (Panel* p = ui->baseItemPanel.Get(); p && p->gameObject()->activeSelf()) p->OnClose();
        }
        return false;
    }

    // The numbers of one floor: drawn, inside the room, apart, not tiny. Returns how many.
    int CheckFloorNumbers(Floor* f) {
        GameObject* room = ChildNamed(f->gameObject(), "Room");
        EXPECT_NE(room, nullptr);
        if (!room) return 0;
        const Rect inside = ShapeOnScreen(*room->GetComponent<BattleShape>());
        std::vector<const BattleLabel*> labels;
        for (auto& spot : f->spawnpoints)
            for (auto& ch : spot->children())
                if (auto* o = ch->GetComponent<ObjectGame>(); o && o->txtQty && !o->txtQty->text.empty())
                    labels.push_back(o->txtQty.Get());
        if (Player* hero = gc->player.Get();
            hero && !hero->txtHp->text.empty() && hero->gameObject()->IsChildOf(f->gameObject()))
            labels.push_back(hero->txtHp.Get());
        for (size_t i = 0; i < labels.size(); ++i) {
            const Rect a = labels[i]->lastDrawn;
            EXPECT_GT(a.w, 0) << "\"" << labels[i]->text << "\" was not drawn";
            EXPECT_TRUE(Inside(a, inside)) << "\"" << labels[i]->text << "\" " << Str(a) << " reaches past the room "
                                           << Str(inside);
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(Overlap(a, labels[j]->lastDrawn))
                    << "\"" << labels[i]->text << "\" " << Str(a) << " runs into \"" << labels[j]->text << "\" "
                    << Str(labels[j]->lastDrawn);
            // Made smaller to fit, but still read at a glance: even the seven-digit numbers
            // of crowded rooms stand at a seventh of the room's height or more.
            EXPECT_GE(a.h, inside.h / 7) << "\"" << labels[i]->text << "\" is set too small";
        }
        return static_cast<int>(labels.size());
    }

    // Presses the hero, drags him over the floor and lets go, as a finger would.
    void DropOn(Floor* target) {
        engine::Camera* cam = engine::Camera::main();
        const Vec2 heroAt = cam->WorldToScreenPoint(gc->player->gameObject()->TransformPoint({0, 1.2f}));
        const Vec2 floorAt = cam->WorldToScreenPoint(target->gameObject()->position());
        systems.input->FeedPointerDown(heroAt);
        Step();
        for (int i = 1; i <= 5; ++i) {
            systems.input->FeedPointerMove(heroAt + (floorAt - heroAt) * (static_cast<float>(i) / 5));
            Step();
        }
        systems.input->FeedPointerUp(floorAt);
        Step();
    }

    std::vector<Tower*> Towers() const {
        std::vector<Tower*> out;
        for (auto& t : gc->towers)
            if (t) out.push_back(t.Get());
        return out;
    }

    // The lowest edge of the HUD's top part: bar, target banner, tower row.
    float HudBottom() const {
        float bottom = 0;
        for (GameObject* go : {ui->topBarGameplay.Get(), ui->txtTarget->gameObject()->parent(), ui->towerIconContainer.Get()})
            if (go && go->activeInHierarchy()) bottom = std::max(bottom, UiOnScreen(go).y + UiOnScreen(go).h);
        return bottom;
    }

    struct Case {
        PlayMode mode;
        int level;
        std::string Name() const { return (mode == PlayMode::Challenge ? "challenge " : "level ") + std::to_string(level); }
    };
    std::vector<Case> AllLevels() const {
        std::vector<Case> out;
        for (int l = 1; l < static_cast<int>(utils->levelData.size()); ++l) out.push_back({PlayMode::Normal, l});
        for (int c = 0; c < static_cast<int>(utils->levelChallengeData.size()); ++c) out.push_back({PlayMode::Challenge, c});
        return out;
    }
};

// Every number on a floor of the opened level can be read by itself: the drawn text boxes of
// the occupants' numbers (and the hero's where he stands) overlap neither each other nor the
// room's walls.
TEST_F(LayoutFixture, FloorNumbersStandApartInsideTheirRoom) {
    int checked = 0;
    for (const Case& c : AllLevels()) {
        SCOPED_TRACE(c.Name());
        ASSERT_TRUE(Open(c.mode, c.level));
        for (Tower* t : Towers())
            for (auto& fh : t->floors)
                if (Floor* f = fh.Get()) checked += CheckFloorNumbers(f);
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

}  // namespace
