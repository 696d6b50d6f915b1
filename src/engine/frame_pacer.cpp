/*
 * Counts the fixed steps owed to the clock and decides which of them end in a drawn frame. The
 * calls build on each other: steps_due adds to the undrawn count, note_motion sets the rate,
 * draw_due compares the two, and drawn must follow a drawn frame to reset the count and the wake
 * flag.
 */
#include "engine/frame_pacer.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/fx.h"
#include "engine/input.h"
#include "engine/world.h"

namespace eng {

Motion world_motion(World& w) {
    if (w.input().pointer_held()) return Motion::Fast;
    auto fx = fx::fx_list(w);
    if (fx->size() == 0 && fx->ghost_count() == 0) return Motion::Still;
    return fx->fastest() >= kFastSpeed ? Motion::Fast : Motion::Slow;
}

int FramePacer::steps_due(double now) {
    if (!started_) {
        started_ = true;
        next_step_ = now;
        calm_since_ = now;
    }
    if (now < next_step_) return 0;
    // The step at next_step_ itself is the 1. At 55 steps a second (18.2 ms each), being 40 ms
    // late gives 1 + floor(2.2) = 3, which puts next_step_ past now again.
    int n = 1 + static_cast<int>(std::floor((now - next_step_) / step()));
    if (n > cfg_.max_catch_up) {
        n = cfg_.max_catch_up;
        next_step_ = now + step();
    } else {
        next_step_ += n * step();
    }
    since_draw_ += n;
    return n;
}

void FramePacer::note_input(double now) {
    calm_since_ = now;
    if (idle_ || slow_) woken_ = true;
    idle_ = slow_ = false;
}

void FramePacer::note_motion(Motion m, double now) {
    if (m == Motion::Fast) {
        note_input(now);
        fast_at_ = now;
        return;
    }
    if (now - fast_at_ < cfg_.fast_grace) {
        calm_since_ = now;
        return;
    }
    if (m == Motion::Slow) {
        calm_since_ = now;
        idle_ = false;
        slow_ = true;
    } else if (now - calm_since_ >= cfg_.idle_after) {
        idle_ = true;
        slow_ = false;
    }
}

bool FramePacer::draw_due() const {
    if (since_draw_ == 0) return woken_;
    return woken_ || since_draw_ >= every();
}

double FramePacer::wait(double now) const {
    // sleep through the steps that are not drawn; they run together before the next frame
    double until = next_step_ + std::max(0, every() - 1 - since_draw_) * step();
    return std::max(0.0, until - now);
}

} // namespace eng
