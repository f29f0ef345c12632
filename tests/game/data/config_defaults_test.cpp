/*
 * Runs the shipped config documents through the game's own parsers and checks content beyond their
 * form, such as unique ids, positive gold prices and wheel prizes that exist in the catalogue.
 * Asset loads a text from the resources, ConfigDocuments or LevelDocument turns it into records,
 * and the tests inspect those. No engine has to be booted for this.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/data/ConfigDocuments.h"
#include "game/data/LevelDocument.h"

namespace {

// A missing file is recorded as a failure here but does not stop the test; the empty text then
// goes on to the parser.
std::string Asset(const char* path) {
    engine::Resources res;
    auto text = res.LoadText(path);
    EXPECT_TRUE(text) << path;
    return text.value_or("");
}

TEST(ShippedDocuments, CatalogueHasSixWeaponsAndSixSkinsWithWellFormedIds) {
    std::vector<ItemData> items;
    std::string error;
    ASSERT_TRUE(ConfigDocuments::ParseItems(Asset("config/Item.json"), items, error)) << error;
    int weapons = 0, skins = 0;
    std::set<std::string> ids;
    for (auto& i : items) {
        // insert gives false in second for an id already in the set, which is how a duplicate
        // shows.
        EXPECT_TRUE(ids.insert(i.itemId).second) << "duplicate id " << i.itemId;
        EXPECT_TRUE(i.itemId.size() == 3 || i.itemId.size() == 4) << i.itemId;
        EXPECT_EQ(i.itemId.find_first_not_of("0123456789"), std::string::npos) << i.itemId;
        EXPECT_NE(i.itemId, "100") << "the default weapon is worn, never sold";
        EXPECT_NE(i.itemId, "200") << "the default skin is worn, never sold";
        // The price must be above 0 for gold items; other cost types are not checked.
        if (i.costType == CostType::Gold) {
            EXPECT_GT(i.value, 0) << i.itemId;
        }
        if (i.ItemType() == ItemType::Weapon) {
            ++weapons;
            EXPECT_TRUE(i.WeaponType() == WeaponType::Gun || i.WeaponType() == WeaponType::Axe) << i.itemId;
        } else if (i.ItemType() == ItemType::Skin) {
            ++skins;
        } else {
            ADD_FAILURE() << i.itemId << " belongs to no shop tab";
        }
    }
    // A lower bound, so the catalogue may grow.
    EXPECT_GE(weapons, 6);
    EXPECT_GE(skins, 6);
}

TEST(ShippedDocuments, WheelAdsAndTutorialRead) {
    std::vector<LuckyWheelReward> wheel;
    std::string error;
    ASSERT_TRUE(ConfigDocuments::ParseLuckyWheel(Asset("config/LuckyWheel.json"), wheel, error)) << error;
    std::vector<ItemData> items;
    ASSERT_TRUE(ConfigDocuments::ParseItems(Asset("config/Item.json"), items, error));
    for (auto& slot : wheel) {
        EXPECT_GT(slot.rate, 0);
        // Starts at 0 for each slot, so the number of the slot before cannot hide a value that
        // fails to parse.
        int32_t n = 0;
        if (slot.type == LuckyWheelRewardType::Coin) {
            EXPECT_TRUE(ConfigDocuments::ParseWholeNumber(slot.value, n, error)) << slot.value;
            EXPECT_GT(n, 0);
        } else {
            // A prize other than coins has to name a catalogue id, compared as text.
            bool inCatalogue = false;
            for (auto& i : items) inCatalogue |= i.itemId == slot.value;
            EXPECT_TRUE(inCatalogue) << "wheel item " << slot.value << " is not in the catalogue";
        }
    }
    AdsConfig ads;
    ASSERT_TRUE(ConfigDocuments::ParseAdsConfig(Asset("config/AdsConfig.json"), ads, error)) << error;
    EXPECT_GE(ads.level, 3) << "no interstitial before level 3";
    EXPECT_GE(ads.time, 60) << "interstitials at least a minute apart";
    EXPECT_GT(ads.towerCount, 0);
    int32_t tutorial = 0;
    EXPECT_TRUE(ConfigDocuments::ParseWholeNumber(Asset("config/LevelUpgradeTutorial.txt"), tutorial, error));
}

TEST(ShippedDocuments, LevelDocumentsReadWithoutFaults) {
    for (const char* path : {"config/Level.json", "config/LevelChallenge.json"}) {
        LevelDocument doc = LevelDocument::Parse(Asset(path));
        ASSERT_TRUE(doc.readable) << path << ": " << doc.error;
        EXPECT_FALSE(doc.levels.empty()) << path;
        // faults runs parallel to the records; an empty entry means that record had nothing wrong.
        for (size_t i = 0; i < doc.faults.size(); ++i) EXPECT_TRUE(doc.faults[i].empty()) << path << " record " << i;
    }
}

}  // namespace
