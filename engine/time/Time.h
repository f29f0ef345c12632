#pragma once

namespace engine {

// The engine's clocks. Game time advances by dt x timeScale each frame; real time by dt.
// The static accessors read the current engine's clocks.
class Time {
public:
    static float time();                 // game seconds since start
    static double timeAsDouble();
    static float deltaTime();            // game seconds of this frame
    static float unscaledDeltaTime();    // real seconds of this frame
    static float realtimeSinceStartup(); // real seconds since start
    static double realtimeAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);
    static long long frameCount();

    struct Clocks {
        double time = 0;
        double realtime = 0;
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float timeScale = 1;
        long long frameCount = 0;
        void Advance(float dt) {
            unscaledDeltaTime = dt;
            deltaTime = dt * timeScale;
            time += deltaTime;
            realtime += dt;
            ++frameCount;
        }
    };
};

}  // namespace engine
