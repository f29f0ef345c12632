#pragma once
#include <string>
#include <vector>

#include "game/data/LevelDocument.h"

namespace levels {

// The per-level table designers read: goal, size, best final HP, whether a greedy player
// (always the strongest move now) wins, and whether some wrong order loses.
class LevelStats {
public:
    // A Markdown section titled `title`. Challenge documents number their rows from 0, the
    // main document from 1 (the built-in introductory level is level 0).
    static std::string Table(const LevelDocument& doc, const std::string& title, bool challenge);
    static std::string TargetName(LevelTarget t);
    // The whole docs/levels.md page: how to read it, then both tables.
    static std::string Page(const LevelDocument& main, const LevelDocument& challenges);
};

}  // namespace levels
