/*
 * Explores a level as a tree of drops: Moves lists the legal drops for a state, and Step applies
 * one to a copy and tells whether the level is won, lost or goes on. Within Step the hero first
 * leaves his old floor, then Handle, Report and NextTower resolve occupants and pass from tower to
 * tower. Search memoises results by state, and Solve walks the stored choices again to rebuild
 * routes, so Replay needs the memo_ of that same search. The greedy, random and counting plays
 * share Moves and Step but keep no memo.
 */
#include "tools/levels/LevelSolver.h"

#include <cstring>
#include <limits>

#include "game/battle/CombatRules.h"

namespace levels {

// Packs the whole state into bytes: 10 for the fixed fields, then one per floor, so three floors
// give 13. A new State field that affects play must be added here too, or Search would reuse the
// result of a different state.
std::string LevelSolver::State::Key() const {
    std::string k(10 + floors.size(), '\0');
    std::memcpy(k.data(), &hp, 4);
    k[4] = static_cast<char>(c);
    k[5] = static_cast<char>(heroFloor);
    k[6] = static_cast<char>(locked);
    k[7] = static_cast<char>(removes);
    k[8] = static_cast<char>(item);
    k[9] = static_cast<char>(itemTower);
    if (!floors.empty()) std::memcpy(k.data() + 10, floors.data(), floors.size());
    return k;
}

LevelSolver::LevelSolver(const LevelModel& model, size_t stateLimit)
    : m_(model), limit_(stateLimit) {}

LevelSolver::State LevelSolver::Start() const {
    State s;
    s.hp = m_.baseHp;
    // The flag covers the whole level, not just the first tower: once a key clears it, a lock in a
    // later tower is open as well.
    s.locked = m_.lockTower > 0 ? 1 : 0;
    if (!m_.towers.empty()) s.floors.assign(m_.towers[0].size(), 0);
    return s;
}

int LevelSolver::Remaining(const State& s) const {
    int n = 0;
    for (uint8_t f : s.floors) n += (f != kRemoved);
    return n;
}

bool LevelSolver::Finished(const State& s, int floor) const {
    const auto& occ = m_.towers[s.c][static_cast<size_t>(floor)];
    // kRemoved is 0xFF and would pass the size comparison below, so removed floors have to be
    // ruled out first.
    return s.floors[static_cast<size_t>(floor)] != kRemoved &&
           s.floors[static_cast<size_t>(floor)] >= occ.size();
}

std::vector<LevelSolver::Move> LevelSolver::Moves(const State& s) const {
    std::vector<Move> out;
    if (s.c >= m_.towers.size()) return out;
    const auto& tower = m_.towers[s.c];
    int pos = 0;
    for (size_t i = 0; i < s.floors.size(); ++i) {
        if (s.floors[i] == kRemoved) continue;
        // Finished and locked floors still stand and so still count. With floors {removed,
        // finished, untouched} the untouched one has index 2 but is reported as floor 2 from the
        // bottom, not 3.
        ++pos;
        if (s.floors[i] >= tower[i].size()) continue;
        // The model numbers the lock's tower and floor from 1, while c and i start at 0: lockTower
        // 2 with lockFloor 1 blocks i = 0 while c is 1.
        if (s.locked && m_.lockTower == s.c + 1 && m_.lockFloor == static_cast<int>(i) + 1)
            continue;
        out.push_back({Kind::Enemy, static_cast<int>(i), {s.c + 1, pos}});
    }
    if (s.item == 1 && (!m_.heroStaysInView || s.itemTower == s.c)) {
        out.push_back({Kind::Item, -1, {s.itemTower, 1}});
    } else if (s.item == 0 && m_.hiddenItem && s.heroFloor >= 0 && Finished(s, s.heroFloor) &&
               Remaining(s) > 1 && s.removes + 1 == m_.monsterRequire) {
        // Leaving this floor places the hidden item on the hero's tower; dropping there
        // takes it in the same move.
        out.push_back({Kind::Collect, -1, {s.c, 1}});
    }
    return out;
}

void LevelSolver::Leave(State& s) const {
    if (s.heroFloor < 0) return;
    const int p = s.heroFloor;
    s.heroFloor = -1;
    // An unfinished floor stays, so the hero can come back to it. The last standing floor stays
    // too, which keeps Remaining at 1 or more for a tower under attack.
    if (!Finished(s, p) || Remaining(s) <= 1) return;
    s.floors[static_cast<size_t>(p)] = kRemoved;
    if (s.item == 0 && m_.hiddenItem) {
        ++s.removes;
        if (s.removes == m_.monsterRequire) {
            s.item = 1;
            s.itemTower = s.c;
        }
    }
}

LevelSolver::Outcome LevelSolver::FinalCheck(const State& s) const {
    switch (m_.target) {
        case LevelTarget::KillAllEnemies:
        case LevelTarget::FindTreasure:
        case LevelTarget::RescueGirl:
            return Outcome::Win;
        case LevelTarget::DefeatGiantBoss:
            if (!m_.bossHp) return Outcome::Loss;
            return CombatRules::BossBeatsHero(s.hp, *m_.bossHp) ? Outcome::Loss : Outcome::Win;
        case LevelTarget::RewardTreasure:
        case LevelTarget::SeduceGirl:
            // The hidden item is a bonus: one left behind never holds the win back.
            return Outcome::Win;
        default:
            return Outcome::Loss;  // no goal is ever reached
    }
}

// Moves the attack on by one tower. HP, the lock flag, removes and the item state carry over; only
// the floor progress starts again. Past the last tower the result is a win or a loss, never
// Continue.
LevelSolver::Outcome LevelSolver::NextTower(State& s) const {
    ++s.c;
    s.heroFloor = -1;  // the hero stands on the conquered tower's last floor, which stays
    if (s.c >= m_.towers.size()) {
        s.floors.clear();
        return FinalCheck(s);
    }
    s.floors.assign(m_.towers[s.c].size(), 0);
    return Outcome::Continue;
}

LevelSolver::Outcome LevelSolver::Report(State& s, int floor, LevelObjectType last) const {
    const size_t n = m_.towers[s.c][static_cast<size_t>(floor)].size();
    const size_t reported = s.floors[static_cast<size_t>(floor)];
    const bool lone = Remaining(s) == 1;
    // The last occupant of the only floor left needs no drop of its own. With three occupants
    // there, the first drop resolves one and the second resolves two: Handle calls Report, which
    // calls Handle once more, and that call ends in NextTower.
    if (reported + 1 == n && lone) return Handle(s, floor);
    if (reported < n) return Outcome::Continue;
    // Reached only when the floor is complete, so a chest wins here only as its floor's last
    // occupant, but then at once, even with other floors or towers left.
    if (last == LevelObjectType::Treasure && m_.target == LevelTarget::FindTreasure)
        return Outcome::Win;
    if (lone) return NextTower(s);
    return Outcome::Continue;
}

LevelSolver::Outcome LevelSolver::Handle(State& s, int floor) const {
    const auto& occ = m_.towers[s.c][static_cast<size_t>(floor)];
    // This reference points into s.floors, which NextTower reassigns, so it must not be used once
    // Report or NextTower has been called.
    uint8_t& done = s.floors[static_cast<size_t>(floor)];
    if (done >= occ.size()) return Outcome::Continue;
    if (m_.RunMode()) {
        // One dash or one seduction pass takes the whole floor; every chest or girl reports.
        done = static_cast<uint8_t>(occ.size());
        if (Remaining(s) == 1) return NextTower(s);
        return Outcome::Continue;
    }
    const ObjectData& o = occ[done];
    const auto r = CombatRules::Resolve(s.hp, o.type, o.qty);
    if (r.heroDies) return Outcome::Loss;
    s.hp = r.hp;
    if (r.effect == CombatRules::Effect::UseKey) s.locked = 0;
    ++done;
    return Report(s, floor, o.type);
}

LevelSolver::Outcome LevelSolver::TakeItem(State& s) const {
    const ObjectData& o = *m_.hiddenItem;
    s.item = 2;
    if (!m_.RunMode()) {
        const auto r = CombatRules::Resolve(s.hp, o.type, o.qty);
        if (r.heroDies) return Outcome::Loss;
        s.hp = r.hp;
        if (r.effect == CombatRules::Effect::UseKey) s.locked = 0;
    }
    if (o.type == LevelObjectType::Treasure && m_.target == LevelTarget::FindTreasure)
        return Outcome::Win;
    return Outcome::Continue;
}

LevelSolver::StepResult LevelSolver::Step(const State& s, const Move& mv) const {
    StepResult r;
    r.next = s;
    State& n = r.next;
    switch (mv.kind) {
        case Kind::Enemy:
            // Leaving comes before resolving: it removes the finished floor behind the hero, so
            // Report can see that the new floor is the only one left and move on to the next
            // tower.
            if (n.heroFloor != mv.floor) Leave(n);
            n.heroFloor = static_cast<int8_t>(mv.floor);
            r.outcome = Handle(n, mv.floor);
            break;
        case Kind::Item:
        case Kind::Collect:
            Leave(n);
            // For Collect, it is the Leave above that raises item from 0 to 1, under the same
            // conditions Moves tested, so both kinds can be taken here.
            r.outcome = n.item == 1 ? TakeItem(n) : Outcome::Continue;
            break;
    }
    return r;
}

// Depth-first search that stores a node after its children are known. Recursion ends because a
// move resolves occupants or takes the item, and neither is undone, so a state can't lead back to
// itself.
const LevelSolver::Node& LevelSolver::Search(const State& s) {
    std::string key = s.Key();
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    Node node;
    // Past the limit a new state gets a blank node: no win, loss or stuck end. Parents build on
    // it, so the result may miss outcomes, which hitLimit_ reports.
    if (memo_.size() >= limit_) {
        hitLimit_ = true;
        return memo_.emplace(std::move(key), node).first->second;
    }
    const auto moves = Moves(s);
    node.canStick = moves.empty();  // nothing left to drop on, and the level goes on
    for (size_t i = 0; i < moves.size(); ++i) {
        StepResult r = Step(s, moves[i]);
        bool win = false;
        int32_t hp = 0;
        if (r.outcome == Outcome::Win) {
            win = true;
            hp = r.next.hp;
        } else if (r.outcome == Outcome::Loss) {
            node.canLose = true;
        } else {
            const Node& child = Search(r.next);
            node.canLose = node.canLose || child.canLose;
            // Keeps the first move that leads towards a stuck end. A state without moves keeps
            // stickMove at -1, which is where Replay stops.
            if (child.canStick && !node.canStick) {
                node.canStick = true;
                node.stickMove = static_cast<int8_t>(i);
            }
            win = child.win;
            hp = child.best;
        }
        // The first win is taken whatever its HP, since best starts at 0 and would hide a win at 0
        // or less. On equal HP the earlier move stays.
        if (win && (!node.win || hp > node.best)) {
            node.win = true;
            node.best = hp;
            node.move = static_cast<int8_t>(i);
        }
    }
    return memo_.emplace(std::move(key), node).first->second;
}

SolveResult LevelSolver::Solve() {
    SolveResult res;
    memo_.clear();
    hitLimit_ = false;
    if (m_.towers.empty()) {
        res.canLose = true;
        return res;
    }
    if (m_.TooLargeToSolve()) {
        res.complete = false;
        return res;
    }
    State s = Start();
    const Node root = Search(s);
    res.states = memo_.size();
    res.complete = !hitLimit_;
    res.winnable = root.win;
    res.canLose = root.canLose;
    res.canStick = root.canStick;
    // One order of drops to where it sticks, for whoever must mend the level.
    if (root.canStick) res.stuckRoute = Replay(s, &Node::stickMove);
    if (!root.win) return res;
    res.bestHp = root.best;
    res.route = Replay(s, &Node::move);
    return res;
}

std::vector<Drop> LevelSolver::Replay(State s, int8_t Node::*choice) const {
    std::vector<Drop> route;
    while (true) {
        auto it = memo_.find(s.Key());
        if (it == memo_.end() || it->second.*choice < 0) break;
        const auto moves = Moves(s);
        // The stored choice is an index into Moves, so Moves must list the same state's drops in
        // the same order on each call.
        const Move& mv = moves[static_cast<size_t>(it->second.*choice)];
        route.push_back(mv.drop);
        StepResult r = Step(s, mv);
        if (r.outcome != Outcome::Continue) break;
        s = std::move(r.next);
    }
    return route;
}

SolveResult LevelSolver::SolveRecord(const LevelData& level) {
    const LevelModel model = LevelModel::Build(level);
    LevelSolver solver(model);
    return solver.Solve();
}

GreedyResult LevelSolver::PlayGreedy() const {
    GreedyResult g;
    if (m_.towers.empty() || m_.TooLargeToSolve()) return g;
    State s = Start();
    while (true) {
        const auto moves = Moves(s);
        if (moves.empty()) return g;  // stuck
        int bestIdx = -1;
        int64_t bestHp = std::numeric_limits<int64_t>::min();
        StepResult best;
        for (size_t i = 0; i < moves.size(); ++i) {
            StepResult r = Step(s, moves[i]);
            // A loss scores below any 32-bit HP, so it is picked only when all drops lose. A
            // winning drop gets no preference: one that wins with 5 HP yields to one that plays on
            // with 8.
            const int64_t hp = r.outcome == Outcome::Loss ? std::numeric_limits<int64_t>::min()
                                                          : static_cast<int64_t>(r.next.hp);
            if (bestIdx < 0 || hp > bestHp) {
                bestIdx = static_cast<int>(i);
                bestHp = hp;
                best = std::move(r);
            }
        }
        g.route.push_back(moves[static_cast<size_t>(bestIdx)].drop);
        if (best.outcome == Outcome::Win) {
            g.wins = true;
            g.finalHp = best.next.hp;
            return g;
        }
        if (best.outcome == Outcome::Loss) return g;
        s = std::move(best.next);
    }
}

}  // namespace levels

namespace levels {

PlayResult LevelSolver::PlayRandom(std::mt19937& rng) const {
    PlayResult p;
    if (m_.towers.empty() || m_.TooLargeToSolve()) return p;
    State s = Start();
    while (true) {
        const auto moves = Moves(s);
        if (moves.empty()) return p;  // stuck
        // The empty check above must come first, because size() - 1 would wrap around for an empty
        // list.
        const size_t i = std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng);
        StepResult r = Step(s, moves[i]);
        p.route.push_back(moves[i].drop);
        if (r.outcome == Outcome::Win) {
            p.end = PlayEnd::Win;
            p.finalHp = r.next.hp;
            return p;
        }
        if (r.outcome == Outcome::Loss) {
            p.end = PlayEnd::Loss;
            return p;
        }
        s = std::move(r.next);
    }
}

// Counts paths rather than states, so two orders that meet in the same state both count and no
// memo can be shared. The test before each step keeps count from passing cap, so a result equal to
// cap means at least that many.
void LevelSolver::CountWins(const State& s, size_t cap, size_t& count) const {
    for (const Move& mv : Moves(s)) {
        if (count >= cap) return;
        StepResult r = Step(s, mv);
        if (r.outcome == Outcome::Win) ++count;
        else if (r.outcome == Outcome::Continue) CountWins(r.next, cap, count);
    }
}

size_t LevelSolver::CountWinningOrders(size_t cap) const {
    size_t count = 0;
    if (m_.towers.empty() || m_.TooLargeToSolve()) return count;
    CountWins(Start(), cap, count);
    return count;
}

}  // namespace levels
