/*
 * Seeded PCG32 generator: each draw, from integers to points in a ball, advances one shared state
 * through next_u32, so results depend on call order.
 */
#include "engine/random.h"

#include <cmath>

namespace eng {

void Random::reseed(uint64_t seed) {
    state_ = 0;
    // An odd increment gives the state its full 2^64 period.
    inc_ = (seed << 1u) | 1u;
    next_u32();
    state_ += seed ^ 0x9e3779b97f4a7c15ULL;
    next_u32();
}

uint32_t Random::next_u32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, which is undefined, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::range_int(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // rejection keeps the draw unbiased
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    // With span 10, limit is 4294967290, so the top 6 values are redrawn.
    do r = next_u32(); while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

// Includes 1.0, since the largest 24-bit draw equals the divisor.
float Random::value01() { return static_cast<float>(next_u32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::range_float(float lo, float hi) { return lo + (hi - lo) * value01(); }

vec3 Random::on_unit_sphere() {
    float z = range_float(-1.0f, 1.0f);
    float a = range_float(0.0f, 6.28318530718f);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return vec3(r * std::cos(a), r * std::sin(a), z);
}

// Volume grows with the radius cubed, so a draw of 0.125 gives radius 0.5.
vec3 Random::inside_unit_sphere() { return on_unit_sphere() * std::cbrt(value01()); }

} // namespace eng
