#pragma once
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}
class UIController;

// Where the level's HUD stands on the screen, for the battle to keep its towers clear of it.
class HudLayout {
public:
    // Screen pixels (y down) the HUD keeps: everything above `top` (the top bar, the target
    // banner, the tower row), and right of `right` the column of video buttons.
    struct Reserve {
        float top = 0;
        float right = 0;
        bool valid = false;
    };
    static Reserve Of(UIController& ui);
    // An interface element's rectangle on the screen (pixels, y down); empty when it is not
    // under a canvas.
    static engine::Rect ScreenRect(engine::GameObject* element);

private:
    static void LayOut(engine::GameObject* element);
};
