#pragma once
#include <memory>

#include "app/runner/HeadlessRunner.h"
#include "app/runner/RunnerOptions.h"

namespace runner {

// Plays the real game through the engine's input, as a player would: it picks the hero up,
// drags him along the solver's route and lets go over each floor, taps through the boss duel at
// about eight taps a second, answers the starting-weapon offer, collects on the win screen,
// retries a lost level once and then skips it, and presses play on the main menu. With a
// challenge index it plays that challenge from the menu and quits once it is over.
//
// It learns what the game did from the trace (levels built and ended, drops) and keeps, for the
// level being played, the solver's prediction that the runner compares with the game's result.
// Create it before any other trace sink that asks for predictions: it must see "level_end" first.
class AutoplayBot : public Autoplay {
public:
    explicit AutoplayBot(const RunnerOptions& options);
    ~AutoplayBot() override;
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    void BeforeFrame(engine::Engine& engine) override;
    bool Predicted(int* expectedHp, bool* expectedWin) const override;
    // The random player found a level that does not end (reported on stderr).
    bool Failed() const override;

    // Seconds of real time a player takes to react to what the screen shows.
    static constexpr double kReaction = 0.3;
    // Seconds between two taps of the boss duel (eight a second).
    static constexpr double kTapInterval = 0.125;
    // Seconds the level is left to settle after dragging re-opens (coins and hearts in flight).
    static constexpr double kSettle = 1.0;
    // A level that waits for a drop the bot cannot make for this long is given up.
    static constexpr double kStuckSeconds = 20;

    struct State;

private:
    std::unique_ptr<State> s_;
};

// The factory the headless runner uses for --autoplay.
std::unique_ptr<Autoplay> MakeAutoplay(const RunnerOptions& options);
// Registers MakeAutoplay with the headless runner.
void InstallAutoplay();

}  // namespace runner
