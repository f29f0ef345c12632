/*
 * Reads the argument list once from left to right, filling a RunnerOptions as it goes, and checks
 * combinations of options only after the loop, so their order on the command line does not matter.
 * The first problem inside the loop ends the parse with a message in the result's error. The
 * options next to it then hold whatever was read up to that point, so a caller has to look at the
 * error first. An option given twice keeps its last value.
 */
#include "app/runner/RunnerOptions.h"

#include <charconv>
#include <limits>

namespace runner {
namespace {
// The whole string has to be the number: std::from_chars skips no leading space, and "12x" fails
// because parsing stops at the x, before the end. A value too large for T comes back as an error
// code, and a minus sign is no match for an unsigned T. Both bounds are inclusive, and out is
// written only on success.
template <class T>
bool ParseNumber(const std::string& s, T& out, T min, T max) {
    if (s.empty()) return false;
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < min || v > max) return false;
    out = v;
    return true;
}
}  // namespace

const char* ToString(AdsMode m) {
    switch (m) {
        case AdsMode::None: return "none";
        case AdsMode::Watch: return "watch";
        case AdsMode::Skip: return "skip";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that check enum switches can point out a newly added mode.
    return "watch";
}

std::string RunnerUsage() {
    return "usage: quillmarch [--headless] [options]\n"
           "  --headless           run without a window, as fast as possible\n"
           "  --data-dir DIR       where the profile, analytics and notifications live (one game\n"
           "                       process at a time: a second one on DIR says so and exits 1)\n"
           "  --documents DIR      serve Level.json, Item.json ... in DIR as the remote configuration\n"
           "  --seed N             seed the random generator (tests and tools)\n"
           "  --ads MODE           simulated ad network: none, watch or skip\n"
           "  --autoplay [random]  the bot plays the levels (random: a random legal drop each turn);\n"
           "                       in the window it plays at a player's pace, to be watched\n"
           "  --levels N           stop after N finished levels (in the window: with --autoplay)\n"
           "  --challenge I        play challenge I instead of the normal sequence\n"
           "  --trace FILE         write JSON lines of what happened\n"
           "  --screenshot FILE    (window) render --frames N frames, write a PNG and exit\n"
           "  --frames N           frames before the screenshot (default 120)\n"
           "  --size WxH           window size (default 540x960)\n"
           "  --gallery            (window) show every drawing of the game's art\n"
           "  --software           (window) draw on the processor, not the GPU\n"
           "  --verbose            print debug lines too (or set QM_VERBOSE=1)\n"
           "  --frame-log FILE     (window) write each frame's start time and whether it was drawn\n"
           "  --version, --help\n"
           "exit status: 0; 1 when the game failed, its data folder cannot be used or the trace\n"
           "stopped being writable; 2 for a command line that cannot work (an unknown option, a\n"
           "--documents that is no folder, a trace file that cannot be opened)\n";
}

// The list must not include the program's name: element 0 is already read as an option and would
// be reported as unknown.
ParseResult ParseRunnerOptions(const std::vector<std::string>& args) {
    ParseResult r;
    auto& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current one, whatever it looks like, and moves i past it so
        // that the loop does not read the value as an option. An empty string counts as a value
        // here, which is why the path options test for it themselves.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--autoplay") {
            // Only the exact word "random" is consumed as the mode. In "--autoplay --levels 5" the
            // next argument stays where it is and the loop reads it as an option of its own.
            o.autoplay = true;
            // An optional mode: "random", or the solver's route when none is given.
            if (i + 1 < args.size() && args[i + 1] == "random") {
                o.randomPlayer = true;
                ++i;
            }
        }
        else if (a == "--gallery") o.gallery = true;
        else if (a == "--software") o.software = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--data-dir") { if (!value(o.dataDir)) return r; if (o.dataDir.empty()) { r.error = "--data-dir needs a folder"; return r; } }
        else if (a == "--documents") { if (!value(o.documentsDir)) return r; if (o.documentsDir.empty()) { r.error = "--documents needs a folder"; return r; } }
        else if (a == "--trace") { if (!value(o.tracePath)) return r; if (o.tracePath.empty()) { r.error = "--trace needs a file"; return r; } }
        else if (a == "--frame-log") { if (!value(o.frameLogPath)) return r; if (o.frameLogPath.empty()) { r.error = "--frame-log needs a file"; return r; } }
        else if (a == "--screenshot") { if (!value(o.screenshotPath)) return r; if (o.screenshotPath.empty()) { r.error = "--screenshot needs a file"; return r; } }
        else if (a == "--seed") {
            uint64_t s;
            if (!value(v)) return r;
            if (!ParseNumber<uint64_t>(v, s, 0, std::numeric_limits<uint64_t>::max())) { r.error = "--seed needs a non-negative integer, not \"" + v + "\""; return r; }
            o.seed = s;
        } else if (a == "--ads") {
            if (!value(v)) return r;
            if (v == "none") o.ads = AdsMode::None;
            else if (v == "watch") o.ads = AdsMode::Watch;
            else if (v == "skip") o.ads = AdsMode::Skip;
            else { r.error = "--ads must be none, watch or skip, not \"" + v + "\""; return r; }
            // Tells an explicit "--ads watch" from the default, which is also Watch.
            o.adsGiven = true;
        } else if (a == "--levels") {
            int n;
            if (!value(v)) return r;
            // Zero is refused: the headless loop compares its finished count with this number
            // before each frame, so 0 would end the run before the first one.
            if (!ParseNumber(v, n, 1, 10000000)) { r.error = "--levels needs a positive integer, not \"" + v + "\""; return r; }
            o.levels = n;
        } else if (a == "--challenge") {
            int n;
            if (!value(v)) return r;
            // Unlike --levels, 0 is accepted. The optional keeps challenge 0 apart from no
            // challenge at all.
            if (!ParseNumber(v, n, 0, 1000000)) { r.error = "--challenge needs a non-negative integer, not \"" + v + "\""; return r; }
            o.challenge = n;
        } else if (a == "--frames") {
            int n;
            if (!value(v)) return r;
            if (!ParseNumber(v, n, 1, 1000000)) { r.error = "--frames needs a positive integer, not \"" + v + "\""; return r; }
            o.frames = n;
        } else if (a == "--size") {
            if (!value(v)) return r;
            auto x = v.find('x');
            int w, h;
            // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves
            // "960x2", which is no number. The npos test has to come first, because npos + 1 wraps
            // to 0. Width and height go through locals, so a bad height does not leave a new width
            // behind.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w, 120, 8192) ||
                !ParseNumber(v.substr(x + 1), h, 160, 8192)) {
                r.error = "--size needs WIDTHxHEIGHT, for example 540x960, not \"" + v + "\"";
                return r;
            }
            o.width = w;
            o.height = h;
        } else {
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    // These rules need the complete set of options: "--gallery --headless" and "--headless
    // --gallery" must fail alike.
    if (o.headless && (!o.screenshotPath.empty() || o.gallery || o.software || !o.frameLogPath.empty()))
        r.error = "--screenshot, --gallery, --software and --frame-log need the window, not --headless";
    else if (!o.headless && o.levels && !o.autoplay)
        r.error = "--levels in the window needs --autoplay (a player's own game has no end to stop at)";
    return r;
}

}  // namespace runner
