#pragma once
#include <cstdint>

#include "engine/scene/GameObject.h"
#include "game/data/LevelData.h"
#include "game/screens/Panel.h"

namespace engine {
class Button;
class Text;
class UIFigure;
}  // namespace engine

// The challenge browser: one challenge at a time with its number, reward, the enemy who waits in
// it and one miniature tower per tower. Playing it costs a rewarded video; a second after the
// video the menu and the panel go away, and half a second later the challenge is built.
class ChallengePanel : public engine::ComponentOf<ChallengePanel, Panel> {
public:
    // Real seconds from the end of the video to closing the menu, and from then to the build.
    static constexpr float kCloseDelay = 1.0f;
    static constexpr float kStartDelay = 0.5f;

    engine::Handle<engine::UIFigure> skeCharacter;
    engine::Handle<engine::UIFigure> skeEnemy;
    engine::Handle<engine::Text> txtLevel;
    engine::Handle<engine::GameObject> towerContainer;
    engine::Handle<engine::GameObject> towerTemplate;
    engine::Handle<engine::Text> txtReward;
    engine::Handle<engine::GameObject> btnPrev;
    engine::Handle<engine::GameObject> btnNext;
    int32_t index = 0;
    LevelData data;
    engine::Handle<engine::Button> btnPlay;

    // How many challenges can be browsed: one per enemy figure, as far as the challenge list
    // has records for them.
    static int32_t ChallengeCount();

    void OnOpen() override;
    void OnClose() override;
    void OnNext();
    void OnPrev();
    void OnPlay();
    // A challenge start is under way (the video has been watched).
    bool starting() const { return starting_; }

    void RemapReferences(const engine::CloneMap& map) override;

    // The panel laid out for a portrait screen under parent (the canvas), hidden, wired.
    static ChallengePanel* Build(engine::GameObject* parent);

private:
    void InitLevelData();
    bool starting_ = false;
};
