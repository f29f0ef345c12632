/*
 * Drives the menu's punch upgrade and checks its labels, price, gold, sound, analytics event and
 * one-time hint. SetUp puts the controllers together on a headless device and lets the builder
 * hang the button on the UI controller, through which the tests reach it. A test writes level and
 * gold with Set, which also refreshes the labels, then presses the button or calls the operation
 * behind it. The results are read back from the profile, the labels, the recorded audio and the
 * collected events.
 */
#include <gtest/gtest.h>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingAudioOutput.h"
#include "engine/Engine.h"
#include "engine/analytics/Analytics.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/Utils.h"
#include "game/presentation/SoundController.h"
#include "game/profile/DataController.h"
#include "game/screens/PunchUpgrade.h"
#include "game/screens/UIController.h"
#include "game/services/ServicesController.h"

using namespace engine;

namespace {

// The menu's punch button on its own. No frame is stepped: the operations are called the way
// the menu calls them, without the rest of the menu starting up.
class PunchTest : public ::testing::Test {
protected:
    // Declared first, so the engine is constructed before the other members and destroyed after
    // them. The plain pointers below refer to components that SetUp creates; the fixture does not
    // delete them.
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    std::shared_ptr<headless::RecordingAudioOutput> out = std::make_shared<headless::RecordingAudioOutput>();
    DataController* data = nullptr;
    UIController* ui = nullptr;
    std::vector<AnalyticsEvent> events;

    void SetUp() override {
        engine.SetService<AudioOutput>(out);
        data = GameObject::Create("Data")->AddComponent<DataController>();
        GameObject::Create("Utils")->AddComponent<Utils>();
        GameObject::Create("Services")->AddComponent<ServicesController>();
        GameObject* s = GameObject::Create("Sound");
        auto* sound = s->AddComponent<SoundController>();
        sound->sourceSFX = GameObject::Create("SFX", s)->AddComponent<AudioSource>();
        // The only clip registered, and the one a successful upgrade is expected to play.
        sound->clips = {AudioClipLibrary::Current().Register("sfx_x2power", "", 1)};
        Analytics::Of(engine).AddListener([this](const AnalyticsEvent& e) { events.push_back(e); });
        ui::Builder b;
        GameObject* menu = b.Canvas("Canvas");
        ui = GameObject::Create("UI")->AddComponent<UIController>();
        PunchUpgrade::Build(menu, ui);
    }
    // Writes the level straight into the profile without clamping it, so out-of-range values can
    // be tested too. The refresh comes last because the labels and the button depend on both level
    // and gold: Set(1, 499) leaves "LV.2", "500" and a disabled button.
    void Set(int32_t punchLevel, int32_t gold) {
        data->data.punchLevel = punchLevel;
        data->SetGold(gold);
        ui->OnPunchLevelChange();
    }
    std::string LevelText() { return ui->txtPunchLevel->text; }
    std::string CostText() { return ui->txtPunchCost->text; }
    bool Interactable() { return ui->btnPunchUpgrade->interactable; }
};

}  // namespace

TEST_F(PunchTest, NewProfileStartsFreeAndTheFirstStepCostsNothing) {
    Set(0, 0);
    // The label is one above the stored level: 0 reads "LV.1", and 9, the highest, reads "LV.10".
    EXPECT_EQ(LevelText(), "LV.1");
    EXPECT_EQ(CostText(), "FREE");
    EXPECT_TRUE(Interactable());

    ASSERT_TRUE(ui->btnPunchUpgrade->Click());
    EXPECT_EQ(data->data.punchLevel, 1);
    EXPECT_EQ(data->Gold(), 0);
    // Upgrading also marks the hint as done, so a player who found the button unaided is not shown
    // it later.
    EXPECT_TRUE(data->data.punchTutorial);
    EXPECT_EQ(LevelText(), "LV.2");
    EXPECT_EQ(CostText(), "500");
    // The next step costs 500 and the balance is still 0.
    EXPECT_FALSE(Interactable());
    EXPECT_EQ(out->Names(AudioKind::Effect), std::vector<std::string>{"sfx_x2power"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "upgrade");
    EXPECT_EQ(events[0].parameter, "level");
    // The event carries the new stored level, 1, not the 2 on the label.
    EXPECT_EQ(events[0].value, 1);
}

TEST_F(PunchTest, LabelsAndAffordabilityFollowLevelAndGold) {
    struct Case {
        int32_t level, gold;
        const char* levelText;
        const char* cost;
        bool interactable;
    };
    // Rows sit on both sides of a price: 500 gold buys a step of 500 and 499 does not. At level 9
    // no amount of gold enables the button.
    const Case cases[] = {
        {1, 500, "LV.2", "500", true},
        {1, 499, "LV.2", "500", false},
        {4, 7000, "LV.5", "7000", true},
        {8, 39999, "LV.9", "40000", false},
        {8, 50000, "LV.9", "40000", true},
        {9, 1000000, "LV.10", "MAXED", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " gold " << c.gold);
        Set(c.level, c.gold);
        EXPECT_EQ(LevelText(), c.levelText);
        EXPECT_EQ(CostText(), c.cost);
        EXPECT_EQ(Interactable(), c.interactable);
    }
}

TEST_F(PunchTest, TheLastStepMaxesTheButtonOut) {
    Set(8, 50000);
    ui->OnUpgradePunch();
    EXPECT_EQ(data->data.punchLevel, 9);
    // 50000 less the 40000 that the step from level 8 costs.
    EXPECT_EQ(data->Gold(), 10000);
    EXPECT_EQ(LevelText(), "LV.10");
    EXPECT_EQ(CostText(), "MAXED");
    EXPECT_FALSE(Interactable());
    EXPECT_EQ(events.back().value, 9);

    // Presses that still arrive do nothing at all.
    ui->OnUpgradePunch();
    ui->OnUpgradePunch();
    EXPECT_EQ(data->data.punchLevel, 9);
    EXPECT_EQ(data->Gold(), 10000);
    // Still the single event of the real upgrade, so the two extra presses logged nothing.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(PunchTest, APressWithoutEnoughGoldDoesNothing) {
    Set(3, 3999);
    // Calls the operation directly, past the disabled button, so it is the operation's own gold
    // check that has to refuse. A refusal leaves no event and no sound.
    ui->OnUpgradePunch();
    EXPECT_EQ(data->data.punchLevel, 3);
    EXPECT_EQ(data->Gold(), 3999);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(out->played.empty());
}

TEST_F(PunchTest, HintShowsOnceAfterTheConfiguredLevel) {
    Utils::Instance()->levelUpgradeTutorial = 5;
    GameObject* hint = ui->punchTutorial.Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf());

    data->data.level = 5;
    ui->OnCheckPunchTutorial();
    // The level must be greater than the configured one: 5 is not enough, 6 is.
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_FALSE(data->data.punchTutorial);

    data->data.level = 6;
    ui->OnCheckPunchTutorial();
    EXPECT_TRUE(hint->activeSelf());
    // The flag is set when the hint appears, not when the player acts on it, which is why ignoring
    // the hint still uses it up.
    EXPECT_TRUE(data->data.punchTutorial);

    // Ignored and hidden again, it does not come back.
    hint->SetActive(false);
    data->data.level = 9;
    ui->OnCheckPunchTutorial();
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(PunchTest, AnUpgradeHidesTheHint) {
    Set(0, 0);
    ui->punchTutorial->SetActive(true);
    // The free first step, so the upgrade goes through with no gold.
    ui->OnUpgradePunch();
    EXPECT_FALSE(ui->punchTutorial->activeSelf());
}

TEST_F(PunchTest, AStoredLevelOutOfRangeCountsAsTheNearestOne) {
    Set(42, 1000000);
    EXPECT_EQ(LevelText(), "LV.10");
    EXPECT_EQ(CostText(), "MAXED");
    EXPECT_FALSE(Interactable());
    ui->OnUpgradePunch();
    // The refused press leaves the stored 42 as it was; only the reading of it is limited to 9.
    EXPECT_EQ(data->data.punchLevel, 42);
    EXPECT_EQ(data->Gold(), 1000000);

    Set(-3, 0);
    EXPECT_EQ(LevelText(), "LV.1");
    EXPECT_EQ(CostText(), "FREE");
    ui->OnUpgradePunch();
    // The step counts from the limited level, 0 + 1 = 1, and not from the stored one, which would
    // give -2.
    EXPECT_EQ(data->data.punchLevel, 1);
    EXPECT_EQ(CostText(), "500");
}
