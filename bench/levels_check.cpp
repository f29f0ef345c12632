// Checking and solving the default level documents, as CI and the autoplay bot do.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/data/LevelDocument.h"
#include "tools/levels/LevelChecker.h"

namespace {
std::string ReadAsset(const char* name) {
    std::ifstream in(std::string(QM_ASSET_DIR) + "/config/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parse, validate and solve every record (target: under 100 ms for the main document).
void BM_CheckDocument(benchmark::State& state, const char* name, bool challenge) {
    const std::string text = ReadAsset(name);
    size_t winnable = 0;
    for (auto _ : state) {
        const LevelDocument doc = LevelDocument::Parse(text);
        const auto reports = levels::LevelChecker::CheckDocument(doc, challenge);
        winnable = 0;
        for (const auto& r : reports) winnable += r.Winnable();
        benchmark::DoNotOptimize(winnable);
    }
    if (winnable == 0) state.SkipWithError("no winnable record: is the document there?");
    state.counters["records_winnable"] = static_cast<double>(winnable);
}
BENCHMARK_CAPTURE(BM_CheckDocument, Level, "Level.json", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckDocument, LevelChallenge, "LevelChallenge.json", true)
    ->Unit(benchmark::kMillisecond);

// The greedy player over the main document (the stats table runs it for every level).
void BM_GreedyPlayer(benchmark::State& state) {
    const LevelDocument doc = LevelDocument::Parse(ReadAsset("Level.json"));
    std::vector<levels::LevelModel> models;
    for (const auto& l : doc.levels) models.push_back(levels::LevelModel::Build(l));
    for (auto _ : state) {
        int wins = 0;
        for (const auto& m : models) wins += levels::LevelSolver(m).PlayGreedy().wins;
        benchmark::DoNotOptimize(wins);
    }
}
BENCHMARK(BM_GreedyPlayer)->Unit(benchmark::kMicrosecond);
}  // namespace
