// The battle's short effects in the running game: the whole game installed as the window runs
// it, a fresh data folder, the bot playing the first levels by pointer input. Each effect must
// come from the pool, show while its moment lasts and give itself back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/runner/AutoplayBot.h"
#include "app/runner/GameSetup.h"
#include "backends/headless/RecordingRenderer.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/PoolIdentify.h"
#include "game/profile/DataController.h"

namespace {

namespace fs = std::filesystem;

struct Seen {
    bool shown = false;    // active in the scene, playing
    bool retired = false;  // afterwards parked by the pool, inactive
};

TEST(BattleEffects, BlowsFloorsChestsAndTheBossSpawnEffectsFromThePoolThatRetireThemselves) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Random::Seed(5);
    const char* base = std::getenv("QM_TEST_TMP");
    fs::path dir = fs::path(base ? base : "/tmp") / ("battle-effects-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    headless::RecordingRenderer renderer;
    std::map<std::string, Seen> seen;  // by template name
    {
        engine::EngineOptions opt;
        opt.dataDir = dir.string();
        engine::Engine eng(opt);
        engine::Screen::SetSize({1080, 1920});
        runner::InstallGame(eng, runner::GameSetupOptions{&renderer, nullptr, runner::AdsMode::Watch, false, {}, nullptr, false});
        eng.scenes().LoadScene("Splash");
        runner::AutoplayBot bot{runner::RunnerOptions{}};
        std::map<const engine::GameObject*, std::string> playing;
        // Up to level 9 (a boss at 5, a chest at 8), then two seconds for the last effects.
        int after = -1;
        for (int frame = 0; frame < 60 * 60 * 20 && after != 0; ++frame) {
            if (after < 0) bot.BeforeFrame(eng);
            eng.Step(1.0f / 60);
            if (after > 0) --after;
            if (after < 0 && DataController::HasInstance() && DataController::Instance()->Level() >= 9) after = 120;
            for (engine::ParticleEffect* p : eng.scenes().FindObjectsOfType<engine::ParticleEffect>(true)) {
                engine::GameObject* go = p->gameObject();
                if (!go->GetComponent<PoolIdentify>()) continue;
                const std::string kind = go->name.substr(0, go->name.rfind('_'));
                if (go->activeInHierarchy() && p->IsAlive()) {
                    seen[kind].shown = true;
                    playing[go] = kind;
                } else if (!go->activeSelf() && playing.count(go)) {
                    seen[kind].retired = true;
                    playing.erase(go);
                }
            }
        }
        ASSERT_GE(DataController::Instance()->Level(), 9) << "the bot did not get through the first levels";
    }
    fs::remove_all(dir);
    for (const char* kind : {"HitSparks", "FloorDust", "ChestCoins", "BossLanding"}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(seen[kind].shown) << "never shown in play";
        EXPECT_TRUE(seen[kind].retired) << "never given back to the pool";
    }
    for (const auto& [kind, s] : seen) {
        EXPECT_TRUE(s.retired) << kind << " was shown but never retired";
        RecordProperty(kind, s.shown ? "shown" : "not shown");
    }
}

}  // namespace
