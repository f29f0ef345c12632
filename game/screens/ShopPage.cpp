/*
 * Moves one page to the left, centre or right and reports when it has arrived. The three move
 * methods only choose the target x; Slide does the work and OnChangePage passes the report on.
 */
#include "game/screens/ShopPage.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/ShopItem.h"

void ShopPage::Init(engine::Component* pageInterfaceImplementer, ItemType pageCategory) {
    pageInterface = pageInterfaceImplementer;
    category = pageCategory;
}

void ShopPage::OnMoveLeft(float duration) { Slide(-kSlideDistance, duration); }
void ShopPage::OnMoveRight(float duration) { Slide(kSlideDistance, duration); }
void ShopPage::OnMoveCenter(float duration) { Slide(0, duration); }

void ShopPage::OnChangePage() {
    if (ShopPageInterface* i = pageInterface.Get()) i->OnChangePage(this);
}

void ShopPage::Slide(float x, float duration) {
    engine::GameObject* go = gameObject();
    if (!go) return;
    // The earlier slide is dropped before anything else; left running, it would go on pulling the
    // page towards its old target.
    slide_.Kill(false);
    // An immediate move also reports, and does so before Slide returns, so the listener is called
    // from inside the caller's move.
    if (duration <= 0) {
        if (auto* rt = go->GetComponent<engine::RectTransform>()) {
            rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
            rt->Apply();
        } else {
            go->SetLocalPosition({x, go->localPosition().y});
        }
        OnChangePage();
        return;
    }
    engine::Handle<ShopPage> self(this);
    slide_ = engine::Tweens::LocalMove(go, {x, go->localPosition().y}, duration).OnComplete([self] {
        if (ShopPage* p = self.Get()) p->OnChangePage();
    });
}

void ShopPage::RemapReferences(const engine::CloneMap& map) {
    map.Remap(items);
    pageInterface.Remap(map);
}
