#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SoundSynth.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClipLibrary.h"
#include "game/presentation/SoundController.h"

namespace {
using sdl::SoundSynth;

// Every name the game plays has a clip of its own: a sound added to the game without a clip
// here fails this test.
TEST(SoundSynth, EveryGameSoundHasADistinctClip) {
    std::set<std::vector<int16_t>> clips;
    for (const std::string& name : SoundController::SoundNames()) {
        SCOPED_TRACE(name);
        auto pcm = SoundSynth::Make(name);
        ASSERT_FALSE(pcm.empty());
        int peak = 0;
        for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000) << "too quiet to hear";
        double seconds = static_cast<double>(pcm.size()) / SoundSynth::kSampleRate;
        if (SoundSynth::IsMusic(name)) {
            EXPECT_GT(seconds, 8.0);
        } else {
            EXPECT_LT(seconds, 2.5) << "effects are short";
            EXPECT_GT(seconds, 0.03);
        }
        EXPECT_TRUE(clips.insert(pcm).second) << "the same clip as another sound";
    }
    EXPECT_TRUE(SoundSynth::Make("no_such_sound").empty());
}

// A looping track has no seam: the jump from its last sample to its first is no bigger than
// the steps inside the tune, and effects end in silence instead of a click.
TEST(SoundSynth, MusicLoopsWithoutASeamAndEffectsEndQuietly) {
    for (const std::string& name : SoundSynth::Names()) {
        SCOPED_TRACE(name);
        auto pcm = SoundSynth::Make(name);
        ASSERT_GT(pcm.size(), 100u);
        if (SoundSynth::IsMusic(name)) {
            int maxStep = 0;
            for (size_t i = 1; i < pcm.size(); ++i) maxStep = std::max(maxStep, std::abs(pcm[i] - pcm[i - 1]));
            EXPECT_LE(std::abs(pcm.front() - pcm.back()), maxStep);
        } else {
            EXPECT_LT(std::abs(static_cast<int>(pcm.back())), 1500);
        }
    }
}

TEST(SoundSynth, WavHeaderDescribesTheSamples) {
    std::vector<int16_t> s = {0, 1000, -1000, 32000};
    auto wav = SoundSynth::ToWav(s, 22050);
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    auto le32 = [&](size_t at) { return wav[at] | (wav[at + 1] << 8) | (wav[at + 2] << 16) | (wav[at + 3] << 24); };
    EXPECT_EQ(le32(4), 44 + 8 - 8);
    EXPECT_EQ(le32(24), 22050);
    EXPECT_EQ(le32(40), 8);
    EXPECT_EQ(static_cast<int16_t>(wav[44 + 6] | (wav[44 + 7] << 8)), 32000);
}

// The mixer on SDL's silent "dummy" device: voices start, report that they play, stop; a voice
// whose channel has gone to a newer voice no longer controls it.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!audio.Open()) GTEST_SKIP() << "no dummy audio driver";
    }
    void TearDown() override { audio.Shutdown(); }
    engine::Engine eng;
    sdl::SdlAudio audio;
};

TEST_F(SdlAudioTest, PlaysStopsAndRegistersTheClips) {
    auto& lib = engine::AudioClipLibrary::Current();
    for (const std::string& n : SoundSynth::Names()) EXPECT_TRUE(lib.Get(n)) << n;
    engine::AudioClip music{"bgm_main", "", 0};
    int v = audio.Play(music, engine::AudioKind::Music, 1, true);
    ASSERT_GT(v, 0);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.SetVolume(v, 0);  // muted by volume: still playing
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.Stop(v);
    EXPECT_FALSE(audio.IsPlaying(v));
    audio.Stop(v);  // twice is harmless
    EXPECT_EQ(audio.Play(engine::AudioClip{"no_such_clip", "", 0}, engine::AudioKind::Effect, 1, false), 0);
    EXPECT_EQ(audio.Play(engine::AudioClip{"x", "/no/such/file.wav", 0}, engine::AudioKind::Effect, 1, false), 0);
}

TEST_F(SdlAudioTest, AnOldVoiceDoesNotControlItsChannelsNextVoice) {
    engine::AudioClip tap{"sfx_tap", "", 0}, music{"bgm_bossfight", "", 0};
    int first = audio.Play(music, engine::AudioKind::Music, 1, true);
    audio.Stop(first);
    int second = audio.Play(music, engine::AudioKind::Music, 1, true);  // takes the freed channel
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    audio.Stop(first);
    audio.SetPaused(first, true);
    EXPECT_TRUE(audio.IsPlaying(second));
    // More one-shots than channels: the newest still gets a voice.
    int last = 0;
    for (int i = 0; i < 40; ++i) last = audio.Play(tap, engine::AudioKind::Effect, 1, false);
    EXPECT_GT(last, 0);
    EXPECT_TRUE(audio.IsPlaying(last));
}

TEST_F(SdlAudioTest, BackgroundSilencesAndTheReturnKeepsPausedVoicesPaused) {
    engine::AudioClip music{"bgm_main", "", 0}, other{"bgm_girlseduce", "", 0};
    int a = audio.Play(music, engine::AudioKind::Music, 1, true);
    int b = audio.Play(other, engine::AudioKind::Music, 1, true);
    audio.SetPaused(b, true);
    audio.SetAllPaused(true);
    int ca = -1, cb = -1;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        if (Mix_Playing(ch) && Mix_GetChunk(ch) && ca < 0) ca = ch;
        else if (Mix_Playing(ch) && Mix_GetChunk(ch)) cb = ch;
    }
    ASSERT_GE(ca, 0);
    ASSERT_GE(cb, 0);
    EXPECT_TRUE(Mix_Paused(ca));
    EXPECT_TRUE(Mix_Paused(cb));
    audio.SetAllPaused(false);
    EXPECT_FALSE(Mix_Paused(ca));
    EXPECT_TRUE(Mix_Paused(cb));
    (void)a;
}
}  // namespace
