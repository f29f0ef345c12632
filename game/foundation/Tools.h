#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/device/DateTime.h"

namespace engine {
class Figure;
class UIFigure;
}  // namespace engine

namespace Corvane::Tools {

// Small helpers shared across the game.
class Tools {
public:
    // Optionally back to the setup pose and/or all tracks cleared, then anim on track 0.
    static void SetAnim(engine::Figure* figure, const std::string& anim, bool loop, bool resetBone = false,
                        bool clearTrack = false);
    static void SetAnim(engine::UIFigure* figure, const std::string& anim, bool loop, bool resetBone = false,
                        bool clearTrack = false);

    // Index drawn by weight: each index with the odds rate[i] / total, so a rate of 0 (or below,
    // taken as 0) is never drawn. -1 when the list is empty or no rate is above 0.
    static int GetRandomByRate(const std::vector<int>& rate);

    // Seconds since 1970-01-01 of the same clock, no time-zone conversion.
    static double ConvertToUnixTime(engine::DateTime time);
    static engine::DateTime ConvertFromUnixTime(double timeStamp);

    static float ToFloat(int num) { return static_cast<float>(num); }

    // Fisher-Yates from the end.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            int k = engine::Random::Range(0, n);
            --n;
            std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }
};

}  // namespace Corvane::Tools
