#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one shared uniform generator. Seeded from entropy at start; only tests and tools call Seed.
class Random {
public:
    // An integer from a up to b - 1 (a when b <= a).
    static int Range(int a, int b);
    // A real number in [a, b].
    static float Range(float a, float b);
    static float Value() { return Range(0.0f, 1.0f); }
    static void Seed(uint64_t seed);
    static std::mt19937_64& Generator();
};

}  // namespace engine
