#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "game/data/ItemType.h"
#include "game/foundation/Singleton.h"
#include "game/profile/ActionList.h"
#include "game/profile/PlayerData.h"

using OnGoldChangeDelegate = ActionList;
using OnLevelChangeDelegate = ActionList;

// Owner of the player profile. The profile is loaded (or created and stored) when the
// controller's object is created, and it reaches the key-value store whenever it changed (at
// most once per frame, compared by its stored text), when the application goes to the
// background, when it quits and when the controller goes away. The engine writes the store to
// disk crash-safely at the end of the frame.
class DataController : public engine::ComponentOf<DataController, Corvane::Tools::Singleton<DataController>> {
public:
    static constexpr const char* kStoreKey = "PlayerData";
    // Where an unreadable stored profile is kept (with ".2", ".3" ... when taken).
    static constexpr const char* kBackupKey = "PlayerData.unreadable";

    PlayerData data;
    OnGoldChangeDelegate OnGoldChange;
    int32_t GoldBefore = 0;
    OnLevelChangeDelegate OnLevelChange;

    int32_t Gold() const { return data.gold; }
    // Records the balance before in GoldBefore and notifies, even when the value is the same.
    void SetGold(int32_t value);
    int32_t Level() const { return data.level; }
    void SetLevel(int32_t value);

    bool HasItem(const std::string& itemId) const;
    // True when the category wears itemId; creates the category's default entry when needed.
    bool EquippedItem(ItemType category, const std::string& itemId);
    // Nothing at all happens for an id already owned, whatever equip says.
    void GainItem(const std::string& itemId, bool equip);
    void EquipItem(const std::string& itemId);
    void UnequipItem(const std::string& itemId);

    void LoadData();
    void Save();

    // The creation work is the profile's own: loading, not the base's registration.
    void Awake() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void KeepUnreadable(const std::string& text);
    bool loaded_ = false;
    PlayerData lastSaved_;  // what the store holds
};
