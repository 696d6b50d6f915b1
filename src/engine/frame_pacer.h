#pragma once
#include <cstdint>
// When a window steps the game and when it draws. The game always steps at its fixed logical
// rate; only drawing slows down, as phone games do to save power: after a few seconds with no
// input and nothing flying the window draws every fourth step (14 frames a second at 55 steps:
// the planet turns a pixel or two a frame); while only slow things cross (airships) every second
// (27 a second, so a crossing ship still glides); input, missiles and blasts bring back every
// step at once. On a CPU rasteriser that keeps the untouched screen near a quarter of one core. Headless runs do not use it.
namespace eng {

class World;

enum class Motion : uint8_t {
    Still, // the scenery only (the planet turning, decorative bodies)
    Slow,  // something slow crosses: airships
    Fast,  // a finger on the screen, missiles, blasts, fading trails
};
// Trails slower than this (world units a second) are slow crossers (airships: 3 to 5); missiles
// fly faster for most of their way, and a second of grace covers their slower stretches.
constexpr float kFastSpeed = 6.0f;
Motion world_motion(World& w);

class FramePacer {
public:
    struct Config {
        double steps_per_second = 55.0;
        int idle_every = 4;       // steps per drawn frame while idle
        int slow_every = 2;       // steps per drawn frame while only slow things move
        double idle_after = 3.0;  // seconds of calm before stepping down
        double fast_grace = 1.0;  // seconds of every step after the last fast thing
        int max_catch_up = 5;     // steps at most after a stall; the rest of the stall is dropped
    };
    FramePacer() : FramePacer(Config{}) {}
    explicit FramePacer(Config c) : cfg_(c) {}

    double step() const { return 1.0 / cfg_.steps_per_second; }
    // Logical steps due at `now` (seconds of a monotonic clock); the first call starts the clock.
    int steps_due(double now);
    // Input of any kind: back to drawing every step at once.
    void note_input(double now);
    // After the steps: what moves.
    void note_motion(Motion m, double now);
    // Whether the steps just run should be drawn.
    bool draw_due() const;
    void drawn() {
        since_draw_ = 0;
        woken_ = false;
    }
    // How long the loop may wait for input before the next step or drawn frame is due.
    double wait(double now) const;
    bool idle() const { return idle_; }
    // Steps per drawn frame now.
    int every() const { return idle_ ? cfg_.idle_every : slow_ ? cfg_.slow_every : 1; }

private:
    Config cfg_;
    bool started_ = false;
    double next_step_ = 0.0;
    double calm_since_ = 0.0;
    bool idle_ = false;
    bool slow_ = false;
    double fast_at_ = -1e9;
    bool woken_ = false; // input since the last drawn frame
    int since_draw_ = 0;
};

} // namespace eng
