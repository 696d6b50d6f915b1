#include "engine/frame_pacer.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/fx.h"
#include "engine/input.h"
#include "engine/world.h"

namespace eng {

bool world_in_motion(World& w) {
    auto fx = fx::fx_list(w);
    return w.input().pointer_held() || fx->size() > 0 || fx->ghost_count() > 0;
}

int FramePacer::steps_due(double now) {
    if (!started_) {
        started_ = true;
        next_step_ = now;
        calm_since_ = now;
    }
    if (now < next_step_) return 0;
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
    if (idle_) woken_ = true;
    idle_ = false;
}

void FramePacer::note_motion(bool moving, double now) {
    if (moving) {
        calm_since_ = now;
        if (idle_) woken_ = true;
        idle_ = false;
    } else if (now - calm_since_ >= cfg_.idle_after) {
        idle_ = true;
    }
}

bool FramePacer::draw_due() const {
    if (since_draw_ == 0) return woken_;
    return woken_ || !idle_ || since_draw_ >= cfg_.idle_every;
}

double FramePacer::wait(double now) const {
    double until = next_step_;
    // idle: sleep through the steps that are not drawn; they run together before the next frame
    if (idle_) until += std::max(0, cfg_.idle_every - 1 - since_draw_) * step();
    return std::max(0.0, until - now);
}

} // namespace eng
