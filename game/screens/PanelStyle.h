#pragma once
#include "engine/core/Math.h"
#include "engine/ui/Builder.h"

// The look every pop-up panel and the menu share: bold labels with a thick dark outline.
inline constexpr engine::Color kPanelDark = engine::Color::Hex(0x1b1b2f);

inline engine::ui::Builder PanelBuilder() {
    engine::ui::Builder b;
    b.style.textOutline = 6;
    b.style.outlineColor = kPanelDark;
    return b;
}
