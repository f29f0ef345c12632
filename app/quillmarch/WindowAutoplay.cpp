/*
 * Drives the autoplay bot from window frames and asks the engine to quit once the wanted levels
 * are over. A trace sink counts ended levels and notes the next one built; BeforeStep reads that
 * state, then offers the frame to VisitWheel and passes it to the bot only if the visit declines.
 * The visit is a state machine kept in wheel_, with wheelStepSince_ timing each step. A press
 * spans two calls: Press sends the pointer down and stores the point in release_, and the next
 * VisitWheel sends the up.
 */
#include "app/quillmarch/WindowAutoplay.h"

#include <nlohmann/json.hpp>

#include "app/runner/AutoplayBot.h"
#include "app/runner/AutoplayScreen.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/battle/GameplayController.h"
#include "game/screens/LuckyWheelPanel.h"
#include "game/screens/UIController.h"

WindowAutoplay::WindowAutoplay(const runner::RunnerOptions& options)
    : bot_(runner::MakeAutoplay(options)), levels_(options.levels) {
    // After the bot's own sink: it must hear of a level's end first.
    traceSink_ = engine::Trace::AddSink([this](std::string_view type, const nlohmann::json&) {
        if (type == "level_end") {
            ++ended_;
            builtAfterLast_ = false;
            // Cleared so that BeforeStep stamps the time afresh; -1 means not stamped yet.
            lastEndedAt_ = -1;
        } else if (type == "level_built") {
            builtAfterLast_ = true;
        }
    });
}

// The sink captures this, so it must not outlive the object.
WindowAutoplay::~WindowAutoplay() { engine::Trace::RemoveSink(traceSink_); }

bool WindowAutoplay::Failed() const { return bot_->Failed(); }

void WindowAutoplay::BeforeStep(engine::Engine& engine) {
    if (levels_ && ended_ >= *levels_) {
        const double now = engine.clocks().realtime;
        if (lastEndedAt_ < 0) lastEndedAt_ = now;
        UIController* ui = UIController::HasInstance() ? UIController::Instance() : nullptr;
        const bool menuShown = ui && ui->mainMenu && ui->mainMenu->activeInHierarchy();
        // Until one of these holds, the frame falls through to the bot, which still has to press
        // its way through the win screen.
        if (builtAfterLast_ || menuShown || now - lastEndedAt_ > kMoveOnLimit) {
            engine.RequestQuit();
            return;
        }
    }
    if (VisitWheel(engine)) return;
    bot_->BeforeFrame(engine);
}

bool WindowAutoplay::Press(engine::Input& input, const engine::GameObject* element) {
    if (!element || !element->activeInHierarchy()) return false;
    if (const auto* b = element->GetComponent<engine::Button>(); b && !b->IsInteractable()) return false;
    const std::optional<engine::Vec2> at = runner::AutoplayScreen::UiPoint(input, element);
    if (!at) return false;
    input.FeedPointerDown(*at);
    release_ = at;
    return true;
}

bool WindowAutoplay::VisitWheel(engine::Engine& engine) {
    if (wheel_ == Wheel::Done) return false;
    auto* input = engine.GetSystem<engine::Input>();
    UIController* ui = UIController::HasInstance() ? UIController::Instance() : nullptr;
    if (!input || !ui) return false;
    // Comes before the state and time checks, so the visit cannot move on between a pointer down
    // and its up.
    if (release_) {
        input->FeedPointerUp(*release_);
        release_.reset();
        return true;
    }
    auto* panel = static_cast<LuckyWheelPanel*>(ui->luckyWheelPanel.Get());
    engine::GameObject* menu = ui->mainMenu.Get();
    const bool menuShown = menu && menu->activeInHierarchy();
    const bool playing = GameplayController::HasInstance() && GameplayController::Instance()->LevelRunning();
    if (wheel_ == Wheel::Menu && (playing || !panel)) {
        // A new player's window opens on the introduction: there is no menu to visit.
        wheel_ = Wheel::Done;
        return false;
    }
    if (wheel_ == Wheel::Menu && !menuShown) return false;  // the splash: the bot waits too
    const double now = engine.clocks().realtime;
    // The splash has already returned above, so waiting for the menu does not count against the
    // limit.
    if (wheelStepSince_ < 0) wheelStepSince_ = now;
    if (now - wheelStepSince_ > kWheelStepLimit) {
        engine::Log::Warning("autoplay: the lucky wheel did not answer; the bot plays on");
        if (panel->IsOpen() && !panel->spinning()) panel->OnClose();
        wheel_ = Wheel::Done;
        return false;
    }
    auto next = [&](Wheel w) {
        wheel_ = w;
        wheelStepSince_ = now;
    };
    switch (wheel_) {
        case Wheel::Menu:
            if (panel->SecondsToFreeSpin() > 0) {
                wheel_ = Wheel::Done;
                return false;
            }
            // A press that does not land leaves the state alone and is tried again next frame,
            // until the step's limit.
            if (Press(*input, menu->FindInHierarchy("BtnLuckyWheel"))) next(Wheel::Open);
            return true;
        case Wheel::Open:
            if (panel->IsOpen() && panel->btnFreeSpin && Press(*input, panel->btnFreeSpin->gameObject()))
                next(Wheel::Spinning);
            return true;
        case Wheel::Spinning:
            // The spin, the coins' flight and the paid prize; then a moment to see it.
            if (panel->spinning()) wheelStepSince_ = now;
            else if (now - wheelStepSince_ > 1.0) next(Wheel::Close);
            return true;
        case Wheel::Close:
            // Only a panel that reads as closed ends the visit; until then the close button is
            // pressed again.
            if (!panel->IsOpen()) {
                wheel_ = Wheel::Done;
                return false;
            }
            if (panel->btnClose) Press(*input, panel->btnClose->gameObject());
            return true;
        case Wheel::Done: break;
    }
    return false;
}
