/*
 * Times two jobs of the game's data code: turning the text of a level document into tower floors,
 * and comparing a player profile with a saved copy. The text and both profiles are made once,
 * ahead of the timed loops, so building them is not measured. Each pass parses afresh and
 * generates the towers from its own copy, with nothing carried over to the next.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "game/data/LevelDocument.h"
#include "game/profile/PlayerData.h"

namespace {

// A "Level" document of n records, each with five towers of five floors of three occupants.
std::string MakeLevelDocument(int n) {
    std::string doc = "[";
    for (int i = 0; i < n; ++i) {
        if (i) doc += ",";
        doc += "{\"level\":" + std::to_string(i + 1) + ",\"target\":" + std::to_string(1 + i % 5) +
               ",\"details\":{\"base\":" + std::to_string(5 + i) +
               ",\"baseitem\":\"51_5,52_2\",\"lock\":\"2_3\",\"hiddenitem\":{\"item\":\"62_100\",\"monsterRequire\":4},"
               "\"tower\":[";
        for (int t = 0; t < 5; ++t) {
            if (t) doc += ",";
            doc += "[";
            for (int f = 0; f < 5; ++f) {
                if (f) doc += ",";
                // The first number varies with record, tower and floor: for i = 2, t = 1, f = 3
                // the floor reads "1_6,52_2,4_4".
                doc += "\"1_" + std::to_string(i + t + f) + ",52_2,4_" + std::to_string(f + 1) + "\"";
            }
            doc += "]";
        }
        doc += "]}}";
    }
    return doc + "]";
}

void BM_ParseAndGenerate200Levels(benchmark::State& state) {
    const std::string doc = MakeLevelDocument(200);
    for (auto _ : state) {
        LevelDocument parsed = LevelDocument::Parse(doc);
        size_t floors = 0;
        for (auto& l : parsed.levels) {
            l.details.GenerateTower();
            for (auto& t : l.details.towers()) floors += t.floors.size();
        }
        // 200 records of five towers with five floors make 5000; a parser that dropped records
        // would otherwise just look fast.
        if (floors != 200u * 25u) state.SkipWithError("unexpected floor count");
        benchmark::DoNotOptimize(floors);
    }
    state.SetLabel(std::to_string(doc.size() / 1024) + " KiB document");
}
BENCHMARK(BM_ParseAndGenerate200Levels)->Unit(benchmark::kMillisecond);

// The per-frame check that decides whether the profile has to reach the store.
void BM_ProfileChangeCheck(benchmark::State& state) {
    PlayerData p;
    for (int i = 0; i < 12; ++i) p.items.push_back(std::to_string(1100 + i));
    // Called before the copy is taken, so whatever these calls may change in p is in saved as
    // well.
    p.GetEquippedItemByCategory(ItemType::Weapon);
    p.GetEquippedItemByCategory(ItemType::Skin);
    const PlayerData saved = p;
    for (auto _ : state) {
        bool changed = !p.SameStored(saved);
        benchmark::DoNotOptimize(changed);
        // Makes the compiler assume memory has changed, so it compares again instead of reusing
        // the last result.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProfileChangeCheck)->Unit(benchmark::kNanosecond);

}  // namespace
