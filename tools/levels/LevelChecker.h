#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/data/LevelDocument.h"
#include "tools/levels/LevelSolver.h"

namespace levels {

struct RecordReport {
    size_t index = 0;  // position in the document
    int32_t level = 0;
    std::vector<std::string> faults;
    SolveResult solve;
    bool solved = false;  // the record could be built and was searched

    // "invalid" when it has faults, else "winnable" or "unwinnable".
    std::string Verdict() const;
    bool Winnable() const { return faults.empty() && solve.winnable; }
    // Some order of drops leaves the level unfinished (neither won nor lost): a soft-lock, which
    // a player could only leave by the home button. Reported beside the verdict.
    bool Stuck() const { return solved && solve.canStick; }
    // What the checker's exit status asks of every record: winnable and never stuck.
    bool Sound() const { return Winnable() && !Stuck(); }
};

// Validates level records against what the battle can build and play, then solves them.
class LevelChecker {
public:
    // Faults of one record that would crash, soft-lock or silently change the level.
    // `challenge`: the record belongs to the challenge list (it must pay a reward).
    static std::vector<std::string> StructuralFaults(const LevelData& level, bool challenge);
    static RecordReport Check(const LevelData& level, const std::vector<std::string>& readFaults,
                              size_t index, bool challenge);
    static std::vector<RecordReport> CheckDocument(const LevelDocument& doc, bool challenge);

    static std::string FormatLine(const RecordReport& r);
    static std::string FormatJson(const RecordReport& r);
    static std::string RouteText(const std::vector<Drop>& route);
};

}  // namespace levels
