#include <gtest/gtest.h>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingAudioOutput.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/figure/FigureSystem.h"
#include "engine/figure/UIFigure.h"
#include "engine/time/Time.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/data/Utils.h"
#include "game/presentation/SoundController.h"
#include "game/profile/DataController.h"
#include "game/screens/PunchUpgrade.h"
#include "game/screens/SettingPanel.h"
#include "game/screens/UIController.h"
#include "game/services/ServicesController.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

// The figures of the menu's punch button and of the settings switches, with figures animated.
class MenuFigures : public ::testing::Test {
protected:
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    DataController* data = nullptr;
    UIController* ui = nullptr;
    SettingPanel* settings = nullptr;

    void SetUp() override {
        engine.SetService<AudioOutput>(std::make_shared<headless::RecordingAudioOutput>());
        InstallFigureSystem(engine);
        data = GameObject::Create("Data")->AddComponent<DataController>();
        GameObject::Create("Utils")->AddComponent<Utils>();
        GameObject::Create("Services")->AddComponent<ServicesController>();
        GameObject* s = GameObject::Create("Sound");
        auto* sound = s->AddComponent<SoundController>();
        sound->sourceBGM = GameObject::Create("BGM", s)->AddComponent<AudioSource>();
        sound->sourceSFX = GameObject::Create("SFX", s)->AddComponent<AudioSource>();
        ui::Builder b;
        GameObject* canvas = b.Canvas("Canvas");
        ui = GameObject::Create("UI")->AddComponent<UIController>();
        PunchUpgrade::Build(canvas, ui);
        settings = SettingPanel::Build(canvas);
        engine.Step(kDt);
    }
    void TearDown() override { Time::SetTimeScale(1); }

    // Slots of the figure showing an attachment that is not fully faded.
    static int VisibleSlots(Figure& f) {
        int n = 0;
        for (const Slot& s : f.skeleton().slots()) n += s.attachment && s.color.a > 0.01f;
        return n;
    }
};

// Each upgrade plays the burst from its start; at rest, and once it has run, it shows nothing.
TEST_F(MenuFigures, EveryUpgradePlaysTheBurst) {
    UIFigure* fx = ui->skePunchUpgradeEffect.Get();
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->data(), nullptr);
    ASSERT_NE(fx->data()->FindAnimation("upgrade"), nullptr);
    EXPECT_EQ(VisibleSlots(*fx), 0);

    // The menu of a player past level 3, where the button shows.
    data->data.level = 5;
    ui->UpdateMainMenu();
    ASSERT_TRUE(ui->btnPunchUpgrade->gameObject()->activeInHierarchy());
    data->data.punchLevel = 0;
    data->SetGold(600);
    ui->OnPunchLevelChange();
    ui->OnUpgradePunch();
    ASSERT_EQ(data->data.punchLevel, 1);
    ASSERT_NE(fx->state().GetCurrent(0), nullptr);
    EXPECT_EQ(fx->state().GetCurrent(0)->name(), "upgrade");
    EXPECT_FALSE(fx->state().GetCurrent(0)->loop());
    engine.RunFor(0.4f, kDt);
    EXPECT_GT(VisibleSlots(*fx), 2) << "the burst shows while it plays";

    // A second upgrade while the first burst is still running starts it again.
    ui->OnUpgradePunch();
    ASSERT_EQ(data->data.punchLevel, 2);
    EXPECT_LT(fx->state().GetCurrent(0)->time(), 0.05f);
    engine.RunFor(1.0f, kDt);
    EXPECT_TRUE(fx->state().GetCurrent(0)->IsComplete());
    EXPECT_EQ(VisibleSlots(*fx), 0) << "the burst fades out completely";

    // A press that cannot pay plays nothing.
    ui->OnUpgradePunch();
    EXPECT_EQ(data->data.punchLevel, 2);
    EXPECT_TRUE(fx->state().GetCurrent(0)->IsComplete());
}

// The switches wear the switch figure: it plays the state of the same name, its knob stands at
// either end of the track at rest, and a flip slides it over on real time, also in a frozen game.
TEST_F(MenuFigures, SwitchesPlayTheirStatesOnTheSwitchFigure) {
    UISlider* music = settings->music.Get();
    ASSERT_NE(music, nullptr);
    UIFigure* fig = music->figure.Get();
    ASSERT_NE(fig, nullptr);
    ASSERT_NE(fig->data(), nullptr);
    EXPECT_FALSE(music->knob->activeSelf()) << "the plain knob steps aside";
    EXPECT_EQ(music->track->color.a, 0.0f);
    Bone* knob = fig->FindBone("knob");
    Slot* track = fig->skeleton().FindSlot("track");
    ASSERT_TRUE(knob && track);

    data->data.music = false;
    settings->OnOpen();
    engine.Step(kDt);
    EXPECT_EQ(fig->state().GetCurrent(0)->name(), "OffIdle");
    EXPECT_TRUE(fig->state().GetCurrent(0)->loop());
    const float offX = knob->x;
    EXPECT_EQ(track->attachmentName, "off");

    data->data.music = true;
    settings->OnOpen();
    engine.Step(kDt);
    EXPECT_EQ(fig->state().GetCurrent(0)->name(), "OnIdle");
    const float onX = knob->x;
    EXPECT_EQ(track->attachmentName, "on");
    EXPECT_GT(onX - offX, 0.5f) << "the knob rests at the other end";

    // The slide takes as long as the figure's and moves on real time.
    Time::SetTimeScale(0);
    ASSERT_TRUE(music->GetComponent<Button>()->Click());
    EXPECT_FALSE(data->data.music);
    EXPECT_EQ(fig->state().GetCurrent(0)->name(), "SlideOff");
    EXPECT_FALSE(fig->state().GetCurrent(0)->loop());
    EXPECT_FLOAT_EQ(music->anim->CurrentState()->length, fig->data()->FindAnimation("SlideOff")->duration);
    engine.Step(0.1f);
    EXPECT_GT(knob->x, offX + 0.01f);
    EXPECT_LT(knob->x, onX - 0.01f);
    engine.RunFor(0.5f, kDt);
    EXPECT_NEAR(knob->x, offX, 0.01f);
    EXPECT_EQ(track->attachmentName, "off");
    EXPECT_EQ(music->knobPosition(), 0.0f);
}

}  // namespace
