#pragma once
#include <vector>

#include "engine/System.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class GameObject;
class IPointerHandler;
struct PointerEvent;

// Finds what lies under a screen point. The UI canvas and the physics world each register one;
// the highest priority that hits wins (UI above world).
class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    virtual int Priority() const = 0;
    // The handler hit at screen, or null. hitObject receives its object. Returning null with a
    // hitObject set is a hit that blocks what lies below without handling the pointer.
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
//
// Dispatch, per pointer and in the order the events were fed: enter and exit follow what is under
// the pointer (also re-checked every frame, since things move under a still finger, and while a
// press is held, so drop targets light up during a drag); down goes to what is under the press;
// drag (every move while pressed), up and click (up over the same target) go to the target of the
// press, even when the pointer has left it. A target whose object was destroyed gets nothing more.
class Input : public System {
public:
    // Backend feed, any time between frames. Positions are pixels of the game's screen.
    void FeedPointerDown(Vec2 screen, int id = 0);
    void FeedPointerMove(Vec2 screen, int id = 0);
    void FeedPointerUp(Vec2 screen, int id = 0);
    // Drops every press (the window lost the pointer): pressed targets get their up, no click.
    void FeedCancelAll();

    // This frame's state, of the current engine's input (nothing pressed when there is none).
    static bool GetMouseButtonDown(int button = 0);  // a press began this frame
    static bool GetMouseButton(int button = 0);      // held
    static bool GetMouseButtonUp(int button = 0);    // released this frame
    static Vec2 mousePosition();                     // screen pixels
    static const std::vector<Touch>& touches();
    static int touchCount();
    static Input* Current();

    void AddRaycaster(PointerRaycaster* r);
    void RemoveRaycaster(PointerRaycaster* r);
    // What the raycasters find at a screen point now (null handler when nothing handles it).
    IPointerHandler* RaycastAt(Vec2 screen, GameObject** hitObject = nullptr);

    void Tick(float deltaTime, float unscaledDeltaTime) override;

    // Several fingers at once. When off, a press that begins while another pointer is held is
    // ignored with everything that pointer does until it lifts, so only one finger plays.
    bool multiTouchEnabled = false;
    static void SetMultiTouchEnabled(bool on);  // of the current engine's input; nothing without one
    // Presses that began this frame, each finger counted (a mouse press is one).
    static int PressesBegan();

    // Seconds between two presses that still count as a double tap, and how near they must be.
    float multiTapTime = 0.35f;
    float multiTapDistance = 30;
    // A pointer resting up (not held) looks again at what lies under it once in this many frames.
    static constexpr int kRestingHoverFrames = 6;

private:
    struct Target {
        IPointerHandler* handler = nullptr;
        Handle<Component> component;  // when the handler is a component
        Handle<GameObject> object;
        bool hasObject = false;
        bool isComponent = false;
        bool Alive() const;
        IPointerHandler* Live() const;  // the handler when it may still receive events
        bool operator==(const Target& o) const;
    };
    struct Pointer {
        int id = 0;
        Vec2 position, pressPosition, lastPosition;
        bool down = false, began = false, ended = false, moved = false, touchedThisFrame = false;
        bool ignored = false;  // pressed while another finger was held, with multi-touch off
        int tapCount = 1;
        double lastPressTime = -1e9;
        Vec2 lastPressPosition;
        Target hover, press;
        int stillFrames = 0;  // frames since the pointer last moved, was pressed or released
    };
    enum class EventType { Down, Move, Up, CancelAll };
    struct Event {
        EventType type;
        Vec2 position;
        int id;
    };

    Pointer& PointerFor(int id);
    Target Raycast(Vec2 screen);
    PointerEvent MakeEvent(const Pointer& p) const;
    void UpdateHover(Pointer& p);
    void Release(Pointer& p, bool click);

    std::vector<Event> queue_;
    std::vector<Pointer> pointers_;
    std::vector<PointerRaycaster*> raycasters_;
    std::vector<Touch> touches_;
    bool downThisFrame_ = false, upThisFrame_ = false;
    Vec2 mousePosition_{};
    double realtime_ = 0;
};

}  // namespace engine
