/*
 * Shows one tower of the row by indexing the small or big sprite array with the state. Spawn takes
 * a copy from the pool and Respawn reuses an icon already held; both set the size flag before
 * UpdateState, which reads it through CurrentSprite.
 */
#include "game/screens/TowerIcon.h"

#include "game/foundation/SmartPool.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

TowerIcon* TowerIcon::Spawn(TowerIconState s, bool big, engine::GameObject* parent) const {
    engine::GameObject* copy = SmartPool::Instance()->Spawn(gameObject(), parent);
    TowerIcon* icon = copy ? copy->GetComponent<TowerIcon>() : nullptr;
    if (!icon) return nullptr;
    icon->state = s;
    icon->isBigTower = big;
    icon->UpdateState(s);
    return icon;
}

void TowerIcon::Respawn(TowerIconState s, bool big) {
    gameObject()->SetActive(true);
    state = s;
    isBigTower = big;
    UpdateState(s);
}

const std::string& TowerIcon::CurrentSprite() const {
    const auto& sprites = isBigTower ? bigTowerSprites : smallTowerSprites;
    return sprites[static_cast<size_t>(state)];
}

void TowerIcon::UpdateState(TowerIconState s) {
    state = s;
    // An aspect of 0.8 by 1.3 gives 80 by 130 units; a sprite the library lacks leaves the former
    // size.
    if (auto* img = icon.Get()) {
        img->sprite = CurrentSprite();
        // The sprite's own size: its proportions, 100 canvas units to one unit of them.
        if (const auto* info = engine::SpriteLibrary::Find(img->sprite))
            if (auto* rt = img->GetComponent<engine::RectTransform>()) rt->SetSizeDelta(info->aspect * kUnitSize);
    }
}

void TowerIcon::RemapReferences(const engine::CloneMap& map) {
    map.Remap(icon);
}
