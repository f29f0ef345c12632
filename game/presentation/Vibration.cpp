/*
 * Forwards a buzz to the current engine's device if the length is positive; without a
 * DataController the player's setting is not consulted.
 */
#include "game/presentation/Vibration.h"

#include "engine/Engine.h"
#include "game/profile/DataController.h"

void Vibration::Vibrate(int64_t milliseconds) {
    auto* engine = engine::Engine::CurrentOrNull();
    if (!engine || milliseconds <= 0) return;
    if (auto* dc = DataController::Instance(); dc && !dc->data.vibrations) return;
    engine->device().Vibrate(static_cast<int>(milliseconds));
}
