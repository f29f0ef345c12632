#include "tools/levels/LevelGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <numeric>

#include "game/data/LevelDocument.h"
#include "tools/levels/LevelChecker.h"
#include "tools/levels/LevelMetrics.h"
#include "tools/levels/LevelModel.h"
#include "tools/levels/LevelSolver.h"

namespace levels {

namespace {

// Keeps the whole default document quick to check (CI and the autoplay bot solve every record).
constexpr size_t kStateBudget = 6'000;
constexpr size_t kSearchLimit = 60'000;
constexpr int kTries = 160;

int Rand(std::mt19937& rng, int lo, int hi) {  // inclusive
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}
double Real(std::mt19937& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}
bool Chance(std::mt19937& rng, double p) { return Real(rng, 0.0, 1.0) < p; }

// Numbers a player reads at a glance: two significant digits once they grow.
int64_t Tidy(int64_t v) {
    if (v < 100) return v;
    int64_t unit = 1;
    while (v / unit >= 100) unit *= 10;
    return (v / unit) * unit;
}

std::string Entry(LevelObjectType t, int64_t q) {
    return fmt::format("{}_{}", static_cast<int32_t>(t), q);
}

bool IsRun(LevelTarget t) { return t == LevelTarget::RewardTreasure || t == LevelTarget::SeduceGirl; }

// Big monsters are shown as mini-bosses; the giant boss stays the boss levels' own.
LevelObjectType MonsterKind(int64_t q, int64_t base, bool big) {
    return big && q >= base * 8 ? LevelObjectType::MiniBoss : LevelObjectType::NormalMonster;
}

struct Planner {
    const LevelGenerator::Params& p;
    std::mt19937& rng;
    int64_t hp;

    // One occupant met at this point of the plan; updates the planned HP.
    std::string Next(bool allowEffects) {
        const double r = Real(rng, 0.0, 1.0);
        const bool big = hp > 2'000'000;
        if (allowEffects && p.multipliers && r < 0.18 && !big) {
            const int k = hp < 40 && Chance(rng, 0.3) ? 3 : 2;
            hp *= k;
            return Entry(LevelObjectType::MultiWeapon, k);
        }
        if (allowEffects && p.traps && r < 0.34 && hp > 12) {
            const int64_t q = std::max<int64_t>(1, Tidy(static_cast<int64_t>(hp * Real(rng, 0.25, 0.6))));
            hp -= q;
            return Entry(LevelObjectType::Trap, q);
        }
        if (allowEffects && p.dividers && r < 0.42 && hp > 30) {
            const int k = Chance(rng, 0.7) ? 2 : 3;
            hp /= k;
            return Entry(LevelObjectType::DivideTrap, k);
        }
        if (allowEffects && p.adds && r < 0.50) {
            const int64_t q = std::max<int64_t>(1, Tidy(static_cast<int64_t>(hp * Real(rng, 0.3, 1.0))));
            hp += q;
            return Entry(LevelObjectType::AddWeapon, q);
        }
        // A monster: most just under the hero, some small ones to collect on the way.
        const double f = Chance(rng, 0.55) ? Real(rng, 0.7, 0.97) : Real(rng, 0.15, 0.5);
        int64_t q = Tidy(static_cast<int64_t>(static_cast<double>(hp) * f));
        q = std::clamp<int64_t>(q, 1, hp - 1);
        if (hp <= 1) q = 0;
        hp += q;
        return Entry(MonsterKind(q, p.baseHp, p.bigMonsters), q);
    }
};

LevelData Blank(int number, LevelTarget target, int32_t reward) {
    LevelData l;
    l.level = number;
    l.target = target;
    l.reward = reward;
    l.details.baseitem = "0_0,0_0";
    l.details.lock = "0_0";
    l.details.hiddenitem.item = "0_0";
    l.details.hiddenitem.monsterRequire = 0;
    return l;
}

std::string FloorString(const std::vector<std::string>& list) {
    std::string s;
    for (size_t j = 0; j < 3; ++j) s += (j ? "," : "") + (j < list.size() ? list[j] : std::string("0_0"));
    return s;
}

LevelData ProposeNormal(const LevelGenerator::Params& p, std::mt19937& rng) {
    LevelData l = Blank(p.number, p.target, p.reward);
    auto& d = l.details;
    d.base = p.baseHp + Rand(rng, 0, std::max(1, p.baseHp / 3));
    Planner plan{p, rng, d.base};

    const int towers = Rand(rng, p.towersMin, p.towersMax);
    const int lockTower = p.lock ? Rand(rng, 0, towers - 1) : -1;
    int removable = 0;
    std::vector<std::vector<std::string>> out;
    for (int t = 0; t < towers; ++t) {
        int floors = Rand(rng, p.floorsMin, p.floorsMax);
        if (t == lockTower) floors = std::max(floors, 2);
        removable += floors - 1;
        std::vector<std::vector<std::string>> occ(static_cast<size_t>(floors));
        std::vector<int> order(static_cast<size_t>(floors));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        int keyAt = -1, lockAt = -1;
        if (t == lockTower) {
            const int j = Rand(rng, 1, floors - 1);
            const int i = Rand(rng, 0, j - 1);
            lockAt = order[static_cast<size_t>(j)];
            keyAt = order[static_cast<size_t>(i)];
            d.lock = fmt::format("{}_{}", t + 1, lockAt + 1);
        }
        const bool lastTower = t == towers - 1;
        for (size_t k = 0; k < order.size(); ++k) {
            const int f = order[k];
            auto& list = occ[static_cast<size_t>(f)];
            const bool finalFloor = lastTower && k + 1 == order.size();
            int n = Rand(rng, 1, p.perFloorMax);
            if (f == keyAt) {
                list.push_back(Entry(LevelObjectType::Key, 0));
                n = std::min(n, 2);
            }
            const bool treasureHere = finalFloor && p.target == LevelTarget::FindTreasure;
            if (treasureHere) n = std::min(n, 2);
            for (int j = 0; j < n; ++j) {
                // The first occupant of the very first floor is always a monster to absorb.
                list.push_back(plan.Next(!(t == 0 && k == 0 && j == 0)));
            }
            if (p.target == LevelTarget::RescueGirl && list.size() < 3 && Chance(rng, 0.3))
                list.push_back(Entry(LevelObjectType::Hostage, 50 * Rand(rng, 1, 4)));
            if (treasureHere) list.push_back(Entry(LevelObjectType::Treasure, 100 * Rand(rng, 2, 6)));
        }
        if (p.target == LevelTarget::RescueGirl && t == towers - 1) {
            // At least one lady to rescue, on the tower the level ends on.
            auto& top = occ.back();
            if (top.size() < 3) top.push_back(Entry(LevelObjectType::Hostage, 200));
        }
        std::vector<std::string> strings;
        for (auto& list : occ) strings.push_back(FloorString(list));
        out.push_back(std::move(strings));
    }
    if (p.target == LevelTarget::DefeatGiantBoss) out.push_back({Entry(LevelObjectType::BigBoss, 1) + ",0_0,0_0"});
    if (p.hidden && removable > 0) {
        d.hiddenitem.monsterRequire = Rand(rng, 1, removable);
        d.hiddenitem.item = Chance(rng, 0.5) ? Entry(LevelObjectType::MultiWeapon, 2)
                                             : Entry(LevelObjectType::AddWeapon, Tidy(d.base * Rand(rng, 2, 6)));
    }
    if (p.offer) {
        d.baseitem = Entry(LevelObjectType::AddWeapon, Tidy(d.base * Rand(rng, 1, 3))) + "," +
                     Entry(LevelObjectType::MultiWeapon, 2);
    }
    d.tower = std::move(out);
    return l;
}

// A treasure or girl run. It carries no hidden item: a run is won once every chest or girl of
// the enemy towers is done, and an item left behind on the hero's tower must not matter.
LevelData ProposeRun(const LevelGenerator::Params& p, std::mt19937& rng) {
    LevelData l = Blank(p.number, p.target, p.reward);
    auto& d = l.details;
    d.base = 1;  // replaced by unlimited HP in a run
    const auto kind = p.target == LevelTarget::RewardTreasure ? LevelObjectType::Treasure
                                                              : LevelObjectType::Hostage;
    const int towers = Rand(rng, p.towersMin, p.towersMax);
    for (int t = 0; t < towers; ++t) {
        const int floors = Rand(rng, p.floorsMin, p.floorsMax);
        std::vector<std::string> strings;
        for (int f = 0; f < floors; ++f) {
            std::vector<std::string> list;
            const int n = Rand(rng, 1, 3);
            for (int j = 0; j < n; ++j) list.push_back(Entry(kind, 10 * Rand(rng, 2, 10)));
            strings.push_back(FloorString(list));
        }
        d.tower.push_back(std::move(strings));
    }
    return l;
}

// The record as a fresh object, so its towers are parsed again after an edit.
LevelData Reparsed(const LevelData& l) {
    LevelData out = Blank(l.level, l.target, l.reward);
    out.details.base = l.details.base;
    out.details.baseitem = l.details.baseitem;
    out.details.lock = l.details.lock;
    out.details.hiddenitem = l.details.hiddenitem;
    out.details.tower = l.details.tower;
    return out;
}

// Puts the giant boss under what the best route can reach, so a weaker order loses.
bool PlaceBoss(LevelData& l, std::mt19937& rng) {
    const LevelModel first = LevelModel::Build(l);
    LevelModel open = first;
    open.bossHp = 0;  // any final HP wins: the best route's HP is what the boss is set under
    const auto pre = LevelSolver(open, kSearchLimit).Solve();
    if (!pre.complete || !pre.winnable || pre.bestHp < 2) return false;
    const int64_t boss = std::clamp<int64_t>(
        Tidy(static_cast<int64_t>(static_cast<double>(pre.bestHp) * Real(rng, 0.62, 0.96))), 1,
        pre.bestHp - 1);
    l.details.tower.back() = {Entry(LevelObjectType::BigBoss, boss) + ",0_0,0_0"};
    l = Reparsed(l);
    return true;
}

struct Hand {
    int number;
    LevelTarget target;
    int32_t base;
    std::vector<std::vector<std::string>> towers;  // the boss entry last on boss levels
    const char* lock = "0_0";
    const char* hidden = "0_0";
    int32_t hiddenAt = 0;
};

// The first level with each idea: small, with one clear right order (see docs/levels.md).
const std::vector<Hand>& HandWritten() {
    using T = LevelTarget;
    static const std::vector<Hand> levels = {
        // Absorb the weaker monster first.
        {1, T::KillAllEnemies, 3, {{"1_2", "1_4"}}},
        // The multiplier first, then the monster it makes beatable.
        {2, T::KillAllEnemies, 3, {{"1_5", "52_2"}}},
        // The chest ends the level, but it sits behind a monster that needs more HP.
        {3, T::FindTreasure, 4, {{"1_3", "1_6,62_300"}}},
        // A weapon that adds, then a second tower.
        {4, T::KillAllEnemies, 4, {{"1_6", "51_5"}, {"1_12"}}},
        // A small giant boss: one tower, and only the right order ends above him.
        {5, T::DefeatGiantBoss, 5, {{"1_3", "52_2", "1_14"}, {"3_25"}}},
        // A trap: take it once the hero is strong enough to survive it and what follows.
        {6, T::KillAllEnemies, 8, {{"1_6", "4_5"}, {"1_8"}}},
        // A treasure run: unlimited HP, each floor's chests in one dash.
        {7, T::RewardTreasure, 1, {{"62_40,62_60", "62_80"}, {"62_100,62_100,62_100"}}},
        // A divider: halve the hero first, while there is the least to lose.
        {8, T::KillAllEnemies, 14, {{"1_5", "42_2"}, {"1_11"}}},
        // A hostage to rescue, behind a monster that needs more HP.
        {9, T::RescueGirl, 6, {{"1_4", "1_9,61_100"}}},
        // A medium giant boss: two towers.
        {10, T::DefeatGiantBoss, 6, {{"1_5", "52_2"}, {"1_25", "1_8"}, {"3_50"}}},
        // A locked floor and its key, which lies behind a monster of its own.
        {11, T::KillAllEnemies, 5, {{"1_3", "1_7", "1_6,7_0"}}, "1_2"},
        // A mini-boss: multiply first, then beat him.
        {12, T::KillAllEnemies, 6, {{"2_17", "52_3"}}},
        // The hidden item: a multiplier that appears on the hero's tower when the first floor
        // is taken; it must be fetched before the tower is done.
        {14, T::KillAllEnemies, 6, {{"1_5", "1_9"}, {"1_30"}}, "0_0", "52_2", 1},
        // A large giant boss: three towers.
        {15, T::DefeatGiantBoss, 5, {{"1_3", "52_2"}, {"1_9", "1_17"}, {"1_30"}, {"3_70"}}},
        // A girl run: unlimited HP, each floor's girls won over in one pass.
        {17, T::SeduceGirl, 1, {{"61_50,61_50", "61_80"}, {"61_100,61_100"}}},
    };
    return levels;
}

LevelTarget TargetFor(int n) {
    if (n % 5 == 0) return LevelTarget::DefeatGiantBoss;
    if (n % 10 == 7) return (n / 10) % 2 == 0 ? LevelTarget::RewardTreasure : LevelTarget::SeduceGirl;
    if (n % 10 == 3) return LevelTarget::FindTreasure;
    if (n % 10 == 9) return LevelTarget::RescueGirl;
    return LevelTarget::KillAllEnemies;
}

constexpr int32_t kChallengeRewards[LevelGenerator::kChallengeLevels] = {
    300, 400, 500, 600, 700, 800, 900, 1000, 1200, 1400, 1600, 1800, 2000, 2250, 2500};

}  // namespace

LevelData LevelGenerator::Teaching(int number) {
    for (const Hand& h : HandWritten()) {
        if (h.number != number) continue;
        LevelData l = Blank(number, h.target, 0);
        l.details.base = h.base;
        for (const auto& tower : h.towers) {
            std::vector<std::string> floors;
            for (const auto& f : tower) {
                std::vector<std::string> list;
                size_t start = 0;
                while (start <= f.size()) {
                    const size_t comma = f.find(',', start);
                    list.push_back(f.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
                floors.push_back(FloorString(list));
            }
            l.details.tower.push_back(std::move(floors));
        }
        l.details.lock = h.lock;
        l.details.hiddenitem.item = h.hidden;
        l.details.hiddenitem.monsterRequire = h.hiddenAt;
        return l;
    }
    return LevelData{};
}

double LevelGenerator::CurveShare(int n) {
    if (IsRun(TargetFor(n))) return 1.0;  // unlimited HP: nobody can lose a run
    const double base = 0.01 + 0.75 * std::exp(-n / 38.0);
    // The saw-teeth: the boss level is the peak of every five, the level after it a breather.
    static const double tooth[5] = {0.6, 1.6, 1.15, 1.0, 0.85};
    return std::clamp(base * tooth[n % 5], 0.01, 0.95);
}

LevelGenerator::Params LevelGenerator::ParamsFor(int n, bool challenge) {
    Params p;
    p.number = n;
    if (challenge) {
        // Every challenge is a boss level, harder than the main block of its rank.
        const int rank = 10 * (n + 1);
        p.target = LevelTarget::DefeatGiantBoss;
        p.towersMin = std::min(3 + n / 5, 5);
        p.towersMax = std::min(4 + n / 4, 5);
        p.floorsMin = 3;
        p.floorsMax = n < 5 ? 4 : 5;
        p.perFloorMax = 3;
        p.baseHp = 10 + 4 * n;
        p.adds = p.multipliers = p.traps = p.dividers = p.bigMonsters = true;
        p.lock = n % 2 == 1;
        p.hidden = n % 2 == 0;
        p.greedy = Greedy::Loses;
        p.randomShare = std::min(0.06, 0.4 * CurveShare(rank));
        p.reward = kChallengeRewards[std::clamp(n, 0, kChallengeLevels - 1)];
        return p;
    }
    p.target = TargetFor(n);
    const bool breather = n % 5 == 1;
    p.towersMin = n < 40 ? 2 : n < 100 ? 3 : 4;
    p.towersMax = n < 20 ? 2 : n < 40 ? 3 : n < 70 ? 4 : 5;
    p.floorsMin = n < 90 ? 2 : 3;
    p.floorsMax = n < 20 ? 3 : n < 100 ? 4 : 5;
    p.perFloorMax = n < 20 ? 2 : 3;
    if (breather) {
        p.towersMax = p.towersMin;
        p.floorsMax = std::max(p.floorsMin, p.floorsMax - 1);
    }
    p.baseHp = 5 + n / 4;
    // Only what the hand-written levels have taught already.
    p.multipliers = n >= 2;
    p.adds = n >= 4;
    p.traps = n >= 6;
    p.dividers = n >= 8;
    p.lock = n >= 11 && n % 4 == 2;
    p.bigMonsters = n >= 12;
    p.hidden = n >= 14 && n % 3 == 1;
    p.offer = n >= 21 && n % 6 == 3;
    p.greedy = n >= 10 && !breather ? Greedy::Loses : Greedy::Any;
    p.randomShare = CurveShare(n);
    if (IsRun(p.target)) {
        p.towersMin = 2;
        p.towersMax = 2 + n / 60;
        p.floorsMin = 2;
        p.floorsMax = 4;
        p.greedy = Greedy::Any;
        // Only chests or girls, and unlimited HP that a weapon would wrap.
        p.lock = p.hidden = p.offer = false;
    }
    return p;
}

LevelData LevelGenerator::Propose(const Params& p, std::mt19937& rng) {
    return IsRun(p.target) ? ProposeRun(p, rng) : ProposeNormal(p, rng);
}

LevelData LevelGenerator::Make(const Params& p, uint32_t seed, int* tries) {
    const bool challenge = p.reward > 0;
    if (!challenge) {
        LevelData t = Teaching(p.number);
        if (!t.details.tower.empty()) return t;
    }
    std::mt19937 rng(seed * 7919u + static_cast<uint32_t>(p.number) * 104729u + (challenge ? 31u : 17u));
    const bool run = IsRun(p.target);
    const uint32_t playSeed = PlaySeed(static_cast<size_t>(challenge ? p.number : p.number - 1), challenge);
    LevelData best;
    double bestScore = std::numeric_limits<double>::infinity();
    // Low shares are rare among proposals: look longer for them.
    const int limit = p.tries > 0 ? p.tries : p.randomShare < 0.05 ? 2 * kTries : kTries;
    // A breather that only a far easier proposal could make easier than its boss level looks
    // on for one nearer the curve.
    double bestMiss = std::numeric_limits<double>::infinity();
    for (int i = 1; i <= limit || (p.easierThan >= 0 && bestMiss > 0.05 && i <= 4 * limit); ++i) {
        LevelData l = Propose(p, rng);
        if (tries) *tries = i;
        if (!LevelChecker::StructuralFaults(l, challenge).empty()) continue;
        if (p.target == LevelTarget::DefeatGiantBoss && !PlaceBoss(l, rng)) continue;
        const LevelMetrics m = LevelMetrics::Measure(l, kPlays, playSeed, kSearchLimit);
        if (!m.complete || !m.winnable || m.states > kStateBudget || m.canStick) continue;
        if (!run && !m.canLose) continue;
        if (!run && m.bestHp > 50'000'000) continue;
        const bool greedyOk = p.greedy == Greedy::Any || (p.greedy == Greedy::Loses) != m.greedyWins;
        const double miss = std::abs(m.RandomWinShare() - p.randomShare);
        const bool easier = m.RandomWinShare() > p.easierThan;
        const double score = miss + (greedyOk ? 0.0 : 10.0) + (challenge && m.RandomWinShare() >= 0.1 ? 5.0 : 0.0) +
                             (easier ? 0.0 : 5.0);
        if (score < bestScore) {
            bestScore = score;
            bestMiss = miss;
            best = l;
        }
        if (score < 0.01) break;
    }
    return best;  // empty when no proposal passed
}

std::string LevelGenerator::Document(bool challenge, uint32_t seed) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::array();
    const int count = challenge ? kChallengeLevels : kMainLevels;
    std::vector<LevelData> records;
    std::vector<double> shares;
    auto make = [&](int i, double gentler) {
        const int number = challenge ? i : i + 1;
        Params p = ParamsFor(number, challenge);
        // The level after a boss level is a breather: easier than the boss level itself.
        if (!challenge && number > 5 && number % 5 == 1) {
            p.easierThan = shares[static_cast<size_t>(i - 1)];
            if (gentler > 0) p.randomShare = std::max(p.easierThan + 0.004, p.randomShare * gentler);
        }
        LevelData l = Make(p, seed);
        const double share = LevelMetrics::Measure(l, kPlays, PlaySeed(static_cast<size_t>(i), challenge)).RandomWinShare();
        return std::pair<LevelData, double>(std::move(l), share);
    };
    auto blockSum = [&](int b) {
        double sum = 0;
        for (int i = b * 10; i < std::min(count, b * 10 + 10); ++i) sum += shares[static_cast<size_t>(i)];
        return sum;
    };
    for (int i = 0; i < count; ++i) {
        auto [l, share] = make(i, 0);
        records.push_back(std::move(l));
        shares.push_back(share);
        // A block of ten whose random players win as often as the block before it: its
        // breathers are made gentler (still easier than their boss levels) until it falls.
        const bool blockEnd = (i + 1) % 10 == 0 || i + 1 == count;
        const int b = i / 10;
        if (challenge || !blockEnd || b == 0 || blockSum(b) < blockSum(b - 1)) continue;
        for (int j = b * 10; j <= i; ++j) {
            if ((j + 1) % 5 != 1 || !Teaching(j + 1).details.tower.empty()) continue;
            auto [gentle, gentleShare] = make(j, 0.5);
            records[static_cast<size_t>(j)] = std::move(gentle);
            shares[static_cast<size_t>(j)] = gentleShare;
        }
    }
    for (const LevelData& l : records) doc.push_back(LevelDocument::ToJson(l, challenge));
    // One record per line: readable diffs when a level is tuned by hand.
    std::string out = "[\n";
    for (size_t i = 0; i < doc.size(); ++i) out += "  " + doc[i].dump() + (i + 1 < doc.size() ? ",\n" : "\n");
    return out + "]";
}

}  // namespace levels
