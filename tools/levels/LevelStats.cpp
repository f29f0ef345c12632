#include "tools/levels/LevelStats.h"

#include <fmt/format.h>

#include <limits>
#include <map>

#include "tools/levels/LevelChecker.h"
#include "tools/levels/LevelEconomy.h"
#include "tools/levels/LevelGenerator.h"
#include "tools/levels/LevelModel.h"
#include "tools/levels/LevelPlot.h"
#include "tools/levels/LevelSolver.h"

namespace levels {

namespace {

std::string Percent(double share) { return fmt::format("{:.1f} %", 100.0 * share); }

double Mean(const std::vector<LevelMetrics>& m, size_t from, size_t to) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < to && i < m.size(); ++i, ++n) sum += m[i].RandomWinShare();
    return n ? sum / static_cast<double>(n) : 0.0;
}

// The main level a challenge is measured against, and that level's block of ten.
int ChallengeRank(size_t index) { return 10 * static_cast<int>(index + 1); }

std::string Extras(const LevelData& l, const LevelModel& m) {
    std::vector<std::string> extras;
    if (m.lockTower) extras.push_back("lock");
    if (m.hiddenItem) extras.push_back(fmt::format("hidden@{}", m.monsterRequire));
    if (!l.details.baseItems().empty()) extras.push_back("weapon offer");
    return extras.empty() ? "-" : fmt::format("{}", fmt::join(extras, ", "));
}

bool Has(const LevelModel& m, LevelObjectType kind) {
    for (const auto& t : m.towers)
        for (const auto& f : t)
            for (const auto& o : f)
                if (o.type == kind) return true;
    return false;
}

// The ideas a player meets, in the order the list below prints them, and whether a record
// holds each one.
struct Idea {
    const char* name;
    bool (*in)(const LevelData&, const LevelModel&);
};
const std::vector<Idea>& Ideas() {
    using K = LevelObjectType;
    using T = LevelTarget;
    static const std::vector<Idea> ideas = {
        {"monster (KillAllEnemies)", [](const LevelData& l, const LevelModel& m) { return l.target == T::KillAllEnemies && Has(m, K::NormalMonster); }},
        {"multiplier", [](const LevelData&, const LevelModel& m) { return Has(m, K::MultiWeapon); }},
        {"chest (FindTreasure)", [](const LevelData& l, const LevelModel& m) { return l.target == T::FindTreasure && Has(m, K::Treasure); }},
        {"adding weapon", [](const LevelData&, const LevelModel& m) { return Has(m, K::AddWeapon); }},
        {"giant boss, small (one enemy tower)", [](const LevelData& l, const LevelModel& m) { return l.target == T::DefeatGiantBoss && m.towers.size() == 1; }},
        {"trap", [](const LevelData&, const LevelModel& m) { return Has(m, K::Trap); }},
        {"treasure run (RewardTreasure)", [](const LevelData& l, const LevelModel&) { return l.target == T::RewardTreasure; }},
        {"divide trap", [](const LevelData&, const LevelModel& m) { return Has(m, K::DivideTrap); }},
        {"hostage (RescueGirl)", [](const LevelData& l, const LevelModel& m) { return l.target == T::RescueGirl && Has(m, K::Hostage); }},
        {"giant boss, medium (two enemy towers)", [](const LevelData& l, const LevelModel& m) { return l.target == T::DefeatGiantBoss && m.towers.size() == 2; }},
        {"lock and key", [](const LevelData&, const LevelModel& m) { return m.lockTower > 0; }},
        {"mini-boss", [](const LevelData&, const LevelModel& m) { return Has(m, K::MiniBoss); }},
        {"hidden item", [](const LevelData&, const LevelModel& m) { return m.hiddenItem.has_value(); }},
        {"giant boss, large (three or more enemy towers)", [](const LevelData& l, const LevelModel& m) { return l.target == T::DefeatGiantBoss && m.towers.size() >= 3; }},
        {"girl (SeduceGirl run)", [](const LevelData& l, const LevelModel&) { return l.target == T::SeduceGirl; }},
    };
    return ideas;
}

std::string IdeasSection(const LevelDocument& main, const std::vector<LevelMetrics>& metrics) {
    std::string out =
        "## Where each idea first appears\n\n"
        "The first level holding each idea, found in the document. *winning orders* counts the distinct "
        "orders of drops that win it (up to 10).\n\n"
        "| idea | first level | towers | floors | occupants | winning orders | random players win |\n"
        "|---|---|---|---|---|---|---|\n";
    for (const Idea& idea : Ideas()) {
        size_t i = 0;
        while (i < main.levels.size() && !idea.in(main.levels[i], LevelModel::Build(main.levels[i]))) ++i;
        if (i == main.levels.size()) {
            out += fmt::format("| {} | none | | | | | |\n", idea.name);
            continue;
        }
        const LevelModel m = LevelModel::Build(main.levels[i]);
        const size_t orders = LevelSolver(m).CountWinningOrders(11);
        out += fmt::format("| {} | {} | {} | {} | {} | {} | {} |\n", idea.name, i + 1, m.towers.size(), m.FloorCount(),
                           m.OccupantCount(), orders > 10 ? std::string("more than 10") : std::to_string(orders),
                           Percent(metrics[i].RandomWinShare()));
    }
    return out;
}

std::string CurveSection(const LevelDocument& main, const std::vector<LevelMetrics>& mm,
                         const std::vector<LevelMetrics>& cm, const std::string& plotFile) {
    std::string out = "## The difficulty curve\n\n";
    out += fmt::format("![Share of random players that lose, per level]({})\n\n", plotFile);
    out +=
        "Blue: the share of random players that lose each main level that can be lost; red squares: boss "
        "levels; green diamonds on the bottom line: treasure and girl runs (unlimited HP, nobody loses "
        "them); orange steps: the mean of each block of ten, runs included; purple diamonds: each "
        "challenge, at the main level it is measured against; dark ticks along the bottom: levels the "
        "greedy player loses. The y axis runs from 0 % (every random player wins) to 100 %.\n\n";
    int from10 = 0, greedyLoses10 = 0, stuck = 0, runs = 0;
    for (size_t i = 0; i < mm.size(); ++i) {
        stuck += mm[i].canStick;
        if (i + 1 >= 10) {
            ++from10;
            greedyLoses10 += !mm[i].greedyWins;
            runs += mm[i].unlimited;
        }
    }
    out += fmt::format(
        "From level 10 on the greedy player loses {} of {} levels ({}); {} of those levels are treasure or "
        "girl runs, which nobody can lose. {} main level{} can get stuck.\n\n",
        greedyLoses10, from10, Percent(from10 ? static_cast<double>(greedyLoses10) / from10 : 0), runs, stuck,
        stuck == 1 ? "" : "s");
    out += "| block | boss levels | greedy player loses | random players win (mean) | falls from the block before |\n"
           "|---|---|---|---|---|\n";
    double before = 2.0;
    int falls = 0, blocks = 0;
    for (size_t b = 0; b * 10 < mm.size(); ++b) {
        const size_t from = b * 10, to = std::min(mm.size(), from + 10);
        int bosses = 0, greedy = 0;
        for (size_t i = from; i < to; ++i) {
            bosses += main.levels[i].target == LevelTarget::DefeatGiantBoss;
            greedy += !mm[i].greedyWins;
        }
        const double mean = Mean(mm, from, to);
        const bool fell = mean < before;
        if (b > 0) {
            ++blocks;
            falls += fell;
        }
        out += fmt::format("| {}-{} | {} | {} of {} | {} | {} |\n", from + 1, to, bosses, greedy, to - from, Percent(mean),
                           b == 0 ? "-" : fell ? "yes" : "no");
        before = mean;
    }
    int bossLevels = 0, breathers = 0;
    for (size_t i = 0; i + 1 < mm.size(); ++i) {
        if (main.levels[i].target != LevelTarget::DefeatGiantBoss) continue;
        ++bossLevels;
        breathers += mm[i + 1].RandomWinShare() > mm[i].RandomWinShare();
    }
    out += fmt::format("\nThe mean falls in {} of the {} steps from one block to the next. After {} of the {} boss "
                       "levels that have a next level, that next level is won by more random players (the "
                       "breather).\n",
                       falls, blocks, breathers, bossLevels);
    int harder = 0, greedyLosesC = 0, under10 = 0;
    for (size_t i = 0; i < cm.size(); ++i) {
        const size_t rank = static_cast<size_t>(ChallengeRank(i));
        const size_t from = (rank - 1) / 10 * 10;
        harder += cm[i].RandomWinShare() < Mean(mm, from, from + 10);
        greedyLosesC += !cm[i].greedyWins;
        under10 += cm[i].RandomWinShare() < 0.10;
    }
    out += fmt::format(
        "Challenges: the greedy player loses {} of {}; {} of {} leave random players under 10 %; {} of {} are "
        "won by fewer random players than the main block of their rank.\n\n",
        greedyLosesC, cm.size(), under10, cm.size(), harder, cm.size());
    return out;
}

}  // namespace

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

std::vector<LevelMetrics> LevelStats::Measure(const LevelDocument& doc, bool challenge) {
    std::vector<LevelMetrics> out;
    out.reserve(doc.levels.size());
    for (size_t i = 0; i < doc.levels.size(); ++i)
        out.push_back(LevelMetrics::Measure(doc.levels[i], LevelGenerator::kPlays,
                                            LevelGenerator::PlaySeed(i, challenge)));
    return out;
}

std::string LevelStats::Table(const LevelDocument& doc, const std::string& title, bool challenge) {
    const auto metrics = Measure(doc, challenge);
    std::string out = fmt::format("## {}\n\n", title);
    out += challenge ? "| challenge | reward " : "| level ";
    out +=
        "| target | towers | floors | occupants | start HP | boss | extras | drops | best final HP | margin | "
        "greedy player | random players win | a wrong order loses | can get stuck | verdict |\n";
    out += challenge ? "|---|---" : "|---";
    out += "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    int winnable = 0, greedyWins = 0, canLose = 0, canStick = 0;
    for (size_t i = 0; i < doc.levels.size(); ++i) {
        const LevelData& l = doc.levels[i];
        const LevelMetrics& mt = metrics[i];
        const auto report = LevelChecker::Check(l, doc.faults[i], i, challenge);
        const LevelModel m = LevelModel::Build(l);
        const bool unlimited = m.RunMode();
        auto hpText = [&](int32_t hp) {
            return unlimited && hp == std::numeric_limits<int32_t>::max() ? std::string("unlimited")
                                                                          : std::to_string(hp);
        };
        const bool wins = report.Winnable();
        winnable += wins;
        greedyWins += mt.greedyWins;
        canLose += report.solve.canLose;
        canStick += report.Stuck();
        out += challenge ? fmt::format("| {} | {} ", i, l.reward) : fmt::format("| {} ", i + 1);
        out += fmt::format("| {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} |\n",
                           TargetName(l.target), m.towers.size(), m.FloorCount(), m.OccupantCount(),
                           unlimited ? "unlimited" : std::to_string(m.baseHp),
                           m.bossHp ? std::to_string(*m.bossHp) : "-", Extras(l, m), wins ? std::to_string(mt.drops) : "-",
                           wins ? hpText(report.solve.bestHp) : "-",
                           wins && !unlimited ? std::to_string(mt.Margin()) : "-",
                           mt.greedyWins ? "wins" : "loses", Percent(mt.RandomWinShare()),
                           report.solve.canLose ? "yes" : "no", report.Stuck() ? "yes" : "no",
                           report.Verdict());
    }
    out += fmt::format(
        "\n{} records: {} winnable, {} won by the greedy player, {} with an order that loses, {} that can get "
        "stuck.\n",
        doc.levels.size(), winnable, greedyWins, canLose, canStick);
    return out;
}

std::vector<uint8_t> LevelStats::Plot(const LevelDocument& main, const LevelDocument& challenges) {
    const auto mm = Measure(main, false), cm = Measure(challenges, true);
    std::vector<LevelPlot::Point> points;
    for (size_t i = 0; i < mm.size(); ++i)
        points.push_back({1.0 - mm[i].RandomWinShare(), main.levels[i].target == LevelTarget::DefeatGiantBoss,
                          !mm[i].greedyWins, mm[i].unlimited});
    std::vector<LevelPlot::Challenge> ch;
    for (size_t i = 0; i < cm.size(); ++i) ch.push_back({ChallengeRank(i), 1.0 - cm[i].RandomWinShare()});
    return LevelPlot::Png(points, ch);
}

std::string LevelStats::Page(const LevelDocument& main, const LevelDocument& challenges,
                             const std::vector<ItemData>& items, const std::vector<LuckyWheelReward>& wheel,
                             const std::string& plotFile) {
    const auto mm = Measure(main, false), cm = Measure(challenges, true);
    std::string out =
        "# Levels\n\n"
        "Generated from `assets/config/Level.json`, `assets/config/LevelChallenge.json`, `Item.json` and\n"
        "`LuckyWheel.json`; do not edit by hand. After changing a document run\n\n"
        "    build/bin/quillmarch-levels docs assets/config/Level.json \\\n"
        "        assets/config/LevelChallenge.json assets/config/Item.json \\\n"
        "        assets/config/LuckyWheel.json > docs/levels.md\n"
        "    build/bin/quillmarch-levels plot assets/config/Level.json \\\n"
        "        assets/config/LevelChallenge.json docs/levels-curve.png\n\n"
        "(`tests/scripts/levels_check.sh` fails while this page or its picture is out of date.) The\n"
        "documents themselves were proposed by `quillmarch-levels generate` (and `--challenge`), which\n"
        "keeps only levels the solver proves winnable without the starting-weapon offer, that some\n"
        "other order loses (treasure and girl runs excepted: their HP is unlimited), that no order can\n"
        "leave stuck, and that stay small enough to check quickly; among those it picks the one whose\n"
        "random players' win share lies nearest the curve's wish for the level. The first level with\n"
        "each idea is written by hand in the generator: small, with one clear right order.\n\n"
        "How to read the tables:\n\n"
        "- *level*: the level number the player sees. Level 0 is the built-in introductory level,\n"
        "  which is not part of the document; record k of `Level.json` is level k + 1.\n"
        "- *towers*, *floors*, *occupants*: enemy towers only (a boss level's giant boss is the\n"
        "  *boss* column).\n"
        "- *extras*: a locked floor with its key, the hidden item (`hidden@n`: it appears when the\n"
        "  n-th floor is taken) and the starting-weapon offer. The solver never takes the offer\n"
        "  (it costs a video), so every level is winnable without it.\n"
        "- *drops*: the drops of the best route. *best final HP*: the most HP any winning order of\n"
        "  drops ends with, found by an exact search of the battle's rules (32-bit wrap-around\n"
        "  included). *margin*: how far that stands above the least final HP that wins (the boss's\n"
        "  HP + 1 on a boss level, else 1).\n"
        "- *greedy player*: a player who always makes the drop that leaves the most HP right now.\n";
    out += fmt::format(
        "- *random players win*: the share of {} random players (each drop any legal one, with\n"
        "  equal odds; fixed seeds) that win.\n",
        LevelGenerator::kPlays);
    out +=
        "- *a wrong order loses*: some order of drops kills the hero (or leaves him too weak for\n"
        "  the boss). *can get stuck*: some order of drops leaves the level unfinished, neither won\n"
        "  nor lost, with no drop left (`check` prints that order as `stuck=`; such a record fails\n"
        "  the check and CI). The hidden item never holds a win back, so leaving it is not stuck.\n\n"
        "`quillmarch-levels check FILE` prints a winning route per record: drops `[tower, floor]`\n"
        "with the first enemy tower 1 (0 is the hero's own tower, where the hidden item appears)\n"
        "and the floors numbered from 1 at the bottom as they stand when the hero is dragged; the\n"
        "floor he leaves disappears only once he is dropped.\n\n";
    out += CurveSection(main, mm, cm, plotFile);
    out += IdeasSection(main, mm);
    out += "\n";
    out += LevelEconomy::Section(main, challenges, items, wheel);
    out += "\n";
    out += Table(main, "Main levels", false);
    out += "\n";
    out += Table(challenges, "Challenge levels", true);
    return out;
}

}  // namespace levels
