#pragma once
// The engine's one random source: PCG32, seeded, so a headless run repeats exactly.
#include <cstdint>

#include "engine/math.h"

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next_u32();
    // [lo, hi); lo when hi <= lo
    int range_int(int lo, int hi);
    // [lo, hi], both ends included
    float range_float(float lo, float hi);
    float value01(); // [0, 1]
    vec3 on_unit_sphere();
    vec3 inside_unit_sphere();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

} // namespace eng
