#pragma once
#include <functional>

#include "game/data/LevelTarget.h"

namespace engine {
class GameObject;
}

// What the level tells the screen over it (the HUD, the boss duel's counter, the end-of-level
// panels) and the one thing it asks: where the HUD leaves the battlefield free. The screens sit
// above this folder, so they install a lookup here; the level asks through Find() and, with no
// screen installed, plays on unseen.
class LevelHud {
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

    // The lookup may create the screen's controller: asking is then what brings it up.
    using Lookup = LevelHud* (*)();
    static void Install(Lookup lookup) { lookup_ = lookup; }
    static Lookup Installed() { return lookup_; }
    // Null when no screen is installed or none can be found.
    static LevelHud* Find() { return lookup_ ? lookup_() : nullptr; }

protected:
    ~LevelHud() = default;

private:
    inline static Lookup lookup_ = nullptr;
};
