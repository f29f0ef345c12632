#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/figure/FigureSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/battle/BattleFx.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/battle/ObjectGame.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/data/LevelDocument.h"
#include "game/data/Utils.h"
#include "game/foundation/SmartPool.h"
#include "game/profile/DataController.h"
#include "game/scenes/GameHarness.h"
#include "game/screens/UIBuilder.h"
#include "game/screens/UIController.h"
#include "game/services/AdsController.h"
#include "game/services/ServicesController.h"

// A headless engine with the game's systems and the gameplay scene's objects, playing levels
// given as a JSON document (position 0 stays the built-in introductory level). Drops are fed
// as pointer presses, moves and releases through the engine's input.
class BattleFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    std::unique_ptr<engine::Engine> eng;
    engine::Input* input = nullptr;
    GameplayController* gc = nullptr;
    DataController* dc = nullptr;
    Utils* utils = nullptr;

    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
        engine::Random::Seed(1234);
        engine::EngineOptions opts;
        opts.device = std::make_shared<headless::HeadlessDevice>();
        eng = std::make_unique<engine::Engine>(opts);
        engine::Screen::SetSize({1080, 1920});
        input = InstallGame(*eng, GameHarnessOptions{}).systems.input;
    }

    void TearDown() override {
        eng.reset();
    }

    // Loads the gameplay scene; levelsJson replaces the configured "Level" document.
    void Build(const std::string& levelsJson, int profileLevel) {
        eng->scenes().LoadScene("Gameplay");
        dc = DataController::Instance();
        utils = Utils::Instance();
        dc->data.level = profileLevel;
        dc->data.punchTutorial = true;
        gc = GameplayController::Instance();
        Step(1);
        // The configured documents arrive first; the levels under test replace them after.
        RunUntil([] { return ServicesController::Instance()->keysGenerated; }, 10);
        Step(1);
        SetLevels(levelsJson);
    }

    void SetLevels(const std::string& levelsJson) {
        LevelDocument doc = LevelDocument::Parse(levelsJson);
        utils->levelData.clear();
        utils->levelData.push_back(Utils::IntroLevel());
        for (auto& l : doc.levels) utils->levelData.push_back(l);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng->Step(kDt);
    }
    bool RunUntil(const std::function<bool()>& pred, float seconds = 30) { return eng->RunUntil(pred, kDt, seconds); }

    // Starts a level and waits until the hero may be dragged.
    void Play(int level, PlayMode mode = PlayMode::Normal) {
        if (mode == PlayMode::Normal) dc->data.level = level;
        else gc->SetChallengeLevel(level);
        // As the menu's play button does: the menu goes, the level comes.
        UIController::Instance()->OnShowMainMenu(false);
        // As the buttons that lead into a level do: an end-of-level panel left open closes.
        for (Panel* p : {UIController::Instance()->winPanel.Get(), UIController::Instance()->losePanel.Get()})
            if (p && p->IsOpen()) p->OnClose();
        gc->GenerateLevel(mode);
        ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); })) << "level " << level << " never opened dragging";
    }

    Player* Hero() const { return gc->player.Get(); }
    Tower* TowerAt(int t) const { return gc->towers.at(static_cast<size_t>(t)).Get(); }
    Floor* FloorAt(int t, int f) const { return TowerAt(t)->floors.at(static_cast<size_t>(f - 1)).Get(); }
    int FloorCount(int t) const { return TowerAt(t)->FloorCount(); }

    engine::Vec2 ToScreen(engine::Vec2 world) const { return engine::Camera::main()->WorldToScreenPoint(world); }

    // Presses the hero, drags him over the floor and lets go.
    void DropOn(Floor* target) {
        ASSERT_NE(target, nullptr);
        ASSERT_NE(Hero(), nullptr);
        // Let stacks settle so the floor is where it is drawn.
        Step(30);
        engine::Vec2 heroAt = ToScreen(Hero()->gameObject()->position() + engine::Vec2{0, 1.4f});
        engine::Vec2 floorAt = ToScreen(target->gameObject()->position() + engine::Vec2{0, 0.2f});
        input->FeedPointerDown(heroAt);
        Step(1);
        for (int i = 1; i <= 5; ++i) {
            input->FeedPointerMove(heroAt + (floorAt - heroAt) * (static_cast<float>(i) / 5));
            Step(1);
        }
        input->FeedPointerUp(floorAt);
        Step(1);
    }
    void Drop(int t, int f) { DropOn(FloorAt(t, f)); }

    // Waits for the resolution to end: dragging open again, or the level gone.
    bool Settle(float seconds = 20) {
        return RunUntil([&] { return gc->CanDragPlayer() || !gc->LevelRunning(); }, seconds);
    }

public:
    static std::string Level(int target, int base, const std::string& towers, const std::string& lock = "",
                             const std::string& hidden = "0_0", int monsterRequire = 0,
                             const std::string& baseitem = "") {
        return "{\"level\":1,\"target\":" + std::to_string(target) + ",\"details\":{\"base\":" + std::to_string(base) +
               ",\"baseitem\":\"" + baseitem + "\",\"lock\":\"" + lock + "\",\"hiddenitem\":{\"item\":\"" + hidden +
               "\",\"monsterRequire\":" + std::to_string(monsterRequire) + "},\"tower\":" + towers + "}}";
    }
};
