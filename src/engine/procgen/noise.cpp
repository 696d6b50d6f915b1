/*
 * Computes seeded noise as pure functions of position and seed. Integer lattice coordinates are
 * hashed into corner values, gradients or feature points, and the functions blend or compare what
 * lies around the point. The fractal sums call simplex_noise once per octave with a different
 * seed, while value_noise and cellular work from the lattice directly. With no shared mutable
 * state, calls may run on several threads and in any order.
 */
#include "engine/procgen/noise.h"

#include <cmath>

#include "engine/procgen/rng.h"

namespace eng::procgen {
namespace {

// The cast truncates towards zero, so negative fractions need one step down: -0.5 casts to 0 and
// becomes -1, while -2.0 stays -2. x must fit in an int.
inline int floor_int(float x) {
    int i = static_cast<int>(x);
    return x < static_cast<float>(i) ? i - 1 : i;
}

// Casting to unsigned first makes negative coordinates and overflowing products wrap in a defined
// way. Neighbouring cells get the same hash for a shared corner, which is what makes the noise
// continuous.
inline uint32_t lattice(int i, int j, uint32_t seed) {
    return hash_u32(static_cast<uint32_t>(i) * 0x8da6b343U ^ static_cast<uint32_t>(j) * 0xd8163841U ^ seed);
}

inline uint32_t lattice(int i, int j, int k, uint32_t seed) {
    return hash_u32(static_cast<uint32_t>(i) * 0x8da6b343U ^ static_cast<uint32_t>(j) * 0xd8163841U ^
                    static_cast<uint32_t>(k) * 0xcb1ab31fU ^ seed);
}

// Keeps the top 24 bits, which a float holds exactly: 0 maps to -1 and 16777215 to about 1.
inline float to_signed(uint32_t h) { return static_cast<float>(h >> 8) * (2.0f / 16777215.0f) - 1.0f; }

// Goes from 0 to 1 with zero first and second derivatives at both ends, so cell borders show no
// crease; fade(0.25) is about 0.10.
inline float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

constexpr float kGrad3[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1},
                                 {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
// Eight entries to match the & 7u in the 2D corner lambda; a different count needs a different
// index expression.
constexpr float kGrad2[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
                                {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};

} // namespace

// Blends the four corner values of the cell. At (2.5, 0) the weights are u = 0.5 and v = 0, giving
// the mean of the values at (2, 0) and (3, 0).
float value_noise(glm::vec2 p, uint32_t seed) {
    int i = floor_int(p.x), j = floor_int(p.y);
    float fx = p.x - static_cast<float>(i), fy = p.y - static_cast<float>(j);
    float u = fade(fx), v = fade(fy);
    float a = to_signed(lattice(i, j, seed)), b = to_signed(lattice(i + 1, j, seed));
    float c = to_signed(lattice(i, j + 1, seed)), d = to_signed(lattice(i + 1, j + 1, seed));
    return glm::mix(glm::mix(a, b, u), glm::mix(c, d, u), v);
}

float value_noise(glm::vec3 p, uint32_t seed) {
    int i = floor_int(p.x), j = floor_int(p.y), k = floor_int(p.z);
    float u = fade(p.x - static_cast<float>(i)), v = fade(p.y - static_cast<float>(j)),
          w = fade(p.z - static_cast<float>(k));
    auto at = [&](int di, int dj, int dk) { return to_signed(lattice(i + di, j + dj, k + dk, seed)); };
    float x00 = glm::mix(at(0, 0, 0), at(1, 0, 0), u), x10 = glm::mix(at(0, 1, 0), at(1, 1, 0), u);
    float x01 = glm::mix(at(0, 0, 1), at(1, 0, 1), u), x11 = glm::mix(at(0, 1, 1), at(1, 1, 1), u);
    return glm::mix(glm::mix(x00, x10, v), glm::mix(x01, x11, v), w);
}

float simplex_noise(glm::vec2 p, uint32_t seed) {
    constexpr float F2 = 0.36602540378f; // (sqrt(3) - 1) / 2
    constexpr float G2 = 0.2113248654f;  // (3 - sqrt(3)) / 6
    // The skew turns the triangular grid into a square one, so flooring finds the cell; t undoes
    // it. For p = (0.5, 0.2), s is about 0.256, the cell is (0, 0) and the offset from its corner
    // stays (0.5, 0.2).
    float s = (p.x + p.y) * F2;
    int i = floor_int(p.x + s), j = floor_int(p.y + s);
    float t = static_cast<float>(i + j) * G2;
    float x0 = p.x - (static_cast<float>(i) - t), y0 = p.y - (static_cast<float>(j) - t);
    // The cell's diagonal splits it into two triangles, and the larger offset picks one. In the
    // example x0 > y0, so the middle corner is (1, 0).
    int i1 = x0 > y0 ? 1 : 0, j1 = 1 - i1;
    float x1 = x0 - static_cast<float>(i1) + G2, y1 = y0 - static_cast<float>(j1) + G2;
    float x2 = x0 - 1.0f + 2.0f * G2, y2 = y0 - 1.0f + 2.0f * G2;
    auto corner = [&](float x, float y, int ci, int cj) {
        // A corner's influence reaches zero at squared distance 0.5, so it fades out instead of
        // stopping abruptly.
        float tt = 0.5f - x * x - y * y;
        if (tt <= 0.0f) return 0.0f;
        const float* g = kGrad2[lattice(ci, cj, seed) & 7u];
        tt *= tt;
        return tt * tt * (g[0] * x + g[1] * y);
    };
    float n = corner(x0, y0, i, j) + corner(x1, y1, i + i1, j + j1) + corner(x2, y2, i + 1, j + 1);
    return 70.0f * n;
}

float simplex_noise(glm::vec3 p, uint32_t seed) {
    constexpr float F3 = 1.0f / 3.0f;
    constexpr float G3 = 1.0f / 6.0f;
    float s = (p.x + p.y + p.z) * F3;
    int i = floor_int(p.x + s), j = floor_int(p.y + s), k = floor_int(p.z + s);
    float t = static_cast<float>(i + j + k) * G3;
    float x0 = p.x - (static_cast<float>(i) - t);
    float y0 = p.y - (static_cast<float>(j) - t);
    float z0 = p.z - (static_cast<float>(k) - t);
    int i1, j1, k1, i2, j2, k2;
    // Ranks the offsets to pick one of six tetrahedra: step along the largest axis first, then the
    // second largest. Offsets (0.5, 0.1, 0.3) visit (1, 0, 0), then (1, 0, 1).
    if (x0 >= y0) {
        if (y0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
        else if (x0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 0; k2 = 1; }
        else { i1 = 0; j1 = 0; k1 = 1; i2 = 1; j2 = 0; k2 = 1; }
    } else {
        if (y0 < z0) { i1 = 0; j1 = 0; k1 = 1; i2 = 0; j2 = 1; k2 = 1; }
        else if (x0 < z0) { i1 = 0; j1 = 1; k1 = 0; i2 = 0; j2 = 1; k2 = 1; }
        else { i1 = 0; j1 = 1; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
    }
    auto corner = [&](float x, float y, float z, int ci, int cj, int ck) {
        float tt = 0.6f - x * x - y * y - z * z;
        if (tt <= 0.0f) return 0.0f;
        const float* g = kGrad3[lattice(ci, cj, ck, seed) % 12u];
        tt *= tt;
        return tt * tt * (g[0] * x + g[1] * y + g[2] * z);
    };
    float n = corner(x0, y0, z0, i, j, k);
    // Each unit step in skewed space is undone by adding G3 per axis stepped, hence 1, 2 and 3
    // times G3 for the three remaining corners.
    n += corner(x0 - static_cast<float>(i1) + G3, y0 - static_cast<float>(j1) + G3,
                z0 - static_cast<float>(k1) + G3, i + i1, j + j1, k + k1);
    n += corner(x0 - static_cast<float>(i2) + 2.0f * G3, y0 - static_cast<float>(j2) + 2.0f * G3,
                z0 - static_cast<float>(k2) + 2.0f * G3, i + i2, j + j2, k + k2);
    n += corner(x0 - 1.0f + 3.0f * G3, y0 - 1.0f + 3.0f * G3, z0 - 1.0f + 3.0f * G3, i + 1, j + 1, k + 1);
    return 32.0f * n;
}

// Dividing by the summed amplitudes keeps the range independent of the octave count; the default
// five octaves sum to 1.9375. With no octaves the result is 0.
float fbm(glm::vec2 p, uint32_t seed, const FbmParams& params) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int o = 0; o < params.octaves; ++o) {
        sum += amp * simplex_noise(p, seed + static_cast<uint32_t>(o) * 0x632be5abU);
        norm += amp;
        amp *= params.gain;
        p *= params.lacunarity;
    }
    return norm > 0.0f ? sum / norm : 0.0f;
}

float fbm(glm::vec3 p, uint32_t seed, const FbmParams& params) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int o = 0; o < params.octaves; ++o) {
        sum += amp * simplex_noise(p, seed + static_cast<uint32_t>(o) * 0x632be5abU);
        norm += amp;
        amp *= params.gain;
        p *= params.lacunarity;
    }
    return norm > 0.0f ? sum / norm : 0.0f;
}

float ridged_fbm(glm::vec3 p, uint32_t seed, const FbmParams& params) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f, weight = 1.0f;
    for (int o = 0; o < params.octaves; ++o) {
        float n = 1.0f - std::fabs(simplex_noise(p, seed + static_cast<uint32_t>(o) * 0x2545f491U));
        n *= n;
        n *= weight;
        // A noise value of 0.5 gives n = 0.25 and weight 0.375, so the next octave is damped
        // there, while a crest with n = 1 passes on full weight.
        weight = glm::clamp(n * 1.5f, 0.0f, 1.0f); // crests feed finer crests
        sum += amp * n;
        norm += amp;
        amp *= params.gain;
        p *= params.lacunarity;
    }
    return norm > 0.0f ? glm::clamp(sum / norm, 0.0f, 1.0f) : 0.0f;
}

// Places one feature point in each of the 27 cells around p and keeps the two smallest squared
// distances, taking roots only at the end. With jitter from 0 to 1 a point stays within its own
// cell; 0 puts it at the centre.
CellSample cellular(glm::vec3 p, uint32_t seed, float jitter) {
    int ci = floor_int(p.x), cj = floor_int(p.y), ck = floor_int(p.z);
    CellSample out;
    float d1 = 1e9f, d2 = 1e9f;
    for (int dk = -1; dk <= 1; ++dk)
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                int i = ci + di, j = cj + dj, k = ck + dk;
                // One hash identifies the cell and sets the x offset. It is mixed again for y and
                // z, otherwise the points would line up along a diagonal.
                uint32_t h = lattice(i, j, k, seed);
                glm::vec3 fp(static_cast<float>(i) + 0.5f + 0.5f * jitter * to_signed(h),
                             static_cast<float>(j) + 0.5f + 0.5f * jitter * to_signed(hash_u32(h ^ 0x68e31da4U)),
                             static_cast<float>(k) + 0.5f + 0.5f * jitter * to_signed(hash_u32(h ^ 0xb5297a4dU)));
                glm::vec3 d = fp - p;
                float dd = glm::dot(d, d);
                if (dd < d1) {
                    // The former nearest becomes second nearest, so f1 <= f2 holds.
                    d2 = d1;
                    d1 = dd;
                    out.cell = h;
                    out.nearest = fp;
                } else if (dd < d2) {
                    d2 = dd;
                }
            }
    out.f1 = std::sqrt(d1);
    out.f2 = std::sqrt(d2);
    return out;
}

} // namespace eng::procgen
