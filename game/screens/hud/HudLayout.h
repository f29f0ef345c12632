#pragma once
#include "engine/core/Math.h"
#include "game/battle/LevelHud.h"

namespace engine {
class GameObject;
}
class UIController;

// Where the level's HUD stands on the screen, for the battle to keep its towers clear of it.
class HudLayout {
public:
    // What the HUD keeps of the screen, as the level asks for it.
    using Reserve = LevelHud::Reserve;
    static Reserve Of(UIController& ui);
    // An interface element's rectangle on the screen (pixels, y down); empty when it is not
    // under a canvas.
    static engine::Rect ScreenRect(engine::GameObject* element);

private:
    static void LayOut(engine::GameObject* element);
};
