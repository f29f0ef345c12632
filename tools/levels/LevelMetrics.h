#pragma once
#include <cstdint>

#include "game/data/LevelData.h"

namespace levels {

// What a designer reads about one record's difficulty: how many drops the best route makes,
// how far its final HP stands above what the level asks for, whether the greedy player wins,
// and the share of random players (any legal drop, equal odds) that win. Random plays are
// seeded from `seed`, so the same record measures the same every time.
struct LevelMetrics {
    bool winnable = false;
    bool canLose = false;   // some order loses or sticks
    bool canStick = false;  // some order leaves the level with no drop to make
    bool complete = true;   // the exact search finished within its limit
    bool unlimited = false; // a treasure or girl run: the HP is unlimited and cannot run out
    int drops = 0;          // drops of the best route
    int32_t bestHp = 0;
    int64_t needHp = 1;     // the least final HP that wins: the boss's HP + 1, else 1
    bool greedyWins = false;
    int plays = 0;
    int randomWins = 0;
    int randomStuck = 0;
    size_t states = 0;

    int64_t Margin() const { return static_cast<int64_t>(bestHp) - needHp; }
    double RandomWinShare() const { return plays ? static_cast<double>(randomWins) / plays : 0.0; }

    // `stateLimit` bounds the exact search; `plays` random players are run.
    static LevelMetrics Measure(const LevelData& level, int plays, uint32_t seed,
                                size_t stateLimit = 1'000'000);
};

}  // namespace levels
