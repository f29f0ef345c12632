#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/audio/AudioClipLibrary.h"
#include "game/presentation/SoundController.h"
#include "game/presentation/SoundSynth.h"

namespace {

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
    for (const std::string& name : SoundController::SoundNames()) {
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

// The device sums every voice: the loudest tune and the two loudest effects at their peaks
// together stay under full scale, and every effect stands out over the music.
TEST(SoundSynth, TheMixKeepsHeadroomAndTheMusicUnderTheEffects) {
    int music = 0, quietestEffect = 32767;
    std::vector<int> effects;
    for (const std::string& name : SoundController::SoundNames()) {
        int peak = 0;
        for (int16_t v : SoundSynth::Make(name)) peak = std::max(peak, std::abs(static_cast<int>(v)));
        if (SoundSynth::IsMusic(name)) {
            music = std::max(music, peak);
        } else {
            effects.push_back(peak);
            quietestEffect = std::min(quietestEffect, peak);
        }
    }
    ASSERT_GE(effects.size(), 2u);
    std::sort(effects.rbegin(), effects.rend());
    EXPECT_LT(music + effects[0] + effects[1], 32767) << "music " << music << ", effects " << effects[0] << " and "
                                                      << effects[1];
    EXPECT_GT(quietestEffect, music) << "an effect is no louder than the music";
}

// Registering keeps a clip that is already there (a backend's file) and gives the others their
// samples at the synthesiser's rate.
TEST(SoundSynth, RegisteringKeepsClipsAlreadyThere) {
    engine::AudioClipLibrary lib;
    auto file = lib.Register("sfx_tap", "/sounds/tap.wav", 0.1f);
    SoundSynth::RegisterAll(lib);
    EXPECT_EQ(lib.Get("sfx_tap"), file);
    auto music = lib.Get("bgm_main");
    ASSERT_TRUE(music && music->samples);
    EXPECT_EQ(music->sampleRate, SoundSynth::kSampleRate);
    EXPECT_NEAR(music->length, static_cast<float>(music->samples->size()) / SoundSynth::kSampleRate, 1e-3);
}

}  // namespace
