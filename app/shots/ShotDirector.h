#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/data/LevelTarget.h"

namespace runner {
class AutoplayBot;
}
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace shots {

class ShotCapture;

// Puts the running game into one state through its own operations (the menu's buttons pressed
// through the input, the hero dragged as a finger would, the autoplay bot for a level played to
// its end) and has that frame written as a picture; then asks the game to quit.
// Lives on an object that survives scene loads, from before the splash.
class ShotDirector : public engine::ComponentOf<ShotDirector> {
public:
    std::string shot;   // which state (see Names())
    std::string path;   // where the picture goes
    ShotCapture* capture = nullptr;
    bool done = false;  // the picture was asked for and the frame has been served
    std::string error;  // why the state could not be reached

    ShotDirector();
    ~ShotDirector() override;
    ShotDirector(const ShotDirector& o);

    // The states a run can be asked for, for --help and the script.
    static const char* Names();
    static bool Known(const std::string& name);

    void Start() override;
    void Update() override;

private:
    engine::Routine Run();
    engine::Routine WaitForMenu();
    engine::Routine Press(std::string button, engine::GameObject* root);
    engine::Routine Await(std::function<bool()> pred, float seconds, std::string what);
    engine::Routine StartLevelOf(LevelTarget target, int minTowers);
    engine::Routine WaitForLevelReady();
    engine::Routine DragHero(int tower, int floor, bool release);
    engine::Routine Snap(float settleSeconds);
    void Fail(const std::string& why);

    std::unique_ptr<runner::AutoplayBot> bot_;
    bool botOn_ = false;
    bool failed_ = false;
};

}  // namespace shots
