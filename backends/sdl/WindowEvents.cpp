/*
 * Handle takes one SDL event at a time and passes the outcome to the callbacks in the sink,
 * skipping those that are not set. Positions go through the mapper before they are stored or sent,
 * and the sink knows a pointer by a small slot number, the mouse being on slot 0. What is pressed,
 * and where it last was, is remembered so that ReleaseAll can end those presses when the game is
 * paused, loses focus or quits. Touch positions are scaled by the window size, so that has to be
 * set before the first touch.
 */
#include "backends/sdl/WindowEvents.h"

#include <vector>

namespace sdl {
using engine::Vec2;

void WindowEvents::Pause(bool on) {
    // A repeat of the current state does nothing, so being minimised and then sent to the
    // background gives one pause call.
    if (on == background_) return;
    if (on) ReleaseAll();  // a drag cannot go on while the game is away
    background_ = on;
    // Comes after the releases, so the sink sees its pointers lifted before it hears of the pause.
    if (sink_.pause) sink_.pause(on);
}

void WindowEvents::ReleaseAll() {
    if (mouseDown_) {
        // With the flag cleared, the real button-up that may follow is ignored and the press is
        // not released twice.
        mouseDown_ = false;
        if (sink_.pointerUp) sink_.pointerUp(lastMouse_, 0);
    }
    for (auto& [slot, pos] : fingerPos_)
        if (sink_.pointerUp) sink_.pointerUp(pos, slot);
    // A finger still on the glass has no slot from here on: its later motion and lift are dropped.
    fingers_.clear();
    fingerPos_.clear();
}

// Gives the finger's slot, or -1 when it has none and create is false. A new finger takes the
// lowest free number: with fingers on 0 and 1, lifting the first lets the next one take 0.
int WindowEvents::FingerSlot(SDL_FingerID id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int slot = 0;
    auto taken = [&](int s) {
        if (s == 0 && mouseDown_) return true;
        for (auto& [f, sl] : fingers_)
            if (sl == s) return true;
        return false;
    };
    while (taken(slot)) ++slot;
    fingers_[id] = slot;
    return slot;
}

bool WindowEvents::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            ReleaseAll();
            if (sink_.quit) sink_.quit();
            return false;
        case SDL_APP_WILLENTERBACKGROUND:
            Pause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Pause(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // Only the minimised state counts: X11 also reports the window hidden and shown
                // again while it is first mapped, which is no trip to the background.
                case SDL_WINDOWEVENT_MINIMIZED:
                    Pause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    Pause(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Not a trip to the background, but a press held while the focus goes
                    // elsewhere would never see its release.
                    ReleaseAll();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    winW_ = e.window.data1;
                    winH_ = e.window.data2;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event, marked SDL_TOUCH_MOUSEID; taking it
            // too would press twice for one finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || background_) break;
            if (!mouseDown_) {
                mouseDown_ = true;
                lastMouse_ = map_(Vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                if (sink_.pointerDown) sink_.pointerDown(lastMouse_, 0);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            lastMouse_ = map_(Vec2{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            if (sink_.pointerMove) sink_.pointerMove(lastMouse_, 0);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            lastMouse_ = map_(Vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            if (sink_.pointerUp) sink_.pointerUp(lastMouse_, 0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (background_) break;
            // A touch at (0.5, 0.25) in a 540 by 960 window is the point (270, 240) before
            // mapping.
            Vec2 p = map_(Vec2{e.tfinger.x * static_cast<float>(winW_), e.tfinger.y * static_cast<float>(winH_)});
            if (e.type == SDL_FINGERDOWN) {
                if (FingerSlot(e.tfinger.fingerId, false) >= 0) break;  // already down
                int slot = FingerSlot(e.tfinger.fingerId, true);
                fingerPos_[slot] = p;
                if (sink_.pointerDown) sink_.pointerDown(p, slot);
            } else {
                int slot = FingerSlot(e.tfinger.fingerId, false);
                // No slot means the press came while in the background or was already ended by
                // ReleaseAll.
                if (slot < 0) break;
                fingerPos_[slot] = p;
                if (e.type == SDL_FINGERMOTION) {
                    if (sink_.pointerMove) sink_.pointerMove(p, slot);
                } else {
                    fingers_.erase(e.tfinger.fingerId);
                    fingerPos_.erase(slot);
                    if (sink_.pointerUp) sink_.pointerUp(p, slot);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            // A held key sends repeats, which would keep flipping the overlay.
            if (!e.key.repeat && e.key.keysym.sym == SDLK_F3 && sink_.toggleOverlay) sink_.toggleOverlay();
            break;
        default:
            break;
    }
    return true;
}

}  // namespace sdl
