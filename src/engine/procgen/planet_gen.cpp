/*
 * Turns an integer look id into a planet's appearance and paints its maps, a small lit portrait
 * and, from a bare seed, a cloud layer or star background. planet_look decodes the id, make_params
 * derives noise seeds, recoloured gradients and random levels from the result, and shade colours
 * one point of the unit sphere per texel. Planet and cloud texels are shaded by 3D position, so
 * the left and right map edges meet without a seam. Large maps are painted by several threads that
 * share the parameters read-only and write separate rows, so shading code must not touch shared
 * mutable state.
 */
#include "engine/procgen/planet_gen.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/procgen/noise.h"
#include "engine/procgen/rng.h"

namespace eng::procgen {
namespace {

// Longest side blank_image accepts. A full 8192 x 8192 picture takes 8192 * 8192 * 4 bytes, or 256
// MiB, and its texel count still fits in an int.
constexpr int kMaxSide = 8192;

// One colour at position t of a gradient. Stops must be listed with rising t, because sample()
// takes the first stop at or beyond the requested position.
struct Stop {
    float t;
    glm::vec3 c;
};
using Gradient = std::vector<Stop>;

constexpr glm::vec3 rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

// Piecewise linear lookup; positions outside the stops take the end colours. The gradient must not
// be empty, since front() is read first. In the first Rocky gradient, t = 0.475 lies halfway
// between the stops at 0.35 and 0.6, so red becomes (92 + 142) / 2 = 117.
glm::vec3 sample(const Gradient& g, float t) {
    if (t <= g.front().t) return g.front().c;
    for (size_t i = 1; i < g.size(); ++i)
        if (t <= g[i].t) {
            // t is above the previous stop here, or an earlier test would have returned, so k
            // stays within 0 to 1. The small floor matters for stops that nearly coincide.
            float k = (t - g[i - 1].t) / std::max(g[i].t - g[i - 1].t, 1e-6f);
            return glm::mix(g[i - 1].c, g[i].c, k);
        }
    return g.back().c;
}

// Rotation in YIQ keeps brightness while moving the hue.
glm::vec3 hue_rotate(glm::vec3 c, float turns) {
    // Unshifted palettes come back exactly as written; the rounded matrix coefficients below would
    // alter them slightly.
    if (turns == 0.0f) return c;
    float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    float i = 0.596f * c.r - 0.274f * c.g - 0.322f * c.b;
    float q = 0.211f * c.r - 0.523f * c.g + 0.312f * c.b;
    // turns is a fraction of the colour circle: 0.5 gives the opposite hue and 1.0 comes back
    // round to the start.
    float a = turns * glm::two_pi<float>();
    float ca = std::cos(a), sa = std::sin(a);
    float i2 = i * ca - q * sa, q2 = i * sa + q * ca;
    // A strongly coloured input can rotate out of the displayable range. Clamping brings it back,
    // at the price of a small change in brightness.
    return glm::clamp(glm::vec3(y + 0.956f * i2 + 0.621f * q2, y - 0.272f * i2 - 0.647f * q2,
                                y - 1.106f * i2 + 1.703f * q2),
                      0.0f, 1.0f);
}

// Applies hue, then tint, then saturation around the grey of equal brightness. A saturation above
// 1 pushes channels away from that grey: for (0.6, 0.4, 0.4) the grey is about 0.46, so saturation
// 2 gives red 0.74 and green 0.34. The clamp catches channels pushed too far.
glm::vec3 recolour(glm::vec3 c, float turns, float saturation, glm::vec3 tint = glm::vec3(1.0f)) {
    c = hue_rotate(c, turns) * tint;
    if (saturation == 1.0f) return c;
    float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return glm::clamp(glm::mix(glm::vec3(y), c, saturation), 0.0f, 1.0f);
}

// Takes the gradient by value, so the recolouring changes a copy and leaves the stored palette
// tables as they are.
Gradient shifted(Gradient g, const PlanetLook& look) {
    for (auto& s : g) s.c = recolour(s.c, look.hue_shift, look.saturation, look.tint);
    return g;
}

float sat(float x) { return glm::clamp(x, 0.0f, 1.0f); }
float smooth(float e0, float e1, float x) { return glm::smoothstep(e0, e1, x); }
// Maps a hash to [0, 1). It keeps the top 24 bits, as many as a float holds exactly, so the
// largest result is 16777215 / 16777216 and cannot round up to 1.
float unit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

// Three noise sums with different seeds and offsets form a displacement vector. Were the
// components alike, the warp would push along one diagonal. Callers scale the result and add it to
// a sample position to bend otherwise regular noise.
glm::vec3 warp(glm::vec3 p, uint32_t seed, int octaves = 3) {
    FbmParams fp{octaves, 2.0f, 0.5f};
    return {fbm(p, seed, fp), fbm(p + glm::vec3(5.2f, 1.3f, 2.8f), seed + 1, fp),
            fbm(p + glm::vec3(9.7f, 4.1f, 7.3f), seed + 2, fp)};
}

// Texture coordinates to the sphere point make_uv_sphere puts there.
glm::vec3 sphere_dir(int x, int y, int w, int h) {
    // The half texel puts samples at texel centres, so no row lands exactly on a pole. In a 4 x 2
    // map, texel (0, 0) has u = 0.125 and v = 0.25, both angles are 45 degrees, and the point is
    // (0.5, 0.707, 0.5).
    float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
    float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    float theta = glm::pi<float>() * v, phi = glm::two_pi<float>() * u;
    return {std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
}

// Rows are independent, so large maps are shared among a few threads; results do not depend
// on the split.
template <class F>
void parallel_rows(int h, int w, F&& fn) {
    // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound of 1.
    unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    int threads = static_cast<int>(std::min(hw, 8u));
    // Starting threads costs more than a small map saves. A 128 x 64 map (8192 texels) runs on the
    // calling thread, while 256 x 128 reaches the limit of 32768 and is split.
    if (static_cast<long>(w) * h < 32768 || threads <= 1) {
        for (int y = 0; y < h; ++y) fn(y);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // Rows are dealt out in turn: with 8 threads, thread 2 takes rows 2, 10, 18 and so on.
            // This spreads costly latitudes evenly. fn must write to its own row alone and must
            // not throw, because an exception leaving a thread ends the process.
            for (int y = t; y < h; y += threads) fn(y);
        });
    // The threads hold references to fn and to locals of this call, so they have to finish before
    // it returns. Destroying a thread that has not been joined would also end the process.
    for (auto& th : pool) th.join();
}

// Clamps first, so overbright colours saturate instead of wrapping round, then rounds to the
// nearest step: 0.5 gives 127.5 and so 128.
uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(sat(v) * 255.0f)); }

// Allocates a zeroed RGBA picture. For a zero, negative or too large side it returns the default
// image, which callers recognise by width 0 and hand back before writing any pixels.
ImageData blank_image(int w, int h, bool repeat) {
    ImageData img;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return img;
    img.width = w;
    img.height = h;
    img.repeat = repeat;
    img.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u, 0);
    return img;
}

// Shading result for one point. color and glow may exceed 1, since to_byte clamps them on output.
// gloss has no picture of its own: it is written to the alpha channel of the glow map.
struct Texel {
    glm::vec3 color{0.0f};
    glm::vec3 glow{0.0f};
    float gloss = 0.0f;
};

// Everything a style needs, derived once from the look id.
struct StyleParams {
    PlanetLook look;
    // Separate seeds for the noise fields of a style. Two fields sharing a seed could line up, for
    // instance craters following the terrain.
    uint32_t s[8]{};
    Gradient a, b, c;    // style-specific palettes
    glm::vec3 accent{1.0f};
    glm::vec3 dir{1.0f, 0.0f, 0.0f};
    float level = 0.0f;  // sea level, lava level...
    // Scales the main noise frequency for most styles, so planets of one style differ in feature
    // size. For gas planets it sets how many bands fit between the poles.
    float freq = 1.0f;
    // Unit vector to the centre of the gas planet's storm. It must stay off the poles, because
    // shade_gas builds an east direction from it.
    glm::vec3 spot{0.0f, 0.0f, 1.0f};
};

// ---- palettes: [style][palette] -> up to three gradients and an accent -------------------

struct PaletteSet {
    // Colours of one palette before any hue shift. The meaning of a, b and c belongs to the
    // style's shade function, such as sea, land and arid land for Oceanic. An empty c is replaced
    // by a in make_params.
    Gradient a, b, c;
    glm::vec3 accent;
    glm::vec3 atmosphere;
    float atmosphere_strength;
};

// Returns a copy of one table row. palette must be 0 to 2, as each style lists three rows;
// planet_look gets it by a modulo with kPalettesPerStyle, so that constant and the row counts have
// to change together.
PaletteSet palette_for(PlanetStyle style, int palette) {
    switch (style) {
    case PlanetStyle::Rocky: {
        // a is coloured by height and b is the darker ground mixed in by the mare mask. The first
        // row has atmosphere strength 0, for which append_planet_draws adds no halo shell.
        static const PaletteSet sets[] = {
            {{{0.0f, rgb(38, 38, 40)}, {0.35f, rgb(92, 90, 88)}, {0.6f, rgb(142, 139, 134)}, {0.85f, rgb(190, 186, 178)}, {1.0f, rgb(226, 221, 211)}},
             {{0.0f, rgb(50, 50, 56)}, {1.0f, rgb(95, 95, 102)}}, {}, rgb(200, 200, 200), {0.75f, 0.8f, 0.88f}, 0.0f},
            {{{0.0f, rgb(62, 26, 16)}, {0.3f, rgb(128, 56, 32)}, {0.55f, rgb(176, 92, 52)}, {0.8f, rgb(208, 140, 92)}, {1.0f, rgb(232, 190, 150)}},
             {{0.0f, rgb(70, 34, 24)}, {1.0f, rgb(110, 58, 40)}}, {}, rgb(240, 200, 170), {1.0f, 0.62f, 0.42f}, 0.45f},
            {{{0.0f, rgb(42, 38, 28)}, {0.3f, rgb(88, 80, 56)}, {0.6f, rgb(132, 118, 82)}, {0.85f, rgb(168, 152, 116)}, {1.0f, rgb(206, 196, 170)}},
             {{0.0f, rgb(40, 44, 36)}, {1.0f, rgb(78, 84, 66)}}, {}, rgb(220, 210, 180), {0.82f, 0.86f, 0.62f}, 0.3f},
        };
        return sets[palette];
    }
    case PlanetStyle::Oceanic: {
        static const PaletteSet sets[] = {
            // ocean (deep -> shallow), land (lowland -> peaks), arid land
            {{{0.0f, rgb(6, 18, 58)}, {0.55f, rgb(12, 46, 108)}, {0.85f, rgb(22, 88, 148)}, {1.0f, rgb(52, 150, 176)}},
             {{0.0f, rgb(64, 112, 44)}, {0.2f, rgb(36, 86, 34)}, {0.45f, rgb(104, 96, 58)}, {0.7f, rgb(128, 118, 104)}, {0.85f, rgb(236, 240, 244)}, {1.0f, rgb(250, 250, 252)}},
             {{0.0f, rgb(196, 170, 112)}, {1.0f, rgb(164, 120, 76)}}, rgb(214, 200, 150), {0.36f, 0.62f, 1.0f}, 1.0f},
            // teal seas and rust-red forests
            {{{0.0f, rgb(6, 26, 48)}, {0.55f, rgb(10, 58, 84)}, {0.85f, rgb(20, 108, 118)}, {1.0f, rgb(60, 170, 160)}},
             {{0.0f, rgb(150, 66, 40)}, {0.25f, rgb(112, 42, 32)}, {0.5f, rgb(104, 82, 70)}, {0.75f, rgb(140, 128, 120)}, {0.88f, rgb(230, 232, 236)}, {1.0f, rgb(248, 248, 250)}},
             {{0.0f, rgb(208, 160, 110)}, {1.0f, rgb(180, 120, 84)}}, rgb(222, 196, 160), {0.5f, 0.8f, 0.95f}, 1.0f},
            {{{0.0f, rgb(4, 30, 70)}, {0.5f, rgb(8, 70, 130)}, {0.82f, rgb(20, 140, 170)}, {1.0f, rgb(90, 214, 200)}},
             {{0.0f, rgb(90, 150, 60)}, {0.3f, rgb(46, 112, 46)}, {0.6f, rgb(90, 110, 60)}, {0.85f, rgb(150, 150, 120)}, {1.0f, rgb(240, 240, 236)}},
             {{0.0f, rgb(226, 210, 160)}, {1.0f, rgb(200, 170, 110)}}, rgb(236, 222, 176), {0.4f, 0.78f, 1.0f}, 1.0f},
        };
        return sets[palette];
    }
    case PlanetStyle::Ice: {
        static const PaletteSet sets[] = {
            {{{0.0f, rgb(186, 172, 156)}, {0.5f, rgb(222, 214, 200)}, {1.0f, rgb(248, 244, 236)}},
             {{0.0f, rgb(150, 76, 46)}, {1.0f, rgb(110, 60, 40)}}, {}, rgb(190, 160, 140), {0.62f, 0.78f, 1.0f}, 0.5f},
            {{{0.0f, rgb(150, 186, 220)}, {0.5f, rgb(200, 224, 244)}, {1.0f, rgb(244, 250, 255)}},
             {{0.0f, rgb(30, 84, 160)}, {1.0f, rgb(60, 130, 200)}}, {}, rgb(120, 180, 230), {0.6f, 0.85f, 1.0f}, 0.75f},
            {{{0.0f, rgb(172, 160, 206)}, {0.5f, rgb(210, 202, 232)}, {1.0f, rgb(244, 240, 252)}},
             {{0.0f, rgb(98, 62, 150)}, {1.0f, rgb(140, 100, 190)}}, {}, rgb(190, 170, 230), {0.78f, 0.7f, 1.0f}, 0.65f},
        };
        return sets[palette];
    }
    case PlanetStyle::Lava: {
        // a is the cold crust, dark to light by height. b is a heat ramp from dull to nearly white
        // that serves for both the surface colour and the emitted glow.
        static const PaletteSet sets[] = {
            {{{0.0f, rgb(16, 12, 12)}, {0.5f, rgb(42, 32, 30)}, {1.0f, rgb(78, 62, 56)}},
             {{0.0f, rgb(110, 8, 0)}, {0.35f, rgb(226, 70, 6)}, {0.7f, rgb(255, 180, 50)}, {1.0f, rgb(255, 246, 196)}}, {},
             rgb(255, 120, 30), {1.0f, 0.42f, 0.12f}, 0.85f},
            {{{0.0f, rgb(12, 12, 22)}, {0.5f, rgb(32, 34, 48)}, {1.0f, rgb(60, 62, 80)}},
             {{0.0f, rgb(8, 24, 110)}, {0.35f, rgb(36, 110, 250)}, {0.7f, rgb(140, 214, 255)}, {1.0f, rgb(236, 248, 255)}}, {},
             rgb(80, 170, 255), {0.35f, 0.6f, 1.0f}, 0.85f},
            {{{0.0f, rgb(22, 18, 12)}, {0.5f, rgb(48, 42, 28)}, {1.0f, rgb(84, 74, 50)}},
             {{0.0f, rgb(50, 80, 0)}, {0.35f, rgb(140, 210, 16)}, {0.7f, rgb(220, 250, 100)}, {1.0f, rgb(250, 255, 210)}}, {},
             rgb(170, 240, 40), {0.7f, 1.0f, 0.3f}, 0.8f},
        };
        return sets[palette];
    }
    case PlanetStyle::GasBands: {
        // The stops of a alternate between dark and light instead of rising steadily, so small
        // changes in the band value give visible stripes. b supplies the two colours of the storm.
        static const PaletteSet sets[] = {
            {{{0.0f, rgb(118, 76, 50)}, {0.2f, rgb(196, 154, 112)}, {0.4f, rgb(236, 220, 194)}, {0.55f, rgb(170, 108, 68)}, {0.75f, rgb(226, 196, 156)}, {1.0f, rgb(246, 236, 214)}},
             {{0.0f, rgb(180, 70, 40)}, {1.0f, rgb(230, 150, 100)}}, {}, rgb(240, 220, 190), {1.0f, 0.85f, 0.65f}, 1.0f},
            {{{0.0f, rgb(18, 36, 104)}, {0.25f, rgb(38, 86, 176)}, {0.5f, rgb(86, 146, 218)}, {0.7f, rgb(52, 108, 196)}, {1.0f, rgb(168, 210, 246)}},
             {{0.0f, rgb(10, 20, 70)}, {1.0f, rgb(40, 60, 140)}}, {}, rgb(160, 210, 255), {0.45f, 0.7f, 1.0f}, 1.15f},
            {{{0.0f, rgb(112, 64, 116)}, {0.25f, rgb(188, 118, 158)}, {0.5f, rgb(236, 190, 200)}, {0.7f, rgb(150, 112, 188)}, {1.0f, rgb(244, 222, 232)}},
             {{0.0f, rgb(250, 240, 250)}, {1.0f, rgb(200, 150, 220)}}, {}, rgb(240, 200, 230), {0.95f, 0.7f, 1.0f}, 1.05f},
        };
        return sets[palette];
    }
    case PlanetStyle::Desert: {
        static const PaletteSet sets[] = {
            {{{0.0f, rgb(176, 134, 78)}, {0.5f, rgb(212, 172, 112)}, {1.0f, rgb(238, 210, 156)}},
             {{0.0f, rgb(96, 58, 34)}, {0.5f, rgb(140, 90, 56)}, {1.0f, rgb(182, 130, 88)}},
             {{0.0f, rgb(226, 218, 198)}, {1.0f, rgb(244, 240, 228)}}, rgb(0, 0, 0), {1.0f, 0.8f, 0.55f}, 0.6f},
            {{{0.0f, rgb(168, 78, 40)}, {0.5f, rgb(204, 112, 64)}, {1.0f, rgb(230, 148, 98)}},
             {{0.0f, rgb(84, 34, 22)}, {0.5f, rgb(124, 58, 38)}, {1.0f, rgb(160, 88, 60)}},
             {{0.0f, rgb(220, 190, 170)}, {1.0f, rgb(240, 220, 206)}}, rgb(0, 0, 0), {1.0f, 0.6f, 0.4f}, 0.6f},
            {{{0.0f, rgb(176, 166, 146)}, {0.5f, rgb(204, 196, 178)}, {1.0f, rgb(232, 226, 212)}},
             {{0.0f, rgb(92, 84, 76)}, {0.5f, rgb(126, 116, 104)}, {1.0f, rgb(162, 152, 138)}},
             {{0.0f, rgb(236, 236, 232)}, {1.0f, rgb(250, 250, 248)}}, rgb(0, 0, 0), {0.9f, 0.86f, 0.78f}, 0.5f},
        };
        return sets[palette];
    }
    case PlanetStyle::Toxic: {
        static const PaletteSet sets[] = {
            {{{0.0f, rgb(28, 36, 16)}, {0.35f, rgb(70, 90, 28)}, {0.7f, rgb(132, 148, 44)}, {1.0f, rgb(196, 204, 96)}},
             {{0.0f, rgb(60, 200, 30)}, {1.0f, rgb(170, 255, 90)}}, {}, rgb(120, 255, 60), {0.6f, 1.0f, 0.3f}, 1.0f},
            {{{0.0f, rgb(40, 18, 50)}, {0.35f, rgb(96, 38, 106)}, {0.7f, rgb(158, 78, 148)}, {1.0f, rgb(210, 150, 200)}},
             {{0.0f, rgb(200, 40, 180)}, {1.0f, rgb(255, 130, 240)}}, {}, rgb(255, 80, 220), {0.9f, 0.45f, 1.0f}, 1.2f},
            {{{0.0f, rgb(56, 36, 14)}, {0.35f, rgb(118, 78, 24)}, {0.7f, rgb(178, 128, 40)}, {1.0f, rgb(222, 190, 90)}},
             {{0.0f, rgb(230, 140, 10)}, {1.0f, rgb(255, 210, 60)}}, {}, rgb(255, 180, 30), {1.0f, 0.72f, 0.3f}, 1.15f},
        };
        return sets[palette];
    }
    case PlanetStyle::Crystal: {
        // a is indexed by a random number per cell, so neighbouring facets differ in colour. b is
        // the rock between the crystal regions, and the accent marks the facet edges.
        static const PaletteSet sets[] = {
            {{{0.0f, rgb(60, 24, 100)}, {0.5f, rgb(136, 66, 198)}, {1.0f, rgb(204, 156, 255)}},
             {{0.0f, rgb(30, 22, 40)}, {1.0f, rgb(62, 48, 78)}}, {}, rgb(226, 186, 255), {0.75f, 0.55f, 1.0f}, 0.9f},
            {{{0.0f, rgb(16, 74, 96)}, {0.5f, rgb(38, 166, 188)}, {1.0f, rgb(150, 240, 250)}},
             {{0.0f, rgb(20, 32, 40)}, {1.0f, rgb(44, 62, 72)}}, {}, rgb(180, 255, 255), {0.4f, 0.95f, 1.0f}, 0.9f},
            {{{0.0f, rgb(104, 36, 58)}, {0.5f, rgb(206, 98, 122)}, {1.0f, rgb(255, 192, 204)}},
             {{0.0f, rgb(42, 26, 30)}, {1.0f, rgb(78, 52, 58)}}, {}, rgb(255, 222, 232), {1.0f, 0.6f, 0.72f}, 0.85f},
        };
        return sets[palette];
    }
    }
    // Reached for a style value outside the cases above. The call ends after one step, since the
    // Rocky case returns directly.
    return palette_for(PlanetStyle::Rocky, 0);
}

// ---- styles -------------------------------------------------------------------------------

// Thin, wandering lines where a noise field crosses zero (ice fractures, lava veins).
float crack_lines(glm::vec3 p, float freq, uint32_t seed, float width) {
    // The weaker field at 2.3 times the frequency roughens the zero line, which would otherwise
    // run in smooth curves.
    float n = simplex_noise(p * freq, seed) + 0.35f * simplex_noise(p * freq * 2.3f, seed ^ 0x5bd1e995U);
    // 1 on the zero crossing, fading to 0 where |n| reaches width: with width 0.04, n = 0.02 gives
    // 0.5. Width is measured in noise value, not distance, so lines broaden where the noise is
    // flat.
    return 1.0f - smooth(0.0f, width, std::fabs(n));
}

float crater_field(glm::vec3 p, uint32_t seed, float& rim_out) {
    float depth = 0.0f, rim = 0.0f;
    const float scales[] = {2.5f, 5.5f, 12.0f};
    const float weights[] = {1.0f, 0.7f, 0.45f};
    for (int i = 0; i < 3; ++i) {
        CellSample c = cellular(p * scales[i], seed + static_cast<uint32_t>(i) * 977u, 0.8f);
        if (unit(hash_u32(c.cell ^ 0x1234u)) > 0.65f) continue; // not every cell holds a crater
        // Radius of 0.16 to 0.38 in scaled space, fixed per cell by its hash. Dividing by the
        // scale gives the size on the unit sphere: at most 0.152 at scale 2.5 and about 0.032 at
        // scale 12.
        float r = 0.16f + 0.22f * unit(hash_u32(c.cell));
        float d = c.f1 / r;
        // A parabolic bowl: -1 at the centre, -0.75 halfway out and 0 at the crater's radius, so
        // it joins the surrounding ground without a step.
        if (d < 1.0f) depth += weights[i] * (d * d - 1.0f);
        // The rim is a bell curve centred on d = 1. It falls to about 0.37 of its height at d =
        // 1.22 and is close to zero at the crater's centre.
        float e = (d - 1.0f) / 0.22f;
        rim += weights[i] * std::exp(-e * e);
    }
    rim_out = rim;
    return depth;
}

Texel shade_rocky(glm::vec3 p, const StyleParams& sp) {
    glm::vec3 w = warp(p * 1.3f, sp.s[0]);
    float h = fbm(p * (1.8f * sp.freq) + w * 0.35f, sp.s[1], {6, 2.0f, 0.5f});
    float rim = 0.0f;
    float crater = crater_field(p, sp.s[2], rim);
    float mare = smooth(0.05f, 0.3f, fbm(p * 1.1f + w * 0.3f, sp.s[3], {4, 2.0f, 0.5f}));
    // Position on the height gradient. crater is negative, so bowls move towards the dark end and
    // rims towards the light: flat ground at 0.55 drops to 0.37 at the centre of one large crater.
    float t = sat(0.55f + h * 0.8f + crater * 0.18f + rim * 0.12f);
    glm::vec3 col = sample(sp.a, t);
    col = glm::mix(col, sample(sp.b, t), mare * 0.65f);
    col *= 0.9f + 0.2f * (0.5f + 0.5f * value_noise(p * 70.0f, sp.s[4]));
    // Shades the relief a second time in brightness. The min() limits the darkening to 12 percent
    // where craters of several sizes overlap.
    col *= 1.0f + 0.25f * rim - 0.12f * std::min(-crater, 1.0f);
    return {col, glm::vec3(0.0f), 0.0f};
}

Texel shade_oceanic(glm::vec3 p, const StyleParams& sp) {
    glm::vec3 w = warp(p * 0.9f, sp.s[0]);
    float h = fbm(p * (1.05f * sp.freq) + w * 0.4f, sp.s[1], {7, 2.0f, 0.5f});
    // Mountain ridges are faded in by height above the sea. The factor is 0 at and below sea
    // level, so ridges neither move the coastline nor raise islands from the sea floor.
    h += 0.2f * ridged_fbm(p * 2.6f + w * 0.3f, sp.s[2], {4, 2.0f, 0.5f}) * smooth(0.0f, 0.25f, h - sp.level);
    float lat = std::fabs(p.y);
    // lat is the sine of the latitude, not an angle: 0.93 is about 68 degrees. The noise makes the
    // edge of the ice cap irregular.
    float ice_edge = 0.93f + 0.035f * fbm(p * 4.0f, sp.s[3], {3, 2.0f, 0.5f});
    Texel out;
    if (h < sp.level) {
        // The ocean gradient runs from deep to shallow, hence the 1 - depth below. Water 0.2 under
        // sea level has depth 0.52 and is read at 0.48.
        float depth = sat((sp.level - h) * 2.6f);
        out.color = sample(sp.a, 1.0f - depth);
        out.gloss = 1.0f;
        if (lat > ice_edge + 0.015f) { // sea ice
            out.color = glm::mix(out.color, rgb(226, 236, 244), 0.9f);
            out.gloss = 0.35f;
        }
        return out;
    }
    // Land height from 0 at the coast to 1 at h = 0.55. make_params draws sea levels up to 0.28,
    // which keeps the divisor positive; a level near 0.55 would break this.
    float e = sat((h - sp.level) / (0.55f - sp.level));
    float moisture = fbm(p * 2.3f, sp.s[4], {4, 2.0f, 0.5f});
    // Deserts centre on a latitude sine of 0.4 in both hemispheres, shrink where moisture is high
    // and fade out on higher ground. With moisture 0 on low land the mask is 1 at lat 0.4 and 0 at
    // lat 0.7.
    float arid = smooth(0.0f, 0.3f, 0.3f - std::fabs(lat - 0.4f) - moisture * 0.9f) * (1.0f - smooth(0.25f, 0.5f, e));
    glm::vec3 land = sample(sp.b, e * 0.8f + 0.04f * value_noise(p * 40.0f, sp.s[5]));
    land = glm::mix(land, sample(sp.c, sat(e * 2.0f + 0.3f * moisture)), arid);
    land = glm::mix(sp.accent, land, smooth(0.0f, 0.025f, e)); // beaches
    // Height counts as extra latitude, so peaks are white nearer the equator. With ice_edge at
    // 0.93, snow is complete at lat 0.94 on the coast but already at 0.86 where e is 1.
    float snow = smooth(ice_edge - 0.02f, ice_edge + 0.01f, lat + e * 0.08f);
    out.color = glm::mix(land, rgb(238, 242, 248), snow);
    out.color *= 0.95f + 0.1f * (0.5f + 0.5f * value_noise(p * 90.0f, sp.s[6]));
    out.gloss = 0.06f;
    return out;
}

Texel shade_ice(glm::vec3 p, const StyleParams& sp) {
    glm::vec3 w = warp(p * 1.5f, sp.s[0]);
    float h = fbm(p * (2.0f * sp.freq) + w * 0.4f, sp.s[1], {5, 2.0f, 0.5f});
    glm::vec3 q = p + w * 0.25f;
    // Wide cracks with two finer generations between them. The sum can reach 2.1 where lines
    // cross, so it is clamped wherever it is used below.
    float line = crack_lines(q, 2.2f * sp.freq, sp.s[2], 0.035f) + 0.7f * crack_lines(q, 6.0f, sp.s[3], 0.02f) +
                 0.4f * crack_lines(q, 13.0f, sp.s[5], 0.02f);
    glm::vec3 col = sample(sp.a, sat(0.5f + 0.7f * h));
    float stain = smooth(0.1f, 0.5f, fbm(p * 1.7f + w, sp.s[4], {4, 2.0f, 0.5f}));
    col = glm::mix(col, glm::mix(col, sample(sp.b, 0.5f), 0.35f), stain);
    col = glm::mix(col, sample(sp.b, h * 0.5f + 0.5f), sat(line) * 0.85f);
    col = glm::mix(col, glm::vec3(0.97f, 0.98f, 1.0f), smooth(0.72f, 0.92f, std::fabs(p.y)) * 0.6f);
    // Fractures are duller than the surrounding ice: gloss falls from 0.55 to 0.22 on a full line.
    return {col, glm::vec3(0.0f), 0.55f * (1.0f - 0.6f * sat(line))};
}

Texel shade_lava(glm::vec3 p, const StyleParams& sp) {
    glm::vec3 w = warp(p * 1.4f, sp.s[0]);
    float h = fbm(p * (2.0f * sp.freq) + w * 0.6f, sp.s[1], {6, 2.0f, 0.5f});
    glm::vec3 q = p + w * 0.2f;
    float crack = sat(crack_lines(q, 2.0f, sp.s[2], 0.04f) + 0.7f * crack_lines(q, 5.0f, sp.s[5], 0.034f) +
                      0.35f * crack_lines(q, 11.0f, sp.s[6], 0.03f));
    // The lowest ground floods with lava: full at 0.12 below the level, gone at 0.04 above it.
    float pool = 1.0f - smooth(sp.level - 0.12f, sp.level + 0.04f, h);
    // The larger of the two, not their sum, so a crack running into a pool does not show as a
    // brighter line.
    float heat = std::max(crack, pool);
    heat *= 0.65f + 0.35f * (0.5f + 0.5f * fbm(p * 7.0f, sp.s[3], {3, 2.0f, 0.5f}));
    glm::vec3 crust = sample(sp.a, sat(0.5f + 0.8f * h + 0.15f * value_noise(p * 60.0f, sp.s[4])));
    glm::vec3 hot = sample(sp.b, heat);
    Texel out;
    out.color = glm::mix(crust, hot, smooth(0.15f, 0.8f, heat));
    // The power makes weak heat emit little: heat 0.5 glows at about 0.29. Crust near a crack thus
    // shows some colour without lighting up.
    out.glow = hot * std::pow(sat(heat), 1.8f);
    out.gloss = 0.15f * (1.0f - heat);
    return out;
}

Texel shade_gas(glm::vec3 p, const StyleParams& sp) {
    float lat = p.y;
    glm::vec3 w = warp(p * 2.0f, sp.s[0]);
    float turb = fbm(p * 3.0f + w * 0.8f, sp.s[1], {5, 2.0f, 0.55f});
    // Follows latitude, bent by turbulence. freq is 3.5 to 6.5 for this style, so t spans 7 to 13
    // noise units from pole to pole before bending.
    float t = lat * sp.freq + turb * 0.22f + 0.04f * fbm(p * 14.0f, sp.s[2], {3, 2.0f, 0.5f});
    // With the second coordinate fixed this is a one-dimensional profile of t, so a band keeps its
    // colour all the way round the planet.
    float band = 0.5f + 0.5f * value_noise(glm::vec2(t, 0.37f), sp.s[3]);
    float fine = 0.5f + 0.5f * fbm(glm::vec2(t * 5.0f, 1.7f), sp.s[4], {3, 2.0f, 0.5f});
    glm::vec3 col = sample(sp.a, sat(band * 0.8f + fine * 0.25f));
    // one great storm, an oval twice as wide as tall
    glm::vec3 d = p - sp.spot;
    // Builds an east and north frame at the storm's centre. The cross product would vanish for a
    // spot on a pole, which the latitude limit in make_params rules out.
    glm::vec3 east = glm::normalize(glm::cross(glm::vec3(0, 1, 0), sp.spot));
    glm::vec3 north = glm::cross(sp.spot, east);
    float ex = glm::dot(d, east) / 0.2f, ny = glm::dot(d, north) / 0.1f;
    float r = std::sqrt(ex * ex + ny * ny) + 0.15f * turb;
    // The point opposite the storm has the same east and north offsets, so without the dot product
    // test a mirrored storm would appear on the far side.
    if (glm::dot(p, sp.spot) > 0.0f && r < 1.3f) {
        float swirl = 0.5f + 0.5f * std::sin(r * 6.0f + std::atan2(ny, ex) + turb * 4.0f);
        glm::vec3 storm = glm::mix(sample(sp.b, 0.2f), sample(sp.b, 0.9f), swirl * 0.7f + 0.3f * (1.0f - r));
        // With the edges given high to low the step falls: full strength up to r = 0.7, half at r
        // = 1.0 and nothing at 1.3, the same limit as the test above.
        col = glm::mix(col, storm, 0.85f * smooth(1.3f, 0.7f, r));
    }
    col *= 0.78f + 0.22f * (1.0f - std::pow(std::fabs(lat), 6.0f));
    return {col, glm::vec3(0.0f), 0.0f};
}

Texel shade_desert(glm::vec3 p, const StyleParams& sp) {
    glm::vec3 w = warp(p * 1.2f, sp.s[0]);
    float h = fbm(p * (1.6f * sp.freq) + w * 0.5f, sp.s[1], {6, 2.0f, 0.5f});
    // Dunes are waves across dir. The 76 radians from one side of the sphere to the other give
    // about 12 crests, and the noise term bends them.
    float dn = std::sin(glm::dot(p, sp.dir) * 38.0f + fbm(p * 3.0f, sp.s[2], {3, 2.0f, 0.5f}) * 7.0f);
    float dune = (0.5f + 0.5f * dn);
    // Squaring narrows the crests and widens the troughs: a mid-slope value of 0.5 becomes 0.25.
    dune *= dune;
    glm::vec3 sand = sample(sp.a, sat(0.45f + 0.3f * dune + 0.4f * h));
    float rockmask = smooth(0.2f, 0.3f, h + 0.05f * value_noise(p * 25.0f, sp.s[5]));
    // Cuts rock height into steps of 1/9 for layered mesas. For h = 0.3, h * 9 = 2.7, so terr is
    // 2/9 and the fraction 0.7 lies past the ledge shadow, which darkens the first quarter of a
    // step.
    float terr = std::floor(h * 9.0f) / 9.0f;
    float ledge = smooth(0.0f, 0.25f, h * 9.0f - std::floor(h * 9.0f));
    glm::vec3 rock = sample(sp.b, sat(0.3f + terr * 1.6f)) * (0.75f + 0.25f * ledge);
    glm::vec3 col = glm::mix(sand, rock, rockmask);
    // Salt flats lie in the deepest basins: none above h = -0.42, full cover below -0.52.
    float salt = 1.0f - smooth(-0.52f, -0.42f, h);
    col = glm::mix(col, sample(sp.c, 0.5f + 0.5f * value_noise(p * 30.0f, sp.s[3])), salt * 0.9f);
    col *= 0.93f + 0.14f * (0.5f + 0.5f * value_noise(p * 80.0f, sp.s[4]));
    return {col, glm::vec3(0.0f), salt * 0.3f};
}

Texel shade_toxic(glm::vec3 p, const StyleParams& sp) {
    glm::vec3 w = warp(p * 1.5f, sp.s[0]);
    float swirl = fbm(p * 1.6f + w * 0.8f, sp.s[1], {5, 2.0f, 0.45f});
    float band = p.y * 2.5f + swirl * 1.2f;
    float t = sat(0.5f + 0.3f * std::sin(band * 3.0f) + 0.4f * swirl);
    glm::vec3 col = sample(sp.a, t);
    float pools = fbm(p * (2.5f * sp.freq) + w * 0.3f, sp.s[2], {5, 2.0f, 0.5f});
    // Acid gathers where this field is high, the reverse of the lava pools. The mask also drives
    // the glow and gloss below, so the three agree at the shoreline.
    float pool = smooth(sp.level, sp.level + 0.12f, pools);
    glm::vec3 acid = sample(sp.b, sat(pool + 0.3f * value_noise(p * 20.0f, sp.s[3])));
    col = glm::mix(col, acid, pool * 0.7f);
    return {col, acid * pool * 0.45f, pool * 0.8f};
}

Texel shade_crystal(glm::vec3 p, const StyleParams& sp) {
    glm::vec3 w = warp(p * 1.3f, sp.s[0]);
    glm::vec3 q = p * (5.5f * sp.freq) + w * 0.25f;
    CellSample c = cellular(q, sp.s[1], 0.95f);
    // f2 - f1 is 0 on the border between two cells and grows inwards, so this draws a thin line
    // around each facet.
    float edge = 1.0f - smooth(0.0f, 0.07f, c.f2 - c.f1);
    float facet = unit(c.cell);
    // each facet tilts its own way, so it catches a different brightness
    glm::vec3 tilt = glm::normalize(c.nearest - q + glm::vec3(0.001f));
    float bright = 0.65f + 0.35f * (0.5f + 0.5f * glm::dot(tilt, glm::normalize(glm::vec3(0.4f, 0.8f, 0.3f))));
    float region = smooth(-0.15f, 0.12f, fbm(p * 1.6f + w * 0.5f, sp.s[2], {4, 2.0f, 0.5f}));
    glm::vec3 crystal = sample(sp.a, facet) * bright;
    glm::vec3 rock = sample(sp.b, 0.5f + 0.5f * value_noise(p * 40.0f, sp.s[3]));
    glm::vec3 col = glm::mix(rock, crystal, region);
    col = glm::mix(col, sp.accent, edge * (0.35f + 0.5f * region));
    Texel out;
    out.color = col;
    // Facet borders glow strongly and facet bodies faintly. Both terms are multiplied by region,
    // so bare rock stays dark.
    out.glow = sp.accent * edge * region * 0.8f + sample(sp.a, facet) * region * 0.12f;
    out.gloss = region * 0.9f;
    return out;
}

// Derives what stays constant over a whole map, so the per-texel code does no palette or random
// work. The result is read by several threads at once and must not change after this.
StyleParams make_params(const PlanetLook& look) {
    StyleParams sp;
    sp.look = look;
    for (uint32_t i = 0; i < 8; ++i) sp.s[i] = hash_combine(look.seed, 0x100u + i);
    PaletteSet ps = palette_for(look.style, look.palette);
    sp.a = shifted(ps.a, look);
    sp.b = shifted(ps.b, look);
    // sample() cannot read an empty gradient, so palettes without a third one reuse the first.
    sp.c = ps.c.empty() ? sp.a : shifted(ps.c, look);
    sp.accent = recolour(ps.accent, look.hue_shift, look.saturation, look.tint);
    // The order of draws is part of a planet's look: a new draw put before an existing one shifts
    // the values after it and changes planets players already know.
    Pcg32 rng(look.seed, 77);
    sp.freq = rng.range(0.85f, 1.2f);
    sp.dir = glm::normalize(glm::vec3(rng.range(-1.0f, 1.0f), rng.range(-0.3f, 0.3f), rng.range(-1.0f, 1.0f)) +
                            glm::vec3(0.01f, 0.0f, 0.0f));
    // Half a radian is about 29 degrees, which keeps the storm well away from the poles.
    float spot_lat = rng.range(-0.5f, 0.5f), spot_lon = rng.range(0.0f, glm::two_pi<float>());
    sp.spot = glm::vec3(std::cos(spot_lat) * std::sin(spot_lon), std::sin(spot_lat), std::cos(spot_lat) * std::cos(spot_lon));
    switch (look.style) {
    // The third ocean palette gets a higher sea level, which leaves less land above water.
    case PlanetStyle::Oceanic: sp.level = look.palette == 2 ? rng.range(0.2f, 0.28f) : rng.range(-0.02f, 0.1f); break;
    case PlanetStyle::Lava: sp.level = rng.range(-0.5f, -0.36f); break;
    // Replaces the general frequency drawn above, because here it counts bands and does not scale
    // terrain.
    case PlanetStyle::GasBands: sp.freq = rng.range(3.5f, 6.5f); break;
    case PlanetStyle::Toxic: sp.level = rng.range(0.3f, 0.4f); break;
    default: break;
    }
    return sp;
}

Texel shade(glm::vec3 p, const StyleParams& sp) {
    switch (sp.look.style) {
    case PlanetStyle::Rocky: return shade_rocky(p, sp);
    case PlanetStyle::Oceanic: return shade_oceanic(p, sp);
    case PlanetStyle::Ice: return shade_ice(p, sp);
    case PlanetStyle::Lava: return shade_lava(p, sp);
    case PlanetStyle::GasBands: return shade_gas(p, sp);
    case PlanetStyle::Desert: return shade_desert(p, sp);
    case PlanetStyle::Toxic: return shade_toxic(p, sp);
    case PlanetStyle::Crystal: return shade_crystal(p, sp);
    }
    return {};
}

} // namespace

PlanetLook planet_look(int look_id) {
    static const char* const names[kPlanetStyleCount] = {"rocky", "oceanic", "ice",   "lava",
                                                         "gas",   "desert",  "toxic", "crystal"};
    PlanetLook look;
    look.look_id = look_id;
    // Widening to 64 bits first lets the most negative int be negated without overflow. Ids 5 and
    // -5 share style, palette and generation, but the seed below uses the signed id, so their
    // terrain differs.
    uint32_t id = static_cast<uint32_t>(look_id < 0 ? -static_cast<int64_t>(look_id) : look_id);
    // Style changes fastest, then palette, then generation. With eight styles and three palettes,
    // id 29 gives style 29 % 8 = 5 (desert), palette 3 % 3 = 0 and generation 29 / 24 = 1.
    look.style = static_cast<PlanetStyle>(id % kPlanetStyleCount);
    look.palette = static_cast<int>((id / kPlanetStyleCount) % kPalettesPerStyle);
    look.generation = static_cast<int>(id / (kPlanetStyleCount * kPalettesPerStyle));
    look.seed = hash_combine(0x0b1e5eedU, static_cast<uint32_t>(look_id));
    if (look.generation > 0) {
        // Later generations step through the style's hue range by the golden ratio, so
        // neighbouring generations land far apart. Oceans stay blue-ish and deserts sandy;
        // pale palettes (ice, grey rock) get more saturated so their tint shows.
        struct Range {
            // hue is the largest shift in turns either way, extra_saturation the most that is
            // added to 1, and tint the weight of the colour cast, where 0 means no cast.
            float hue, extra_saturation, tint;
        };
        static const Range ranges[kPlanetStyleCount] = {
            {0.5f, 0.9f, 0.4f}, {0.09f, 0.1f, 0.0f}, {0.5f, 1.6f, 0.25f}, {0.5f, 0.2f, 0.0f},
            {0.5f, 0.3f, 0.0f}, {0.12f, 0.3f, 0.0f}, {0.5f, 0.2f, 0.0f},  {0.5f, 0.1f, 0.0f}};
        const int style = static_cast<int>(look.style);
        const Range& r = ranges[style];
        float g = static_cast<float>(look.generation);
        // Generation 1 of palette 0, style 0 gives u = 0.618 and a hue shift of 0.5 * (2 * 0.618 -
        // 1) = 0.118 turns. The palette and style terms keep planets of one generation from
        // shifting in step.
        float u = std::fmod(g * 0.618034f + 0.21f * static_cast<float>(look.palette) + 0.37f * static_cast<float>(style), 1.0f);
        look.hue_shift = r.hue * (2.0f * u - 1.0f);
        // A tiny shift would look like the original palette, so it is pushed outwards: 0.01
        // becomes 0.06 and -0.02 becomes -0.07.
        if (std::fabs(look.hue_shift) < 0.04f) look.hue_shift += look.hue_shift < 0.0f ? -0.05f : 0.05f;
        look.saturation = 1.0f + r.extra_saturation * std::fmod(g * 0.381966f + 0.5f, 1.0f);
        glm::vec3 cast = hue_rotate(rgb(255, 176, 120), u);
        // Dividing by the largest channel makes the cast's peak 1, so the tint weakens some
        // channels without brightening any. The floor of 0.01 prevents division by zero.
        look.tint = glm::mix(glm::vec3(1.0f), cast / std::max({cast.r, cast.g, cast.b, 0.01f}), r.tint);
    }
    PaletteSet ps = palette_for(look.style, look.palette);
    look.atmosphere = recolour(ps.atmosphere, look.hue_shift, look.saturation);
    look.atmosphere_strength = ps.atmosphere_strength;
    look.style_name = names[static_cast<int>(look.style)];
    switch (look.style) {
    case PlanetStyle::Oceanic:
        look.has_clouds = true;
        look.specular = 0.35f;
        look.shininess = 70.0f;
        break;
    case PlanetStyle::Ice:
        look.specular = 0.45f;
        look.shininess = 24.0f;
        look.has_clouds = look.palette == 1;
        look.cloud_color = {0.92f, 0.96f, 1.0f, 0.6f};
        break;
    case PlanetStyle::Lava: look.has_glow = true; look.specular = 0.2f; break;
    case PlanetStyle::Toxic:
        look.has_glow = true;
        look.has_clouds = true;
        look.cloud_color = glm::vec4(glm::mix(glm::vec3(1.0f), ps.accent, 0.35f), 0.55f);
        look.specular = 0.5f;
        break;
    case PlanetStyle::Crystal: look.has_glow = true; look.specular = 0.5f; look.shininess = 70.0f; break;
    case PlanetStyle::Desert: look.specular = 0.2f; break;
    default: break;
    }
    return look;
}

// Paints both maps in one pass, because a texel's colour, glow and gloss come from the same noise.
// The glow map is filled even for styles without glow, since its alpha carries the gloss.
PlanetTextures make_planet_textures(int look_id, int width, int height) {
    PlanetTextures out;
    out.surface = blank_image(width, height, true);
    out.glow = blank_image(width, height, true);
    // Both pictures were requested with the same size, so testing one covers the other.
    if (out.surface.width == 0) return out;
    StyleParams sp = make_params(planet_look(look_id));
    parallel_rows(height, width, [&](int y) {
        // Row pointers stay valid because both buffers are allocated before the threads start and
        // are not resized while they run.
        uint8_t* s = out.surface.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4u;
        uint8_t* g = out.glow.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4u;
        for (int x = 0; x < width; ++x) {
            Texel t = shade(sphere_dir(x, y, width, height), sp);
            s[0] = to_byte(t.color.r);
            s[1] = to_byte(t.color.g);
            s[2] = to_byte(t.color.b);
            s[3] = 255;
            g[0] = to_byte(t.glow.r);
            g[1] = to_byte(t.glow.g);
            g[2] = to_byte(t.glow.b);
            g[3] = to_byte(t.gloss);
            s += 4;
            g += 4;
        }
    });
    return out;
}

// Moves the surface out of the temporary pair instead of copying its pixels. The glow map is
// computed as well and then dropped, so call make_planet_textures when both are needed.
ImageData make_planet_texture(int look_id, int width, int height) {
    return std::move(make_planet_textures(look_id, width, height).surface);
}

ImageData make_cloud_texture(uint32_t seed, int width, int height) {
    ImageData img = blank_image(width, height, true);
    if (img.width == 0) return img;
    uint32_t s0 = hash_combine(seed, 11), s1 = hash_combine(seed, 12), s2 = hash_combine(seed, 13);
    Pcg32 rng(seed, 3);
    // Shifts both thresholds of the opacity step below; a higher value means a clearer sky.
    float cover = rng.range(-0.08f, 0.08f);
    parallel_rows(height, width, [&](int y) {
        uint8_t* px = img.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4u;
        for (int x = 0; x < width; ++x) {
            glm::vec3 p = sphere_dir(x, y, width, height);
            glm::vec3 w = warp(p * 1.6f, s0);
            // stretched east-west, like weather on a turning world
            glm::vec3 q = glm::vec3(p.x * 1.8f, p.y * 3.2f, p.z * 1.8f) + w * 0.7f;
            float c = fbm(q, s1, {6, 2.0f, 0.52f});
            float detail = fbm(p * 14.0f + w, s2, {3, 2.0f, 0.5f});
            // With cover and detail at 0, opacity starts at c = 0.02, is half at 0.22 and full at
            // 0.42. The fine noise mainly frays the cloud edges.
            float a = smooth(0.02f + cover, 0.42f + cover, c + 0.12f * detail);
            // Thick cloud is darkened by up to 18 percent. Colour stays near white even where
            // alpha is 0, so texture filtering does not draw dark fringes around clouds.
            float shade_v = 1.0f - 0.18f * smooth(0.3f, 0.8f, c);
            px[0] = px[1] = to_byte(shade_v);
            px[2] = to_byte(std::min(1.0f, shade_v + 0.02f));
            px[3] = to_byte(a * 0.95f);
            px += 4;
        }
    });
    return img;
}

// Builds the sky in floating point: a coarse nebula is enlarged, stars are added on top and the
// sum is compressed to bytes. The random generator is used on the calling thread alone, outside
// the parallel part, so thread timing cannot change the picture.
ImageData make_starfield(int width, int height, uint32_t seed) {
    ImageData img = blank_image(width, height, false);
    if (img.width == 0) return img;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<glm::vec3> acc(n, glm::vec3(0.0f));
    Pcg32 rng(seed, 9);
    uint32_t s0 = hash_combine(seed, 21), s1 = hash_combine(seed, 22), s2 = hash_combine(seed, 23);
    float hue = rng.range(0.0f, 1.0f);
    // Two cloud colours and a brighter core colour, turned around the wheel per seed.
    glm::vec3 neb_a = hue_rotate(rgb(110, 40, 150), hue), neb_b = hue_rotate(rgb(24, 96, 160), hue);
    glm::vec3 neb_core = hue_rotate(rgb(230, 120, 170), hue);
    // Dividing by the longer side keeps the nebula's proportions in non-square pictures and its
    // layout alike at different resolutions.
    float scale = 1.0f / static_cast<float>(std::max(width, height));

    // The nebula is smooth, so it is computed at a quarter of the size and interpolated.
    const int q = 4;
    // Interpolation reads one cell beyond the current one, hence the extra cells. For width 10, nw
    // is 4; the last pixel, 9, reads cells 2 and 3.
    int nw = width / q + 2, nh = height / q + 2;
    std::vector<glm::vec3> neb(static_cast<size_t>(nw) * static_cast<size_t>(nh));
    std::vector<float> density(neb.size());
    glm::vec2 off(rng.range(0.0f, 100.0f), rng.range(0.0f, 100.0f));
    // A faint band across the sky, like the disc of a galaxy seen edge on.
    float band_angle = rng.range(0.3f, 1.2f) * (rng.next_float() < 0.5f ? -1.0f : 1.0f);
    glm::vec2 band_dir(std::cos(band_angle), std::sin(band_angle));
    float band_off = rng.range(-0.15f, 0.15f);
    // The width argument serves just the size test in parallel_rows. Multiplying by 8 accounts for
    // several noise sums per cell, so threads start from 4096 cells.
    parallel_rows(nh, nw * 8, [&](int y) {
        for (int x = 0; x < nw; ++x) {
            glm::vec2 p = glm::vec2(static_cast<float>(x * q), static_cast<float>(y * q)) * scale * 2.2f + off;
            glm::vec2 w(fbm(p * 1.2f, s0, {4, 2.0f, 0.5f}), fbm(p * 1.2f + glm::vec2(3.1f, 7.7f), s0 + 1, {4, 2.0f, 0.5f}));
            float d = fbm(p * 0.9f + w * 1.1f, s1, {6, 2.0f, 0.55f});
            float mixv = smooth(-0.4f, 0.4f, fbm(p * 0.7f + w * 0.6f, s2, {3, 2.0f, 0.5f}));
            float dust = smooth(0.1f, 0.45f, ridged_fbm(glm::vec3(p * 2.2f + w * 0.8f, 0.5f), s2 + 5, {4, 2.0f, 0.5f}) - 0.3f);
            glm::vec2 sp = glm::vec2(static_cast<float>(x * q), static_cast<float>(y * q)) * scale - glm::vec2(0.28f, 0.5f);
            // Distance from the band's centre line, in units of the longer side. The bell curve
            // below falls to about 0.37 at a distance of 0.14.
            float across = glm::dot(sp, glm::vec2(-band_dir.y, band_dir.x)) - band_off;
            float band = std::exp(-across * across / 0.02f);
            float cloud = smooth(-0.15f, 0.75f, d + 0.25f * band);
            float core = smooth(0.35f, 0.9f, d + 0.15f * band);
            float dens = cloud * (1.0f - 0.75f * dust);
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x);
            // Kept for the star loop, which places more stars where this is high.
            density[i] = sat(dens * 0.8f + 0.4f * band);
            neb[i] = glm::mix(neb_a, neb_b, mixv) * (dens * dens * 0.3f) + neb_core * (core * core * 0.22f * (1.0f - dust)) +
                     rgb(40, 44, 60) * (band * 0.25f * (1.0f - 0.6f * dust));
        }
    });
    for (int y = 0; y < height; ++y) {
        float fy = static_cast<float>(y) / q;
        int y0 = static_cast<int>(fy);
        float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < width; ++x) {
            float fx = static_cast<float>(x) / q;
            int x0 = static_cast<int>(fx);
            float tx = fx - static_cast<float>(x0);
            auto at = [&](int xx, int yy) { return neb[static_cast<size_t>(yy) * static_cast<size_t>(nw) + static_cast<size_t>(xx)]; };
            glm::vec3 c = glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), tx), glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
            float vg = static_cast<float>(y) / static_cast<float>(height);
            acc[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                c + glm::mix(rgb(3, 4, 12), rgb(6, 5, 14), vg);
        }
    }

    // Adds a soft dot to the accumulator. radius is the spread of a bell curve, cut off at three
    // times that, where about 1 percent is left. Pixels outside the picture are skipped, so stars
    // may overlap an edge.
    auto splat = [&](float cx, float cy, float radius, glm::vec3 color) {
        int r = static_cast<int>(std::ceil(radius * 3.0f));
        int ix = static_cast<int>(cx), iy = static_cast<int>(cy);
        float inv = 1.0f / (2.0f * radius * radius);
        for (int y = iy - r; y <= iy + r; ++y) {
            if (y < 0 || y >= height) continue;
            for (int x = ix - r; x <= ix + r; ++x) {
                if (x < 0 || x >= width) continue;
                float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
                float k = std::exp(-(dx * dx + dy * dy) * inv);
                acc[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] += color * k;
            }
        }
    };
    // With t uniform, a quarter of the stars are bluish, half nearly white, a fifth warm and a
    // twentieth orange.
    auto star_color = [&](float t) {
        if (t < 0.25f) return rgb(170, 196, 255);
        if (t < 0.75f) return rgb(240, 242, 255);
        if (t < 0.95f) return rgb(255, 232, 196);
        return rgb(255, 184, 150);
    };
    // One candidate per 190 pixels, or 10913 for 1920 x 1080. The density test below keeps 45
    // percent of them in empty sky and up to all in the densest parts.
    int count = static_cast<int>(static_cast<float>(n) / 190.0f);
    for (int i = 0; i < count; ++i) {
        float x = rng.range(0.0f, static_cast<float>(width)), y = rng.range(0.0f, static_cast<float>(height));
        size_t ni = static_cast<size_t>(std::min(static_cast<int>(y) / q, nh - 1)) * static_cast<size_t>(nw) +
                    static_cast<size_t>(std::min(static_cast<int>(x) / q, nw - 1));
        // stars gather where the nebula is, and thin out in the empty parts
        if (rng.next_float() > 0.45f + 0.55f * density[ni]) continue;
        // 86 percent become faint points, 12.5 percent medium stars and the remaining 1.5 percent
        // bright ones with halo and spikes.
        float roll = rng.next_float();
        glm::vec3 col = star_color(rng.next_float());
        if (roll < 0.86f) {
            float k = rng.next_float();
            splat(x, y, 0.45f, col * (0.12f + 0.75f * k * k)); // mostly faint, a few clear
        } else if (roll < 0.985f) {
            splat(x, y, 0.7f, col * rng.range(0.8f, 1.4f));
        } else {
            float b = rng.range(1.4f, 2.2f);
            splat(x, y, 0.9f, col * b);
            splat(x, y, 3.2f, col * 0.12f * b); // halo
            for (int a = -12; a <= 12; ++a) {   // faint cross spikes
                float fall = 0.16f * b * std::exp(-std::fabs(static_cast<float>(a)) * 0.28f);
                // The centre is skipped because the core and halo have already lit it. For b = 2,
                // the first spike pixel adds about 0.24 and the strength falls from there.
                if (a == 0) continue;
                splat(x + static_cast<float>(a), y, 0.5f, col * fall);
                splat(x, y + static_cast<float>(a), 0.5f, col * fall);
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        glm::vec3 c = acc[i];
        // A sum of 1 maps to 0.8, and full white is reached at 4/3 instead of 1.
        c = c / (glm::vec3(1.0f) + c * 0.25f); // soft shoulder so bright stars do not clip flat
        img.rgba[i * 4 + 0] = to_byte(c.r);
        img.rgba[i * 4 + 1] = to_byte(c.g);
        img.rgba[i * 4 + 2] = to_byte(c.b);
        img.rgba[i * 4 + 3] = 255;
    }
    return img;
}

} // namespace eng::procgen

namespace eng::procgen {

// Paints a planet portrait with transparent surroundings on the CPU. Each pixel inside the disc is
// turned into a sphere normal, lit and looked up in freshly made maps; the atmosphere's halo is
// then blended in around it.
ImageData make_planet_disc(int look_id, int size) {
    ImageData img = blank_image(size, size, false);
    if (img.width == 0) return img;
    const PlanetLook look = planet_look(look_id);
    const int tw = std::max(64, size * 2), th = std::max(32, size);
    const PlanetTextures maps = make_planet_textures(look_id, tw, th);
    // lit from the upper left, like the battle's sun
    const glm::vec3 light = glm::normalize(glm::vec3(-0.55f, 0.6f, 0.6f));
    const float body = 0.86f; // the rest of the square holds the atmosphere's halo
    const float two_pi = glm::two_pi<float>();
    // drawn over the picture below, not added to it: a dim atmosphere would darken the sky
    const float peak = std::max({look.atmosphere.r, look.atmosphere.g, look.atmosphere.b, 0.05f});
    const glm::vec3 glow_colour = look.atmosphere / peak;
    // Nearest-texel lookup of one channel. The clamps matter at the far edge, where u or v of
    // exactly 1 would otherwise index one past the last column or row.
    auto sample = [&](const ImageData& m, float u, float v, int c) {
        int x = std::clamp(int(u * float(m.width)), 0, m.width - 1);
        int y = std::clamp(int(v * float(m.height)), 0, m.height - 1);
        return float(m.rgba[size_t(y * m.width + x) * 4 + size_t(c)]) / 255.0f;
    };
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float x = (float(px) + 0.5f) / float(size) * 2.0f - 1.0f;
            // Flipped because row 0 is the top of the picture while +Y points up on the sphere.
            float y = 1.0f - (float(py) + 0.5f) / float(size) * 2.0f;
            float r = std::sqrt(x * x + y * y) / body;
            glm::vec4 out(0.0f);
            if (r < 1.0f) {
                // Parallel projection seen from +Z: x and y come straight from the pixel and z
                // from the unit length of the normal. max() guards the root against rounding at
                // the limb.
                glm::vec3 n(x / body, y / body, std::sqrt(std::max(0.0f, 1.0f - r * r)));
                float u = 0.5f + std::atan2(n.x, n.z) / two_pi * 0.5f; // the lit face shows half the map
                // v is 0 at the top, matching the north pole in row 0 of the maps. Rounding can
                // leave n.y slightly outside -1 to 1, where acos would give NaN.
                float v = std::acos(std::clamp(n.y, -1.0f, 1.0f)) / glm::pi<float>();
                glm::vec3 albedo(sample(maps.surface, u, v, 0), sample(maps.surface, u, v, 1), sample(maps.surface, u, v, 2));
                glm::vec3 glow(sample(maps.glow, u, v, 0), sample(maps.glow, u, v, 1), sample(maps.glow, u, v, 2));
                float lambert = std::max(0.0f, glm::dot(n, light));
                // Strongest at the limb, where n.z nears 0, and weak over the disc: at n.z = 0.5
                // the factor is 0.125.
                float rim = std::pow(1.0f - n.z, 3.0f) * look.atmosphere_strength;
                // A small ambient share keeps the night side visible. Glow is reduced to 40
                // percent under full light, so lava and crystal edges stand out most in the dark.
                glm::vec3 c = albedo * (0.12f + 0.95f * lambert) + glow * (1.0f - lambert * 0.6f) +
                              look.atmosphere * rim * (0.35f + 0.65f * lambert);
                // Opacity falls to 0 over the last 2 / size of the radius, which is a little under
                // one pixel. For size 128 the disc is opaque up to r = 0.984.
                float edge = std::clamp((1.0f - r) * float(size) * 0.5f, 0.0f, 1.0f); // smooth silhouette
                out = glm::vec4(glm::min(c, glm::vec3(1.0f)), edge);
            }
            // Starts just inside the limb so the halo also fills the partly transparent edge
            // pixels; otherwise a thin gap could show between body and halo.
            if (r >= 0.98f) {
                // gone by the square's edge, or the picture's outline would show
                float k = std::clamp((r - 1.0f) / (1.0f / body - 1.0f), 0.0f, 1.0f);
                float halo = (1.0f - k) * (1.0f - k) * std::exp(-k * 3.0f) * 0.5f * std::min(1.0f, look.atmosphere_strength);
                float a = std::clamp(halo, 0.0f, 1.0f) * (1.0f - out.a);
                // The halo goes behind the body: its alpha was scaled by what the body leaves
                // uncovered. Colours are summed weighted by alpha, then divided by the total,
                // because the picture stores plain, not premultiplied, colour. The zero test
                // avoids 0 / 0 in empty corners.
                glm::vec3 c = glm::vec3(out) * out.a + glow_colour * a;
                float total = out.a + a;
                out = total > 0 ? glm::vec4(c / total, total) : glm::vec4(0.0f);
            }
            uint8_t* p = &img.rgba[size_t(py * size + px) * 4];
            for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::clamp(out[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return img;
}

} // namespace eng::procgen
