#pragma once
// Timed routines as C++20 coroutines. A routine runs on the engine's frame loop, waits game
// seconds or frames, and ends with its owner (destroyed or deactivated) or when stopped.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace eng {

class Routine {
public:
    struct promise_type {
        double wait_seconds = 0.0; // scaled seconds asked for by the current wait
        int wait_frames = 0;       // frames asked for by the current wait
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait_seconds = seconds; }
    void await_resume() const noexcept {}
};
struct WaitFrames {
    int frames = 1;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait_frames = frames; }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(double s) { return WaitSeconds{s}; }
inline WaitFrames wait_frame() { return WaitFrames{1}; }
inline WaitFrames wait_frames(int n) { return WaitFrames{n}; }

// Identifies one started routine for stopping it later.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId a, RoutineId b) { return a.value == b.value; }
};

} // namespace eng
