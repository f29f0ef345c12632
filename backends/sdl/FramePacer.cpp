/*
 * Derives each frame's deadline from the previous boundary, sleeps towards it and feeds the
 * measured wake error into the next request. The first Wait, also after Reset, only records the
 * time.
 */
#include "backends/sdl/FramePacer.h"

#include <algorithm>
#include <thread>

namespace sdl {

double FramePacer::Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

FramePacer::Plan FramePacer::PlanWait(double boundary, double period, double now, double lateness) {
    const double deadline = boundary + period;
    if (now >= deadline) return Plan{false, now, now};
    // Boundary 1.000, period 0.016 and lateness 0.001 ask for a wake at 1.015 but keep 1.016 as
    // the boundary.
    return Plan{true, deadline - lateness, deadline};
}

double FramePacer::LearnLateness(double lateness, double asked, double woke, double period) {
    // A running average over about eight sleeps: one late wake (a busy machine) does not make
    // every later frame wake early.
    const double seen = woke - asked;
    return std::clamp(lateness + 0.125 * (seen - lateness), 0.0, period * 0.25);
}

void FramePacer::Wait(double period) {
    const double now = Now();
    if (!started_) {
        started_ = true;
        boundary_ = now;
        return;
    }
    const Plan plan = PlanWait(boundary_, period, now, lateness_);
    if (plan.sleep) {
        std::this_thread::sleep_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(plan.wakeAt))));
        lateness_ = LearnLateness(lateness_, plan.wakeAt, Now(), period);
    }
    // The planned deadline, not the actual wake time, so wake errors don't add up.
    boundary_ = plan.boundary;
}

}  // namespace sdl
