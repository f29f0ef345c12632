/*
 * Helpers for starting figure animations, drawing an index by weight and converting between
 * DateTime and Unix seconds. They keep no state of their own; the weighted draw takes its numbers
 * from the engine's shared random generator.
 */
#include "game/foundation/Tools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "engine/core/Random.h"
#include "engine/figure/Figure.h"
#include "engine/figure/UIFigure.h"

namespace Corvane::Tools {

namespace {
// One body serves both figure types, and a null figure is ignored. The tracks are cleared before
// the animation is set, since clearing afterwards would remove the new one too.
template <class F>
void Play(F* figure, const std::string& anim, bool loop, bool resetBone, bool clearTrack) {
    if (!figure) return;
    if (resetBone) figure->skeleton().SetToSetupPose();
    if (clearTrack) figure->state().ClearTracks();
    figure->state().SetAnimation(0, anim, loop);
}
}  // namespace

void Tools::SetAnim(engine::Figure* figure, const std::string& anim, bool loop, bool resetBone, bool clearTrack) {
    Play(figure, anim, loop, resetBone, clearTrack);
}
void Tools::SetAnim(engine::UIFigure* figure, const std::string& anim, bool loop, bool resetBone, bool clearTrack) {
    Play(figure, anim, loop, resetBone, clearTrack);
}

int Tools::GetRandomByRate(const std::vector<int>& rate) {
    // Summed in 64 bits, so large int rates cannot overflow the total.
    uint64_t total = 0;
    for (int r : rate) total += static_cast<uint64_t>(std::max(r, 0));
    if (total == 0) return -1;
    // r in 0..total-1 falls in index i's own stretch [sum before i, sum up to i): i's length is
    // its rate, so a rate of 0 has no stretch at all.
    const uint64_t r = std::uniform_int_distribution<uint64_t>(0, total - 1)(engine::Random::Generator());
    uint64_t runningTotal = 0;
    for (size_t i = 0; i < rate.size(); ++i) {
        runningTotal += static_cast<uint64_t>(std::max(rate[i], 0));
        // With rates {2, 0, 3} the total is 5: r of 0 or 1 gives index 0, and 2 to 4 give index 2.
        // Index 1 leaves the running total at 2 and is passed over.
        if (r < runningTotal) return static_cast<int>(i);
    }
    return -1;
}

double Tools::ConvertToUnixTime(engine::DateTime time) { return static_cast<double>(time.milliseconds()) / 1000.0; }
// Rounded, not cut off: 1.005 * 1000 comes out just below 1005 in a double, and truncation would
// lose a millisecond.
engine::DateTime Tools::ConvertFromUnixTime(double timeStamp) {
    return engine::DateTime(static_cast<int64_t>(std::llround(timeStamp * 1000.0)));
}

}  // namespace Corvane::Tools
