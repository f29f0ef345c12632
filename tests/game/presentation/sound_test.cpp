/*
 * Runs sound and vibration behaviour in a booted game and reads the outcome from recorders that
 * stand in for the audio output and the device. The tests boot a scene, act through the sound
 * controller, the interface or the profile's switches, and then ask which track is current, which
 * clips were played and at what volume. The recorder also keeps clips played at volume zero, so a
 * muted effect and an unknown name leave different traces.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "game/presentation/SoundController.h"
#include "game/presentation/Vibration.h"
#include "game/screens/UIController.h"
#include "game_fixture.h"

using namespace presentation_test;

namespace {

struct Sound : GameFixture {
    SoundController* sc() { return SoundController::Instance(); }
    // The voice of the music track now playing.
    const headless::RecordingAudioOutput::Played* MusicVoice() {
        // The newest clip is last in the list, so the last music entry is the latest track and
        // effects after it are skipped. The result is null if no music was ever started.
        const headless::RecordingAudioOutput::Played* last = nullptr;
        for (auto& p : audio->played)
            if (p.kind == engine::AudioKind::Music) last = &p;
        return last;
    }
};

TEST_F(Sound, MenuMusicStartsWithTheScene) {
    Boot("[]", 3);
    EXPECT_EQ(audio->CurrentMusic(), "bgm_main");
}

TEST_F(Sound, ALevelStartedBeforeTheFirstFrameKeepsItsMusic) {
    Boot(R"([{"level":1,"target":1,"details":{"base":5,"tower":[["1_1"]]}}])", 1);
    gc->GenerateLevel(PlayMode::Normal);
    sc()->Start();  // as when the sound controller starts after the level was asked for
    EXPECT_EQ(audio->CurrentMusic(), "bgm_normalbattle");
}

TEST_F(Sound, MusicSwitchOnlyChangesTheVolume) {
    Boot("[]", 3);
    const auto* voice = MusicVoice();
    ASSERT_NE(voice, nullptr);
    // Keep the id for the last check: a restarted track would show up as a newer music entry with
    // another voice.
    int id = voice->voice;
    sc()->OnMusicChange(false);
    Step();
    EXPECT_EQ(audio->VolumeOf(id), 0);
    EXPECT_TRUE(audio->IsPlaying(id)) << "switching music off must not stop the track";
    sc()->OnMusicChange(true);
    Step();
    EXPECT_EQ(audio->VolumeOf(id), 1);
    EXPECT_EQ(MusicVoice()->voice, id) << "switching back on must resume, not restart";
}

TEST_F(Sound, SoundSwitchSilencesEffects) {
    Boot("[]", 3);
    sc()->OnSoundChange(false);
    sc()->PlaySound("sfx_axe");
    ASSERT_EQ(Played("sfx_axe"), 1) << "a silenced effect still plays";
    EXPECT_EQ(audio->played.back().volume, 0);
    sc()->OnSoundChange(true);
    sc()->PlaySound("sfx_axe");
    EXPECT_EQ(audio->played.back().volume, 1);
}

TEST_F(Sound, StoredSwitchesApplyAtStart) {
    // The profile is read when the scene starts: switch both off before the first frame.
    engine::Random::Seed(3);
    Boot("[]", 3);
    dc->data.music = false;
    dc->data.sound = false;
    // Start runs after the switches are cleared, so it must pick them up from the profile: no
    // change handler is called in this test.
    sc()->Start();
    EXPECT_EQ(audio->VolumeOf(MusicVoice()->voice), 0);
    sc()->PlaySound("sfx_win");
    EXPECT_EQ(audio->played.back().volume, 0);
}

TEST_F(Sound, NewTrackReplacesTheOldAtOnce) {
    Boot("[]", 3);
    // Taken before the switch, because MusicVoice() finds the boss track afterwards.
    int main = MusicVoice()->voice;
    sc()->PlayBGMBossFight();
    EXPECT_FALSE(audio->IsPlaying(main));
    EXPECT_EQ(audio->CurrentMusic(), "bgm_bossfight");
    sc()->StopBGM();
    EXPECT_EQ(audio->CurrentMusic(), "");
}

TEST_F(Sound, BattleMusicFollowsTheTarget) {
    Boot(R"([{"level":1,"target":5,"details":{"base":5,"tower":[["61_5"]]}},
             {"level":2,"target":1,"details":{"base":5,"tower":[["1_1"]]}}])", 1);
    StartLevel();
    EXPECT_EQ(audio->CurrentMusic(), "bgm_girlseduce");
    // The profile's level selects the record, so the second start plays the level with target 1.
    dc->data.level = 2;
    StartLevel();
    EXPECT_EQ(audio->CurrentMusic(), "bgm_normalbattle");
}

// The win screen plays its jingle over the menu tune: no panel leaves the game without music.
TEST_F(Sound, TheWinScreenKeepsMusicUnderItsJingle) {
    Boot(R"([{"level":1,"target":1,"details":{"base":5,"tower":[["1_1"]]}}])", 1);
    StartLevel();
    ASSERT_EQ(audio->CurrentMusic(), "bgm_normalbattle");
    UIController::Instance()->OnOpenWinPanel();
    Step();
    EXPECT_EQ(audio->CurrentMusic(), "bgm_main");
    EXPECT_EQ(Played("sfx_win"), 1);
}

TEST_F(Sound, UnknownNameIsSilentAndEveryNameHasAClip) {
    Boot("[]", 3);
    // Even a muted clip adds an entry, so an unchanged count proves that nothing was played at
    // all.
    size_t before = audio->played.size();
    sc()->PlaySound("no_such_sound");
    sc()->PlayBGM("Bgm_Main");  // names are case-sensitive
    EXPECT_EQ(audio->played.size(), before);
    for (const auto& name : SoundController::SoundNames()) EXPECT_NE(sc()->GetClipByName(name), nullptr) << name;
}

TEST_F(Sound, EveryButtonTapsOnce) {
    Boot("[]", 3);
    sc()->HookButtons();  // a second hook must not double the tap
    ASSERT_NE(ui->btnPunchUpgrade.Get(), nullptr);
    dc->data.level = 5;
    ui->UpdateMainMenu();
    ASSERT_TRUE(ui->btnPunchUpgrade->Click());
    EXPECT_EQ(Played("sfx_tap"), 1);
    // A button that was hidden at start taps too once shown.
    ui->OnShowMainMenu(false);
    ui->OnShowGameplay(true);
    ui->ShowGameplayButtons();
    ASSERT_TRUE(ui->btnHome->Click());
    // The count runs over the whole test: one tap from the menu button and one from the home
    // button.
    EXPECT_EQ(Played("sfx_tap"), 2);
}

TEST_F(Sound, VibrationFollowsItsSwitch) {
    Boot("[]", 3);
    device->vibrations.clear();
    Vibration::Vibrate(50);
    dc->data.vibrations = false;
    Vibration::Vibrate(100);
    dc->data.vibrations = true;
    Vibration::Vibrate(100);
    // The switch is read at each call: 50 passes, the first 100 is dropped and not kept for later,
    // the second 100 passes.
    EXPECT_EQ(device->vibrations, (std::vector<int>{50, 100}));
}

}  // namespace
