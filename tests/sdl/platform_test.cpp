#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "backends/sdl/FramePacer.h"
#include "backends/sdl/FrameTimeOverlay.h"
#include "backends/sdl/Letterbox.h"
#include "backends/sdl/PngWriter.h"
#include "backends/sdl/WindowEvents.h"

using engine::Vec2;

namespace {

TEST(Letterbox, FitsThePortraitGameInAnyWindow) {
    struct Case {
        int w, h;
        SDL_Rect want;
    };
    const float aspect = 9.0f / 16.0f;
    for (Case c : {Case{540, 960, {0, 0, 540, 960}}, Case{1000, 960, {230, 0, 540, 960}},
                   Case{540, 1200, {0, 120, 540, 960}}, Case{1080, 1920, {0, 0, 1080, 1920}},
                   Case{1, 1, {0, 0, 1, 1}}, Case{0, 500, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Rect r = sdl::Letterbox::Fit(c.w, c.h, aspect);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
}

// Mouse points come in window points; on a high-DPI screen the output has twice the pixels,
// and the viewport may be offset by bars.
TEST(Letterbox, MapsWindowPointsToViewportPixels) {
    SDL_Rect vp = sdl::Letterbox::Fit(2000, 1920, 9.0f / 16.0f);  // 1080 wide, 460 of bar each side
    Vec2 p = sdl::Letterbox::WindowToViewport({500, 480}, 1000, 960, 2000, 1920, vp);
    EXPECT_FLOAT_EQ(p.x, 1000 - 460);
    EXPECT_FLOAT_EQ(p.y, 960);
    Vec2 q = sdl::Letterbox::WindowToViewport({10, 10}, 540, 960, 540, 960, SDL_Rect{0, 0, 540, 960});
    EXPECT_EQ(q, Vec2(10, 10));
}

TEST(Letterbox, ShrinksTheWindowToTheDisplay) {
    int w = 0, h = 0;
    sdl::Letterbox::FitWindow(540, 960, 1366, 720, w, h);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(w, 405);
    sdl::Letterbox::FitWindow(540, 960, 2560, 1440, w, h);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
}

// What the window reports, as a phone would: records every call of the sink.
struct Recorder {
    std::vector<std::string> log;
    sdl::WindowEvents Make() {
        sdl::WindowEvents::Sink s;
        s.pointerDown = [this](Vec2 p, int id) { log.push_back(Fmt("down", p, id)); };
        s.pointerMove = [this](Vec2 p, int id) { log.push_back(Fmt("move", p, id)); };
        s.pointerUp = [this](Vec2 p, int id) { log.push_back(Fmt("up", p, id)); };
        s.pause = [this](bool on) { log.push_back(on ? "pause" : "resume"); };
        s.quit = [this] { log.push_back("quit"); };
        s.toggleOverlay = [this] { log.push_back("overlay"); };
        sdl::WindowEvents e(std::move(s), [](Vec2 p) { return Vec2{p.x * 2, p.y * 2}; });
        e.SetWindowSize(100, 200);
        return e;
    }
    static std::string Fmt(const char* what, Vec2 p, int id) {
        return std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
               std::to_string(static_cast<int>(p.y)) + " #" + std::to_string(id);
    }
};

SDL_Event Window(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    return e;
}
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = button;
    }
    return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(WindowEvents, MinimisingIsTheBackgroundButLosingFocusIsNot) {
    Recorder r;
    auto ev = r.Make();
    // A new X11 window is shown, hidden and shown again while it is mapped: no pause.
    for (Uint8 e : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}) ev.Handle(Window(e));
    ev.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    ev.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(r.log.empty());
    ev.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
    ev.Handle(Window(SDL_WINDOWEVENT_HIDDEN));  // comes with minimising on some desktops
    ev.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(ev.backgrounded());
    ev.Handle(Window(SDL_WINDOWEVENT_RESTORED));
    ev.Handle(Window(SDL_WINDOWEVENT_SHOWN));
    ev.Handle(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(r.log, (std::vector<std::string>{"pause", "resume"}));
}

TEST(WindowEvents, ClosingQuits) {
    Recorder r;
    auto ev = r.Make();
    SDL_Event q{};
    q.type = SDL_QUIT;
    EXPECT_FALSE(ev.Handle(q));
    EXPECT_EQ(r.log, (std::vector<std::string>{"quit"}));
}

// The left button acts as a finger: press, drag, release; moves without a press are not
// touches, other buttons and mouse events made up from touches are ignored.
TEST(WindowEvents, MouseActsAsATouch) {
    Recorder r;
    auto ev = r.Make();
    ev.Handle(Mouse(SDL_MOUSEMOTION, 5, 5));
    ev.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT));
    ev.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    ev.Handle(Mouse(SDL_MOUSEMOTION, 11, 22));
    ev.Handle(Mouse(SDL_MOUSEMOTION, 30, 30, SDL_TOUCH_MOUSEID));
    ev.Handle(Mouse(SDL_MOUSEBUTTONUP, 12, 24));
    ev.Handle(Mouse(SDL_MOUSEBUTTONUP, 12, 24));
    EXPECT_EQ(r.log, (std::vector<std::string>{"down 20,40 #0", "move 22,44 #0", "up 24,48 #0"}));
}

// A press still held when the focus goes elsewhere or the game goes away is released, so a drag
// never stays stuck; while away, presses are not taken.
TEST(WindowEvents, HeldPressIsReleasedWhenTheWindowIsLeft) {
    Recorder r;
    auto ev = r.Make();
    ev.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    ev.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    ev.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10));  // the late release is not a second one
    ev.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1));
    ev.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
    ev.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 3, 3));
    EXPECT_EQ(r.log, (std::vector<std::string>{"down 20,20 #0", "up 20,20 #0", "down 2,2 #0", "up 2,2 #0", "pause"}));
}

TEST(WindowEvents, FingersGetTheirOwnPointers) {
    Recorder r;
    auto ev = r.Make();
    ev.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));   // window 100 x 200 -> (50,100) -> mapped x2
    ev.Handle(Finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f));
    ev.Handle(Finger(SDL_FINGERMOTION, 77, 0.6f, 0.5f));
    ev.Handle(Finger(SDL_FINGERUP, 77, 0.6f, 0.5f));
    ev.Handle(Finger(SDL_FINGERMOTION, 12345, 0.6f, 0.5f));  // never went down
    ev.Handle(Finger(SDL_FINGERDOWN, 55, 0.2f, 0.2f));       // takes the free first pointer
    EXPECT_EQ(r.log, (std::vector<std::string>{"down 100,200 #0", "down 20,40 #1", "move 120,200 #0",
                                               "up 120,200 #0", "down 40,80 #0"}));
}

TEST(WindowEvents, F3TogglesTheOverlayOnce) {
    Recorder r;
    auto ev = r.Make();
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_F3;
    ev.Handle(k);
    k.key.repeat = 1;
    ev.Handle(k);
    k.key.repeat = 0;
    k.key.keysym.sym = SDLK_F4;
    ev.Handle(k);
    EXPECT_EQ(r.log, (std::vector<std::string>{"overlay"}));
}

// The rate is the frames as they came, sleeps included, not as fast as the work alone could go.
TEST(FrameTimeOverlay, AveragesOverHalfASecondOfWallTime) {
    sdl::FrameTimeOverlay o;
    // 30 frames at 60 a second, each 1 ms of processor time (2 of logic, 4 of rendering would
    // have been the work had it not slept), every third one drawn.
    for (int i = 0; i < 29; ++i) o.AddFrame(1.0 / 60, 0.001, 0.002, 0.004, i % 3 == 0);
    EXPECT_EQ(o.fps(), 0);  // not yet half a second
    o.AddFrame(1.0 / 60, 0.001, 0.002, 0.004, false);
    EXPECT_NEAR(o.fps(), 60, 0.5);
    EXPECT_NEAR(o.drawnPerSecond(), 20, 0.5);
    EXPECT_NEAR(o.cpuMs(), 1, 0.01);
    EXPECT_NEAR(o.logicMs(), 2, 0.01);
    EXPECT_NEAR(o.renderMs(), 4, 0.01);
}

// Reads a PNG back: chunk CRCs, the header, and the inflated, unfiltered pixels.
bool DecodePng(const std::vector<uint8_t>& png, int& w, int& h, std::vector<uint8_t>& rgba) {
    if (png.size() < 8 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return false;
    size_t i = 8;
    std::vector<uint8_t> z;
    auto be32 = [&](size_t at) {
        return (uint32_t(png[at]) << 24) | (uint32_t(png[at + 1]) << 16) | (uint32_t(png[at + 2]) << 8) | png[at + 3];
    };
    bool end = false;
    while (i + 12 <= png.size() && !end) {
        uint32_t len = be32(i);
        std::string type(png.begin() + static_cast<long>(i + 4), png.begin() + static_cast<long>(i + 8));
        const uint8_t* data = png.data() + i + 8;
        uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + i + 4, len + 4);
        if (crc != be32(i + 8 + len)) return false;
        if (type == "IHDR") {
            w = static_cast<int>(be32(i + 8));
            h = static_cast<int>(be32(i + 12));
            if (data[8] != 8 || data[9] != 6) return false;
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + len);
        } else if (type == "IEND") {
            end = true;
        }
        i += 12 + len;
    }
    if (!end) return false;
    size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(h));
    uLongf n = raw.size();
    if (uncompress(raw.data(), &n, z.data(), z.size()) != Z_OK || n != raw.size()) return false;
    rgba.assign(stride * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = raw.data() + static_cast<size_t>(y) * (stride + 1);
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * stride;
        for (size_t x = 0; x < stride; ++x) {
            uint8_t up = y > 0 ? out[x - stride] : 0;
            uint8_t left = x >= 4 ? out[x - 4] : 0;
            switch (row[0]) {
                case 0: out[x] = row[1 + x]; break;
                case 1: out[x] = static_cast<uint8_t>(row[1 + x] + left); break;
                case 2: out[x] = static_cast<uint8_t>(row[1 + x] + up); break;
                default: return false;
            }
        }
    }
    return true;
}

TEST(PngWriter, RoundTripsThePixels) {
    const int w = 37, h = 23;
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 7919) % 251);
    auto png = sdl::PngWriter::Encode(px.data(), w, h);
    int dw = 0, dh = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(DecodePng(png, dw, dh, back));
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    EXPECT_EQ(back, px);
}

TEST(PngWriter, RefusesBadSizesAndUnwritablePaths) {
    uint8_t one[4] = {1, 2, 3, 4};
    EXPECT_TRUE(sdl::PngWriter::Encode(one, 0, 1).empty());
    EXPECT_TRUE(sdl::PngWriter::Encode(nullptr, 1, 1).empty());
    std::string err;
    EXPECT_FALSE(sdl::PngWriter::Write("/proc/no/such/dir/x.png", one, 1, 1, &err));
    EXPECT_FALSE(err.empty());
}
}  // namespace

// The pacer's arithmetic: deadlines a period apart from the last boundary, whatever the frame
// cost; a frame past its deadline starts the count from its end instead of hurrying the next.
TEST(FramePacer, DeadlinesStayAPeriodApartAndALateFrameStartsAfresh) {
    constexpr double kPeriod = 1.0 / 60;
    struct Case {
        const char* what;
        double boundary, now, lateness;
        bool sleep;
        double wakeAt, next;
    };
    const Case cases[] = {
        {"a short frame sleeps to its deadline", 10.0, 10.004, 0, true, 10.0 + kPeriod, 10.0 + kPeriod},
        {"the wake is asked early by the learnt lateness", 10.0, 10.004, 0.0002, true, 10.0 + kPeriod - 0.0002,
         10.0 + kPeriod},
        {"a frame ending at its deadline goes on", 10.0, 10.0 + kPeriod, 0, false, 10.0 + kPeriod, 10.0 + kPeriod},
        {"a long frame starts the count from its end", 10.0, 10.030, 0.0002, false, 10.030, 10.030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sdl::FramePacer::Plan p = sdl::FramePacer::PlanWait(c.boundary, kPeriod, c.now, c.lateness);
        EXPECT_EQ(p.sleep, c.sleep);
        EXPECT_NEAR(p.boundary, c.next, 1e-9);
        if (c.sleep) {
            EXPECT_NEAR(p.wakeAt, c.wakeAt, 1e-9);
        }
    }
    // A timer that always wakes 0.3 ms late is learnt within a few dozen sleeps; a wake far
    // too late (a stalled machine) cannot make later frames wake more than a quarter period early.
    double lateness = 0;
    for (int i = 0; i < 60; ++i) lateness = sdl::FramePacer::LearnLateness(lateness, 5.0, 5.0003, kPeriod);
    EXPECT_NEAR(lateness, 0.0003, 0.00002);
    for (int i = 0; i < 60; ++i) lateness = sdl::FramePacer::LearnLateness(lateness, 5.0, 5.5, kPeriod);
    EXPECT_LE(lateness, kPeriod / 4 + 1e-12);
    for (int i = 0; i < 200; ++i) lateness = sdl::FramePacer::LearnLateness(lateness, 5.0, 4.999, kPeriod);
    EXPECT_GE(lateness, 0.0);
}
