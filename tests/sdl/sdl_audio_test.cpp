/*
 * Tests the SDL audio backend from the bytes of its WAV output up to the life of its voices. The
 * WAV test needs no device, while the fixture's tests open one on SDL's dummy driver and play
 * clips registered by the sound synthesiser. Play hands back a number that later calls use to
 * stop, pause or query that voice, with 0 meaning nothing started. Expected values come from WAV
 * layout arithmetic, from SDL_mixer's own conversion, or from querying voices after a change.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "backends/sdl/SdlAudio.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClipLibrary.h"
#include "game/presentation/SoundSynth.h"

namespace {
TEST(SdlAudioWav, HeaderDescribesTheSamples) {
    std::vector<int16_t> s = {0, 1000, -1000, 32000};
    auto wav = sdl::SdlAudio::ToWav(s, 22050);
    // Four 16-bit samples take 8 bytes after the 44-byte header. The RIFF size at offset 4 leaves
    // out its own 8-byte preamble, so it is 52 - 8 = 44, while the data size at offset 40 is the
    // bare 8.
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    auto le32 = [&](size_t at) { return wav[at] | (wav[at + 1] << 8) | (wav[at + 2] << 16) | (wav[at + 3] << 24); };
    EXPECT_EQ(le32(4), 44 + 8 - 8);
    EXPECT_EQ(le32(24), 22050);
    EXPECT_EQ(le32(40), 8);
    EXPECT_EQ(static_cast<int16_t>(wav[44 + 6] | (wav[44 + 7] << 8)), 32000);
}

// The device on SDL's silent "dummy" driver: voices start, report that they play, stop; a voice
// that has ended controls nothing, not the voice started after it.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Open, because SDL picks its driver when audio is initialised.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A skip here leaves SetUp before the clips are registered, and gtest still runs TearDown,
        // so Shutdown is also called after a failed Open.
        if (!audio.Open()) GTEST_SKIP() << "no dummy audio driver";
        SoundSynth::RegisterAll(engine::AudioClipLibrary::Current());
    }
    // The name must be registered already, since the result of Get is dereferenced directly.
    static const engine::AudioClip& Clip(const std::string& name) {
        return *engine::AudioClipLibrary::Current().Get(name);
    }
    void TearDown() override { audio.Shutdown(); }
    engine::Engine eng;
    sdl::SdlAudio audio;
};

TEST_F(SdlAudioTest, PlaysAndStopsClipsMadeFromSamples) {
    const engine::AudioClip& music = Clip("bgm_main");
    int v = audio.Play(music, engine::AudioKind::Music, 1, true);
    ASSERT_GT(v, 0);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.SetVolume(v, 0);  // muted by volume: still playing
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.Stop(v);
    EXPECT_FALSE(audio.IsPlaying(v));
    audio.Stop(v);  // twice is harmless
    // A clip with neither samples nor a loadable file yields 0, not a voice.
    EXPECT_EQ(audio.Play(engine::AudioClip{"no_such_clip", "", 0, nullptr, 0}, engine::AudioKind::Effect, 1, false), 0);
    EXPECT_EQ(audio.Play(engine::AudioClip{"x", "/no/such/file.wav", 0, nullptr, 0}, engine::AudioKind::Effect, 1, false), 0);
}

// A clip at the device's rate is made into the device's layout directly; it must hold what
// SDL_mixer makes of the same samples from a WAV (its float round trip may move a sample by one).
TEST_F(SdlAudioTest, AChunkMadeDirectlyMatchesTheOneConvertedFromAWav) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    const std::vector<std::vector<int16_t>> cases = {
        {0},
        {32767, -32768, 1, -1, 0},
        Clip("sfx_tap").samples ? *Clip("sfx_tap").samples : std::vector<int16_t>{},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        const auto& s = cases[k];
        ASSERT_FALSE(s.empty()) << "case " << k;
        // Written at the device's own rate, so the mixer has no resampling to do and both chunks
        // can match in length.
        auto wav = sdl::SdlAudio::ToWav(s, rate);
        // The memory stream reads wav in place, so wav must outlive the load; the final 1 has the
        // mixer close the stream.
        Mix_Chunk* converted = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        Mix_Chunk* direct = sdl::SdlAudio::DeviceChunk(s, channels);
        ASSERT_NE(converted, nullptr) << Mix_GetError();
        ASSERT_NE(direct, nullptr);
        // Lengths are in bytes; their equality also keeps the loop below within both buffers.
        ASSERT_EQ(direct->alen, converted->alen) << "case " << k;
        const auto* a = reinterpret_cast<const int16_t*>(direct->abuf);
        const auto* b = reinterpret_cast<const int16_t*>(converted->abuf);
        int worst = 0;
        for (size_t i = 0; i < direct->alen / sizeof(int16_t); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        EXPECT_LE(worst, 1) << "case " << k;
        Mix_FreeChunk(direct);
        Mix_FreeChunk(converted);
    }
    EXPECT_EQ(sdl::SdlAudio::DeviceChunk({}, channels), nullptr);
}

TEST_F(SdlAudioTest, AnOldVoiceDoesNotControlItsChannelsNextVoice) {
    const engine::AudioClip &tap = Clip("sfx_tap"), &music = Clip("bgm_bossfight");
    int first = audio.Play(music, engine::AudioKind::Music, 1, true);
    audio.Stop(first);
    int second = audio.Play(music, engine::AudioKind::Music, 1, true);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    // The first number is stale by now, so neither the stop nor the pause may reach the second
    // voice, even if it took over the same channel.
    audio.Stop(first);
    audio.SetPaused(first, true);
    EXPECT_TRUE(audio.IsPlaying(second));
    // More one-shots than channels: the newest still gets a voice.
    int last = 0;
    // Only the last of the 40 is checked; earlier ones may lose their voices.
    for (int i = 0; i < 40; ++i) last = audio.Play(tap, engine::AudioKind::Effect, 1, false);
    EXPECT_GT(last, 0);
    EXPECT_TRUE(audio.IsPlaying(last));
}

TEST_F(SdlAudioTest, BackgroundSilencesAndTheReturnKeepsPausedVoicesPaused) {
    const engine::AudioClip &music = Clip("bgm_main"), &other = Clip("bgm_girlseduce");
    int a = audio.Play(music, engine::AudioKind::Music, 1, true);
    int b = audio.Play(other, engine::AudioKind::Music, 1, true);
    audio.SetPaused(b, true);
    audio.SetAllPaused(true);
    EXPECT_TRUE(audio.IsPlaying(a));
    EXPECT_FALSE(audio.IsPaused(a)) << "the background pauses everything, not each voice";
    audio.SetAllPaused(false);
    EXPECT_FALSE(audio.IsPaused(a));
    EXPECT_TRUE(audio.IsPaused(b)) << "a voice the game paused woke with the application";
    // Paused voices still count, so both remain.
    EXPECT_EQ(audio.voiceCount(), 2u);
}
}  // namespace
