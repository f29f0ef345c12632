#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one shared uniform generator. Seeded from entropy at start; only tests and tools call Seed.
// The draws are computed here from the raw 64-bit generator rather than by the standard
// library's distributions, whose algorithms differ between libstdc++ and libc++: the same seed
// gives the same game on the desktop and in the browser.
class Random {
public:
    // An integer from a up to b - 1 (a when b <= a).
    static int Range(int a, int b);
    // A real number in [a, b].
    static float Range(float a, float b);
    static float Value() { return Range(0.0f, 1.0f); }
    static void Seed(uint64_t seed);
    static std::mt19937_64& Generator();
    // A value in [0, n), every value equally likely; 0 when n is 0. Exposed for its test.
    static uint64_t Below(std::mt19937_64& gen, uint64_t n);
};

}  // namespace engine
