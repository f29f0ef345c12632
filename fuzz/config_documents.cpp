// The catalogue documents of the remote configuration ("Item", "LuckyWheel", "AdsConfig") and
// the whole-number value ("LevelUpgradeTutorial"): every reader gets the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/data/ConfigDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Quiet();
    std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::vector<ItemData> out;
        std::string error;
        if (ConfigDocuments::ParseItems(text, out, error)) {
            // What a shop entry is comes from the digits of its id, whatever the id holds.
            for (const auto& item : out) {
                (void)item.ItemType();
                (void)item.WeaponType();
                (void)item.Index();
                for (size_t pos = 0; pos < 6; ++pos) (void)item.GetIntId(pos);
            }
        } else {
            fuzzsupport::Require(!error.empty() && out.empty(), "refused Item document: reason given, output untouched");
        }
    }
    {
        std::vector<LuckyWheelReward> out;
        std::string error;
        if (ConfigDocuments::ParseLuckyWheel(text, out, error))
            fuzzsupport::Require(out.size() == ConfigDocuments::kLuckyWheelSlots, "an accepted wheel has every slot");
        else
            fuzzsupport::Require(!error.empty() && out.empty(), "refused LuckyWheel document: reason given, output untouched");
    }
    {
        AdsConfig out{};
        std::string error;
        if (!ConfigDocuments::ParseAdsConfig(text, out, error)) fuzzsupport::Require(!error.empty(), "refused AdsConfig document says why");
    }
    {
        int32_t n = 12345;
        std::string error;
        if (!ConfigDocuments::ParseWholeNumber(text, n, error))
            fuzzsupport::Require(n == 12345 && !error.empty(), "refused whole number: reason given, value untouched");
    }
    return 0;
}
