#pragma once
#include <optional>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Input;
}  // namespace engine

namespace runner {

// Where the bot may put its finger: screen points over an object that the input's own raycast
// hands to that object, so a press there reaches it and nothing in front of it.
class AutoplayScreen {
public:
    // A point over a world object's collider bounds (world units) whose press the input gives to
    // `handler` (the object that handles the pointer). Tries the centre first, then a grid.
    static std::optional<engine::Vec2> WorldPoint(engine::Input& input, const engine::GameObject* handler,
                                                  const engine::Rect& worldBounds);
    // A point over an interface element (by its rectangle) that reaches it.
    static std::optional<engine::Vec2> UiPoint(engine::Input& input, const engine::GameObject* element);
    // A point of the screen whose press reaches no button (the boss duel's taps).
    static std::optional<engine::Vec2> NeutralPoint(engine::Input& input);
    // The screen rectangle (pixels, y down) covering a world rectangle through the main camera.
    static std::optional<engine::Rect> ScreenRectOfWorld(const engine::Rect& world);
    // The screen rectangle of an interface element.
    static std::optional<engine::Rect> ScreenRectOfUi(const engine::GameObject* element);
};

}  // namespace runner
