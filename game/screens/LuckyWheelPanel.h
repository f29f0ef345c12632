#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "game/data/LuckyWheelReward.h"
#include "game/screens/Panel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class LuckyWheelItem;

// The lucky wheel: six slots filled from the configured rewards, shuffled at every opening. A
// free spin every kFreeSpinMinutes of the device's local time, otherwise a spin for a video. The
// winning slot is drawn by weight before the wheel moves; the wheel slows down and stops inside
// that slot, and the prize flies into the panel's gold counter. While the wheel turns and the
// prize is on its way, the spin and close buttons are disabled.
class LuckyWheelPanel : public engine::ComponentOf<LuckyWheelPanel, Panel> {
public:
    static constexpr int kSlots = 6;
    static constexpr double kFreeSpinMinutes = 30;
    static constexpr float kSpinSeconds = 5;
    // What a won item the player already owns pays when the catalogue has no price for it.
    static constexpr int32_t kOwnedItemGold = 100;

    engine::Handle<engine::GameObject> wheel;
    float speed = 8;
    engine::Handle<engine::Button> btnFreeSpin;
    engine::Handle<engine::Button> btnWatchSpin;
    engine::Handle<engine::Text> txtCountDown;
    // What the last spin won ("+500", "NEW WEAPON!"), shown when the wheel stops.
    engine::Handle<engine::Text> txtWon;
    engine::Handle<engine::Text> txtGold;
    engine::Handle<engine::GameObject> iconGold;
    std::vector<engine::Handle<LuckyWheelItem>> items;
    std::vector<LuckyWheelReward> rewards;
    engine::RoutineHandle CCountdown;
    // Closed while the wheel turns and its prize is paid.
    engine::Handle<engine::Button> btnClose;

    void Start() override;
    void OnOpen() override;
    void OnClose() override;
    void SpinFree();
    void SpinWatch();
    // Draws the winning slot and turns the wheel; false when there is nothing to win.
    bool Spin();

    bool spinning() const { return spinning_; }
    // The slot the last spin drew (-1 before any).
    int lastDrawnSlot() const { return lastDrawn_; }
    // The wheel angle, brought into 0 to 360 degrees.
    float WheelAngle() const;
    // Seconds until the next free spin (0 or less: available now).
    double SecondsToFreeSpin() const;
    // The countdown text for a remaining time: its minutes and seconds components.
    static std::string CountdownText(double remainingSeconds);
    // The gold a won slot pays and the item it grants (empty for none), by the slot's type.
    struct Prize {
        int32_t gold = 0;
        std::string itemId;
    };
    static Prize PrizeOf(const LuckyWheelReward& reward);
    // The line shown when the wheel stops: "+N" for gold (an item already owned pays gold), else
    // what was won ("NEW WEAPON!", "NEW SKIN!").
    static std::string WonText(int32_t gold, const std::string& newItemId);

    void RemapReferences(const engine::CloneMap& map) override;

    // The panel laid out for a portrait screen under parent (the canvas), hidden, wired.
    static LuckyWheelPanel* Build(engine::GameObject* parent);

private:
    engine::Routine ICountdown();
    engine::Routine SpinTheWheel(int slot, float duration, std::function<void()> callback);
    // fly: the coins fly to the counter first (not when the panel is closing).
    void ClaimReward(int index, bool fly = true);
    void PayGold();
    void OnGoldChange();
    void ShowFreeSpin(bool freeSpinReady);
    void SetSpinning(bool on);
    double Now() const;

    bool spinning_ = false;
    int lastDrawn_ = -1;
    // Gold won but not yet in the balance (the coins are still flying).
    std::optional<int32_t> pendingGold_;
    engine::RoutineHandle spinRoutine_;
    void ShowWon(const std::string& text);
};
