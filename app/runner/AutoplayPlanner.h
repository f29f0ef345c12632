#pragma once
#include <cstdint>
#include <vector>

#include "game/data/LevelData.h"
#include "tools/levels/LevelSolver.h"

namespace runner {

// How the bot means to play one level record, and what it expects to come of it.
struct AutoplayPlan {
    bool winnable = false;       // the route wins (else it is the best try of a lost level)
    int32_t expectedHp = 0;      // the hero's HP at the end of a winning route
    std::vector<levels::Drop> route;
    int offer = -1;              // starting weapon to take: -1 none, 0 the first (axe), 1 the second (gun)
    bool complete = true;        // the solver searched the whole level
};

// The route for a record: the solver's best. For a record with a starting-weapon offer the bot
// weighs playing without a weapon against each of the two offered ones (when a video can pay for
// one) and keeps the best final HP; a tie keeps the choice that costs no video. A record that no
// route wins gets the greedy route, which is what a player would try, and no winning prediction.
AutoplayPlan PlanLevel(const LevelData& record, bool offerAffordable);

// The route alone for one base HP (the record's own, or one raised by a starting weapon).
AutoplayPlan PlanWithBaseHp(const LevelData& record, int32_t baseHp);

}  // namespace runner
