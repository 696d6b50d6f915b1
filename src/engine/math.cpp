/*
 * Rotation, damping and angle helpers that hold no state; smooth_damp leaves its velocity with the
 * caller, who must pass the same variable on each call.
 */
#include "engine/math.h"

#include <algorithm>

namespace eng {

quat look_rotation(const vec3& dir, const vec3& up) {
    float len = glm::length(dir);
    if (len < 1e-6f) return quat(1, 0, 0, 0);
    vec3 f = dir / len;
    vec3 u = up;
    // When up is nearly parallel to the direction the cross product below shrinks to nothing, so
    // another axis steps in: y, or x if the direction itself is close to y.
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = std::abs(f.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
    vec3 r = glm::normalize(glm::cross(u, f));
    u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::quat_cast(m);
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt, float max_speed) {
    smooth_time = std::max(0.0001f, smooth_time);
    float omega = 2.0f / smooth_time;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original_to = target;
    float max_change = max_speed * smooth_time;
    // Limits the distance chased, which caps the speed at about max_speed.
    change = std::clamp(change, -max_change, max_change);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // never overshoot the target
    if ((original_to - current > 0.0f) == (out > original_to)) {
        out = original_to;
        velocity = dt > 0 ? (out - original_to) / dt : 0.0f;
    }
    return out;
}

vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time, float dt,
                 float max_speed) {
    vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = smooth_damp(current[i], target[i], velocity[i], smooth_time, dt, max_speed);
    return out;
}

float lerp_angle_deg(float a, float b, float t) {
    // Takes the short way round: 350 to 10 gives -340, then +20, so halfway is 360. The result is
    // not wrapped back.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return a + d * clamp01(t);
}

} // namespace eng
