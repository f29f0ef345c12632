#pragma once
#include <string>
#include <vector>

#include "game/data/ItemData.h"
#include "game/data/LevelDocument.h"
#include "game/data/LuckyWheelReward.h"

namespace levels {

// The gold a player earns along the main levels, set against the shop's prices, for
// docs/levels.md. A won level pays 100, a boss level 50 more per tower the duel smashes (one
// per ten taps at punch level 0; `duelTaps` taps in the three seconds). Two players are
// followed: one who always takes the plain claim, and one who stops the win screen's arrow at a
// random moment and watches the video (the sweep's average multiplier). Each buys the gold
// items cheapest first as soon as the balance allows.
class LevelEconomy {
public:
    static constexpr int kDuelTaps = 24;  // eight taps a second

    // The average multiplier of the win screen's arrow stopped at a uniformly random moment of
    // its swing (in-out quadratic over one second each way; x5 within 45 of the centre, x4
    // within 150, x3 within 285, else x2).
    static double AverageMultiplier();
    // Gold paid by the win screen for main level `index` (record index, before multiplying).
    static int LevelGold(const LevelData& level);
    // The Markdown section: gold by level 50 and 150, the wheel's expected spin, the prices
    // and when each player can first buy each item.
    static std::string Section(const LevelDocument& main, const LevelDocument& challenges,
                               const std::vector<ItemData>& items,
                               const std::vector<LuckyWheelReward>& wheel);
};

}  // namespace levels
