#pragma once
#include <functional>

#include "game/data/LevelTarget.h"
#include "game/foundation/Port.h"

namespace engine {
class GameObject;
}

// What the level tells the screen over it (the HUD, the boss duel's counter, the end-of-level
// panels) and the one thing it asks: where the HUD leaves the battlefield free. The screens sit
// above this folder, so they install the lookup (Port); the level asks through Find() and, with
// none installed, skips what it would have told. The reward flights and the duel's countdown
// are the HUD's, so without it a reward does not arrive and a duel does not end.
class LevelHud : public Corvane::Tools::Port<LevelHud> {
public:
    // Screen pixels (y down) the HUD keeps: everything above `top` (the top bar, the target
    // banner, the tower row), and right of `right` the column of video buttons.
    struct Reserve {
        float top = 0;
        float right = 0;
        bool valid = false;
    };
    virtual Reserve HudReserve() = 0;

    // --- the level's start and end
    virtual void OnShowGameplay(bool show) = 0;
    virtual void SetLevel(int level, LevelTarget target) = 0;
    virtual void ShowGameplayButtons() = 0;
    virtual void ShowIntroHint(bool show) = 0;
    virtual void OnHome() = 0;
    virtual void OnOpenWinPanel() = 0;
    virtual void OnOpenLosePanel() = 0;
    // The starting-weapon offer, when the screen has its panel.
    virtual bool HasBaseItemPanel() const = 0;
    virtual void OnOpenBaseItemPanel() = 0;

    // --- the tower row
    virtual void InitTowerIcon() = 0;
    virtual void UpdateTowerIcon(int index) = 0;

    // --- rewards: a coin or heart flies from start to the HUD, pays gold, then calls callback
    virtual void SpawnGoldGameplay(engine::GameObject* start, int gold, std::function<void()> callback) = 0;
    virtual void SpawnHeartGameplay(engine::GameObject* start, int gold, std::function<void()> callback) = 0;

    // --- the boss duel
    virtual void HideNonFightBoss() = 0;
    virtual void ReadyFightBoss() = 0;
    // The taps so far (taps in all); the first starts the countdown.
    virtual void CountFightBossTaps(int taps) = 0;
    virtual void StopFightBoss() = 0;
    virtual void ShowTowerCount() = 0;
    virtual void UpdateTowerCount() = 0;

protected:
    ~LevelHud() = default;
};
