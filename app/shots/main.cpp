// quillmarch-shots: opens the real game in its window, brings it into one state through the
// game's own operations and writes that frame as a PNG. scripts/screenshots.sh runs it once per
// picture of docs/screenshots/.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/runner/GameSetup.h"
#include "app/runner/RunnerOptions.h"
#include "app/shots/FigureSheet.h"
#include "app/shots/ShotCapture.h"
#include "app/shots/ShotDirector.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/Window.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

namespace {

void Usage(std::ostream& out) {
    out << "usage: quillmarch-shots --shot NAME --out FILE.png [--data-dir DIR] [--height PIXELS] [--clean-exit]\n"
           "       quillmarch-shots --list\n"
           "Opens the game in a window (use xvfb-run without a display), brings it into the state NAME and\n"
           "writes that frame. Without --data-dir the run plays on a new profile in a temporary folder\n"
           "(level 4, 1350 gold, the wheel's free spin ready) that is removed afterwards; with --data-dir it\n"
           "plays on the profile found there and may change it as a player would. --clean-exit tears the\n"
           "game down before leaving, as the game itself does, instead of leaving at once.\n"
           "States:\n"
        << shots::ShotDirector::Names();
}

// A profile folder that exists for this run only.
class TempDir {
public:
    TempDir() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "quillmarch-shots-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~TempDir() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool WriteProfile(const std::string& dir) {
    std::ofstream f(std::filesystem::path(dir) / "prefs.json", std::ios::binary | std::ios::trunc);
    f << R"({"PlayerData":"{\"level\":4,\"gold\":1350}"})";
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string shot, out, dataDir;
    int height = 960;
    bool cleanExit = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                std::cerr << "quillmarch-shots: " << a << " needs a value\n";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return 0;
        } else if (a == "--list") {
            std::cout << shots::ShotDirector::Names();
            return 0;
        } else if (a == "--clean-exit") {
            cleanExit = true;
        } else if (a == "--shot") {
            if (!value(shot)) return 2;
        } else if (a == "--out") {
            if (!value(out)) return 2;
        } else if (a == "--data-dir") {
            if (!value(dataDir)) return 2;
        } else if (a == "--height") {
            std::string v;
            if (!value(v)) return 2;
            char* end = nullptr;
            long h = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || h < 320 || h > 4096) {
                std::cerr << "quillmarch-shots: --height wants a whole number from 320 to 4096, not '" << v << "'\n";
                return 2;
            }
            height = static_cast<int>(h);
        } else {
            std::cerr << "quillmarch-shots: unknown argument '" << a << "'\n";
            Usage(std::cerr);
            return 2;
        }
    }
    if (shot.empty() || out.empty()) {
        Usage(std::cerr);
        return 2;
    }
    if (!shots::ShotDirector::Known(shot)) {
        std::cerr << "quillmarch-shots: no state '" << shot << "'; --list shows them\n";
        return 2;
    }

    TempDir temp;
    if (dataDir.empty()) {
        if (temp.path().empty() || !WriteProfile(temp.path())) {
            std::cerr << "quillmarch-shots: cannot make a temporary profile folder\n";
            return 1;
        }
        dataDir = temp.path();
    }
    std::error_code ec;
    std::filesystem::remove(out, ec);  // a picture left from an earlier run must not pass for this one

    // The same pictures on every run.
    engine::Random::Seed(20260101);
    const bool sheet = shots::FigureSheet::Known(shot);
    engine::Engine engine(engine::EngineOptions{dataDir, nullptr});
    sdl::WindowOptions w;
    w.title = "Quillmarch shots";
    w.aspect = sheet ? shots::FigureSheet::Aspect(shot) : 9.0f / 16.0f;
    w.height = height;
    w.width = static_cast<int>(std::lround(static_cast<float>(height) * w.aspect));
    // Fixed 1/60 s frames without pacing; the frame cap only ends a run whose state never comes,
    // leaving the picture of where it stood next to the one asked for.
    const std::string stuck = out + ".stuck.png";
    std::filesystem::remove(stuck, ec);
    w.screenshotPath = stuck;
    w.screenshotFrames = 60 * 240;

    engine::Handle<shots::ShotDirector> director;
    w.setup = [&](engine::Engine& eng, engine::Renderer& renderer) {
        runner::InstallGame(eng, runner::GameSetupOptions{&renderer, nullptr, runner::AdsMode::None, true, {}, nullptr});
        auto* sdlRenderer = dynamic_cast<sdl::SdlRenderer*>(&renderer);
        if (!sdlRenderer) {
            engine::Log::Error("shots: the window's renderer cannot be read back");
            eng.RequestQuit();
            return;
        }
        auto capture = std::make_shared<shots::ShotCapture>(*sdlRenderer);
        shots::ShotCapture* raw = capture.get();
        eng.AddSystem(engine::Phase::Render, std::move(capture));

        auto* obj = engine::GameObject::Create("ShotDirector");
        engine::GameObject::DontDestroyOnLoad(obj);
        auto* d = obj->AddComponent<shots::ShotDirector>();
        d->shot = shot;
        d->path = out;
        d->capture = raw;
        director = engine::Handle<shots::ShotDirector>(d);
        if (sheet) {
            if (!shots::FigureSheet::Build(shot)) eng.RequestQuit();
        } else {
            eng.scenes().LoadScene("Splash");
        }
    };
    int status = sdl::RunWindowed(engine, w);
    if (status != 0) return status;
    const shots::ShotDirector* d = director.Get();
    if (!d || !d->done) {
        std::cerr << "quillmarch-shots: " << shot << ": no picture"
                  << (d && !d->error.empty() ? " (" + d->error + ")" : std::string())
                  << (std::filesystem::exists(stuck, ec) ? "; the last frame is in " + stuck : std::string()) << "\n";
        return 1;
    }
    // The picture is on disk. Leave without tearing the game's scenes down: that teardown, after
    // the shop, the wheel or the challenge browser has been opened, currently frees a panel's
    // reference count twice and aborts, which would turn a good picture into a failed run.
    if (cleanExit) return 0;
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}
