#pragma once
#include <memory>
#include <optional>

#include "app/runner/RunnerOptions.h"

namespace engine {
class Engine;
}

namespace runner {
class Autoplay;
}

// The headless runner's autoplay bot, driven from the window's frames so that a player or a
// developer can watch it play (and a test can hear a whole run). With --levels N the window
// closes once N levels have ended and the game has moved past the last of them: its win paid
// and the next level built, or the menu shown; at the latest two minutes after the end.
class WindowAutoplay {
public:
    explicit WindowAutoplay(const runner::RunnerOptions& options);
    ~WindowAutoplay();
    WindowAutoplay(const WindowAutoplay&) = delete;
    WindowAutoplay& operator=(const WindowAutoplay&) = delete;

    void BeforeStep(engine::Engine& engine);
    // The bot saw the game fail (a level that never ends).
    bool Failed() const;

    // Real seconds the window waits after the last level's end for the game to move on.
    static constexpr double kMoveOnLimit = 120;

private:
    std::unique_ptr<runner::Autoplay> bot_;
    std::optional<int> levels_;
    int traceSink_ = 0;
    int ended_ = 0;
    bool builtAfterLast_ = false;  // a level was built after the last counted one ended
    double lastEndedAt_ = -1;
};
