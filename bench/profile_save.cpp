#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "game/profile/PlayerData.h"

namespace {

namespace fs = std::filesystem;

// A profile that has played a while: a full wardrobe and every counter in use.
PlayerData PlayedProfile() {
    PlayerData p;
    p.level = 412;
    p.gold = 1234567;
    for (int i = 0; i < 40; ++i) p.items.push_back(std::to_string((i % 2 ? 200 : 110) + i));
    p.SetEquippedItemByCategory(ItemType::Weapon, "121");
    p.SetEquippedItemByCategory(ItemType::Skin, "213");
    p.punchLevel = 7;
    p.punchTutorial = true;
    p.luckyWheelTimestamp = 1766400000.25;
    p.dayWeaponAds = 359;
    p.countWeaponAds = 2;
    return p;
}

// A save as the game makes it: the profile written to its stored form, put in the store, and
// the store's file replaced on disk crash-safely (temporary file, flush to disk, rename).
void BM_ProfileSaveToDisk(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("qm-bench-profile-" + std::to_string(getpid()));
    fs::create_directories(dir);
    engine::KeyValueStore store((dir / "store.json").string());
    store.SetString("other", std::string(2000, 'x'));  // the rest of what the store keeps
    PlayerData p = PlayedProfile();
    for (auto _ : state) {
        ++p.gold;  // every save writes a changed profile
        store.SetString("PlayerData", p.ToJson());
        if (!store.Flush()) {
            state.SkipWithError("the store could not be written");
            break;
        }
    }
    state.SetLabel(std::to_string(fs::file_size(dir / "store.json")) + " bytes on disk");
    fs::remove_all(dir);
}
BENCHMARK(BM_ProfileSaveToDisk)->Unit(benchmark::kMillisecond);

// The stored form alone, without the disk.
void BM_ProfileToJson(benchmark::State& state) {
    PlayerData p = PlayedProfile();
    for (auto _ : state) benchmark::DoNotOptimize(p.ToJson());
}
BENCHMARK(BM_ProfileToJson)->Unit(benchmark::kMicrosecond);

// Reading the stored profile back at start-up.
void BM_ProfileLoad(benchmark::State& state) {
    const std::string text = PlayedProfile().ToJson();
    for (auto _ : state) {
        PlayerData p;
        std::vector<std::string> problems;
        if (!PlayerData::FromJson(text, p, problems) || !problems.empty()) state.SkipWithError("profile did not read back");
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
