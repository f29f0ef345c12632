/*
 * Holds the live profile in memory and brings it to the key-value store. Setters and item methods
 * only touch data; LateUpdate notices that it differs from lastSaved_ and calls Save. LoadData
 * sets loaded_, which keeps LateUpdate and OnDestroy from writing before the stored profile was
 * read. Save is where the profile key is written, so it also refreshes lastSaved_.
 */
#include "game/profile/DataController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "game/data/ItemData.h"
#include "game/data/JsonFields.h"
#include "game/foundation/KVEventManager.h"
#include "game/profile/ProfileSaved.h"

void DataController::SetGold(int32_t value) {
    // Listeners run inside this call, so both values must be in place first: going from 50 to 80
    // they see GoldBefore 50 and Gold() 80.
    GoldBefore = data.gold;
    data.gold = value;
    if (OnGoldChange.HasListeners()) OnGoldChange.Invoke();
}

void DataController::SetLevel(int32_t value) {
    data.level = value;
    if (OnLevelChange.HasListeners()) OnLevelChange.Invoke();
}

bool DataController::HasItem(const std::string& itemId) const {
    return std::find(data.items.begin(), data.items.end(), itemId) != data.items.end();
}

bool DataController::EquippedItem(ItemType category, const std::string& itemId) {
    return data.GetEquippedItemByCategory(category) == itemId;
}

void DataController::GainItem(const std::string& itemId, bool equip) {
    if (HasItem(itemId)) return;
    data.items.push_back(itemId);
    if (equip) EquipItem(itemId);
}

void DataController::EquipItem(const std::string& itemId) {
    data.SetEquippedItemByCategory(ItemData::GetItem(itemId).ItemType(), itemId);
}

void DataController::UnequipItem(const std::string& itemId) {
    // The id only selects the category: whatever is worn there goes back to the default.
    data.UnequipItemByCategory(ItemData::GetItem(itemId).ItemType());
}

void DataController::Awake() { LoadData(); }

void DataController::KeepUnreadable(const std::string& text) {
    auto& store = engine::Engine::Current().store();
    // With the plain key and ".2" holding other texts, the copy goes to ".3". A key that already
    // holds this same text ends the search, so no second copy is made.
    std::string key = kBackupKey;
    // Never replace an earlier copy: each unreadable profile gets its own key.
    for (int n = 2; store.HasKey(key) && store.GetString(key) != text; ++n)
        key = std::string(kBackupKey) + "." + std::to_string(n);
    store.SetString(key, text);
    engine::Log::Errorf("the stored profile cannot be read; it is kept under \"{}\"", key);
}

void DataController::LoadData() {
    auto& store = engine::Engine::Current().store();
    auto stored = store.Find(kStoreKey);
    loaded_ = true;
    if (!stored) {
        data = PlayerData();
        Save();
        return;
    }
    std::vector<std::string> problems;
    PlayerData read;
    if (PlayerData::FromJson(*stored, read, problems)) {
        data = std::move(read);
        if (!problems.empty()) {
            engine::Log::Errorf("stored profile: {}; those members start at their new-profile values",
                                JsonFields::Join(problems));
            // Must come before Save, which overwrites kStoreKey and would lose the original text.
            KeepUnreadable(*stored);
            Save();
            return;
        }
        // A document with absent members counts as saved too; it is written in full at the first
        // change.
        lastSaved_ = data;
        return;
    }
    engine::Log::Errorf("stored profile: {}; starting a new profile", JsonFields::Join(problems));
    KeepUnreadable(*stored);
    data = PlayerData();
    Save();
}

void DataController::Save() {
    std::string text = data.ToJson();
    engine::Engine::Current().store().SetString(kStoreKey, text);
    // Taken before the event goes out, so a change made by a listener still differs from it and is
    // saved by a later LateUpdate.
    lastSaved_ = data;
    // The store writes it at the end of this frame.
    Corvane::Tools::KVEventManager::TriggerEvent(ProfileSaved{data.gold, data.level});
}

void DataController::LateUpdate() {
    // Progress, gold and purchases must survive a crash or a kill, not only a clean exit.
    // Comparing fields instead of serialising every frame: the document is only made to be written.
    if (loaded_ && !data.SameStored(lastSaved_)) Save();
}

void DataController::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void DataController::OnApplicationQuit() { Save(); }

void DataController::OnDestroy() {
    // Save reaches the store through the engine, which may be gone by now.
    if (loaded_ && engine::Engine::CurrentOrNull()) Save();
}
