#include "app/runner/HeadlessRunner.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/runner/GameSetup.h"
#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/analytics/Analytics.h"
#include "engine/device/BasicDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/profile/DataController.h"

namespace runner {
namespace {
AutoplayFactory& Factory() {
    static AutoplayFactory f;
    return f;
}
long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}
// Resident memory now (not the peak), so that a long run can show whether it grows.
long RssKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
size_t CountObjects(const engine::GameObject& o) {
    size_t n = 1;
    for (const auto& c : o.children()) n += CountObjects(*c);
    return n;
}
// Every scene object alive in the loaded scenes, active or not (pooled copies included).
size_t LiveObjects(engine::Engine& engine) {
    size_t n = 0;
    for (engine::Scene* s : engine.scenes().LoadedScenes())
        for (const auto& r : s->roots()) n += CountObjects(*r);
    return n;
}
}  // namespace

void SetAutoplayFactory(AutoplayFactory factory) { Factory() = std::move(factory); }

int RunHeadless(const RunnerOptions& o, std::shared_ptr<engine::HttpTransport> http) {
    using nlohmann::json;
    std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    if (o.seed) engine::Random::Seed(*o.seed);
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

    std::ofstream traceFile;
    if (!o.tracePath.empty()) {
        traceFile.open(o.tracePath, std::ios::trunc);
        if (!traceFile) {
            std::cerr << "quillmarch: cannot write the trace file " << o.tracePath << "\n";
            return 2;
        }
    }

    auto device = std::make_shared<headless::HeadlessDevice>(engine::BasicDevice(dataDir).LocalNow(), true);
    int status = 0;
    json summary;
    {
        engine::Engine engine(engine::EngineOptions{dataDir, device});
        engine::Screen::SetSize({1080, 1920});

        std::unique_ptr<Autoplay> bot;
        if (o.autoplay) {
            if (!Factory()) {
                std::cerr << "quillmarch: --autoplay is not available in this build\n";
                return 2;
            }
            bot = Factory()(o);
        }

        int finished = 0, wins = 0, losses = 0, skipped = 0, mismatches = 0;
        double lastProgress = 0;
        int traceSink = engine::Trace::AddSink([&](std::string_view type, const json& fields) {
            if (traceFile) {
                json line = fields;
                line["type"] = type;
                line["t"] = engine.clocks().realtime;
                traceFile << line.dump() << '\n';
            }
            if (type != "level_end") return;
            ++finished;
            lastProgress = engine.clocks().realtime;
            std::string result = fields.value("result", "");
            wins += result == "win";
            losses += result == "lose";
            skipped += result == "skipped";
            json out = fields;
            out["objects"] = LiveObjects(engine);
            out["rssKb"] = RssKb();
            int expectedHp = 0;
            bool expectedWin = false;
            if (bot && bot->Predicted(&expectedHp, &expectedWin)) {
                bool won = result == "win";
                bool mismatch = won != expectedWin || (won && fields.value("hp", 0) != expectedHp);
                if (mismatch) {
                    ++mismatches;
                    std::cerr << "mismatch: level " << fields.value("level", -1) << " expected "
                              << (expectedWin ? "win with hp " + std::to_string(expectedHp) : std::string("loss"))
                              << ", got " << result << " with hp " << fields.value("hp", 0) << "\n";
                }
                out["expectedHp"] = expectedWin ? json(expectedHp) : json(nullptr);
                out["mismatch"] = mismatch;
            }
            std::cout << out.dump() << std::endl;
        });
        int analyticsSink = engine::Analytics::Of(engine).AddListener([&](const engine::AnalyticsEvent& e) {
            if (!engine::Trace::Enabled()) return;
            json f{{"name", e.name}};
            if (!e.parameter.empty()) f[e.parameter] = e.value ? json(*e.value) : json(nullptr);
            engine::Trace::Emit("analytics", f);
        });

        InstallGame(engine, GameSetupOptions{nullptr, nullptr, o.ads, false, o.documentsDir, std::move(http)});
        // Without the bot nobody touches the screen: the run ends when the game waits for the
        // player (at the latest after ten simulated minutes).
        const double idleLimit = 600;
        auto started = std::chrono::steady_clock::now();
        try {
            engine.scenes().LoadScene("Splash");
            const float dt = 1.0f / 60;
            while (!engine.quitRequested()) {
                if (o.levels && finished >= *o.levels) break;
                if (bot) bot->BeforeFrame(engine);
                engine.Step(dt);
                if (engine.clocks().realtime - lastProgress > idleLimit) {
                    if (bot) {
                        std::cerr << "quillmarch: no level finished for " << idleLimit
                                  << " simulated seconds: the game is stuck\n";
                        status = 1;
                    }
                    break;
                }
            }
            if (bot && bot->Failed()) status = 1;
            engine.SendApplicationQuit();
        } catch (const std::exception& e) {
            std::cerr << "quillmarch: the game failed: " << e.what() << "\n";
            status = 1;
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        engine::Trace::RemoveSink(traceSink);
        engine::Analytics::Of(engine).RemoveListener(analyticsSink);
        auto* dc = DataController::HasInstance() ? DataController::Instance() : nullptr;
        summary = {{"levels", finished},
                   {"wins", wins},
                   {"losses", losses},
                   {"skipped", skipped},
                   {"mismatches", mismatches},
                   {"gold", dc ? dc->Gold() : 0},
                   {"level", dc ? dc->Level() : 0},
                   {"simulatedSeconds", engine.clocks().realtime},
                   {"frames", engine.clocks().frameCount},
                   {"wallSeconds", wall},
                   {"speedup", wall > 0 ? engine.clocks().realtime / wall : 0.0},
                   {"peakRssKb", PeakRssKb()}};
        if (bot && mismatches > 0) status = status ? status : 0;
    }
    std::cout << json{{"summary", summary}}.dump() << std::endl;
    return status;
}

}  // namespace runner
