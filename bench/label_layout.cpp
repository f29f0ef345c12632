// The search that arranges a crowded room's numbers (LabelLayout::Solve): run once per room when
// its numbers change, so a level's start pays it for every crowded floor in one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/battle/LabelLayout.h"

namespace {

constexpr LabelLayout::Room kRoom{-2.1f, 2.1f, -1.56f, 1.76f};

LabelLayout::Item Number(float x, int chars, float y = 0.34f, float em = 0.72f) {
    return {x, y, em, 0.7f * static_cast<float>(chars) + 0.18f};
}

void Run(benchmark::State& state, const std::vector<LabelLayout::Item>& items) {
    for (auto _ : state) benchmark::DoNotOptimize(LabelLayout::Solve(items, kRoom));
}

// Short numbers that fit as they stand: the common floor.
void BM_RoomAsItStands(benchmark::State& state) { Run(state, {Number(-0.5f, 2), Number(0.55f, 3), Number(1.6f, 2)}); }
// Three six-digit numbers, staggered on three rows at their own size.
void BM_RoomStaggered(benchmark::State& state) { Run(state, {Number(-0.5f, 6), Number(0.55f, 6), Number(1.6f, 7)}); }
// The hero's seven digits among three long numbers: no arrangement at their own sizes, so the
// search narrows down the size first.
void BM_RoomSetSmaller(benchmark::State& state) {
    Run(state, {Number(-1.75f, 7, 1.24f, 1.0f), Number(-0.5f, 7), Number(0.55f, 7), Number(1.6f, 7)});
}

BENCHMARK(BM_RoomAsItStands);
BENCHMARK(BM_RoomStaggered);
BENCHMARK(BM_RoomSetSmaller);

}  // namespace
