/*
 * Turns a press and a later release of the pointer into one page-turn report. Update accepts a
 * press only inside the area's graphic, while the release counts wherever it happens. The dragging
 * flag joins the two halves, so a release without an accepted press does nothing.
 */
#include "game/screens/ShopContent.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

void ShopContent::OnBeginDrag(engine::Vec2 screen) {
    startPos = screen;
    dragging_ = true;
}

void ShopContent::OnEndDrag(engine::Vec2 screen) {
    if (!dragging_) return;
    dragging_ = false;
    const float dx = screen.x - startPos.x;
    // From x 300, a release at 250 is exactly 50 and turns nothing; one at 249 gives -51 and the
    // next page.
    if (std::fabs(dx) <= kPageDragDistance) return;
    ShopDragInterface* i = dragInterface.Get();
    if (!i) return;
    if (dx < 0) i->OnNextPage();
    else i->OnPrevPage();
}

bool ShopContent::ContainsScreenPoint(engine::Vec2 screen) const {
    engine::GameObject* go = gameObject();
    auto* g = go ? go->GetComponent<engine::Graphic>() : nullptr;
    engine::Canvas* canvas = engine::Canvas::Of(go);
    return g && canvas && g->ContainsScreenPoint(screen, canvas->ViewMatrix());
}

void ShopContent::Update() {
    if (engine::Input::GetMouseButtonDown() && ContainsScreenPoint(engine::Input::mousePosition()))
        OnBeginDrag(engine::Input::mousePosition());
    if (engine::Input::GetMouseButtonUp() && dragging_) OnEndDrag(engine::Input::mousePosition());
}
