/*
 * Draws a beam and its charge-up from sprites, ribbons, rings and streaks worked out afresh on
 * each draw. No particle is stored: motion and flicker are functions of the batch's time, and
 * hashes of small counters stand in for random numbers. The shared base stamps the start time and
 * joins the world's effect list in awake; both draw calls measure their age from that stamp.
 */
#include "skills/skill_fx.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/physics.h"
#include "engine/procgen/rng.h"
#include "engine/registry.h"
#include "engine/world.h"

static eng::TypeBuilder<LaserBeam> reg_beam("LaserBeam", [](auto& t) {
    t.field("color", &LaserBeam::color)
        .field("core_color", &LaserBeam::core_color)
        .field("width", &LaserBeam::width)
        .field("length", &LaserBeam::length)
        .field("hit_layer", &LaserBeam::hit_layer)
        .field("grow", &LaserBeam::grow)
        .field("lifetime", &LaserBeam::lifetime);
});
static eng::TypeBuilder<LaserCharge> reg_charge("LaserCharge", [](auto& t) {
    t.field("color", &LaserCharge::color).field("size", &LaserCharge::size).field("seconds", &LaserCharge::seconds);
});

namespace {

using eng::vec3;
using eng::vec4;

// The divisor is 2^24: the 24 bits left of a 32-bit hash fit a float exactly, so the result can be
// 0 but never 1.
float hash01(uint32_t a, uint32_t b) {
    return float(eng::procgen::hash_combine(a, b) >> 8) * (1.0f / 16777216.0f);
}

// An even z with an even angle spreads directions evenly over the sphere. Each b takes two draws,
// 2b and 2b + 1, so neighbours share none.
vec3 hash_dir(uint32_t a, uint32_t b) {
    float z = hash01(a, b * 2) * 2.0f - 1.0f;
    float ang = hash01(a, b * 2 + 1) * 6.2831853f;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return vec3(r * std::cos(ang), r * std::sin(ang), z);
}

vec4 scaled(const vec4& c, float alpha) { return vec4(vec3(c), c.a * alpha); }

} // namespace

void SkillGlow::awake() {
    t0_ = world().clock.time;
    auto l = eng::fx::fx_list(world());
    l->add(this);
    list_ = l;
}

void SkillGlow::on_destroy() {
    // The list is held weakly, so a list that is already gone is skipped.
    if (auto l = list_.lock()) l->remove(this);
}

// ------------------------------------------------------------------ beam

vec3 LaserBeam::end_point() const {
    // Casts a fresh ray on each call and ignores grow, so it gives the final end even while the
    // beam is still shooting out.
    const vec3 a = node().position();
    const vec3 dir = node().forward();
    eng::RayHit hit;
    if (world().physics().raycast(a, dir, length, eng::layer_bit(hit_layer), hit)) return hit.point;
    return a + dir * length;
}

void LaserBeam::draw_fx(eng::fx::FxBatch& b) {
    if (!active_and_enabled()) return;
    const float age = float(b.time - t0_);
    float fade = 1.0f;
    if (lifetime > 0.0f) {
        if (age > lifetime) return;
        // With a lifetime of 1 the fade stays at 1 until age 0.66 and is 0.5 at 0.83.
        fade = std::clamp((lifetime - age) / (lifetime * 0.34f), 0.0f, 1.0f);
    }
    const vec3 a = node().position();
    const vec3 dir = node().forward();
    eng::RayHit hit;
    // Cast here rather than through end_point() because the distance and the collider are needed
    // too.
    bool burns = world().physics().raycast(a, dir, length, eng::layer_bit(hit_layer), hit);
    float full = burns ? hit.distance : length;
    // With grow 0.15, an age of 0.075 reaches halfway; grow 0 gives the full length at once.
    float reach = full * std::clamp(grow > 0.0f ? age / grow : 1.0f, 0.0f, 1.0f);
    if (reach < 1e-3f) return;
    const float t = float(b.time);
    const float w = width * fade;
    // the beam: many points so its glow can ripple along it
    constexpr int kPts = 24;
    vec3 pts[kPts];
    float outer_w[kPts], core_w[kPts];
    vec4 outer_c[kPts], core_c[kPts];
    for (int i = 0; i < kPts; ++i) {
        float u = float(i) / float(kPts - 1);
        pts[i] = a + dir * (reach * u);
        // The opposite signs of i send one wave away from the emitter and the other back; the sum
        // stays within 0.56 and 1.08.
        float ripple = 0.82f + 0.18f * std::sin(t * 47.0f - float(i) * 1.3f) + 0.08f * std::sin(t * 23.0f + float(i) * 2.1f);
        float taper = 0.55f + 0.45f * std::min(1.0f, u * 6.0f); // thinner at the lens
        outer_w[i] = w * ripple * taper;
        core_w[i] = w * 0.26f * (0.9f + 0.1f * std::sin(t * 61.0f + float(i))) * taper;
        outer_c[i] = scaled(color, 0.55f * fade);
        core_c[i] = scaled(core_color, 0.95f * fade);
    }
    b.ribbon(pts, outer_w, outer_c, kPts);
    // a second, wider and fainter sheath
    for (int i = 0; i < kPts; ++i) {
        outer_w[i] *= 2.1f;
        outer_c[i] = scaled(color, 0.16f * fade);
    }
    b.ribbon(pts, outer_w, outer_c, kPts);
    b.ribbon(pts, core_w, core_c, kPts);
    // bright bands racing from the emitter to the target
    for (int j = 0; j < 6; ++j) {
        // A band crosses the beam in 1 / 2.2, about 0.45 seconds, whatever the reach.
        float s = std::fmod(t * 2.2f + float(j) / 6.0f, 1.0f);
        b.sprite(a + dir * (reach * s), w * 1.1f, scaled(core_color, 0.5f * fade));
    }
    // the emitter's flare
    b.sprite(a, w * (2.2f + 0.4f * std::sin(t * 31.0f)), scaled(color, 0.9f * fade));
    b.sprite(a, w * 0.9f, scaled(core_color, fade));
    // The burn waits until the growing beam has arrived at the surface.
    if (!burns || reach < full - 1e-3f) return;
    // the burn: flare, rings spreading over the surface, sparks thrown off it
    const vec3 p = hit.point;
    // The normal points away from the collider's centre, which suits a round body.
    vec3 n = hit.collider ? glm::normalize(p - hit.collider->world_center()) : -dir;
    const vec3 lifted = p + n * 0.15f;
    b.sprite(lifted, w * (3.6f + 0.8f * std::sin(t * 37.0f)), scaled(color, 0.85f * fade));
    b.sprite(lifted, w * 1.7f, scaled(core_color, fade));
    for (int r = 0; r < 2; ++r) {
        float ph = std::fmod(t * 2.6f + 0.5f * float(r), 1.0f);
        b.ring(p + n * 0.05f, n, w * (0.6f + 2.8f * ph), scaled(color, (1.0f - ph) * 0.9f * fade));
    }
    const auto tick = uint32_t(t * 9.0f);
    for (uint32_t k = 0; k < 14; ++k) {
        // k % 3 puts a spark in the first, middle or last third of its flight. At t = 1.05 the
        // tick is 9, so k = 1 has gen 8 and ph (0.45 + 1) / 3, about 0.48. Wrapping below zero at
        // tick 0 only changes the hash seed.
        uint32_t gen = tick - k % 3;
        float ph = std::fmod(t * 9.0f, 1.0f) + float(k % 3);
        ph /= 3.0f;
        vec3 d = hash_dir(gen * 31u + 7u, k);
        if (glm::dot(d, n) < 0.0f) d -= 2.0f * glm::dot(d, n) * n; // off the surface, not into it
        d = glm::normalize(d + n * 0.6f);
        float speed = 3.0f + 4.0f * hash01(gen, k + 99u);
        vec3 head = p + d * (speed * ph * 0.6f);
        b.streak(head - d * (0.35f * w), head, w * 0.22f, scaled(core_color, (1.0f - ph) * fade));
    }
}

// ------------------------------------------------------------------ charge

void LaserCharge::draw_fx(eng::fx::FxBatch& b) {
    if (!active_and_enabled()) return;
    const float age = float(b.time - t0_);
    const float k = std::clamp(seconds > 0.0f ? age / seconds : 1.0f, 0.0f, 1.0f);
    const float t = float(b.time);
    const vec3 c = node().position();
    const vec4 white(1.0f, 0.95f, 0.98f, 1.0f);
    float flicker = 0.85f + 0.15f * std::sin(t * 43.0f) * std::sin(t * 17.0f);
    b.sprite(c, size * (0.25f + 1.1f * k) * flicker, scaled(color, 0.9f));
    b.sprite(c, size * (0.12f + 0.45f * k) * flicker, white);
    if (k >= 1.0f) return; // charged: only the steady glow
    // light streaming in
    for (uint32_t j = 0; j < 18; ++j) {
        float ph = std::fmod(t * 1.8f + float(j) / 18.0f, 1.0f);
        // The whole part of the value whose fraction is ph seeds the direction, so a streak keeps
        // its line until it restarts. At t = 1, j = 9 the value is 2.3: cycle 2, ph 0.3, head 1.68
        // sizes out.
        vec3 d = hash_dir(uint32_t(t * 1.8f + float(j) / 18.0f) * 13u + 5u, j);
        vec3 head = c + d * (size * 2.4f * (1.0f - ph));
        b.streak(head + d * (size * 0.5f), head, size * 0.09f, scaled(color, ph * 0.9f));
    }
    float ring = std::fmod(t * 1.7f, 1.0f);
    // The ring faces the camera and brightens as it shrinks, more strongly as the charge builds.
    b.ring(c, b.cam_pos - c, size * 2.2f * (1.0f - ring), scaled(color, ring * 0.7f * (0.3f + 0.7f * k)));
}
