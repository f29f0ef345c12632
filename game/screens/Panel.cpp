#include "game/screens/Panel.h"

#include "engine/scene/GameObject.h"
#include "game/services/AdsController.h"

void Panel::OnOpen() {
    if (showInter) AdsController::Instance()->ShowInterstitial();
    if (auto* go = gameObject()) go->SetActive(true);
}

void Panel::OnClose() {
    if (showInter) AdsController::Instance()->ShowInterstitial();
    if (auto* go = gameObject()) go->SetActive(false);
}

bool Panel::IsOpen() const { return gameObject() && gameObject()->activeSelf(); }
