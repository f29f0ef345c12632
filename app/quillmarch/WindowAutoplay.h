#pragma once
#include <memory>
#include <optional>

#include "app/runner/RunnerOptions.h"
#include "engine/core/Math.h"

namespace engine {
class Engine;
class GameObject;
class Input;
}

namespace runner {
class Autoplay;
}

// The headless runner's autoplay bot, driven from the window's frames so that a player or a
// developer can watch it play (and a test can hear a whole run). With --levels N the window
// closes once N levels have ended and the game has moved past the last of them: its win paid
// and the next level built, or the menu shown; at the latest two minutes after the end.
// A returning player's window opens on the main menu; when the lucky wheel's free spin is ready
// there, the window first spins it as a player would (the wheel's button, FREE SPIN, and the
// close button once the prize has been paid) and the bot plays after that.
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
    // Real seconds a step of the wheel's visit may wait for the screen before it is given up.
    static constexpr double kWheelStepLimit = 20;

private:
    enum class Wheel { Menu, Open, Spinning, Close, Done };
    // The visit to the wheel, one press a frame; true while it holds the bot back.
    bool VisitWheel(engine::Engine& engine);
    // Presses and releases (on the next frame) the interface element, if a press there reaches it.
    bool Press(engine::Input& input, const engine::GameObject* element);
    Wheel wheel_ = Wheel::Menu;
    double wheelStepSince_ = -1;
    std::optional<engine::Vec2> release_;
    std::unique_ptr<runner::Autoplay> bot_;
    std::optional<int> levels_;
    int traceSink_ = 0;
    int ended_ = 0;
    bool builtAfterLast_ = false;  // a level was built after the last counted one ended
    double lastEndedAt_ = -1;
};
