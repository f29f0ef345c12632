#include "app/quillmarch/WindowAutoplay.h"

#include <nlohmann/json.hpp>

#include "app/runner/AutoplayBot.h"
#include "engine/Engine.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "game/screens/UIController.h"

WindowAutoplay::WindowAutoplay(const runner::RunnerOptions& options)
    : bot_(runner::MakeAutoplay(options)), levels_(options.levels) {
    // After the bot's own sink: it must hear of a level's end first.
    traceSink_ = engine::Trace::AddSink([this](std::string_view type, const nlohmann::json&) {
        if (type == "level_end") {
            ++ended_;
            builtAfterLast_ = false;
            lastEndedAt_ = -1;
        } else if (type == "level_built") {
            builtAfterLast_ = true;
        }
    });
}

WindowAutoplay::~WindowAutoplay() { engine::Trace::RemoveSink(traceSink_); }

bool WindowAutoplay::Failed() const { return bot_->Failed(); }

void WindowAutoplay::BeforeStep(engine::Engine& engine) {
    if (levels_ && ended_ >= *levels_) {
        const double now = engine.clocks().realtime;
        if (lastEndedAt_ < 0) lastEndedAt_ = now;
        UIController* ui = UIController::HasInstance() ? UIController::Instance() : nullptr;
        const bool menuShown = ui && ui->mainMenu && ui->mainMenu->activeInHierarchy();
        if (builtAfterLast_ || menuShown || now - lastEndedAt_ > kMoveOnLimit) {
            engine.RequestQuit();
            return;
        }
    }
    bot_->BeforeFrame(engine);
}
