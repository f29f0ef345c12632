#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/levels/LevelModel.h"

namespace levels {

// One drop of the hero: tower 0 is the hero's starting tower, the first enemy tower is 1;
// floor 1 is the bottom floor of the tower's floors as they stand at the moment of the drop.
struct Drop {
    int tower = 0;
    int floor = 0;
    bool operator==(const Drop&) const = default;
};

struct SolveResult {
    bool winnable = false;
    int32_t bestHp = 0;        // the best HP a winning route ends with
    std::vector<Drop> route;   // one route that ends with bestHp
    bool canLose = false;      // some order of drops loses the level (the hero dies)
    bool canStick = false;     // some order of drops leaves the level unfinished: no drop is left
                               // and it is neither won nor lost
    std::vector<Drop> stuckRoute;  // one such order, when there is one
    size_t states = 0;         // distinct states searched
    bool complete = true;      // false when the search hit its state limit
};

struct GreedyResult {
    bool wins = false;
    int32_t finalHp = 0;
    std::vector<Drop> route;
};

// How one play of a level ended: won, lost (the hero died or the boss was too strong), or
// stuck (no drop left to make while the level goes on).
enum class PlayEnd { Win, Loss, Stuck };

struct PlayResult {
    PlayEnd end = PlayEnd::Stuck;
    int32_t finalHp = 0;
    std::vector<Drop> route;
};

// Plays a level by the battle's rules, as the hero is dragged from floor to floor: one
// occupant per drop (the first written first), the last occupant of a tower's only floor
// resolved without a drop, finished floors removed when the hero leaves them, the hero's tower
// growing by one floor per floor taken (or receiving the hidden item at monsterRequire), the
// lock and its key, treasure and girl runs, the giant boss's strict HP test, 32-bit
// wrap-around. Drops go to the tower under attack and to the hidden item; later towers are
// not visited out of turn.
//
// The search is exact: states include the HP itself, so a route that looks weaker early
// (wrap-around, negative multipliers, dividers) is still found when it ends better.
class LevelSolver {
public:
    // `model` must outlive the solver.
    explicit LevelSolver(const LevelModel& model, size_t stateLimit = 1'000'000);
    SolveResult Solve();
    // Builds the record's model and solves it (for callers that hold only the record).
    static SolveResult SolveRecord(const LevelData& level);
    // Always takes the drop that leaves the most HP right now (the first such drop on a tie).
    GreedyResult PlayGreedy() const;
    // A player who makes any legal drop with equal odds, drawn from `rng`; every play ends
    // (each drop resolves an occupant or moves to the hidden item, which is taken once).
    PlayResult PlayRandom(std::mt19937& rng) const;
    // The number of distinct orders of drops that win, counted up to `cap` (small levels).
    size_t CountWinningOrders(size_t cap) const;

private:
    struct State {
        int32_t hp = 0;
        uint8_t c = 0;          // the hero's tower; the tower under attack is c + 1
        int8_t heroFloor = -1;  // floor of tower c + 1 (as built) the hero stands on, or -1
        uint8_t locked = 0;
        uint8_t removes = 0;    // floors taken so far, counted until the hidden item appears
        uint8_t item = 0;       // 0 not placed, 1 waiting on the hero's side, 2 taken
        uint8_t itemTower = 0;
        std::vector<uint8_t> floors;  // tower c + 1: occupants resolved per floor, kRemoved
        std::string Key() const;
    };
    enum class Kind { Enemy, Item, Collect };
    struct Move {
        Kind kind;
        int floor;  // Enemy: floor of tower c + 1 as built
        Drop drop;
    };
    enum class Outcome { Continue, Win, Loss };
    struct StepResult {
        Outcome outcome = Outcome::Continue;
        State next;
    };
    struct Node {
        bool win = false;
        bool canLose = false;
        bool canStick = false;
        int8_t stickMove = -1;  // a move towards a stuck end (-1: this state itself is stuck)
        int32_t best = 0;
        int8_t move = -1;
    };
    static constexpr uint8_t kRemoved = 0xFF;

    State Start() const;
    std::vector<Move> Moves(const State& s) const;
    StepResult Step(const State& s, const Move& m) const;
    void Leave(State& s) const;
    Outcome Handle(State& s, int floor) const;
    Outcome Report(State& s, int floor, LevelObjectType last) const;
    Outcome NextTower(State& s) const;
    Outcome FinalCheck(const State& s) const;
    Outcome TakeItem(State& s) const;
    int Remaining(const State& s) const;
    bool Finished(const State& s, int floor) const;
    const Node& Search(const State& s);
    // The drops from s that follow each searched state's `choice` (its best move, or its move
    // towards a stuck end) until the level ends or the choice runs out.
    std::vector<Drop> Replay(State s, int8_t Node::*choice) const;
    void CountWins(const State& s, size_t cap, size_t& count) const;

    const LevelModel& m_;
    size_t limit_;
    bool hitLimit_ = false;
    std::unordered_map<std::string, Node> memo_;
};

}  // namespace levels
