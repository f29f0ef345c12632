/*
 * Checks how an item's type, weapon type and index are derived from its id string, and how four
 * parsers turn text into items, an ads configuration, wheel slots or a whole number. The parsers
 * share one shape: text goes in, an output argument is filled by reference, and a bool and an
 * error string report the result. Accepted text is compared value by value. Refused text must
 * leave the output as it was before the call, which is shown by giving the output a recognisable
 * content first.
 */
#include <gtest/gtest.h>

#include "game/data/ConfigDocuments.h"
#include "game/data/ItemData.h"

namespace {

struct IdCase {
    const char* id;
    int32_t itemType;
    int32_t weaponType;
    int32_t index;
};

TEST(ItemData, DerivedValuesAreReadFromTheDigitsOfTheId) {
    // Position 0 gives the item type, position 1 the weapon type and positions 2 and 3 the index,
    // so "1205" reads as 1, 2 and 05 = 5. An id that ends after position 2 uses that one digit,
    // which is why "x23" has index 3.
    const IdCase cases[] = {
        {"100", 1, 0, 0},    // the bare-handed default weapon
        {"200", 2, 0, 0},    // the default skin
        {"1107", 1, 1, 7},   // gun, two-digit index 07
        {"2012", 2, 0, 12},  // skin 12
        {"1205", 1, 2, 5},
        {"12059", 1, 2, 5},  // only positions 2 and 3 make the index
        {"1a", 1, 0, 0},     // too short for an index: no crash, 0
        {"x23", 0, 2, 3},    // a letter as category: no shop tab
        {"12x5", 1, 2, 0},   // index pair that is not a number
        {"", 0, 0, 0},
    };
    for (auto& c : cases) {
        ItemData d = ItemData::GetItem(c.id);
        EXPECT_EQ(static_cast<int32_t>(d.ItemType()), c.itemType) << c.id;
        EXPECT_EQ(static_cast<int32_t>(d.WeaponType()), c.weaponType) << c.id;
        EXPECT_EQ(d.Index(), c.index) << c.id;
    }
}

TEST(ItemData, GetItemNeverTakesCatalogueValues) {
    ItemData d = ItemData::GetItem("1107");
    EXPECT_EQ(d.itemId, "1107");
    // Video and 0 are the constructor's values, the same ones the parser leaves for absent
    // members.
    EXPECT_EQ(d.costType, CostType::Video);
    EXPECT_EQ(d.value, 0);
}

TEST(ConfigDocuments, ItemsReadByMemberName) {
    std::vector<ItemData> items;
    std::string error;
    // The unknown member "extra" is ignored, not refused.
    ASSERT_TRUE(ConfigDocuments::ParseItems(
        R"([{"value":500,"itemId":"110","costType":1,"extra":true},{"itemId":"202"}])", items, error))
        << error;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].itemId, "110");
    EXPECT_EQ(items[0].costType, CostType::Gold);
    EXPECT_EQ(items[0].value, 500);
    EXPECT_EQ(items[1].costType, CostType::Video) << "absent member keeps the constructor's value";
    EXPECT_EQ(items[1].value, 0);
}

TEST(ConfigDocuments, AdsConfigWithoutAMemberLeavesItZero) {
    AdsConfig c;
    std::string error;
    ASSERT_TRUE(ConfigDocuments::ParseAdsConfig(R"({"level":3,"time":60,"weaponAdsPercent":30})", c, error));
    EXPECT_EQ(c.level, 3);
    EXPECT_EQ(c.time, 60);
    EXPECT_EQ(c.towerCount, 0);
    EXPECT_EQ(c.weaponAdsPercent, 30);
}

TEST(ConfigDocuments, WrongShapesAreRefusedWholeAndLeaveTheOutputAlone) {
    // 3000000000 is refused because int32_t ends at 2147483647. The first two wheel rows have the
    // wrong number of slots; the third has six, but its last value is a number where a string is
    // due.
    struct Case {
        const char* which;
        const char* text;
    } cases[] = {
        {"items", ""},
        {"items", "   "},
        {"items", "[{\"itemId\":\"110\""},
        {"items", "{\"itemId\":\"110\"}"},
        {"items", "[\"110\"]"},
        {"items", "[{\"itemId\":110}]"},
        {"items", "[{\"itemId\":\"110\",\"value\":\"500\"}]"},
        {"items", "[{\"itemId\":\"110\",\"value\":3000000000}]"},
        {"wheel", "[]"},
        {"wheel", "[{\"type\":0,\"value\":\"100\",\"rate\":1}]"},
        {"wheel", "[{},{},{},{},{},{\"value\":100}]"},
        {"ads", "[]"},
        {"ads", "{\"time\":\"60\"}"},
        {"ads", "null"},
    };
    for (auto& c : cases) {
        std::string error;
        std::string which = c.which;
        bool ok;
        if (which == "items") {
            // One element put in beforehand shows that a refused parse neither clears the list nor
            // appends to it.
            std::vector<ItemData> out{ItemData("keep")};
            ok = ConfigDocuments::ParseItems(c.text, out, error);
            EXPECT_EQ(out.size(), 1u) << c.text;
        } else if (which == "wheel") {
            std::vector<LuckyWheelReward> out(1);
            ok = ConfigDocuments::ParseLuckyWheel(c.text, out, error);
            EXPECT_EQ(out.size(), 1u) << c.text;
        } else {
            AdsConfig out;
            out.level = 9;
            ok = ConfigDocuments::ParseAdsConfig(c.text, out, error);
            EXPECT_EQ(out.level, 9) << c.text;
        }
        EXPECT_FALSE(ok) << which << ": " << c.text;
        EXPECT_FALSE(error.empty()) << c.text;
    }
}

TEST(ConfigDocuments, WheelHasExactlySixSlots) {
    std::vector<LuckyWheelReward> out;
    std::string error;
    ASSERT_TRUE(ConfigDocuments::ParseLuckyWheel(
        R"([{"type":0,"value":"100","rate":30},{"type":3,"value":"1107","rate":5},{},{},{},{"rate":-1}])", out, error))
        << error;
    EXPECT_EQ(out[1].type, LuckyWheelRewardType::Weapon);
    EXPECT_EQ(out[1].value, "1107");
    // An empty slot object is accepted and takes the default type, and a negative rate is kept as
    // written.
    EXPECT_EQ(out[2].type, LuckyWheelRewardType::Coin);
    EXPECT_EQ(out[5].rate, -1);
}

TEST(ConfigDocuments, WholeNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {{"5", true, 5},     {" 12\n", true, 12}, {"-3", true, -3}, {"+4", true, 4},
                 {"", false, 0},     {"abc", false, 0},   {"5x", false, 0}, {"1.5", false, 0},
                 {"99999999999", false, 0}, {"+", false, 0}};
    for (auto& c : cases) {
        // No row expects -77, so finding it afterwards shows that a failed parse wrote nothing.
        int32_t v = -77;
        std::string error;
        EXPECT_EQ(ConfigDocuments::ParseWholeNumber(c.text, v, error), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : -77) << c.text;
    }
}

}  // namespace
