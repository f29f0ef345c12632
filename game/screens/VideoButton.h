#pragma once
#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// A button that costs a rewarded video: the one piece of code behind every video button of the
// game (the HUD's double power, restart and skip, the weapon offer, the win screen's x N, the
// lose screen's skip, the wheel's spin, the challenge browser's play, the shop's FREE, the new
// skin's GET IT).
//
// It keeps true that the button shows whether a video is ready: while none is, the button is
// drawn faded as a whole (caption and icons too), and it brightens in the first frame one has
// loaded. The button keeps taking presses: a press with no video ready shows a short notice
// ("No video right now", from the language files) instead of doing nothing, and asks the
// network for a video. A button that cannot be pressed at all (interactable off) is faded the
// same; the screen that owns it decides that, this component only reads it.
class VideoButton : public engine::ComponentOf<VideoButton> {
public:
    // A press that needs no video (the win screen's multiplied claim on level 1): shown ready.
    bool free = false;
    // Alpha of a button that is not ready or cannot be pressed.
    static constexpr float kFadedAlpha = 0.5f;
    // Seconds of real time the notice stays up (a new press keeps it up for as long again).
    static constexpr float kNoticeSeconds = 1.6f;

    // Adds the component (and the group that fades the button as a whole) to a button's object;
    // returns it, or null without a button.
    static VideoButton* Attach(engine::Button* button);
    // A video is loaded and can be shown now. Asks nothing of the network (no load is started),
    // so it may be asked every frame.
    static bool VideoReady();
    // Shows the video when one is ready and returns true: exactly one of the two callbacks then
    // comes (watched to the end, or closed early or failed; either may be empty). With none
    // ready it shows the notice, asks for a video and returns false: no callback comes.
    static bool Offer(std::function<void()> watched, std::function<void()> notWatched);
    // The "No video right now" notice, over every panel.
    static void ShowNotice();
    // Whether the button looks ready (what a player sees).
    bool LooksReady() const { return looksReady_; }
    // The button's alpha for its state: full only when it can be pressed and costs a video it has.
    static float AlphaFor(bool interactable, bool ready) { return interactable && ready ? 1.0f : kFadedAlpha; }

    void LateUpdate() override;

private:
    bool looksReady_ = false;
};
