#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "game/data/LevelData.h"

namespace levels {

// Proposes levels along a difficulty curve and keeps only those the solver verifies.
//
// A proposal is built by walking a planned route: towers left to right, the floors of a tower
// in a shuffled order, each occupant's number chosen from the HP the hero has at that point
// of the plan (monsters just under it, traps and dividers that hurt when taken early or late,
// multipliers placed above the monsters they are needed for). The plan proves nothing: the
// solver then decides, and the proposal is kept when it is winnable, some other order loses,
// the search stays small, and the greedy player wins or loses as the curve asks.
class LevelGenerator {
public:
    struct Params {
        int number = 1;  // the level's number in its list
        LevelTarget target = LevelTarget::KillAllEnemies;
        int towersMin = 1, towersMax = 1;
        int floorsMin = 1, floorsMax = 2;
        int perFloorMax = 1;
        int baseHp = 5;
        bool multipliers = false, traps = false, dividers = false;
        bool lock = false, hidden = false, offer = false;
        bool wantGreedyLoses = false;
        int32_t reward = 0;
    };

    static Params ParamsFor(int number, bool challenge);
    // One proposal (not yet verified).
    static LevelData Propose(const Params& p, std::mt19937& rng);
    // Proposals until one passes; `tries` counts them.
    static LevelData Make(const Params& p, uint32_t seed, int* tries = nullptr);
    // The whole "Level" document (64 levels) or "LevelChallenge" document (8 levels).
    static std::string Document(bool challenge, uint32_t seed);
};

}  // namespace levels
