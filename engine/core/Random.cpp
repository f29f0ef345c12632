#include "engine/core/Random.h"

namespace engine {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}
uint64_t Random::Below(std::mt19937_64& gen, uint64_t n) {
    if (n == 0) return 0;
    // Raw values below 2^64 mod n are thrown away, so the rest splits into whole blocks of n
    // and the remainder is uniform. At most half the draws are rejected, usually almost none.
    const uint64_t reject = (0 - n) % n;
    uint64_t r;
    do r = gen();
    while (r < reject);
    return r % n;
}
int Random::Range(int a, int b) {
    if (b <= a) return a;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(Below(Generator(), span)));
}
float Random::Range(float a, float b) {
    if (b <= a) return a;
    // Closed interval: draw on [0, 1] inclusive by scaling a 24-bit integer.
    const uint64_t bits = Below(Generator(), (1u << 24) + 1);
    return a + (b - a) * (static_cast<float>(bits) / static_cast<float>(1u << 24));
}
void Random::Seed(uint64_t seed) { Generator().seed(seed); }

}  // namespace engine
