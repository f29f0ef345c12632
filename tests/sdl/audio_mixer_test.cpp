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

}  // namespace
