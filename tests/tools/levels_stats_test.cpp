#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tools/levels/LevelStats.h"

namespace {
const char* kDoc = R"([
  {"level":1,"target":1,"details":{"base":5,"tower":[["1_8","52_2"]]}},
  {"level":2,"target":1,"details":{"base":4,"tower":[["51_3","52_2"],["1_13"]]}},
  {"level":3,"target":2,"details":{"base":5,"lock":"1_2","tower":[["7_0","1_1"],["3_9"]]}},
  {"level":4,"target":5,"details":{"base":1,"tower":[["61_10,61_20"]]}}
])";

// Random players: each record's first drop is one of two with one right answer, so about half
// of them win the first two records; nobody wins the unwinnable one, everybody the girl run.
TEST(LevelStatsTable, RandomPlayersWinAsOftenAsTheOrdersAllow) {
    const auto doc = LevelDocument::Parse(kDoc);
    ASSERT_TRUE(doc.readable);
    const auto m = levels::LevelStats::Measure(doc, false);
    ASSERT_EQ(m.size(), 4u);
    for (size_t i : {0u, 1u}) {
        EXPECT_GT(m[i].RandomWinShare(), 0.4) << "record " << i;
        EXPECT_LT(m[i].RandomWinShare(), 0.6) << "record " << i;
        EXPECT_EQ(m[i].randomStuck, 0) << "record " << i;
    }
    EXPECT_EQ(m[2].randomWins, 0);
    EXPECT_EQ(m[3].randomWins, m[3].plays);
    EXPECT_EQ(m[1].drops, 3);
    EXPECT_EQ(m[1].Margin(), 26) << "27 at the end, 1 needed";
}

// Rows of the designers' table, one per record, in the document's order.
TEST(LevelStatsTable, ShowsDropsBestHpMarginGreedyRandomAndWrongOrders) {
    const auto doc = LevelDocument::Parse(kDoc);
    ASSERT_TRUE(doc.readable);
    const auto m = levels::LevelStats::Measure(doc, false);
    auto share = [&](size_t i) { return fmt::format("{:.1f} %", 100.0 * m[i].RandomWinShare()); };
    const std::string t = levels::LevelStats::Table(doc, "Main", false);
    EXPECT_NE(t.find("## Main"), std::string::npos);
    for (const std::string& row :
         {fmt::format("| 1 | KillAllEnemies | 1 | 2 | 2 | 5 | - | - | 2 | 18 | 17 | wins | {} | yes | no | winnable |", share(0)),
          fmt::format("| 2 | KillAllEnemies | 2 | 3 | 3 | 4 | - | - | 3 | 27 | 26 | loses | {} | yes | no | winnable |", share(1)),
          std::string("| 3 | DefeatGiantBoss | 1 | 2 | 2 | 5 | 9 | lock | - | - | - | loses | 0.0 % | yes | no | unwinnable |"),
          std::string("| 4 | SeduceGirl | 1 | 1 | 2 | unlimited | - | - | 1 | unlimited | - | wins | 100.0 % | no | no | winnable |"),
          std::string("4 records: 3 winnable, 2 won by the greedy player, 3 with an order that loses, 0 that can get stuck.")})
        EXPECT_NE(t.find(row), std::string::npos) << "missing: " << row << "\n" << t;
}

// The picture is a PNG, and the same numbers always give the same bytes.
TEST(LevelStatsTable, PlotIsAStablePng) {
    const auto doc = LevelDocument::Parse(kDoc);
    const auto a = levels::LevelStats::Plot(doc, doc), b = levels::LevelStats::Plot(doc, doc);
    ASSERT_GT(a.size(), 8u);
    EXPECT_EQ(std::string(a.begin() + 1, a.begin() + 4), "PNG");
    EXPECT_EQ(a, b);
}
}  // namespace
