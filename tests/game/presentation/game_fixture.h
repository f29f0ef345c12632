#pragma once
// A real gameplay scene, headless: the battle, the presentation and the interface built as the
// game builds them, stepped through the engine loop at 60 frames a second.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingAudioOutput.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/ads/AdNetwork.h"
#include "engine/core/Random.h"
#include "engine/figure/FigureSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "game/battle/Boss.h"
#include "game/battle/Floor.h"
#include "game/battle/GameplayController.h"
#include "game/battle/Player.h"
#include "game/battle/Tower.h"
#include "game/data/LevelDocument.h"
#include "game/data/Utils.h"
#include "game/profile/DataController.h"
#include "game/scenes/GameHarness.h"
#include "game/screens/Panel.h"
#include "game/screens/UIController.h"

namespace presentation_test {

constexpr float kDt = 1.0f / 60;

// Stands in for an end-of-level panel: records what the level looked like when it opened.
class ProbePanel : public engine::ComponentOf<ProbePanel, Panel> {
public:
    int opened = 0;
    int closed = 0;
    int towerCountAtOpen = -1;
    int tempTowerCountAtOpen = -1;
    void OnOpen() override {
        Panel::OnOpen();
        ++opened;
        auto* gc = GameplayController::Instance();
        towerCountAtOpen = gc->towerCount;
        tempTowerCountAtOpen = gc->tempTowerCount;
    }
    void OnClose() override {
        Panel::OnClose();
        ++closed;
    }
};

struct GameFixture : ::testing::Test {
    std::shared_ptr<headless::HeadlessDevice> device = std::make_shared<headless::HeadlessDevice>();
    std::shared_ptr<headless::RecordingAudioOutput> audio = std::make_shared<headless::RecordingAudioOutput>();
    std::unique_ptr<engine::Engine> eng;
    engine::DefaultSystems systems;
    GameplayController* gc = nullptr;
    UIController* ui = nullptr;
    DataController* dc = nullptr;
    ProbePanel* win = nullptr;
    ProbePanel* lose = nullptr;
    // Set before Boot for a simulated ad network whose videos are watched to the end.
    bool withAds = false;
    std::shared_ptr<engine::AdNetwork> ads;

    // levels: the records after the introductory one (a JSON array); the profile starts at
    // profileLevel with the punch at punchLevel.
    void Boot(const std::string& levels, int profileLevel = 1, int punchLevel = 0) {
        engine::Random::Seed(11);
        engine::EngineOptions opt;
        opt.device = device;
        eng.reset();  // one engine at a time: the old one hands the current slot back first
        eng = std::make_unique<engine::Engine>(opt);
        ads = nullptr;
        if (withAds) {
            engine::AdNetworkBehaviour b;
            b.loadLatency = 0.1f;
            b.videoSeconds = 1;
            ads = std::make_shared<engine::AdNetwork>(b);
        }
        engine::Screen::SetSize({1080, 1920});
        GameHarnessOptions game;
        game.audio = audio;
        game.ads = ads;
        systems = InstallGame(*eng, game).systems;
        eng->scenes().LoadScene("Gameplay");
        Utils* utils = Utils::Instance();
        LevelDocument doc = LevelDocument::Parse(levels);
        ASSERT_TRUE(doc.readable) << doc.error;
        utils->levelData.clear();
        utils->levelData.push_back(Utils::IntroLevel());
        for (auto& l : doc.levels) utils->levelData.push_back(l);
        dc = DataController::Instance();
        dc->data.level = profileLevel;
        dc->data.punchLevel = punchLevel;
        gc = GameplayController::Instance();
        ui = UIController::Instance();
        win = MakePanel("ProbeWin");
        lose = MakePanel("ProbeLose");
        ui->winPanel = win;
        ui->losePanel = lose;
        Step();
    }

    ProbePanel* MakePanel(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        auto* p = go->AddComponent<ProbePanel>();
        go->SetActive(false);
        return p;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng->Step(kDt);
    }
    bool RunUntil(const std::function<bool()>& pred, float seconds = 30) {
        return eng->RunUntil(pred, kDt, seconds);
    }

    // Starts the profile's level and waits until the hero may be dragged.
    void StartLevel() {
        gc->GenerateLevel(PlayMode::Normal);
        ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); })) << "the level never opened for dragging";
    }

    // The player's drag: press on the hero, over the floor, release.
    void Drop(int tower, int floor) {
        Player* hero = gc->player.Get();
        ASSERT_NE(hero, nullptr);
        ASSERT_LT(static_cast<size_t>(tower), gc->towers.size());
        Tower* t = gc->towers[static_cast<size_t>(tower)].Get();
        ASSERT_NE(t, nullptr);
        ASSERT_LT(static_cast<size_t>(floor), t->floors.size());
        engine::PointerEvent e;
        hero->OnPointerDown(e);
        Step();
        hero->SetTempFloor(t->floors[static_cast<size_t>(floor)].Get());
        hero->OnPointerUp(e);
        Step();
    }

    // One tap of the duel: a press that begins in a frame, released in the next.
    void Tap() {
        systems.input->FeedPointerDown({540, 1200});
        Step();
        systems.input->FeedPointerUp({540, 1200});
        Step();
    }

    int Played(const std::string& name) const {
        int n = 0;
        for (auto& p : audio->played) n += p.clip == name;
        return n;
    }
};

}  // namespace presentation_test
