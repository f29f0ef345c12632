#pragma once
#include <memory>
#include <string>

#include "app/runner/RunnerOptions.h"

namespace engine {
class Engine;
class Renderer;
class AudioOutput;
class AdNetwork;
class HttpTransport;
}  // namespace engine

namespace runner {

struct GameSetupOptions {
    engine::Renderer* renderer = nullptr;            // null: nothing is drawn (headless)
    std::shared_ptr<engine::AudioOutput> audio;      // null: keep the engine's, else a recording one
    AdsMode ads = AdsMode::Watch;
    bool window = false;                             // the player closes full-screen ads himself
    std::string documentsDir;                        // served as fetched remote configuration
    // How the configuration URL of the settings is reached (the host's platform); null: it is
    // not, and the game runs on its defaults. Not used when documentsDir is given.
    std::shared_ptr<engine::HttpTransport> http = nullptr;
    bool sounds = false;                             // make the game's sounds (where they are heard)
};

// Puts together everything the game runs on, the same in the window, the headless runner and
// the tests: the engine's systems, the services (remote configuration, analytics, ads,
// notifications, audio), the game's art and templates, and the two scenes.
void InstallGame(engine::Engine& engine, const GameSetupOptions& options);
// The simulated ad network's behaviour for a runner mode.
void ApplyAdsMode(engine::AdNetwork& network, AdsMode mode, bool window);
// $XDG_DATA_HOME/quillmarch, else ~/.local/share/quillmarch.
std::string DefaultDataDir();

}  // namespace runner
