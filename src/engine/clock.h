#pragma once
// Game time and the wall clock. Both are owned by the engine and can be driven by tests
// and the headless driver; game code never asks the operating system for the time.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace eng {

struct GameClock {
    float delta = 0.0f;          // scaled seconds of this frame
    float unscaled_delta = 0.0f;
    float fixed_delta = 0.02f;   // physics step
    float time_scale = 1.0f;
    double time = 0.0;           // scaled seconds since start
    double run_time = 0.0;       // unscaled seconds since start: scripts count in these, so a
                                 // paused game (time_scale 0) still reaches its next action
    uint64_t frame = 0;
    int target_frame_rate = 55;
};

// Seconds since 1970 UTC, moved forward or back by tests, the script's "clock" action, or
// frame time in headless runs (so a run is repeatable). Spans keep the fraction of a second;
// dates and date texts use whole seconds.
class WallClock {
public:
    // Whole seconds (rounded down).
    int64_t now() const { return base_ + static_cast<int64_t>(std::floor(fraction())); }
    // Seconds from a whole-second instant to now, with the fraction.
    double seconds_since(int64_t unix_seconds) const { return static_cast<double>(base_ - unix_seconds) + fraction(); }
    void set_now(int64_t unix_seconds) { base_ = unix_seconds; base_fraction_ = 0; offset_ = 0; elapsed_ = 0; }
    void shift(double seconds) { offset_ += seconds; }
    // Headless runs advance the wall clock with the virtual frame time.
    void advance(double seconds) { elapsed_ += seconds; }
    void use_system_time();   // base = the real time now
    bool follows_system() const { return system_; }
    void refresh();            // windowed runs: re-read the system time (keeps shifts)

    // Local date-time text that round-trips: "YYYY-MM-DD HH:MM:SS".
    std::string now_text() const { return format_local(now()); }
    static std::string format_local(int64_t unix_seconds);
    static std::optional<int64_t> parse_local(const std::string& text);
    // Whole days since 1970-01-01 in local time.
    int64_t days_since_1970_local() const { return local_days(now()); }
    static int64_t local_days(int64_t unix_seconds);
    int64_t now_millis() const { return base_ * 1000 + static_cast<int64_t>(std::floor(fraction() * 1000.0)); }

private:
    // Everything past the whole base seconds stays small, so a double holds it to well below
    // a microsecond however long the run.
    double fraction() const { return base_fraction_ + offset_ + elapsed_; }
    void read_system_time();

    int64_t base_ = 1767225600; // 2026-01-01 00:00:00 UTC until someone sets it
    double base_fraction_ = 0.0;
    double offset_ = 0.0;
    double elapsed_ = 0.0;
    bool system_ = false;
};

} // namespace eng
