/*
 * Checks the settings panel: its three switches, its rating and contact links, and the wiring of
 * its buttons. The switches mirror the profile on opening, and a click writes the profile and, for
 * music and sound, changes the volume through the sound controller. Links end up in a device that
 * records them, so the tests compare the exact text that would be opened. The engine is stepped
 * once in SetUp, because the sound controller has to start before volumes and the current track
 * mean anything.
 */
#include <gtest/gtest.h>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingAudioOutput.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/config/Settings.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "game/presentation/SoundController.h"
#include "game/profile/DataController.h"
#include "game/screens/SettingPanel.h"

using namespace engine;

namespace {

// Takes every link, whatever its scheme, as a phone with a store app does; with takesMarket
// false it refuses "market:" links as a desktop does.
class LinkDevice : public headless::HeadlessDevice {
public:
    bool takesMarket = true;
    // A refused link returns false and is not recorded, so openedUrls holds just the links that
    // were taken. The rfind call with position 0 is a prefix test.
    bool OpenURL(const std::string& url) override {
        if (!takesMarket && url.rfind("market:", 0) == 0) return false;
        openedUrls.push_back(url);
        return true;
    }
};

class SettingsTest : public ::testing::Test {
protected:
    // Must stay above engine: members are initialised in order of declaration, and the engine's
    // options take this pointer.
    std::shared_ptr<LinkDevice> device = std::make_shared<LinkDevice>();
    Engine engine{EngineOptions{"", device}};
    std::shared_ptr<headless::RecordingAudioOutput> out = std::make_shared<headless::RecordingAudioOutput>();
    // A copy taken before the test body runs. Tests replace the current settings, and TearDown
    // puts this copy back so the next test does not inherit them.
    Settings savedSettings = Settings::Current();
    DataController* data = nullptr;
    SoundController* sound = nullptr;
    SettingPanel* panel = nullptr;

    void SetUp() override {
        engine.SetService<AudioOutput>(out);
        data = GameObject::Create("Data")->AddComponent<DataController>();
        GameObject* s = GameObject::Create("Sound");
        sound = s->AddComponent<SoundController>();
        auto* bgm = GameObject::Create("BGM", s)->AddComponent<AudioSource>();
        bgm->kind = AudioKind::Music;
        auto* sfx = GameObject::Create("SFX", s)->AddComponent<AudioSource>();
        sound->sourceBGM = bgm;
        sound->sourceSFX = sfx;
        auto& lib = AudioClipLibrary::Current();
        sound->clips = {lib.Register("bgm_main", "", 60), lib.Register("sfx_tap", "", 0.1f)};
        ui::Builder b;
        panel = SettingPanel::Build(b.Canvas("Canvas"));
        engine.Step(1.0f / 60);  // the sound controller starts: switches applied, menu music on
    }
    void TearDown() override { Settings::SetCurrent(savedSettings); }

    // The switch and its button sit on the same object, so clicking this is what a tap on the
    // switch does.
    Button* SwitchButton(const Handle<UISlider>& s) { return s->GetComponent<Button>(); }
    float MusicVolume() { return sound->sourceBGM->volume(); }
    float SoundVolume() { return sound->sourceSFX->volume(); }
};

}  // namespace

TEST_F(SettingsTest, OpeningShowsTheSavedSwitchesWithoutRaisingChanges) {
    data->data.music = false;
    data->data.sound = true;
    data->data.vibrations = false;
    // Drops the volume changes made while starting up, so the later check for an empty list covers
    // the opening alone.
    out->volumeChanges.clear();
    int raised = 0;
    // Listeners go on before OnOpen, so a switch that raised a change while being set to the saved
    // value would be counted.
    for (auto* s : {panel->music.Get(), panel->sound.Get(), panel->vibrations.Get()})
        s->onSlide.AddListener([&raised](bool) { ++raised; });

    panel->OnOpen();
    engine.RunFor(0.5f);

    EXPECT_TRUE(panel->IsOpen());
    EXPECT_FALSE(panel->music->On());
    EXPECT_TRUE(panel->sound->On());
    EXPECT_FALSE(panel->vibrations->On());
    // An idle state and not a slide: opening puts the switch in place without animating it.
    EXPECT_EQ(panel->music->anim->CurrentState()->name, "OffIdle");
    EXPECT_EQ(panel->sound->anim->CurrentState()->name, "OnIdle");
    EXPECT_EQ(panel->music->knobPosition(), 0.0f);
    EXPECT_EQ(raised, 0);
    // Nothing told the sound controller: the music keeps the volume it had.
    EXPECT_TRUE(out->volumeChanges.empty());
    // The test wrote music = false straight into the profile, so full volume here shows that
    // opening did not apply it.
    EXPECT_EQ(MusicVolume(), 1.0f);
    EXPECT_FALSE(data->data.music);
}

TEST_F(SettingsTest, FlippingSwitchesWritesTheProfileAndTellsTheSoundController) {
    panel->OnOpen();
    // The clicks below toggle, so the expected values hold only if sound starts switched on.
    ASSERT_TRUE(data->data.sound);
    Button* soundButton = SwitchButton(panel->sound);
    ASSERT_TRUE(soundButton->Click());
    EXPECT_FALSE(data->data.sound);
    EXPECT_EQ(SoundVolume(), 0.0f);
    // Read before any frame is stepped: the click itself starts the slide.
    EXPECT_EQ(panel->sound->anim->CurrentState()->name, "SlideOff");
    ASSERT_TRUE(soundButton->Click());
    EXPECT_TRUE(data->data.sound);
    EXPECT_EQ(SoundVolume(), 1.0f);
    EXPECT_EQ(panel->sound->anim->CurrentState()->name, "SlideOn");

    // Music off keeps the track running, silently.
    const std::string track = out->CurrentMusic();
    ASSERT_EQ(track, "bgm_main");
    SwitchButton(panel->music)->Click();
    EXPECT_FALSE(data->data.music);
    EXPECT_EQ(MusicVolume(), 0.0f);
    // The volume drops to 0 but the track is not stopped, so switching music back on need not
    // restart it.
    EXPECT_EQ(out->CurrentMusic(), track);

    // Vibration only changes the profile.
    float before = SoundVolume();
    SwitchButton(panel->vibrations)->Click();
    EXPECT_FALSE(data->data.vibrations);
    EXPECT_EQ(SoundVolume(), before);
    EXPECT_EQ(MusicVolume(), 0.0f);

    // Reopening mirrors the profile again.
    panel->OnClose();
    panel->OnOpen();
    EXPECT_FALSE(panel->music->On());
    EXPECT_TRUE(panel->sound->On());
    EXPECT_FALSE(panel->vibrations->On());
}

TEST_F(SettingsTest, TheKnobSlidesOnRealTime) {
    panel->OnOpen();
    // Freezes game time; a knob that moved on scaled time would stay at 1.
    Time::SetTimeScale(0);
    SwitchButton(panel->music)->Click();
    // A step short enough to catch the knob between its ends; the half second below lets it arrive
    // at 0, the off side.
    engine.Step(0.05f);
    float mid = panel->music->knobPosition();
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);
    engine.RunFor(0.5f);
    EXPECT_EQ(panel->music->knobPosition(), 0.0f);
    // Back to normal speed, so the frozen clock does not outlast this test.
    Time::SetTimeScale(1);
}

TEST_F(SettingsTest, LinksGoToTheStoreAndTheFeedbackMail) {
    Settings s = Settings::Current();
    s.contactAddress = "help@quillmarch.example";
    s.storePackageId = "org.quillmarch.app";
    Settings::SetCurrent(s);
    device->id = "3f9a-77";

    panel->OnRate();
    panel->OnContact();
    ASSERT_EQ(device->openedUrls.size(), 2u);
    EXPECT_EQ(device->openedUrls[0], "market://details?id=org.quillmarch.app");
    // Spaces in the subject and body are written as %20, and the device id closes the subject.
    EXPECT_EQ(device->openedUrls[1],
              "mailto:help@quillmarch.example?subject=Quillmarch%20Feedback_id_3f9a-77&body=Here%20are%20some%20thoughts");

    // An identifier read back from disk cannot add parts to the mail.
    device->id = "x&body=spam me";
    panel->OnContact();
    // The id's "&" becomes %26 and its "=" becomes %3D, so "body=spam me" stays subject text and
    // the mail keeps its one real body.
    EXPECT_EQ(device->openedUrls[2],
              "mailto:help@quillmarch.example?subject=Quillmarch%20Feedback_id_x%26body%3Dspam%20me"
              "&body=Here%20are%20some%20thoughts");
}

TEST_F(SettingsTest, RatingOpensTheStoresWebPageWhereNoStoreAppTakesTheLink) {
    Settings s = Settings::Current();
    s.storePackageId = "org.quillmarch.app";
    s.contactAddress = "help@quillmarch.example?cc=all@x";
    Settings::SetCurrent(s);
    device->takesMarket = false;

    panel->OnRate();
    // The market link was tried and refused, which leaves no record, so the web page is the first
    // entry.
    ASSERT_EQ(device->openedUrls.size(), 1u) << "one link, the web page, and nothing else";
    EXPECT_EQ(device->openedUrls[0], "https://play.google.com/store/apps/details?id=org.quillmarch.app");

    // An address from settings.json cannot add parts to the mail either.
    panel->OnContact();
    ASSERT_EQ(device->openedUrls.size(), 2u);
    // The "?" and "=" of the address are escaped while "@" stays. Only the beginning is compared,
    // because the rest of the subject holds a device id that this test does not set.
    EXPECT_EQ(device->openedUrls[1].rfind("mailto:help@quillmarch.example%3Fcc%3Dall@x?subject=", 0), 0u)
        << device->openedUrls[1];
}

TEST_F(SettingsTest, ThePanelsButtonsAreWired) {
    panel->OnOpen();
    GameObject* root = panel->gameObject();
    // Buttons are found by their object names under the panel's root, so renaming one of them in
    // the build breaks this test.
    root->Find("Box/Rate")->GetComponent<Button>()->Click();
    EXPECT_EQ(device->openedUrls.size(), 1u);
    root->Find("Box/Contact")->GetComponent<Button>()->Click();
    EXPECT_EQ(device->openedUrls.size(), 2u);
    root->Find("Box/Close")->GetComponent<Button>()->Click();
    EXPECT_FALSE(panel->IsOpen());
}
