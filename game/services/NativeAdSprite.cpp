// The world half of AdsController::ShowNativeAd: kept apart because it needs the world renderer and
// the physics collider, which the interface half does not.
#include "game/services/AdsController.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

void AdsController::ShowNativeOnSprite(engine::SpriteRenderer* renderer, float w, float h, float k) {
    engine::GameObject* go = renderer->gameObject();
    renderer->sprite = "native_ad";
    renderer->size = {w, h};
    go->SetLocalScale(k);
    if (!go->GetComponent<engine::BoxCollider2D>()) {
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->isTrigger = true;
        box->size = {w, h};
    }
}

std::string AdsController::RegisteredIconName(engine::SpriteRenderer* renderer) { return renderer->gameObject()->name; }
