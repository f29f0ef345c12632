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

// The game's harness (game/scenes/GameHarness.h) with a runner's choices: the simulated ad
// network behaving as the ads mode says, and recorded audio when the engine has no output.
void InstallGame(engine::Engine& engine, const GameSetupOptions& options);
// The simulated ad network's behaviour for a runner mode.
void ApplyAdsMode(engine::AdNetwork& network, AdsMode mode, bool window);
// $XDG_DATA_HOME/quillmarch (an absolute XDG_DATA_HOME only, as XDG asks), else
// ~/.local/share/quillmarch.
std::string DefaultDataDir();
// Why a --documents folder cannot be served (it does not exist, it is not a folder); empty
// when it can, or when none was given.
std::string DocumentsFolderError(const std::string& dir);

}  // namespace runner
