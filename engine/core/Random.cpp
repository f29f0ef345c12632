#include "engine/core/Random.h"

namespace engine {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}
int Random::Range(int a, int b) {
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(Generator());
}
float Random::Range(float a, float b) {
    if (b <= a) return a;
    // Closed interval: draw on [0, 1] inclusive by scaling a 24-bit integer.
    uint32_t bits = std::uniform_int_distribution<uint32_t>(0, 1u << 24)(Generator());
    return a + (b - a) * (static_cast<float>(bits) / static_cast<float>(1u << 24));
}
void Random::Seed(uint64_t seed) { Generator().seed(seed); }

}  // namespace engine
