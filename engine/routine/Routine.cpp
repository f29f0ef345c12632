/*
 * Runs coroutines by polling: a wait leaves its kind, deadline and starting frame in the promise,
 * and Advance resumes the routine once they are met. Nested routines form a chain through child,
 * and Advance works from the innermost outwards. An exception ends the routine it escapes from and
 * is logged, and an awaiting parent carries on as after a normal end.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
void Arm(Routine::Handle h, Routine::WaitKind kind, double until) {
    auto& p = h.promise();
    p.kind = kind;
    p.until = until;
    p.frame = Time::frameCount();
    p.pred = nullptr;
}
bool WaitOver(Routine::promise_type& p) {
    // Checked ahead of the kind, so even WaitForSeconds(0) begun in frame 10 ends in frame 11 at
    // the earliest.
    if (Time::frameCount() <= p.frame) return false;
    switch (p.kind) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::Frame: return true;
        case Routine::WaitKind::GameTime: return Time::timeAsDouble() >= p.until;
        case Routine::WaitKind::RealTime: return Time::realtimeAsDouble() >= p.until;
        case Routine::WaitKind::Until: return !p.pred || p.pred();
    }
    return true;
}
void Report(Routine::Handle h) {
    if (!h.promise().error) return;
    try {
        std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
        Log::Errorf("timed sequence failed: {}", e.what());
    } catch (...) {
        Log::Error("timed sequence failed");
    }
    h.promise().error = nullptr;
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const { Arm(h, Routine::WaitKind::Frame, 0); }
void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Arm(h, Routine::WaitKind::GameTime, Time::timeAsDouble() + seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    Arm(h, Routine::WaitKind::RealTime, Time::realtimeAsDouble() + seconds);
}
void WaitUntil::await_suspend(Routine::Handle h) {
    Arm(h, Routine::WaitKind::Until, 0);
    // Must follow Arm, which clears pred.
    h.promise().pred = std::move(pred);
}

bool Routine::await_suspend(Handle parent) {
    // The nested routine runs at once; the parent waits only when it has not finished.
    if (Resume(h_)) return false;
    parent.promise().child = h_;
    parent.promise().kind = WaitKind::None;
    return true;
}

bool Routine::Resume(Handle h) {
    h.resume();
    Report(h);
    return h.done();
}

bool Routine::Advance(Handle h) {
    auto& p = h.promise();
    if (p.child) {
        if (!Advance(p.child)) return false;
        // Cleared before the parent resumes, because the parent may then destroy the finished
        // child or await another one, which sets this field anew.
        p.child = {};
        return Resume(h);
    }
    if (!WaitOver(p)) return false;
    // Reset before resuming, since the routine may arm its next wait during the call.
    p.kind = WaitKind::None;
    p.pred = nullptr;
    return Resume(h);
}

}  // namespace engine
