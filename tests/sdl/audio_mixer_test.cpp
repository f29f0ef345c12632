// The window's mixer: the sum of the voices, its limiter, and the voices' lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "backends/sdl/AudioMixer.h"

namespace {

using sdl::AudioMixer;
constexpr int kRate = 44100;

// A stereo square wave of `frames` frames at `level` of full scale.
std::vector<int16_t> Square(size_t frames, float level, int period = 100) {
    std::vector<int16_t> s(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        const auto v = static_cast<int16_t>(std::lround((f / (period / 2)) % 2 ? -level * 32767 : level * 32767));
        s[2 * f] = s[2 * f + 1] = v;
    }
    return s;
}

int Peak(const std::vector<int16_t>& out) {
    int p = 0;
    for (int16_t v : out) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

// Under the ceiling the sum is the plain sum; over it (ten loud sounds at once over a tune) the
// limiter holds every sample under the ceiling, and once the burst is over the gain comes back
// and a quiet sound passes unchanged again.
TEST(AudioMixer, PassesAQuietSumAndHoldsABurstUnderTheCeiling) {
    AudioMixer m(kRate, 2);
    const auto quiet = Square(kRate, 0.2f), tune = Square(kRate * 3, 0.26f, 300);
    std::vector<std::vector<int16_t>> loud;  // ten different sounds
    for (int i = 0; i < 10; ++i) loud.push_back(Square(kRate / 4, 0.38f, 100 + 2 * i));
    m.Add(quiet.data(), quiet.size(), 1, false);
    m.Add(quiet.data(), quiet.size(), 0.5f, false);
    std::vector<int16_t> out(2048);
    m.Mix(out.data(), out.size());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], quiet[i] * 1.5, 1.0) << "sample " << i << ": a sum under the ceiling is changed";
    EXPECT_FLOAT_EQ(m.gain(), 1.0f);
    m.RemoveAll();

    m.Add(tune.data(), tune.size(), 1, false);
    for (const auto& l : loud) m.Add(l.data(), l.size(), 1, false);
    const int ceiling = static_cast<int>(std::ceil(AudioMixer::kCeiling * 32767));
    std::vector<int16_t> burst(kRate / 4 * 2);
    m.Mix(burst.data(), burst.size());
    EXPECT_LE(Peak(burst), ceiling) << "the burst passes the ceiling";
    EXPECT_GT(Peak(burst), ceiling - 400) << "the burst is turned down further than it needs";
    EXPECT_LT(m.gain(), 0.5f);

    std::vector<int16_t> after(kRate * 2);  // a second of the tune alone
    m.Mix(after.data(), after.size());
    EXPECT_GT(m.gain(), 0.99f) << "the gain does not come back after the burst";
    m.RemoveAll();
    m.Add(quiet.data(), quiet.size(), 1, false);
    m.Mix(out.data(), out.size());
    EXPECT_NEAR(out[10], quiet[10], 200);
}

// A sound started a fourth time while three copies of it still sound: the oldest copy fades out
// within a hundredth of a second, without a jump, and the newest ones go on.
TEST(AudioMixer, AFourthCopyOfASoundFadesTheOldestOut) {
    AudioMixer m(kRate, 2);
    const auto clink = Square(kRate / 2, 0.3f, 40);
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(m.Add(clink.data(), clink.size(), 0.25f, false));
    std::vector<int16_t> out(static_cast<size_t>(kRate / 50) * 2);  // 20 ms
    m.Mix(out.data(), out.size());
    EXPECT_EQ(m.voiceCount(), AudioMixer::kMaxSameSound);
    EXPECT_FALSE(m.IsPlaying(ids[0]));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(m.IsPlaying(ids[i])) << "copy " << i;
    EXPECT_NEAR(out[0], clink[0], 2) << "the fading copy was cut off at once";
    const int copies = static_cast<int>(std::lround(out[out.size() - 2] / (clink[out.size() - 2] * 0.25)));
    EXPECT_EQ(copies, 3);
}

// One-shots end and leave; loops wrap round; a paused voice and the whole mixer in the
// background keep their place; with every voice busy the oldest one-shot makes room, never a loop.
TEST(AudioMixer, VoicesEndLoopPauseAndGiveWay) {
    AudioMixer m(kRate, 2);
    const std::vector<int16_t> ramp = {100, 100, 200, 200, 300, 300};
    int once = m.Add(ramp.data(), ramp.size(), 1, false);
    int loop = m.Add(ramp.data(), ramp.size(), 1, true);
    std::vector<int16_t> out(8);
    m.Mix(out.data(), out.size());
    EXPECT_EQ(out, (std::vector<int16_t>{200, 200, 400, 400, 600, 600, 100, 100})) << "the loop wraps, the one-shot stops";
    EXPECT_FALSE(m.IsPlaying(once));
    EXPECT_TRUE(m.IsPlaying(loop));

    m.SetPaused(loop, true);
    m.Mix(out.data(), out.size());
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));
    m.SetPaused(loop, false);
    m.SetAllPaused(true);
    m.Mix(out.data(), out.size());
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));
    m.SetAllPaused(false);
    m.Mix(out.data(), 2);
    EXPECT_EQ(out[0], 200) << "the loop lost its place while paused";
    m.SetVolume(loop, 0.5f);
    m.Mix(out.data(), 2);
    EXPECT_EQ(out[0], 150);

    m.RemoveAll();
    std::vector<int> ids;
    for (size_t i = 0; i < AudioMixer::kMaxVoices; ++i) ids.push_back(m.Add(ramp.data(), ramp.size(), 1, i != 3));
    int extra = m.Add(ramp.data(), ramp.size(), 1, false);
    EXPECT_GT(extra, 0);
    EXPECT_FALSE(m.IsPlaying(ids[3])) << "the one one-shot should have made room";
    EXPECT_TRUE(m.IsPlaying(ids[0]));
    m.Remove(extra);
    m.Add(ramp.data(), ramp.size(), 1, true);
    EXPECT_EQ(m.Add(ramp.data(), ramp.size(), 1, false), 0) << "a loop gave way";
    EXPECT_EQ(m.Add(nullptr, 4, 1, false), 0);
}

// Silence, and voices that add nothing (paused, at volume 0, all paused), take a shorter way than
// mixing: they must leave the same samples, the same gain and the same places. Each case is run
// twice, once alone and once the long way: with a voice of zeros added, which sums the same
// nothing, and a voice at volume 0 played at full volume instead (heard, but under the ceiling,
// so the gain comes back alike); then a probe sound shows the gain and the places both mixers
// were left with.
TEST(AudioMixer, NothingToSumLeavesWhatMixingWould) {
    const auto burst = Square(kRate / 20, 0.95f, 90), probe = Square(kRate / 10, 0.3f, 60);
    std::vector<int16_t> ramp(2 * 3001);  // no two frames alike, so a wrong place shows
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>((i / 2) * 7 % 9000 - 4500);
    const std::vector<int16_t> zeros(2 * 50000, 0);
    enum class Quiet { Nothing, Paused, VolumeZero, AllPaused };
    struct Case {
        const char* name;
        Quiet quiet;
        bool loop;
        size_t silentSamples;  // mixed while nothing is heard
    };
    const Case cases[] = {
        {"silence after a burst", Quiet::Nothing, false, 2 * 2000},
        {"a paused loop", Quiet::Paused, true, 2 * 2500},
        {"a loop at volume 0, wrapping round", Quiet::VolumeZero, true, 2 * 7777},
        {"a one-shot at volume 0, running out", Quiet::VolumeZero, false, 2 * 4000},
        {"a one-shot at volume 0, part played", Quiet::VolumeZero, false, 2 * 1234},
        {"everything paused", Quiet::AllPaused, true, 2 * 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> outs[2];
        float gains[2];
        bool playing[2];
        for (int longWay = 0; longWay < 2; ++longWay) {
            AudioMixer m(kRate, 2);
            m.Add(burst.data(), burst.size(), 1, false);
            std::vector<int16_t> out(burst.size());
            m.Mix(out.data(), out.size());  // the limiter is left turned down
            const bool muted = c.quiet == Quiet::VolumeZero && !longWay;
            const int voice = c.quiet == Quiet::Nothing ? 0 : m.Add(ramp.data(), ramp.size(), muted ? 0.0f : 1.0f, c.loop);
            if (c.quiet == Quiet::Paused) m.SetPaused(voice, true);
            if (c.quiet == Quiet::AllPaused) m.SetAllPaused(true);
            if (longWay) m.Add(zeros.data(), zeros.size(), 1, false);
            std::vector<int16_t> silent(c.silentSamples, 1);
            m.Mix(silent.data(), silent.size());
            if (!longWay || c.quiet != Quiet::VolumeZero) {
                EXPECT_EQ(silent, std::vector<int16_t>(silent.size(), 0)) << "long way " << longWay;
            }
            m.SetPaused(voice, false);
            m.SetAllPaused(false);
            m.SetVolume(voice, 1);
            playing[longWay] = m.IsPlaying(voice);
            m.Add(probe.data(), probe.size(), 1, false);
            outs[longWay].resize(probe.size());
            m.Mix(outs[longWay].data(), outs[longWay].size());
            gains[longWay] = m.gain();
        }
        EXPECT_EQ(playing[0], playing[1]) << "the quiet voice's life differs";
        EXPECT_EQ(gains[0], gains[1]);
        ASSERT_EQ(outs[0].size(), outs[1].size());
        size_t differ = 0;
        for (size_t i = 0; i < outs[0].size(); ++i) differ += outs[0][i] != outs[1][i];
        EXPECT_EQ(differ, 0u) << "of " << outs[0].size() << " samples after the quiet part";
    }
}

}  // namespace
