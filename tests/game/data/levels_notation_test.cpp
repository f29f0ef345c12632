/*
 * Checks the text notation of levels from single entries up to whole documents. An entry such as
 * "1_5" is a kind and a quantity, a comma-separated string of entries is a floor, and a list of
 * floors is a tower. Entries and towers are read leniently, hidden items strictly, and a document
 * collects a list of faults for each level instead of failing as a whole, unless its JSON cannot
 * be read or is not a list. The last tests cover writing a level back to JSON and looking levels
 * up by position.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/data/DataLoader.h"
#include "game/data/LevelDocument.h"

namespace {
using K = LevelObjectType;

struct EntryCase {
    const char* entry;
    K type;
    int32_t qty;
};

class OccupantEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(OccupantEntry, ParsesLeniently) {
    // The constructor does the parsing and has no way to report failure, so a bad piece shows up
    // only as a 0.
    const ObjectData o(GetParam().entry);
    EXPECT_EQ(o.type, GetParam().type) << GetParam().entry;
    EXPECT_EQ(o.qty, GetParam().qty) << GetParam().entry;
}

// With a "_" present the two halves are read independently: "x_7" loses its kind but keeps 7, and
// "1_a" keeps its kind with quantity 0. Each half must be a whole number once the blanks around it
// are trimmed, so "5x" counts as 0 rather than 5. One leading sign is allowed, which admits "+5"
// but not "+-5". A kind without an enumerator, such as 99, is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, OccupantEntry,
    ::testing::Values(EntryCase{"1_5", K::NormalMonster, 5}, EntryCase{"52_3", K::MultiWeapon, 3},
                      EntryCase{"5", K::None, 0},           // no "_": kind 0
                      EntryCase{"", K::None, 0},            // empty piece between commas
                      EntryCase{"1_a", K::NormalMonster, 0},  // quantity not a number
                      EntryCase{"x_7", K::None, 7},         // kind not a number: kind 0
                      EntryCase{"4_7_9", K::Trap, 7},       // third piece ignored
                      EntryCase{"1_-3", K::NormalMonster, -3},
                      EntryCase{" 2 _ 10 ", K::MiniBoss, 10},
                      EntryCase{"1_99999999999", K::NormalMonster, 0},  // does not fit 32 bits
                      EntryCase{"1_2147483647", K::NormalMonster, 2147483647},
                      EntryCase{"1_5x", K::NormalMonster, 0}, EntryCase{"1_+5", K::NormalMonster, 5},
                      EntryCase{"1_+-5", K::NormalMonster, 0}, EntryCase{"_", K::None, 0},
                      EntryCase{"99_1", static_cast<K>(99), 1}));

// Builds a level's details by hand, without a document, leaving the members not passed here at
// their defaults.
LevelDetailData Detail(std::vector<std::vector<std::string>> tower, std::string baseitem = "") {
    LevelDetailData d;
    d.tower = std::move(tower);
    d.baseitem = std::move(baseitem);
    return d;
}

TEST(TowerNotation, EmptySpotsFloorsAndTowersVanish) {
    auto d = Detail({{"0_0,1_5,0_0", "0_0,0_0,0_0", "4_7,52_3,0_0", "1_1,0_0,0_0", "0_0,0_0,0_0"},
                     {"0_0,0_0,0_0", "0_0"},
                     {",,5", "2_10"}});
    // Asking for the towers parses the text on demand. Entries of kind 0 are dropped, then floors
    // left without entries, then towers left without floors. Here three towers become two and the
    // first keeps three of its five floors, so positions in the result do not match positions in
    // the text.
    const auto& t = d.towers();
    ASSERT_EQ(t.size(), 2u);
    ASSERT_EQ(t[0].floors.size(), 3u);
    EXPECT_EQ(t[0].floors[0].objects, (std::vector<ObjectData>{{K::NormalMonster, 5}}));
    EXPECT_EQ(t[0].floors[1].objects,
              (std::vector<ObjectData>{{K::Trap, 7}, {K::MultiWeapon, 3}}));
    ASSERT_EQ(t[1].floors.size(), 1u);
    EXPECT_EQ(t[1].floors[0].objects, (std::vector<ObjectData>{{K::MiniBoss, 10}}));
}

TEST(TowerNotation, ParsesOnceAndReturnsTheSameLists) {
    auto d = Detail({{"1_1"}}, "51_5,52_2");
    // Must be checked before the lists are asked for, since asking for them also parses.
    EXPECT_FALSE(d.generated);
    d.GenerateTower();
    EXPECT_TRUE(d.generated);
    // The list is returned by reference, so an equal address later shows that the stored list is
    // still the one in use.
    const auto* first = &d.towers();
    d.tower.push_back({"1_9"});  // later edits of the text are not parsed again
    d.GenerateTower();
    EXPECT_EQ(&d.towers(), first);
    EXPECT_EQ(d.towers().size(), 1u);
    EXPECT_EQ(d.baseItems().size(), 2u);
}

TEST(TowerNotation, BaseItemsDropKindZero) {
    EXPECT_TRUE(Detail({{"1_1"}}, "0_0,0_0").baseItems().empty());
    EXPECT_TRUE(Detail({{"1_1"}}, "").baseItems().empty());
    EXPECT_EQ(Detail({{"1_1"}}, "51_5,0_0,52_2").baseItems(),
              (std::vector<ObjectData>{{K::AddWeapon, 5}, {K::MultiWeapon, 2}}));
}

TEST(HiddenItem, StrictParse) {
    HiddenItemLevelData h;
    h.item = "51_20";
    ASSERT_TRUE(h.Parse().has_value());
    EXPECT_EQ(h.type(), 51);
    EXPECT_EQ(h.qty(), 20);
    // The same object is reused after a good parse, so a quantity of 0 also shows that the earlier
    // 20 is gone. Unlike the lenient reader, "x_3" does not keep its readable 3.
    for (const char* bad : {"0", "51_x", "x_3", "", "_"}) {
        h.item = bad;
        EXPECT_FALSE(h.Parse().has_value()) << bad;
        EXPECT_EQ(h.qty(), 0) << bad;
    }
}

TEST(LevelDocumentRead, ReadsMembersByNameAndDefaultsMissingOnes) {
    const auto doc = LevelDocument::Parse(R"([
      {"level":1,"target":1,"details":{"base":5,"baseitem":"0_0,0_0",
        "hiddenitem":{"item":"51_3","monsterRequire":2},"lock":"1_2",
        "tower":[["1_3","1_4"]]}, "extra":true},
      {"level":2,"target":3,"reward":250,"details":{"base":1,"tower":[["62_100"]]}}
    ])");
    ASSERT_TRUE(doc.readable) << doc.error;
    ASSERT_EQ(doc.levels.size(), 2u);
    EXPECT_TRUE(doc.faults[0].empty());
    // The second level has no baseitem, hiddenitem or lock, and the first has an unknown member;
    // neither counts as a fault.
    EXPECT_TRUE(doc.faults[1].empty());
    const LevelData& a = doc.levels[0];
    EXPECT_EQ(a.target, LevelTarget::KillAllEnemies);
    EXPECT_EQ(a.reward, 0);
    EXPECT_EQ(a.details.base, 5);
    EXPECT_EQ(a.details.lock, "1_2");
    EXPECT_EQ(a.details.hiddenitem.monsterRequire, 2);
    // The inner list is one tower and each of its strings is one floor.
    EXPECT_EQ(a.details.towers()[0].floors.size(), 2u);
    EXPECT_EQ(doc.levels[1].reward, 250);
    EXPECT_EQ(doc.levels[1].details.hiddenitem.monsterRequire, 0);
}

// A document with faults is still readable, and faults[i] belongs to levels[i]. The bare 5 takes
// up position 1 as well, so the good fourth level is still found at index 3.
TEST(LevelDocumentRead, ReportsEachBadMemberAndKeepsPositions) {
    const auto doc = LevelDocument::Parse(R"([
      {"level":"one","target":1.5,"details":{"base":"5","lock":3,"tower":[["1_3",7],"x"]}},
      5,
      {"level":3,"target":1,"details":{"base":4000000000,"tower":[["1_3"]]}},
      {"level":4,"target":1,"details":{"base":3,"tower":[["1_1"]]}}
    ])");
    ASSERT_TRUE(doc.readable);
    ASSERT_EQ(doc.levels.size(), 4u);
    const auto& f0 = doc.faults[0];
    // Looks for a part of each message, so the wording around the member's path may change.
    auto has = [](const std::vector<std::string>& v, const std::string& needle) {
        for (const auto& s : v)
            if (s.find(needle) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(f0, "level is string")) << ::testing::PrintToString(f0);
    EXPECT_TRUE(has(f0, "target is number"));
    EXPECT_TRUE(has(f0, "details.base is string"));
    EXPECT_TRUE(has(f0, "details.lock is number"));
    EXPECT_TRUE(has(f0, "details.tower[0][1]"));
    EXPECT_TRUE(has(f0, "details.tower[1]"));
    // The bad floor keeps its place: the tower still has its first floor.
    EXPECT_EQ(doc.levels[0].details.towers().size(), 1u);
    EXPECT_TRUE(has(doc.faults[1], "not an object"));
    // 4000000000 is above the int32_t limit of 2147483647.
    EXPECT_TRUE(has(doc.faults[2], "does not fit"));
    EXPECT_TRUE(doc.faults[3].empty());
    EXPECT_EQ(doc.levels[3].details.base, 3);
}

TEST(LevelDocumentRead, UnreadableDocumentsSayWhere) {
    // The line breaks inside the text put the stray comma on its second line, which is what the
    // error has to name.
    const auto bad = LevelDocument::Parse("[\n {\"level\": 1,,}\n]");
    EXPECT_FALSE(bad.readable);
    EXPECT_NE(bad.error.find("line 2"), std::string::npos) << bad.error;
    const auto obj = LevelDocument::Parse(R"({"level":1})");
    EXPECT_FALSE(obj.readable);
    EXPECT_NE(obj.error.find("not a level document at line 1, column 1"), std::string::npos) << obj.error;
}

TEST(LevelDocumentRead, WritesWhatItReads) {
    const auto doc = LevelDocument::Parse(
        R"([{"level":7,"target":2,"details":{"base":3,"baseitem":"51_2,52_2",)"
        R"("hiddenitem":{"item":"0_0","monsterRequire":0},"lock":"0_0","tower":[["1_1"],["3_9"]]},"reward":40}])");
    ASSERT_TRUE(doc.readable);
    // ToJson writes a single level, while Parse accepts only a list, so the brackets are added
    // here.
    const std::string text = "[" + LevelDocument::ToJson(doc.levels[0], true).dump() + "]";
    const auto again = LevelDocument::Parse(text);
    ASSERT_TRUE(again.readable);
    EXPECT_TRUE(again.faults[0].empty());
    // Compares the raw strings, because the parsed towers leave out entries of kind 0 and could
    // hide lost text.
    EXPECT_EQ(again.levels[0].details.tower, doc.levels[0].details.tower);
    EXPECT_EQ(again.levels[0].details.baseitem, "51_2,52_2");
    EXPECT_EQ(again.levels[0].reward, 40);
    EXPECT_EQ(again.levels[0].target, LevelTarget::DefeatGiantBoss);
}

TEST(DataLoaderLookup, OutOfRangeGivesNothing) {
    std::vector<LevelData> levels(2);
    // The number 9 differs from the position 1, which shows that the lookup goes by position and
    // not by the level's own number.
    levels[1].level = 9;
    EXPECT_EQ(DataLoader::LoadData(levels, 1), &levels[1]);
    EXPECT_EQ(DataLoader::LoadData(levels, 2), nullptr);
    EXPECT_EQ(DataLoader::LoadData(levels, -1), nullptr);
    EXPECT_EQ(DataLoader::LoadDataChallenge(levels, 0), &levels[0]);
}

TEST(DataLoaderLookup, WithoutCataloguesGivesNothingAndSaysSo) {
    // Has to exist before the calls below, whose message it is to catch.
    engine::LogCapture log;
    EXPECT_EQ(DataLoader::LoadData(1), nullptr);
    EXPECT_EQ(DataLoader::LoadDataChallenge(0), nullptr);
    EXPECT_TRUE(log.Contains("no Utils"));
}
}  // namespace
