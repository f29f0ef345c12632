#pragma once
#include "engine/scene/Component.h"

// Lays the active children of its object out in one centred row, left to right in child order,
// shrinking the gap (down to overlapping) when the row would not fit the object's width.
class IconRow : public engine::ComponentOf<IconRow> {
public:
    float spacing = 24;

    void LateUpdate() override { Layout(); }
    void Layout();
};
