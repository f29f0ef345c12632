/*
 * Answers the static clock queries from the current engine's clocks. With no engine current, reads
 * come from a constant default set (all times 0, scale 1) and setting the scale does nothing.
 */
#include "engine/time/Time.h"

#include "engine/Engine.h"

namespace engine {
namespace {
const Time::Clocks& C() {
    static const Time::Clocks none{};
    Engine* e = Engine::CurrentOrNull();
    return e ? e->clocks() : none;
}
}  // namespace
float Time::time() { return static_cast<float>(C().time); }
double Time::timeAsDouble() { return C().time; }
float Time::deltaTime() { return C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtime); }
double Time::realtimeAsDouble() { return C().realtime; }
float Time::timeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, so game time can stop but not reverse.
    if (Engine* e = Engine::CurrentOrNull()) e->clocks().timeScale = scale < 0 ? 0 : scale;
}
long long Time::frameCount() { return C().frameCount; }
}  // namespace engine
