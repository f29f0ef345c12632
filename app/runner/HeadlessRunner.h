#pragma once
#include <functional>
#include <memory>

#include "app/runner/RunnerOptions.h"

namespace engine {
class Engine;
class HttpTransport;
}

namespace runner {

// Runs the real game without a window as fast as the machine allows: the splash, the
// configuration, the gameplay scene, on simulated clocks. Prints one JSON object per finished
// level on stdout and a final {"summary":{...}}. Returns the exit status: 0 unless the game
// itself failed (an exception, or, under --autoplay, no level finishing for ten simulated minutes).
// http reaches the configuration URL of the settings; null: the game runs on its defaults.
int RunHeadless(const RunnerOptions& options, std::shared_ptr<engine::HttpTransport> http);

// A bot that plays the game: asked once before every frame.
class Autoplay {
public:
    virtual ~Autoplay() = default;
    virtual void BeforeFrame(engine::Engine& engine) = 0;
    // A finished level: the bot's prediction for it, if it made one (hp; nullopt: unwinnable).
    virtual bool Predicted(int* expectedHp, bool* expectedWin) const = 0;
    // The bot saw the game fail (a level that never ends): the run's status is then 1.
    virtual bool Failed() const { return false; }
};

// Set by the autoplay module when it is linked in; null otherwise.
using AutoplayFactory = std::function<std::unique_ptr<Autoplay>(const RunnerOptions&)>;
void SetAutoplayFactory(AutoplayFactory factory);

}  // namespace runner
