/*
 * Judges level records and prints the judgement as text or JSON. Each record first collects
 * faults: those found while reading it, then those of its shape, such as a lock naming a floor
 * that does not exist. It is then built into a model and searched, even when faults were found,
 * and a search that could not finish adds a fault of its own. The formatting functions read the
 * finished report and change nothing, so a report has to be complete before it is printed.
 */
#include "tools/levels/LevelChecker.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/data/ObjectData.h"

namespace levels {

std::string RecordReport::Verdict() const {
    // Faults outrank the search result: a record the solver can win still reads "invalid" when it
    // has a fault.
    if (!faults.empty()) return "invalid";
    return solve.winnable ? "winnable" : "unwinnable";
}

namespace {
// There is no default case, so a number from the document that matches no enumerator falls through
// to the "kind N" text below.
std::string KindName(LevelObjectType t) {
    switch (t) {
        case LevelObjectType::None: return "None";
        case LevelObjectType::NormalMonster: return "NormalMonster";
        case LevelObjectType::MiniBoss: return "MiniBoss";
        case LevelObjectType::BigBoss: return "BigBoss";
        case LevelObjectType::Trap: return "Trap";
        case LevelObjectType::DivideTrap: return "DivideTrap";
        case LevelObjectType::AddWeapon: return "AddWeapon";
        case LevelObjectType::MultiWeapon: return "MultiWeapon";
        case LevelObjectType::Hostage: return "Hostage";
        case LevelObjectType::Treasure: return "Treasure";
        case LevelObjectType::Key: return "Key";
    }
    return fmt::format("kind {}", static_cast<int32_t>(t));
}
}  // namespace

// Gathers faults instead of stopping at the first, so one run shows a designer everything found
// here. An empty result means the shape is accepted; it says nothing about whether the level can
// be won. The generator also calls this to drop proposals before the costly search.
std::vector<std::string> LevelChecker::StructuralFaults(const LevelData& level, bool challenge) {
    std::vector<std::string> f;
    const int32_t target = static_cast<int32_t>(level.target);
    if (!IsKnownLevelTarget(target))
        f.push_back(fmt::format("target {} is not a level goal", target));
    if (challenge && level.reward <= 0)
        f.push_back(fmt::format("challenge reward {} pays nothing", level.reward));

    const auto& d = level.details;
    const auto& towers = d.towers();
    const bool boss = level.target == LevelTarget::DefeatGiantBoss;
    // On a boss level the last tower is the boss entry, so it is left out of the count: three
    // towers give two enemy towers. The occupant checks and the lock's range both use this count,
    // which means a lock on the boss entry is a fault.
    size_t enemies = towers.size();
    if (boss) {
        if (towers.empty()) {
            f.push_back("boss level without its boss entry (no tower at all)");
        } else {
            enemies = towers.size() - 1;
            if (enemies == 0) f.push_back("boss level without an enemy tower before the boss");
        }
    } else if (towers.empty()) {
        f.push_back("no enemy tower");
    }

    // Set by a key on a floor or by a key as hidden item, and compared with the lock once both
    // have been looked at.
    bool hasKey = false;
    const bool treasureRun = level.target == LevelTarget::RewardTreasure;
    const bool girlRun = level.target == LevelTarget::SeduceGirl;
    for (size_t t = 0; t < enemies; ++t) {
        for (size_t fl = 0; fl < towers[t].floors.size(); ++fl) {
            const auto& objs = towers[t].floors[fl].objects;
            // Counted from 1, like the numbers in the lock text.
            const std::string where = fmt::format("tower {} floor {}", t + 1, fl + 1);
            if (objs.size() > 3)
                f.push_back(fmt::format("{} holds {} occupants, a floor has 3 spots", where,
                                        objs.size()));
            for (const auto& o : objs) {
                if (!IsKnownOccupantKind(o.type))
                    f.push_back(fmt::format("{}: unknown occupant kind {}", where,
                                            static_cast<int32_t>(o.type)));
                hasKey = hasKey || o.type == LevelObjectType::Key;
                // An unknown kind in a run is reported twice, once above as unknown and once here
                // or below as not belonging to the run.
                if (treasureRun && o.type != LevelObjectType::Treasure)
                    f.push_back(fmt::format("{}: {} in a treasure run", where, KindName(o.type)));
                if (girlRun && o.type != LevelObjectType::Hostage)
                    f.push_back(fmt::format("{}: {} in a girl run", where, KindName(o.type)));
            }
        }
    }

    // The locked floor.
    bool lockSet = false;
    // The lock reads "tower_floor", both counted from 1: "1_2" gives t = 1 and fl = 2, the second
    // floor of the first tower. Tower 0 means no lock, so the generator's "0_0" passes without a
    // fault and leaves lockSet false.
    if (!d.lock.empty()) {
        const auto sep = d.lock.find('_');
        if (sep == std::string::npos) {
            f.push_back(fmt::format("lock \"{}\" has no \"_\"", d.lock));
        } else {
            const std::string_view lk = d.lock;
            std::string_view rest = lk.substr(sep + 1);
            // Text after a second "_" is cut off, so "1_2_9" names the same floor as "1_2".
            if (const auto s2 = rest.find('_'); s2 != std::string_view::npos)
                rest = rest.substr(0, s2);
            const int t = ObjectData::ParseIntOrZero(lk.substr(0, sep));
            const int fl = ObjectData::ParseIntOrZero(rest);
            if (t != 0) {
                // This range test has to come before the floor test, which indexes towers with t -
                // 1.
                if (t < 0 || static_cast<size_t>(t) > enemies) {
                    f.push_back(fmt::format("lock \"{}\" names tower {}, the level has {}", d.lock,
                                            t, enemies));
                } else if (fl < 1 ||
                           static_cast<size_t>(fl) > towers[static_cast<size_t>(t - 1)].floors.size()) {
                    f.push_back(fmt::format("lock \"{}\" names floor {}, tower {} has {}", d.lock, fl,
                                            t, towers[static_cast<size_t>(t - 1)].floors.size()));
                } else {
                    lockSet = true;
                }
            }
        }
    }

    // The hidden item.
    const auto& h = d.hiddenitem;
    // With monsterRequire at 0 or below the item text is not even parsed, so a filler there raises
    // no fault.
    if (h.monsterRequire > 0) {
        const auto item = h.Parse();
        if (!item) {
            f.push_back(fmt::format("hidden item \"{}\" does not parse", h.item));
        } else {
            if (!IsKnownOccupantKind(item->type))
                f.push_back(fmt::format("hidden item kind {} is not an occupant",
                                        static_cast<int32_t>(item->type)));
            hasKey = hasKey || item->type == LevelObjectType::Key;
            if (treasureRun && item->type != LevelObjectType::Treasure)
                f.push_back(fmt::format("hidden item {} in a treasure run", KindName(item->type)));
            if (girlRun && item->type != LevelObjectType::Hostage)
                f.push_back(fmt::format("hidden item {} in a girl run", KindName(item->type)));
        }
    }
    // Checked last because the hidden item may be the key. The reverse, a lock without a key, is
    // not reported as a fault here.
    if (hasKey && !lockSet) f.push_back("a key but no locked floor");

    // Starting-weapon offers: none, or two weapons.
    const auto& base = d.baseItems();
    if (!base.empty()) {
        // One weapon, three weapons, or a pair holding something else all give the same fault,
        // which quotes the raw text.
        bool ok = base.size() == 2;
        for (const auto& o : base) ok = ok && IsWeaponKind(o.type);
        if (!ok) f.push_back(fmt::format("baseitem \"{}\" is not two weapons", d.baseitem));
    }
    return f;
}

RecordReport LevelChecker::Check(const LevelData& level, const std::vector<std::string>& readFaults,
                                 size_t index, bool challenge) {
    RecordReport r;
    r.index = index;
    r.level = level.level;
    r.faults = readFaults;
    // Read faults come first in the report, then the structural ones, then those of the search.
    for (auto& s : StructuralFaults(level, challenge)) r.faults.push_back(std::move(s));
    const LevelModel model = LevelModel::Build(level);
    // A model without towers is not searched: solved stays false, and the formatters then print no
    // HP and no route.
    if (!model.towers.empty()) {
        LevelSolver solver(model);
        r.solve = solver.Solve();
        r.solved = true;
        // An unfinished search proves nothing about losing, so it becomes a fault and the verdict
        // is "invalid" rather than "unwinnable". The limits in this message are plain text and
        // must be kept in step with TooLargeToSolve.
        if (model.TooLargeToSolve())
            r.faults.push_back("too large to solve (more than 200 towers, 120 floors a tower or 4000 occupants)");
        else if (!r.solve.complete)
            r.faults.push_back("too many states to search");
    }
    return r;
}

std::vector<RecordReport> LevelChecker::CheckDocument(const LevelDocument& doc, bool challenge) {
    std::vector<RecordReport> out;
    out.reserve(doc.levels.size());
    // levels and faults run in parallel, so the document must hold one fault list per record. The
    // index reported is counted from 0.
    for (size_t i = 0; i < doc.levels.size(); ++i)
        out.push_back(Check(doc.levels[i], doc.faults[i], i, challenge));
    return out;
}

// Two drops come out as [[1,2],[2,1]], and an empty route as [].
std::string LevelChecker::RouteText(const std::vector<Drop>& route) {
    std::string s = "[";
    for (size_t i = 0; i < route.size(); ++i)
        s += fmt::format("{}[{},{}]", i ? "," : "", route[i].tower, route[i].floor);
    return s + "]";
}

std::string LevelChecker::FormatLine(const RecordReport& r) {
    std::string faults = "none";
    if (!r.faults.empty()) {
        faults = "[";
        // Two faults a and b print as [a; b], which keeps the record on one line.
        for (size_t i = 0; i < r.faults.size(); ++i) faults += (i ? "; " : "") + r.faults[i];
        faults += "]";
    }
    // Faults are not asked about here, so an "invalid" record that the solver could win still
    // shows its HP and route.
    const bool wins = r.solved && r.solve.winnable;
    return fmt::format("{} {} faults={} hp={} route={} stuck={}", r.index, r.Verdict(), faults,
                       wins ? std::to_string(r.solve.bestHp) : std::string("none"),
                       RouteText(wins ? r.solve.route : std::vector<Drop>{}),
                       r.Stuck() ? RouteText(r.solve.stuckRoute) : std::string("no"));
}

std::string LevelChecker::FormatJson(const RecordReport& r) {
    // The ordered type writes keys in the order they are set below, so the output keeps one
    // layout.
    nlohmann::ordered_json j;
    j["index"] = r.index;
    j["verdict"] = r.Verdict();
    j["faults"] = r.faults;
    const bool wins = r.solved && r.solve.winnable;
    if (wins) {
        j["hp"] = r.solve.bestHp;
    } else {
        j["hp"] = nullptr;
    }
    nlohmann::ordered_json route = nlohmann::ordered_json::array();
    // Each drop becomes an array of two numbers. A record that is not won keeps the key with an
    // empty array, so readers find the same keys in every record.
    if (wins)
        for (const auto& d : r.solve.route) route.push_back({d.tower, d.floor});
    j["route"] = std::move(route);
    j["stuck"] = r.Stuck();
    nlohmann::ordered_json stuckRoute = nlohmann::ordered_json::array();
    if (r.Stuck())
        for (const auto& d : r.solve.stuckRoute) stuckRoute.push_back({d.tower, d.floor});
    j["stuckRoute"] = std::move(stuckRoute);
    j["level"] = r.level;
    return j.dump();
}

}  // namespace levels
