#pragma once
// Game time and the wall clock. Both are owned by the engine and can be driven by tests
// and the headless driver; game code never asks the operating system for the time.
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
    uint64_t frame = 0;
    int target_frame_rate = 55;
};

// Seconds since 1970 UTC, moved forward or back by tests, the script's "clock" action, or
// frame time in headless runs (so a run is repeatable).
class WallClock {
public:
    int64_t now() const { return base_ + offset_ + static_cast<int64_t>(elapsed_); }
    void set_now(int64_t unix_seconds) { base_ = unix_seconds; base_ms_ = 0; offset_ = 0; elapsed_ = 0; }
    void shift(int64_t seconds) { offset_ += seconds; }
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
    // With the part of a second now() drops (skill cooldowns fill smoothly).
    int64_t now_millis() const {
        return (base_ + offset_) * 1000 + base_ms_ + static_cast<int64_t>(elapsed_ * 1000.0);
    }

private:
    int64_t base_ = 1767225600; // 2026-01-01 00:00:00 UTC until someone sets it
    int64_t base_ms_ = 0;       // milliseconds past base_ of the system time last read
    int64_t offset_ = 0;
    double elapsed_ = 0.0;
    bool system_ = false;
};

} // namespace eng
