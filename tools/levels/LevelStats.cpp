#include "tools/levels/LevelStats.h"

#include <fmt/format.h>

#include <limits>

#include "tools/levels/LevelChecker.h"
#include "tools/levels/LevelModel.h"
#include "tools/levels/LevelSolver.h"

namespace levels {

std::string LevelStats::TargetName(LevelTarget t) {
    switch (t) {
        case LevelTarget::KillAllEnemies: return "KillAllEnemies";
        case LevelTarget::DefeatGiantBoss: return "DefeatGiantBoss";
        case LevelTarget::FindTreasure: return "FindTreasure";
        case LevelTarget::RewardTreasure: return "RewardTreasure";
        case LevelTarget::RescueGirl: return "RescueGirl";
        case LevelTarget::SeduceGirl: return "SeduceGirl";
    }
    return fmt::format("({})", static_cast<int32_t>(t));
}

std::string LevelStats::Table(const LevelDocument& doc, const std::string& title, bool challenge) {
    std::string out = fmt::format("## {}\n\n", title);
    out += challenge ? "| challenge | reward " : "| level ";
    out +=
        "| target | towers | floors | occupants | start HP | boss | extras | best final HP | "
        "greedy player | a wrong order loses | an order gets stuck | verdict |\n";
    out += challenge ? "|---|---" : "|---";
    out += "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    int winnable = 0, greedyWins = 0, canLose = 0, stuck = 0;
    for (size_t i = 0; i < doc.levels.size(); ++i) {
        const LevelData& l = doc.levels[i];
        const auto report = LevelChecker::Check(l, doc.faults[i], i, challenge);
        const LevelModel m = LevelModel::Build(l);
        LevelSolver solver(m);
        const auto greedy = solver.PlayGreedy();
        std::vector<std::string> extras;
        if (m.lockTower) extras.push_back("lock");
        if (m.hiddenItem) extras.push_back(fmt::format("hidden@{}", m.monsterRequire));
        if (!l.details.baseItems().empty()) extras.push_back("weapon offer");
        const bool unlimited = m.RunMode();
        auto hpText = [&](int32_t hp) {
            return unlimited && hp == std::numeric_limits<int32_t>::max() ? std::string("unlimited")
                                                                          : std::to_string(hp);
        };
        const bool wins = report.Winnable();
        winnable += wins;
        greedyWins += greedy.wins;
        canLose += report.solve.canLose;
        stuck += report.Stuck();
        if (challenge) {
            out += fmt::format("| {} | {} ", i, l.reward);
        } else {
            out += fmt::format("| {} ", i + 1);
        }
        out += fmt::format("| {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} |\n",
                           TargetName(l.target), m.towers.size(), m.FloorCount(),
                           m.OccupantCount(), unlimited ? "unlimited" : std::to_string(m.baseHp),
                           m.bossHp ? std::to_string(*m.bossHp) : "-",
                           extras.empty() ? "-" : fmt::format("{}", fmt::join(extras, ", ")),
                           wins ? hpText(report.solve.bestHp) : "-",
                           greedy.wins ? "wins" : "loses", report.solve.canLose ? "yes" : "no",
                           report.Stuck() ? "yes" : "no", report.Verdict());
    }
    out += fmt::format(
        "\n{} records: {} winnable, {} won by the greedy player, {} with an order that loses, {} with an "
        "order that gets stuck.\n",
        doc.levels.size(), winnable, greedyWins, canLose, stuck);
    return out;
}

std::string LevelStats::Page(const LevelDocument& main, const LevelDocument& challenges) {
    std::string out =
        "# Levels\n\n"
        "Generated from `assets/config/Level.json` and `assets/config/LevelChallenge.json`; do not\n"
        "edit by hand. After changing a document run\n\n"
        "    build/bin/quillmarch-levels docs assets/config/Level.json \\\n"
        "        assets/config/LevelChallenge.json > docs/levels.md\n\n"
        "(`tests/scripts/levels_check.sh` fails while this page is out of date.) The documents\n"
        "themselves were proposed by `quillmarch-levels generate` (and `--challenge`), which keeps\n"
        "only levels the solver proves winnable, that some other order loses, and that stay small\n"
        "enough to check quickly.\n\n"
        "How to read the tables:\n\n"
        "- *level*: the level number the player sees. Level 0 is the built-in introductory level,\n"
        "  which is not part of the document; record k of `Level.json` is level k + 1.\n"
        "- *towers*, *floors*, *occupants*: enemy towers only (a boss level's giant boss is the\n"
        "  *boss* column).\n"
        "- *extras*: a locked floor with its key, the hidden item (`hidden@n`: it appears when the\n"
        "  n-th floor is taken) and the starting-weapon offer. The solver never takes the offer\n"
        "  (it costs a video), so every level is winnable without it.\n"
        "- *best final HP*: the most HP any winning order of drops ends with, found by an exact\n"
        "  search of the battle's rules (32-bit wrap-around included).\n"
        "- *greedy player*: a player who always makes the drop that leaves the most HP right now.\n"
        "- *a wrong order loses*: some order of drops kills the hero.\n"
        "- *an order gets stuck*: some order of drops leaves the level unfinished, neither won nor\n"
        "  lost, with no drop left (`check` prints that order as `stuck=`; such a record fails the\n"
        "  check and CI). The hidden item never holds a win back, so leaving it is not stuck.\n\n"
        "`quillmarch-levels check FILE` prints a winning route per record: drops `[tower, floor]`\n"
        "with the first enemy tower 1 (0 is the hero's own tower, where the hidden item appears)\n"
        "and the floors numbered from 1 at the bottom as they stand when the hero is dragged; the\n"
        "floor he leaves disappears only once he is dropped.\n\n";
    out += Table(main, "Main levels", false);
    out += "\n";
    out += Table(challenges, "Challenge levels", true);
    return out;
}

}  // namespace levels
