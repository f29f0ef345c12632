/*
 * Passes a tap on to the object behind the tab interface and swaps the tab's sprite and name
 * colour; a missing listener, image or label is simply skipped.
 */
#include "game/screens/ShopTabBtn.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ShopTabBtn::OnClick() {
    if (ShopTabBtnInterface* i = tabInterface.Get()) i->OnClick(this);
}

void ShopTabBtn::SetSelected(bool selected) {
    if (auto* img = bgTab.Get()) img->SetSprite(bgTabSprites[selected ? 0 : 1]);
    if (auto* t = txtTabName.Get()) t->SetColor(selected ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1});
}

void ShopTabBtn::RemapReferences(const engine::CloneMap& map) {
    map.Remap(bgTab);
    map.Remap(txtTabName);
    tabInterface.Remap(map);
}
