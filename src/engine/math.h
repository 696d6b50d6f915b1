#pragma once
// Small math helpers on top of glm that the game and the engine share.
#include <cmath>
#include <cstdint>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eng {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// float -> 64-bit rounds to nearest, halves to even (the game's convention for money and damage).
inline int64_t round_half_even(double x) { return static_cast<int64_t>(std::nearbyint(x)); }
inline int64_t round_half_even_f(float x) { return static_cast<int64_t>(std::nearbyintf(x)); }
// float -> 32-bit truncates toward zero.
inline int32_t trunc_i32(float x) { return static_cast<int32_t>(x); }

inline quat euler_deg(const vec3& deg) { return quat(glm::radians(deg)); }
inline vec3 to_euler_deg(const quat& q) { return glm::degrees(glm::eulerAngles(q)); }
inline quat angle_axis_deg(float deg, const vec3& axis) { return glm::angleAxis(glm::radians(deg), glm::normalize(axis)); }

// Rotation whose forward (+z) looks along dir with the given up.
quat look_rotation(const vec3& dir, const vec3& up = vec3(0, 1, 0));

inline vec3 bezier2(const vec3& p0, const vec3& p1, const vec3& p2, float t) {
    float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

// Critically damped spring towards target; velocity is kept by the caller between calls.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed = INFINITY);
vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time, float dt,
                 float max_speed = INFINITY);

float lerp_angle_deg(float a, float b, float t);
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

} // namespace eng
