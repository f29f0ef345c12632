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
// solver then decides. A proposal is kept when it is winnable, some other order loses, no
// order leaves the level stuck, the search stays small and the greedy player wins or loses as
// the curve asks; of the proposals kept, the one whose share of random players that win lies
// nearest the curve's wish for that level is chosen.
//
// The first level with each idea (an occupant kind, a target, a boss size) is written by hand
// below: small, with one clear right order. Generated levels use only ideas already taught.
class LevelGenerator {
public:
    enum class Greedy { Any, Loses, Wins };
    struct Params {
        int number = 1;  // the level's number in its list
        LevelTarget target = LevelTarget::KillAllEnemies;
        int towersMin = 1, towersMax = 1;
        int floorsMin = 1, floorsMax = 2;
        int perFloorMax = 1;
        int baseHp = 5;
        bool adds = false, multipliers = false, traps = false, dividers = false;
        bool bigMonsters = false;  // mini-bosses among the monsters
        bool lock = false, hidden = false, offer = false;
        Greedy greedy = Greedy::Any;
        double randomShare = 0.5;  // the share of random players that should win
        int32_t reward = 0;
        int tries = 0;             // proposals to weigh; 0: as many as the curve's wish needs
        double easierThan = -1;    // a breather: more random players must win than this share
    };

    static constexpr int kMainLevels = 150;
    static constexpr int kChallengeLevels = 15;
    static constexpr int kPlays = 300;  // random players per record, here and in the docs

    static Params ParamsFor(int number, bool challenge);
    // The random players' win share the curve asks for at this level of the main list.
    static double CurveShare(int number);
    // One proposal (not yet verified).
    static LevelData Propose(const Params& p, std::mt19937& rng);
    // The hand-written level that introduces an idea, or an empty record (no towers).
    static LevelData Teaching(int number);
    // Proposals until the best fit is found; `tries` counts them.
    static LevelData Make(const Params& p, uint32_t seed, int* tries = nullptr);
    // The whole "Level" document or "LevelChallenge" document.
    static std::string Document(bool challenge, uint32_t seed);
    // The seed the random players of record `index` use (docs and generator agree on it).
    static uint32_t PlaySeed(size_t index, bool challenge) {
        return static_cast<uint32_t>(index) * 2654435761u + (challenge ? 77u : 11u);
    }
};

}  // namespace levels
