#pragma once
#include <chrono>

namespace sdl {

// Paces the desktop's frames to a target rate by sleeping, never by spinning: after a frame's
// work (and its present, which may itself have waited for the display's refresh) it sleeps to the
// frame's deadline. The deadlines lie one period apart whatever the frame cost, so the cadence
// stays even; a frame that ends past its deadline starts the count again from its end (no burst
// of frames to catch up). The sleep is asked to end early by the timer's usual lateness, learnt
// from the sleeps so far (about 0.1 ms on Linux, up to a millisecond or more elsewhere).
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Sleeps until the end of the frame that began at the last boundary (the first call: none).
    void Wait(double periodSeconds);
    // The next frame starts afresh: after a wait for events, or a long stall.
    void Reset() { started_ = false; }

    // The arithmetic of Wait. From the last boundary, the period, the time now and the learnt
    // lateness: when to ask the timer to wake (none when the deadline is past) and the next
    // boundary (seconds on one clock).
    struct Plan {
        bool sleep = false;
        double wakeAt = 0;
        double boundary = 0;
    };
    static Plan PlanWait(double boundary, double period, double now, double lateness);
    // The lateness learnt after a sleep asked to end at asked ended at woke (seconds on one
    // clock); kept between zero and a quarter of the period.
    static double LearnLateness(double lateness, double asked, double woke, double period);
    double lateness() const { return lateness_; }

private:
    static double Now();
    bool started_ = false;
    double boundary_ = 0;
    double lateness_ = 0;
};

}  // namespace sdl
