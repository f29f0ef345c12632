#include <gtest/gtest.h>

#include "tools/levels/LevelStats.h"

namespace {
// Rows of the designers' table, one per record, in the document's order.
TEST(LevelStatsTable, ShowsBestHpGreedyAndWrongOrders) {
    const auto doc = LevelDocument::Parse(R"([
      {"level":1,"target":1,"details":{"base":5,"tower":[["1_8","52_2"]]}},
      {"level":2,"target":1,"details":{"base":4,"tower":[["51_3","52_2"],["1_13"]]}},
      {"level":3,"target":2,"details":{"base":5,"lock":"1_2","tower":[["7_0","1_1"],["3_9"]]}},
      {"level":4,"target":5,"details":{"base":1,"tower":[["61_10,61_20"]]}}
    ])");
    ASSERT_TRUE(doc.readable);
    const std::string t = levels::LevelStats::Table(doc, "Main", false);
    EXPECT_NE(t.find("## Main"), std::string::npos);
    EXPECT_NE(t.find("| 1 | KillAllEnemies | 1 | 2 | 2 | 5 | - | - | 18 | wins | yes | no | winnable |"),
              std::string::npos) << t;
    EXPECT_NE(t.find("| 2 | KillAllEnemies | 2 | 3 | 3 | 4 | - | - | 27 | loses | yes | no | winnable |"),
              std::string::npos) << t;
    EXPECT_NE(t.find("| 3 | DefeatGiantBoss | 1 | 2 | 2 | 5 | 9 | lock | - | loses | yes | no | unwinnable |"),
              std::string::npos) << t;
    EXPECT_NE(t.find("| 4 | SeduceGirl | 1 | 1 | 2 | unlimited | - | - | unlimited | wins | no | no | winnable |"),
              std::string::npos) << t;
    EXPECT_NE(t.find("4 records: 3 winnable, 2 won by the greedy player, 3 with an order that loses, 0 with an order that gets stuck."),
              std::string::npos) << t;
}
}  // namespace
