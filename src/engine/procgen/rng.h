#pragma once
// Small seeded generators for content: the same seed gives the same planet on every machine.
#include <cstdint>

namespace eng::procgen {

// Avalanche mix (a murmur-style finaliser); also used to derive sub-seeds.
constexpr uint32_t hash_u32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

constexpr uint32_t hash_combine(uint32_t a, uint32_t b) {
    return hash_u32(a ^ (hash_u32(b) + 0x9e3779b9U + (a << 6) + (a >> 2)));
}

// PCG32 (XSH-RR). Deterministic, cheap and good enough for content.
class Pcg32 {
public:
    explicit Pcg32(uint64_t seed, uint64_t stream = 0xda3e39cb94b95bdbULL) {
        inc_ = (stream << 1u) | 1u;
        next_u32();
        state_ += seed;
        next_u32();
    }
    uint32_t next_u32() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // [0, 1)
    float next_float() { return static_cast<float>(next_u32() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * next_float(); }
    // [lo, hi); lo when the range is empty
    int range_int(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(next_u32() % static_cast<uint32_t>(hi - lo));
    }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

} // namespace eng::procgen
