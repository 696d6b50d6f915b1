#pragma once
// When a window steps the game and when it draws. The game always steps at its fixed logical
// rate; only drawing slows down: after a few seconds with no input and nothing flying the window
// draws every third step (18 frames a second at 55 steps), as phone games do to save power, and
// goes back to every step at once on input or when something starts to fly. Headless runs do
// not use it.
namespace eng {

class World;

// Something is on its way: effects (missile and ship trails, blasts) or a finger on the screen.
bool world_in_motion(World& w);

class FramePacer {
public:
    struct Config {
        double steps_per_second = 55.0;
        int idle_every = 3;       // steps per drawn frame while idle
        double idle_after = 3.0;  // seconds of calm before stepping down
        int max_catch_up = 5;     // steps at most after a stall; the rest of the stall is dropped
    };
    FramePacer() : FramePacer(Config{}) {}
    explicit FramePacer(Config c) : cfg_(c) {}

    double step() const { return 1.0 / cfg_.steps_per_second; }
    // Logical steps due at `now` (seconds of a monotonic clock); the first call starts the clock.
    int steps_due(double now);
    // Input of any kind: back to drawing every step at once.
    void note_input(double now);
    // After the steps: whether anything flies (effects, ships, missiles) or a finger is down.
    void note_motion(bool moving, double now);
    // Whether the steps just run should be drawn.
    bool draw_due() const;
    void drawn() {
        since_draw_ = 0;
        woken_ = false;
    }
    // How long the loop may wait for input before the next step or drawn frame is due.
    double wait(double now) const;
    bool idle() const { return idle_; }

private:
    Config cfg_;
    bool started_ = false;
    double next_step_ = 0.0;
    double calm_since_ = 0.0;
    bool idle_ = false;
    bool woken_ = false; // input since the last drawn frame
    int since_draw_ = 0;
};

} // namespace eng
