#pragma once
// The picture of every default level as the player first sees it: the game built headless with
// a recording renderer on a 1080 x 1920 screen, each level opened through GenerateLevel and
// stepped until the hero may be dragged, then checked on what was drawn and where the
// interface stands. A test may hand the fixture a renderer of its own (one measuring text with
// a real font) before SetUp.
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
#include "game/scenes/GameHarness.h"
#include "game/screens/BaseItemPanel.h"
#include "game/screens/UIController.h"
#include "game/services/AdsController.h"

namespace layout_test {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;

constexpr float kDt = 1.0f / 60;

inline bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
inline bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}
inline std::string Str(const Rect& r) {
    return "[" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + "]";
}

// Screen rectangle (pixels, y down) of a set of world points.
inline Rect ScreenBox(const std::vector<Vec2>& world) {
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
inline Rect ShapeOnScreen(const BattleShape& s) {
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

inline GameObject* ChildNamed(GameObject* go, const std::string& name) {
    for (auto& c : go->children())
        if (c->name == name) return c.get();
    return nullptr;
}

// An interface element's rectangle on the screen.
inline Rect UiOnScreen(GameObject* go) {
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
    headless::RecordingRenderer ownRenderer{{1080, 1920}};
    headless::RecordingRenderer* renderer = &ownRenderer;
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
        engine::Screen::SetSize({1080, 1920});
        GameHarnessOptions game;
        game.renderer = renderer;
        game.audio = audio;
        systems = InstallGame(*eng, game).systems;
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
            if (gc->CanDragPlayer() && gc->LevelRunning()) {
                Step(40);  // the stacks settle where they are drawn
                return true;
            }
            if (Panel* p = ui->baseItemPanel.Get(); p && p->gameObject()->activeSelf()) p->OnClose();
        }
        return false;
    }

    // The text height a number of the window's default size (540 x 960) shows at least, even
    // the seven-digit numbers of crowded rooms: the height of a short number on the levels whose
    // view is shrunk the most.
    static constexpr float kLeastNumberPx = 17;

    // CheckFloorNumbers for every floor of the opened level. Returns how many numbers.
    int CheckEveryFloorsNumbers(float minShare = 7) {
        int checked = 0;
        for (Tower* t : Towers())
            for (auto& fh : t->floors)
                if (Floor* f = fh.Get()) checked += CheckFloorNumbers(f, minShare);
        return checked;
    }

    // The numbers of one floor: drawn, inside the room, apart, and no smaller than 1/minShare of
    // the room's height nor than leastPx pixels in the 540 x 960 window. Returns how many.
    int CheckFloorNumbers(Floor* f, float minShare = 7, float leastPx = kLeastNumberPx) {
        GameObject* room = ChildNamed(f->gameObject(), "Room");
        EXPECT_NE(room, nullptr);
        if (!room) return 0;
        const Rect inside = ShapeOnScreen(*room->GetComponent<BattleShape>());
        std::vector<const BattleLabel*> labels;
        for (auto& spot : f->spawnpoints)
            for (auto& ch : spot->children())
                if (auto* o = ch->GetComponent<ObjectGame>())
                    // The numbers, and the marker an occupant without one shows when it comes next.
                    for (const auto* l : {o->txtQty.Get(), o->nextMark.Get()})
                        if (l && !l->text.empty()) labels.push_back(l);
        if (Player* hero = gc->player.Get();
            hero && !hero->txtHp->text.empty() && hero->gameObject()->IsChildOf(f->gameObject()))
            labels.push_back(hero->txtHp.Get());
        // A number's box: as wide as its text was measured, as tall as the font's em, where the
        // digits' ink stands (a real font's line box adds room for accents and descenders).
        auto box = [](const BattleLabel* l) {
            const Rect d = l->lastDrawn;
            return Rect{d.x, d.y + d.h / 2 - l->lastPixelSize / 2, d.w, l->lastPixelSize};
        };
        for (size_t i = 0; i < labels.size(); ++i) {
            const Rect a = box(labels[i]);
            EXPECT_GT(a.w, 0) << "\"" << labels[i]->text << "\" was not drawn";
            EXPECT_TRUE(Inside(a, inside)) << "\"" << labels[i]->text << "\" " << Str(a) << " reaches past the room "
                                           << Str(inside);
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(Overlap(a, box(labels[j])))
                    << "\"" << labels[i]->text << "\" " << Str(a) << " runs into \"" << labels[j]->text << "\" "
                    << Str(box(labels[j]));
            // Made smaller to fit, but still read at a glance, even the seven-digit numbers of
            // crowded rooms.
            EXPECT_GE(a.h, inside.h / minShare) << "\"" << labels[i]->text << "\" is set too small";
            EXPECT_GE(a.h * 960 / static_cast<float>(engine::Screen::height()), leastPx)
                << "\"" << labels[i]->text << "\" is hard to read";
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

}  // namespace layout_test
