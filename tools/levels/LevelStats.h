#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/ItemData.h"
#include "game/data/LevelDocument.h"
#include "game/data/LuckyWheelReward.h"
#include "tools/levels/LevelMetrics.h"

namespace levels {

// The per-level tables designers read (goal, size, drops of the best route, its final HP and
// margin, whether the greedy player wins, the share of random players that win, whether some
// order loses or sticks), the difficulty curve's summary and plot, and where each idea first
// appears. Every figure is measured here from the documents.
class LevelStats {
public:
    // Every record measured with the generator's random players and seeds.
    static std::vector<LevelMetrics> Measure(const LevelDocument& doc, bool challenge);
    // A Markdown section titled `title`. Challenge documents number their rows from 0, the
    // main document from 1 (the built-in introductory level is level 0).
    static std::string Table(const LevelDocument& doc, const std::string& title, bool challenge);
    static std::string TargetName(LevelTarget t);
    // The whole docs/levels.md page; `plotFile` is the picture's name next to the page.
    static std::string Page(const LevelDocument& main, const LevelDocument& challenges,
                            const std::vector<ItemData>& items, const std::vector<LuckyWheelReward>& wheel,
                            const std::string& plotFile);
    // The difficulty plot of the page, as PNG bytes.
    static std::vector<uint8_t> Plot(const LevelDocument& main, const LevelDocument& challenges);
};

}  // namespace levels
