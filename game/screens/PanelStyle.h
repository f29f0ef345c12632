#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Builder.h"
#include "game/presentation/art/ArtNames.h"

// The look every pop-up panel and the menu share: bold labels with a thick dark outline, gold
// figures, a red ribbon with the panel's title.
inline constexpr engine::Color kPanelDark = engine::Color::Hex(0x1b1b2f);
inline constexpr engine::Color kPanelGold = engine::Color::Hex(0xffd23f);

inline engine::ui::Builder PanelBuilder() {
    engine::ui::Builder b;
    b.style.textOutline = 6;
    b.style.outlineColor = kPanelDark;
    return b;
}

// The root of a pop-up panel: it covers the whole screen with the one veil all panels share
// (the art's "dim") and takes every touch that misses the panel's box.
inline engine::ui::Node PanelRoot(engine::ui::Builder& b, const std::string& name, engine::GameObject* parent) {
    return b.Panel(name, parent).Sprite(ArtNames::kDim).Color({1, 1, 1, 1});
}

// The title ribbon hanging from the top edge of parent, y below it; the title sits between the
// ribbon's tails, insetBottom and insetTop from its lower and upper edges. Returns the title label.
inline engine::ui::Node PanelTitle(engine::ui::Builder& b, engine::GameObject* parent, const std::string& title,
                                   float y, engine::Vec2 size, float fontSize, float insetBottom, float insetTop) {
    engine::ui::Node ribbon = b.Image("Title", parent, ArtNames::kPanelHeader).Anchor({0.5f, 1}).Pos(0, y)
                                  .Size(size.x, size.y).Raycast(false);
    return b.Label("Text", ribbon, title, fontSize).Stretch(80, insetBottom, 80, insetTop).BestFit();
}
