#pragma once
#include <vector>

#include "engine/System.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class IPointerHandler;

// Finds what lies under a screen point. The UI canvas and the physics world each register one;
// the highest priority that hits wins (UI above world).
class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    virtual int Priority() const = 0;
    // The handler hit at screen, or null. hitObject receives its object.
    virtual IPointerHandler* Raycast(Vec2 screen, GameObject** hitObject) = 0;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin top left
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// Pointer input. Backends (the SDL window, the headless script, the autoplay bot) feed raw
// events; in the input phase they become this frame's touches and are dispatched to the
// IPointerHandler under the pointer, UI first, then world colliders.
class Input : public System {
public:
    // Backend feed, any time between frames.
    void FeedPointerDown(Vec2 screen, int id = 0);
    void FeedPointerMove(Vec2 screen, int id = 0);
    void FeedPointerUp(Vec2 screen, int id = 0);

    // This frame's state.
    static bool GetMouseButtonDown(int button = 0);  // a press began this frame
    static bool GetMouseButton(int button = 0);      // held
    static bool GetMouseButtonUp(int button = 0);    // released this frame
    static Vec2 mousePosition();                     // screen pixels
    static const std::vector<Touch>& touches();
    static int touchCount();

    void AddRaycaster(PointerRaycaster* r);
    void RemoveRaycaster(PointerRaycaster* r);

    void Tick(float deltaTime, float unscaledDeltaTime) override;
};

}  // namespace engine
