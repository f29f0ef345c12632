/*
 * Turns raw pointer events into hover, press, drag and click calls on handlers, and into the touch
 * state that game code polls. The feed calls only queue; Tick drains the queue in order, finds the
 * target under each pointer through Raycast, and lets UpdateHover and Release make the handler
 * calls. Each pointer keeps two targets, what it is over and what it was pressed on, and a click
 * needs them to match at release. The static queries read flags and touches that hold until the
 * next Tick rebuilds them.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/camera/Camera.h"
#include "engine/input/PointerHandler.h"
#include "engine/scene/GameObject.h"

namespace engine {

// --- targets

bool Input::Target::Alive() const {
    if (!handler) return false;
    if (isComponent) return component.Alive();
    return !hasObject || object.Alive();
}

// Stricter than Alive: a component must also be active and enabled, so a disabled one gets no
// events though it still counts as the target. A handler that is no component is used as long as
// its object lives.
IPointerHandler* Input::Target::Live() const {
    if (!Alive()) return nullptr;
    if (isComponent) {
        Component* c = component.Get();
        if (!c || !c->isActiveAndEnabled()) return nullptr;
    }
    return handler;
}

// Compares identity only, not liveness, which is why UpdateHover compares Alive as well.
bool Input::Target::operator==(const Target& o) const {
    if (handler != o.handler || hasObject != o.hasObject) return false;
    return !hasObject || object.Get() == o.object.Get();
}

// --- feed

void Input::FeedPointerDown(Vec2 s, int id) { queue_.push_back({EventType::Down, s, id}); }
void Input::FeedPointerMove(Vec2 s, int id) { queue_.push_back({EventType::Move, s, id}); }
void Input::FeedPointerUp(Vec2 s, int id) { queue_.push_back({EventType::Up, s, id}); }
// Queued like the others, so presses fed before it still get their down first.
void Input::FeedCancelAll() { queue_.push_back({EventType::CancelAll, {}, 0}); }

// --- raycasters

void Input::AddRaycaster(PointerRaycaster* r) {
    // A raycaster is listed once however often it is added. The list owns nothing, so one must be
    // removed before it is destroyed.
    if (!r || std::find(raycasters_.begin(), raycasters_.end(), r) != raycasters_.end()) return;
    raycasters_.push_back(r);
}

void Input::RemoveRaycaster(PointerRaycaster* r) {
    raycasters_.erase(std::remove(raycasters_.begin(), raycasters_.end(), r), raycasters_.end());
}

Input::Target Input::Raycast(Vec2 screen) {
    // Works on a sorted copy, since a raycaster may change the list while it runs. The stable sort
    // keeps equal priorities in the order they were added.
    auto order = raycasters_;
    std::stable_sort(order.begin(), order.end(),
                     [](PointerRaycaster* a, PointerRaycaster* b) { return a->Priority() > b->Priority(); });
    for (PointerRaycaster* r : order) {
        // An earlier raycaster's work may have removed a later one.
        if (std::find(raycasters_.begin(), raycasters_.end(), r) == raycasters_.end()) continue;
        GameObject* obj = nullptr;
        IPointerHandler* h = r->Raycast(screen, &obj);
        // An object without a handler ends the search too: the target returned then has a null
        // handler and nothing below is asked.
        if (!h && !obj) continue;
        Target t;
        t.handler = h;
        if (obj) {
            t.object = obj;
            t.hasObject = true;
        }
        if (auto* c = dynamic_cast<Component*>(h)) {
            t.component = c;
            t.isComponent = true;
        }
        return t;
    }
    return {};
}

IPointerHandler* Input::RaycastAt(Vec2 screen, GameObject** hitObject) {
    Target t = Raycast(screen);
    if (hitObject) *hitObject = t.object.Get();
    return t.handler;
}

// --- per frame

Input::Pointer& Input::PointerFor(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    // Growing the vector invalidates references to other pointers. Entries are never removed, so
    // an index stays good.
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

PointerEvent Input::MakeEvent(const Pointer& p) const {
    PointerEvent e;
    e.screenPosition = p.position;
    e.pressScreenPosition = p.pressPosition;
    e.pointerId = p.id;
    e.tapCount = p.tapCount;
    // Without a main camera the world position is simply the screen position.
    if (Camera* cam = Camera::main()) e.worldPosition = cam->ScreenToWorldPoint(p.position);
    else e.worldPosition = p.position;
    return e;
}

void Input::UpdateHover(Pointer& p) {
    Target now = Raycast(p.position);
    if (now == p.hover && p.hover.Alive() == now.Alive()) return;
    Target old = p.hover;
    // The new hover is stored before any handler runs, so exit and enter both see settled state.
    // Exit comes first.
    p.hover = now;
    if (IPointerHandler* h = old.Live()) h->OnPointerExit(MakeEvent(p));
    if (IPointerHandler* h = p.hover.Live()) h->OnPointerEnter(MakeEvent(p));
}

void Input::Release(Pointer& p, bool click) {
    Target pressed = p.press;
    // The press is cleared before the handlers are called, so it is already over when they run.
    p.press = {};
    p.down = false;
    p.ended = true;
    upThisFrame_ = true;
    if (IPointerHandler* h = pressed.Live()) {
        h->OnPointerUp(MakeEvent(p));
        // Liveness is asked again because OnPointerUp may have destroyed or disabled the target.
        if (click && pressed == p.hover && pressed.Live()) pressed.handler->OnPointerClick(MakeEvent(p));
    }
}

void Input::Tick(float /*deltaTime*/, float unscaledDeltaTime) {
    // Unscaled time, so double taps are timed alike when the game's clock is slowed or stopped.
    realtime_ += unscaledDeltaTime;
    downThisFrame_ = upThisFrame_ = false;
    for (auto& p : pointers_) {
        p.began = p.ended = p.moved = p.touchedThisFrame = false;
        p.lastPosition = p.position;
    }
    // Events fed by handlers during dispatch land in the emptied queue and wait for the next Tick.
    auto events = std::move(queue_);
    queue_.clear();
    for (const Event& ev : events) {
        // Handled before PointerFor, as the event belongs to no single pointer and its id means
        // nothing.
        if (ev.type == EventType::CancelAll) {
            for (auto& p : pointers_)
                if (p.down) Release(p, false);
            continue;
        }
        // The choice is made at the press and kept until the lift: with finger 1 held, finger 2's
        // down, moves and up are all skipped, even if finger 1 lifts in between.
        if (!multiTouchEnabled) {
            bool otherHeld = false;
            for (const auto& o : pointers_) otherHeld = otherHeld || (o.id != ev.id && o.down && !o.ignored);
            Pointer& f = PointerFor(ev.id);
            if (ev.type == EventType::Down) f.ignored = otherHeld;
            if (f.ignored) {
                if (ev.type == EventType::Up) f.ignored = false;
                continue;
            }
        }
        Pointer& p = PointerFor(ev.id);
        // Handlers run inside UpdateHover; the pointer is looked up again by index afterwards, as
        // a reference would not survive the vector growing.
        size_t index = static_cast<size_t>(&p - pointers_.data());
        p.moved = p.moved || !(ev.position == p.position);
        p.position = ev.position;
        p.touchedThisFrame = true;
        mousePosition_ = ev.position;
        switch (ev.type) {
            case EventType::Down: {
                if (p.down) Release(p, false);  // a lost release: close the old press first
                // Measured from the previous press, not the first: with the default 0.35 s,
                // presses at 1.0, 1.3 and 1.6 s on one spot count 1, 2, 3. The far negative
                // starting time makes a pointer's first press count 1.
                bool quick = realtime_ - p.lastPressTime <= multiTapTime &&
                             Vec2::Distance(ev.position, p.lastPressPosition) <= multiTapDistance;
                p.tapCount = quick ? p.tapCount + 1 : 1;
                p.lastPressTime = realtime_;
                p.lastPressPosition = ev.position;
                p.down = true;
                p.began = true;
                p.pressPosition = ev.position;
                downThisFrame_ = true;
                // Hover is refreshed first, so the press takes what lies under this very point and
                // enter precedes down.
                UpdateHover(pointers_[index]);
                Pointer& q = pointers_[index];
                q.press = q.hover;
                if (IPointerHandler* h = q.press.Live()) h->OnPointerDown(MakeEvent(q));
                break;
            }
            case EventType::Move: {
                UpdateHover(p);
                Pointer& q = pointers_[index];
                if (q.down)
                    if (IPointerHandler* h = q.press.Live()) h->OnDrag(MakeEvent(q));
                break;
            }
            case EventType::Up: {
                // Brings hover to the release point, which Release compares with the pressed
                // target to decide on a click.
                UpdateHover(p);
                if (pointers_[index].down) Release(pointers_[index], true);  // else a release without a press
                break;
            }
            case EventType::CancelAll: break;
        }
    }
    // Things move under a still pointer: the hover follows them, every frame while it is held
    // (a drag reads what lies under the finger), a few times a second while it only rests there:
    // a hit test of the figures in every frame is a noticeable share of an idle frame's cost.
    for (size_t i = 0; i < pointers_.size(); ++i) {
        Pointer& p = pointers_[i];
        if (p.touchedThisFrame) {
            p.stillFrames = 0;
            continue;
        }
        // The counter advances only for a pointer that is up, so a resting one is tested on its
        // 6th, 12th and 18th still frame.
        if (p.down || ++p.stillFrames % kRestingHoverFrames == 0) UpdateHover(p);
    }

    touches_.clear();
    for (const auto& p : pointers_) {
        // A pointer that merely hovers makes no touch. Below, Began wins over Ended and Ended over
        // Moved, so a tap within one frame reads as Began.
        if (!p.down && !p.ended) continue;
        Touch t;
        t.fingerId = p.id;
        t.position = p.position;
        t.deltaPosition = p.position - p.lastPosition;
        t.tapCount = p.tapCount;
        t.phase = p.began ? TouchPhase::Began
                          : p.ended ? TouchPhase::Ended : p.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        touches_.push_back(t);
    }
}

// --- static state

Input* Input::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<Input>() : nullptr;
}

// The button number is ignored here and in the two queries below: a press of any pointer counts.
bool Input::GetMouseButtonDown(int) {
    Input* in = Current();
    return in && in->downThisFrame_;
}
bool Input::GetMouseButton(int) {
    Input* in = Current();
    if (!in) return false;
    for (const auto& p : in->pointers_)
        if (p.down) return true;
    return false;
}
bool Input::GetMouseButtonUp(int) {
    Input* in = Current();
    return in && in->upThisFrame_;
}
Vec2 Input::mousePosition() {
    Input* in = Current();
    return in ? in->mousePosition_ : Vec2{};
}
const std::vector<Touch>& Input::touches() {
    // Gives callers a valid reference to an empty list when there is no input system.
    static const std::vector<Touch> none;
    Input* in = Current();
    return in ? in->touches_ : none;
}
int Input::touchCount() { return static_cast<int>(touches().size()); }

void Input::SetMultiTouchEnabled(bool on) {
    if (Input* in = Current()) in->multiTouchEnabled = on;
}

int Input::PressesBegan() {
    Input* in = Current();
    if (!in) return 0;
    int n = 0;
    // Adds one per pointer, so two presses of the same finger within a frame count once.
    for (const auto& p : in->pointers_) n += p.began;
    return n;
}

}  // namespace engine
