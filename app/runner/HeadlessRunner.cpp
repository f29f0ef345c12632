#include "app/runner/HeadlessRunner.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "app/runner/GameSetup.h"
#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/analytics/Analytics.h"
#include "engine/device/BasicDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/net/HttpTransport.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/profile/DataController.h"
#include "game/screens/Panel.h"
#include "game/screens/UIController.h"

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
// The win screen, or the new-skin offer over it, is up: a won level's payout is still to come.
bool WinScreenOpen() {
    if (!UIController::HasInstance()) return false;
    UIController* ui = UIController::Instance();
    for (Panel* p : {ui->winPanel.Get(), ui->newSkinPanel.Get()})
        if (p && p->IsOpen()) return true;
    return false;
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
    bool verbose = o.verbose || engine::Log::VerboseFromEnvironment();
    engine::Log::SetConsoleLevel(verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);

    if (std::string why = DocumentsFolderError(o.documentsDir); !why.empty()) {
        std::cerr << "quillmarch: " << why << "\n";
        return 2;
    }
    std::ofstream traceFile;
    bool traceFailed = false;

    auto device = std::make_shared<headless::HeadlessDevice>(engine::BasicDevice(dataDir).LocalNow(), true);
    int status = 0;
    json summary;
    {
        engine::Engine engine(engine::EngineOptions{dataDir, device});
        if (!engine.dataFolderError().empty()) return 1;  // said so; nothing was written
        // Opened only once the folder is ours: a refused second run leaves the first one's trace.
        if (!o.tracePath.empty()) {
            traceFile.open(o.tracePath, std::ios::trunc);
            if (!traceFile) {
                std::cerr << "quillmarch: cannot write the trace file " << o.tracePath << ": " << std::strerror(errno) << "\n";
                return 2;
            }
        }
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
        // A won level's line waits until its win screen has paid (the player's claim, or home), so
        // that its "gold" is the balance he is left with and a run stopped after it leaves the
        // profile holding that win; the introductory level's loss waits until the game has moved
        // on from it by itself. Bounded: a screen nobody answers is given two minutes.
        struct PendingWin {
            json line;
            double since = 0;
            bool screenSeen = false;
            bool intro = false;
        };
        std::optional<PendingWin> pendingWin;
        auto printLine = [&](json line) {
            if (auto* dc = DataController::HasInstance() ? DataController::Instance() : nullptr) line["gold"] = dc->Gold();
            std::cout << line.dump() << std::endl;
        };
        auto flushPendingWin = [&](bool force) {
            if (!pendingWin) return;
            const bool open = WinScreenOpen();
            pendingWin->screenSeen = pendingWin->screenSeen || open;
            const double waited = engine.clocks().realtime - pendingWin->since;
            auto* dc = DataController::HasInstance() ? DataController::Instance() : nullptr;
            const bool paid = pendingWin->intro ? dc && dc->Level() > 0
                              : pendingWin->screenSeen ? !open : waited > 2;
            if (!force && !paid && waited < 120) return;
            printLine(std::move(pendingWin->line));
            pendingWin.reset();
        };
        int traceSink = engine::Trace::AddSink([&](std::string_view type, const json& fields) {
            if (traceFile.is_open() && !traceFailed) {
                json line = fields;
                line["type"] = type;
                line["t"] = engine.clocks().realtime;
                traceFile << line.dump() << '\n';
                if (!traceFile) {
                    traceFailed = true;
                    std::cerr << "quillmarch: the trace file " << o.tracePath << " cannot be written: "
                              << std::strerror(errno) << "; the run goes on without it\n";
                }
            }
            if (type != "level_end") return;
            flushPendingWin(true);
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
            const bool intro = result == "lose" && fields.value("mode", "") == "normal" && fields.value("level", -1) == 0;
            if (result == "win" || intro) pendingWin = PendingWin{std::move(out), engine.clocks().realtime, false, intro};
            else printLine(std::move(out));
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
        auto* net = engine.GetService<engine::HttpTransport>();
        try {
            engine.scenes().LoadScene("Splash");
            const float dt = 1.0f / 60;
            while (!engine.quitRequested()) {
                if (o.levels && finished >= *o.levels && !pendingWin) break;
                if (bot) bot->BeforeFrame(engine);
                // A request in flight runs on the wall clock: while it does, frames keep to the
                // wall clock too, so that simulated waits and the idle bound mean real seconds
                // (else a server slower than a few milliseconds looks like ten idle minutes).
                if (net && net->Busy()) std::this_thread::sleep_for(std::chrono::duration<float>(dt));
                engine.Step(dt);
                flushPendingWin(false);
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
            flushPendingWin(true);
            engine.SendApplicationQuit();
        } catch (const std::exception& e) {
            std::cerr << "quillmarch: the game failed: " << e.what() << "\n";
            status = 1;
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (traceFile.is_open() && !traceFailed && !traceFile.flush()) {
            traceFailed = true;
            std::cerr << "quillmarch: the trace file " << o.tracePath << " cannot be written: " << std::strerror(errno) << "\n";
        }
        if (traceFailed) status = status ? status : 1;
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
