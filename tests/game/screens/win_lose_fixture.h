#pragma once
// The end-of-level panels on the real gameplay scene: the panels the interface builds are put
// back in the controller's slots (the common fixture fills them with probes), interstitials are
// kept away unless a test wants them, and analytics events are recorded.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../presentation/game_fixture.h"
#include "engine/analytics/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/LevelData.h"
#include "game/screens/BaseItemPanel.h"
#include "game/screens/LosePanel.h"
#include "game/screens/NewSkinPanel.h"
#include "engine/ui/UIGroup.h"
#include "game/screens/VideoButton.h"
#include "game/screens/WinPanel.h"
#include "game/services/AdsController.h"

namespace screens_test {

using presentation_test::kDt;

// Levels with one weak monster per tower (target 1), numbered from 1 after the introductory one;
// `baseitem` goes into every record.
inline std::string SimpleLevels(int count, const std::string& baseitem = "") {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        out += std::string(i ? "," : "") + R"({"level":)" + std::to_string(i + 1) +
               R"(,"target":1,"details":{"base":10,"baseitem":")" + baseitem +
               R"(","lock":"","hiddenitem":{"item":"0_0","monsterRequire":0},"tower":[["1_1"],["1_1"]]}})";
    }
    return out + "]";
}

struct EndPanelFixture : presentation_test::GameFixture {
    WinPanel* winPanel = nullptr;
    LosePanel* losePanel = nullptr;
    NewSkinPanel* newSkin = nullptr;
    BaseItemPanel* offer = nullptr;
    std::vector<std::pair<std::string, std::optional<int32_t>>> events;
    // A record of the level that was "just played", for panels opened without playing it.
    LevelData record;

    void BootPanels(const std::string& levels, int profileLevel) {
        Boot(levels, profileLevel);
        engine::GameObject* canvas = ui->gameObject();
        winPanel = canvas->Find("WinPanel")->GetComponent<WinPanel>();
        losePanel = canvas->Find("LosePanel")->GetComponent<LosePanel>();
        newSkin = canvas->Find("NewSkinPanel")->GetComponent<NewSkinPanel>();
        offer = canvas->Find("BaseItemPanel")->GetComponent<BaseItemPanel>();
        ASSERT_TRUE(winPanel && losePanel && newSkin && offer) << "the interface lacks a panel";
        ASSERT_EQ(ui->newSkinPanel.Get(), newSkin);
        ASSERT_EQ(ui->baseItemPanel.Get(), offer);
        ui->winPanel = winPanel;
        ui->losePanel = losePanel;
        // The catalogues are filled from the (failed) configuration fetch a few frames in; the
        // levels under test and the pacing are put back after that.
        eng->RunFor(0.5f, kDt);
        Utils* utils = Utils::Instance();
        LevelDocument doc = LevelDocument::Parse(levels);
        utils->levelData.assign(1, Utils::IntroLevel());
        for (auto& l : doc.levels) utils->levelData.push_back(l);
        utils->adsConfig.level = 1000000;  // no interstitial in the way
        engine::Analytics::Of(*eng).AddListener([this](const engine::AnalyticsEvent& e) {
            events.emplace_back(e.name, e.value);
        });
    }

    // As if a level of this target had just been played in this mode.
    void AsIfPlayed(LevelTarget target, PlayMode mode = PlayMode::Normal, int towersSmashed = 0) {
        record.target = target;
        gc->data = &record;
        ui->OnShowMainMenu(false);  // the level was started from the menu
        gc->playMode = mode;
        gc->tempTowerCount = towersSmashed;
    }

    // Waits until a rewarded video is loaded (a simulated network must be on).
    void WaitForVideo() {
        ASSERT_TRUE(RunUntil([] { return AdsController::Instance()->rewarded != nullptr; }, 10)) << "no video";
    }

    int Count(const std::string& event) const {
        int n = 0;
        for (auto& e : events) n += e.first == event;
        return n;
    }

    static bool Active(const engine::GameObject* go) { return go && go->activeSelf(); }
    static bool Enabled(const engine::Handle<engine::Button>& b) { return b && b->interactable; }
    // A video button that can be pressed and has what it costs (a ready video, or nothing).
    static bool Offered(const engine::Handle<engine::Button>& b) {
        const VideoButton* v = b ? b->GetComponent<VideoButton>() : nullptr;
        return Enabled(b) && v && (v->free || VideoButton::VideoReady());
    }
    // The "No video right now" notice is up.
    static bool NoticeShown() {
        const engine::GameObject* n = UIController::Instance()->videoNotice.Get();
        return n && n->activeSelf();
    }
};

}  // namespace screens_test
