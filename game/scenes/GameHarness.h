#pragma once
#include <memory>
#include <string>

#include "engine/EngineSetup.h"

namespace engine {
class AdNetwork;
class AudioOutput;
class Engine;
class HttpTransport;
class Renderer;
}  // namespace engine

// What differs between the hosts of the game (the window, the headless runner, the screenshot
// driver, a test); everything else is installed the same for all of them.
struct GameHarnessOptions {
    engine::Renderer* renderer = nullptr;          // null: nothing is drawn
    std::shared_ptr<engine::AudioOutput> audio;    // null: the engine's own stays (a host sets one)
    std::shared_ptr<engine::AdNetwork> ads;        // null: no ad network, no ad ever loads
    // How the remote configuration is reached (the host's platform); null: it is not, and the
    // game runs on its default documents.
    std::shared_ptr<engine::HttpTransport> http;
    std::string configUrl;                         // empty: the URL of the settings
    bool sounds = false;                           // make the game's sounds (where they are heard)
};

// The systems the harness installed, for a host that feeds input or reads what was drawn.
struct GameHarness {
    engine::DefaultSystems systems;
    engine::AdNetwork* ads = nullptr;  // null when none was given
};

// Installs the whole game on an engine: the engine's systems and figures, the ad network
// (stepped in the input phase), the transport and the remote configuration (from the current
// settings), analytics, notifications, the trace's record of saves, the game's art, sounds and
// effect templates, the test-ad screen and the two scenes "Splash" and "Gameplay". Nothing is
// loaded: the host loads "Splash" as the application does, or "Gameplay" to skip the start-up.
GameHarness InstallGame(engine::Engine& engine, const GameHarnessOptions& options);
