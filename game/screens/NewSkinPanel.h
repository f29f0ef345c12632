#pragma once
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/screens/Panel.h"

namespace engine {
class UIFigure;
}  // namespace engine

// The new-skin offer over the win screen: the hero wearing one skin the player does not own yet,
// drawn at random from the catalogue, owned and worn for a rewarded video. With every skin owned
// it closes as it opens.
class NewSkinPanel : public engine::ComponentOf<NewSkinPanel, Panel> {
public:
    engine::Handle<engine::UIFigure> skeCharacter;
    std::string id;

    // The catalogue's skin ids, in order, less one occurrence of each owned id.
    static std::vector<std::string> Candidates();

    void OnOpen() override;
    void OnClose() override;
    void OnClaim();

    void RemapReferences(const engine::CloneMap& map) override;

    // The panel laid out for a portrait screen under parent (the canvas), hidden, wired.
    static NewSkinPanel* Build(engine::GameObject* parent);
};
