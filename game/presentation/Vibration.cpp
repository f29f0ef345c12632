#include "game/presentation/Vibration.h"

#include "engine/Engine.h"
#if __has_include("game/profile/DataController.h")
#include "game/profile/DataController.h"
#define QM_HAS_PROFILE 1
#endif

void Vibration::Vibrate(int64_t milliseconds) {
    auto* engine = engine::Engine::CurrentOrNull();
    if (!engine || milliseconds <= 0) return;
#ifdef QM_HAS_PROFILE
    if (auto* dc = DataController::Instance(); dc && !dc->data.vibrations) return;
#endif
    engine->device().Vibrate(static_cast<int>(milliseconds));
}
