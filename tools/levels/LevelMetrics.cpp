/*
 * Turns one level record into difficulty figures: a LevelModel is built from it, one solver
 * searches it exactly, then plays it greedily and at random.
 */
#include "tools/levels/LevelMetrics.h"

#include <random>

#include "tools/levels/LevelModel.h"
#include "tools/levels/LevelSolver.h"

namespace levels {

LevelMetrics LevelMetrics::Measure(const LevelData& level, int plays, uint32_t seed,
                                   size_t stateLimit) {
    LevelMetrics out;
    const LevelModel m = LevelModel::Build(level);
    out.unlimited = m.RunMode();
    // Widened before the addition, so a boss HP of 2147483647 asks for 2147483648 instead of
    // overflowing.
    if (m.bossHp) out.needHp = static_cast<int64_t>(*m.bossHp) + 1;
    LevelSolver solver(m, stateLimit);
    const SolveResult r = solver.Solve();
    out.winnable = r.winnable;
    out.canLose = r.canLose;
    out.canStick = r.canStick;
    out.complete = r.complete;
    out.states = r.states;
    out.bestHp = r.bestHp;
    out.drops = static_cast<int>(r.route.size());
    out.greedyWins = solver.PlayGreedy().wins;
    std::mt19937 rng(seed);
    out.plays = plays;
    for (int i = 0; i < plays; ++i) {
        const PlayResult p = solver.PlayRandom(rng);
        // A stuck play is no win, so it lowers RandomWinShare as well.
        out.randomWins += p.end == PlayEnd::Win;
        out.randomStuck += p.end == PlayEnd::Stuck;
    }
    return out;
}

}  // namespace levels
