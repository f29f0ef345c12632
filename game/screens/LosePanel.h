#pragma once
#include "engine/scene/GameObject.h"
#include "game/screens/Panel.h"

namespace engine {
class Button;
class UIFigure;
}  // namespace engine

// The screen of a lost level: the hero defeated, a retry of the same level, or a skip to the
// next normal level for a rewarded video. A skip whose video is not watched to the end brings
// this screen back, so the player is never left without a way on.
class LosePanel : public engine::ComponentOf<LosePanel, Panel> {
public:
    engine::Handle<engine::UIFigure> skeCharacter;
    engine::Handle<engine::Button> btnSkip;

    void OnOpen() override;
    void OnClose() override;
    void OnRetry();
    void OnSkip();

    void RemapReferences(const engine::CloneMap& map) override;

    // The panel laid out for a portrait screen under parent (the canvas), hidden, wired.
    static LosePanel* Build(engine::GameObject* parent);

private:
    // Shows the panel again after a skipped video: the level was already reported lost and an
    // ad has just been on screen, so neither the event nor the interstitial is repeated.
    void Reopen();
    void Show();
    bool skipping_ = false;
};
