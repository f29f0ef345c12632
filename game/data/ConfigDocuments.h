#pragma once
#include <string>
#include <vector>

#include "game/data/AdsConfig.h"
#include "game/data/ItemData.h"
#include "game/data/LuckyWheelReward.h"

// Readers of the catalogue documents delivered by the remote configuration. Each returns false
// with a reason when the text is empty, is not JSON, or does not have the document's shape
// (top-level type, member types); out is then left untouched, so the caller can fall back to
// the default document as a whole.
class ConfigDocuments {
public:
    static constexpr int kLuckyWheelSlots = 6;

    static bool ParseItems(const std::string& text, std::vector<ItemData>& out, std::string& error);
    // Exactly kLuckyWheelSlots entries: the wheel shows that many slots and draws over the list.
    static bool ParseLuckyWheel(const std::string& text, std::vector<LuckyWheelReward>& out, std::string& error);
    static bool ParseAdsConfig(const std::string& text, AdsConfig& out, std::string& error);
    // A decimal whole number with optional sign, white space around it allowed.
    static bool ParseWholeNumber(const std::string& text, int32_t& out, std::string& error);
};
