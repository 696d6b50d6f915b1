#pragma once
// The special skills' glowing effects, drawn with the other glows when a frame is built (a
// headless run draws none):
// - LaserBeam: a beam along its node's forward axis, cut where it meets the planet body (or at
//   `length`): a pulsing outer glow, a white-hot core, bright bands racing down it, a flare and
//   spreading rings where it burns the surface, sparks thrown off, a flare at the emitter. It
//   shoots out over `grow` seconds; with a `lifetime` it fades out at its end (a short lance).
// - LaserCharge: the charge before the beam: light streaming into a growing, flickering ball,
//   then a steady pulsing glow.
#include "engine/component.h"
#include "engine/fx/fx.h"
#include "engine/math.h"

// Both glows: listed with the frame's glows while they live, their age counted from awake.
class SkillGlow : public eng::Component, public eng::fx::FxDrawable {
public:
    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
    float motion_speed() const override { return active_and_enabled() ? 1e9f : 0.0f; }

protected:
    double t0_ = 0.0;

private:
    std::weak_ptr<eng::fx::FxList> list_;
};

class LaserBeam : public SkillGlow {
public:
    eng::vec4 color{1.0f, 0.25f, 0.55f, 1.0f};
    eng::vec4 core_color{1.0f, 0.92f, 0.97f, 1.0f};
    float width = 0.9f;
    float length = 40.0f;
    int hit_layer = 10;    // what stops the beam: the planet body's layer
    float grow = 0.15f;    // seconds to reach its full length
    float lifetime = 0.0f; // > 0: fades out over its last third and is drawn no longer

    void draw_fx(eng::fx::FxBatch& batch) override;

    // Where the beam ends now (the burn point), from the last drawn frame or worked out anew.
    eng::vec3 end_point() const;
};

class LaserCharge : public SkillGlow {
public:
    eng::vec4 color{1.0f, 0.3f, 0.6f, 1.0f};
    float size = 1.2f;
    float seconds = 2.0f;

    void draw_fx(eng::fx::FxBatch& batch) override;
};
