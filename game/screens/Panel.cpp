#include "game/screens/Panel.h"

#include "engine/scene/GameObject.h"
#include "game/services/AdsController.h"

// The interstitial is asked for after the panel has changed, so that it sees the panel as it now
// is: one asked by an opening panel waits until the panel has closed.
void Panel::OnOpen() {
    if (auto* go = gameObject()) go->SetActive(true);
    if (showInter) AdsController::Instance()->ShowInterstitial();
}

void Panel::OnClose() {
    if (auto* go = gameObject()) go->SetActive(false);
    if (showInter) AdsController::Instance()->ShowInterstitial();
}

bool Panel::IsOpen() const { return gameObject() && gameObject()->activeSelf(); }
