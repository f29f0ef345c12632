#pragma once
#include "engine/core/Compat.h"
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// A timed sequence: a C++20 coroutine that the engine resumes once per frame or after a wait.
//
//   engine::Routine Fly() {
//       co_await engine::WaitForSeconds(0.5f);       // game time (scaled)
//       co_await engine::WaitForSecondsRealtime(2);  // real time
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([this] { return ready; });
//       co_await OtherRoutine();                     // runs the nested routine to its end
//   }
//   StartCoroutine(Fly());
//
// A wait never ends in the frame it began. Routines belong to the component that started them.
// Pass named values, not class-type temporaries (lambdas in std::function, strings), to a routine
// you co_await: g++ 12 can destroy such a temporary twice.
class Routine {
public:
    enum class WaitKind { None, Frame, GameTime, RealTime, Until };
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double until = 0;
        long long frame = 0;  // frame in which the wait began
        std::function<bool()> pred;
        std::coroutine_handle<promise_type> child;  // a nested routine this one awaits
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it at once up to its first wait, then until it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const {}

    // Drives h one step if its wait is over; true when the routine has finished.
    static bool Advance(Handle h);
    // Resumes h now (first step); true when it finished.
    static bool Resume(Handle h);

private:
    Handle h_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
inline WaitUntil WaitWhile(std::function<bool()> p) {
    return WaitUntil([p = std::move(p)] { return !p(); });
}

// Stops a running routine; empty when the routine was refused or has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<bool> running) : running_(std::move(running)) {}
    bool Running() const { return running_ && *running_; }
    const std::shared_ptr<bool>& Token() const { return running_; }

private:
    std::shared_ptr<bool> running_;
};

}  // namespace engine
