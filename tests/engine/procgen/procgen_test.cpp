/*
 * Measures procedurally generated noise, random numbers, meshes and images directly in memory,
 * with no window or renderer. Repeatability is checked exactly, by making the same thing twice and
 * comparing values or bytes, while looks are judged by mean colours, counts and wide margins. The
 * mesh tests share two measures: signed volume for size and outward faces, and a count of normals
 * that disagree with the winding. The image tests read RGBA bytes straight from the buffers, where
 * alpha can carry gloss or cover instead of opacity. Each test makes its own inputs from fixed
 * seeds, so results do not depend on test order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/procgen/mesh_gen.h"
#include "engine/procgen/noise.h"
#include "engine/procgen/planet_gen.h"
#include "engine/procgen/rng.h"

namespace {

using namespace eng::procgen;

// ---- noise and random numbers ---------------------------------------------------------------

struct NoiseCase {
    const char* name;
    // One signature for all generators: the 2D ones drop z, and the cellular one hands back its f1
    // value.
    std::function<float(glm::vec3, uint32_t)> fn;
    // Inclusive bounds on the result. Their distance also sets how much of the range the samples
    // must span.
    float lo, hi;
};

// Samples each generator at 2000 points and gathers its extremes, its seed changes and its largest
// jump in one pass. The bounds are then checked once per generator, so a failure gives one message
// and not thousands.
TEST(ProcgenNoise, BoundedDeterministicSeededAndContinuous) {
    const NoiseCase cases[] = {
        {"value2", [](glm::vec3 p, uint32_t s) { return value_noise(glm::vec2(p), s); }, -1.0f, 1.0f},
        {"value3", [](glm::vec3 p, uint32_t s) { return value_noise(p, s); }, -1.0f, 1.0f},
        {"simplex2", [](glm::vec3 p, uint32_t s) { return simplex_noise(glm::vec2(p), s); }, -1.05f, 1.05f},
        {"simplex3", [](glm::vec3 p, uint32_t s) { return simplex_noise(p, s); }, -1.05f, 1.05f},
        {"fbm2", [](glm::vec3 p, uint32_t s) { return fbm(glm::vec2(p), s); }, -1.05f, 1.05f},
        {"fbm3", [](glm::vec3 p, uint32_t s) { return fbm(p, s); }, -1.05f, 1.05f},
        {"ridged", [](glm::vec3 p, uint32_t s) { return ridged_fbm(p, s); }, 0.0f, 1.0f},
        {"cell", [](glm::vec3 p, uint32_t s) { return cellular(p, s).f1; }, 0.0f, 1.8f},
    };
    for (const auto& c : cases) {
        // Seeded afresh for each case, so every generator is measured at the same points.
        Pcg32 rng(42);
        float min_v = 1e9f, max_v = -1e9f, worst_step = 0.0f;
        int differs = 0;
        for (int i = 0; i < 2000; ++i) {
            glm::vec3 p(rng.range(-50, 50), rng.range(-50, 50), rng.range(-50, 50));
            float v = c.fn(p, 7);
            // Exact float equality is meant here: the same point and seed must give the same
            // value, with no tolerance.
            ASSERT_EQ(v, c.fn(p, 7)) << c.name;
            ASSERT_TRUE(std::isfinite(v)) << c.name;
            min_v = std::min(min_v, v);
            max_v = std::max(max_v, v);
            // The comparison adds 0 or 1. At least 1901 of the 2000 points must differ between
            // seeds 7 and 8, which leaves room for chance matches.
            differs += v != c.fn(p, 8);
            // The probe moves 0.001 along all three axes, about 0.0017 in total, so the limit of
            // 0.05 allows a slope of roughly 29.
            worst_step = std::max(worst_step, std::fabs(c.fn(p + glm::vec3(1e-3f), 7) - v));
        }
        EXPECT_GE(min_v, c.lo) << c.name;
        EXPECT_LE(max_v, c.hi) << c.name;
        EXPECT_GT(max_v - min_v, 0.4f * (c.hi - c.lo)) << c.name << " uses its range";
        EXPECT_GT(differs, 1900) << c.name << " depends on the seed";
        EXPECT_LT(worst_step, 0.05f) << c.name << " is smooth";
    }
}

TEST(ProcgenNoise, NegativeCoordinatesAcrossZeroAreSmooth) {
    // floor() mistakes show up as jumps at the lattice lines through zero
    for (float x = -2.0f; x < 2.0f; x += 0.01f) {
        // x and y run in opposite directions at different speeds, so away from the origin they
        // cross lattice lines at different moments: y reaches -1 when x is about 1.43. z stays
        // inside one cell.
        glm::vec3 p(x, -x * 0.7f, 0.3f);
        EXPECT_LT(std::fabs(simplex_noise(p, 1) - simplex_noise(p + glm::vec3(1e-3f, 0, 0), 1)), 0.03f) << x;
        EXPECT_LT(std::fabs(value_noise(p, 1) - value_noise(p + glm::vec3(1e-3f, 0, 0), 1)), 0.03f) << x;
    }
}

TEST(ProcgenRng, SameSeedSameSequenceAndRangesHold) {
    Pcg32 a(123), b(123), c(124);
    int same = 0;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.next_u32();
        EXPECT_EQ(x, b.next_u32());
        // Two unrelated 32-bit streams almost never agree at the same position, so up to two
        // matches in 100 draws is already generous.
        same += x == c.next_u32();
    }
    EXPECT_LT(same, 3);
    Pcg32 r(5);
    for (int i = 0; i < 1000; ++i) {
        float f = r.next_float();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        // The upper bound is exclusive: this call may return -3 to 3, but not 4.
        int k = r.range_int(-3, 4);
        EXPECT_GE(k, -3);
        EXPECT_LT(k, 4);
    }
    // An empty or reversed range gives back its lower bound.
    EXPECT_EQ(r.range_int(5, 5), 5);
    EXPECT_EQ(r.range_int(5, 2), 5);
}

// ---- meshes ---------------------------------------------------------------------------------

// Signed volume by the divergence theorem: positive when every face winds outwards.
float signed_volume(const eng::MeshData& m) {
    double v = 0.0;
    // Stops before an incomplete last triple, so the three index reads stay inside the array.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::dvec3 a = m.vertices[m.indices[i]].pos, b = m.vertices[m.indices[i + 1]].pos,
                   c = m.vertices[m.indices[i + 2]].pos;
        // Each triangle forms a tetrahedron with the origin, and its signed volume is a · (b × c)
        // / 6. Faces turned towards the origin subtract, so a closed mesh gives the right sum
        // wherever the origin lies.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

// Every triangle's vertex normals agree with its winding.
int normals_against_winding(const eng::MeshData& m) {
    // Counts corners, not triangles: one flipped triangle can add up to three.
    int bad = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        glm::vec3 n = glm::cross(b.pos - a.pos, c.pos - a.pos);
        // A triangle with no area, such as one with two corners at the same point, has no
        // direction to compare with.
        if (glm::length(n) < 1e-9f) continue;
        // A normal at a right angle to the face counts as wrong too, since its dot product is
        // zero.
        for (const auto* v : {&a, &b, &c}) bad += glm::dot(n, v->normal) <= 0.0f;
    }
    return bad;
}

TEST(ProcgenMesh, ShapesAreClosedOutwardAndTheRightSize) {
    constexpr float pi = 3.14159265f;
    struct Case {
        const char* name;
        eng::MeshData mesh;
        // The exact volume of the ideal shape, worked out by formula.
        float volume;
        float tolerance; // relative; faceting makes round shapes a little smaller
    };
    // A 64-sided ring encloses about 0.16% less area than its circle, well inside the 1% allowed
    // for cone and cylinder. The sphere is faceted in both directions and gets 2%. The box has
    // flat faces, so its tolerance covers rounding alone.
    Case cases[] = {
        {"sphere", make_uv_sphere(48, 64, 2.0f), 4.0f / 3.0f * pi * 8.0f, 0.02f},
        {"box", make_box({1.0f, 2.0f, 3.0f}), 6.0f, 1e-4f},
        {"cone", make_cone(0.5f, 2.0f, 64, {1, 0, 0, 1}), pi * 0.25f * 2.0f / 3.0f, 0.01f},
        {"cylinder", make_cylinder(0.5f, 2.0f, 64), pi * 0.25f * 2.0f, 0.01f},
    };
    for (auto& c : cases) {
        const auto& m = c.mesh;
        // These must hold before the helpers run, because signed_volume and
        // normals_against_winding index the vertices without checking.
        ASSERT_FALSE(m.indices.empty()) << c.name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << c.name;
        EXPECT_NEAR(signed_volume(m), c.volume, c.volume * c.tolerance) << c.name;
        EXPECT_EQ(normals_against_winding(m), 0) << c.name;
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
            EXPECT_GE(v.uv.y, 0.0f);
            EXPECT_LE(v.uv.y, 1.0f);
        }
    }
    // Entry 2 is the cone, which was made with an explicit red.
    EXPECT_EQ(cases[2].mesh.vertices[0].color, glm::vec4(1, 0, 0, 1));
}

TEST(ProcgenMesh, SphereUvMatchesTheTextureLayout) {
    auto m = make_uv_sphere(8, 16, 1.0f);
    // Eight bands need nine rings, and sixteen segments need seventeen columns: the last column
    // repeats the first position with u = 1 instead of 0.
    EXPECT_EQ(m.vertices.size(), 9u * 17u);
    for (const auto& v : m.vertices) {
        // row 0 of a planet map is the north pole, u runs once around +Y
        EXPECT_NEAR(v.pos.y, std::cos(v.uv.y * 3.14159265f), 1e-5f);
        // At the poles x and z shrink to nothing, so there is no longitude to compare.
        if (v.uv.y > 0.01f && v.uv.y < 0.99f) {
            // The angle starts at +Z and grows towards +X: a point on +X gives a quarter turn, u =
            // 0.25. Negative angles are moved up by a full turn to match u.
            float phi = std::atan2(v.pos.x, v.pos.z);
            if (phi < 0) phi += 2.0f * 3.14159265f;
            float u = phi / (2.0f * 3.14159265f);
            // On the repeated column the angle comes out near 0 while the stored u is 1, or the
            // other way round, so a difference of exactly one turn is accepted.
            EXPECT_TRUE(std::fabs(u - v.uv.x) < 1e-4f || std::fabs(std::fabs(u - v.uv.x) - 1.0f) < 1e-4f) << v.uv.x;
        }
    }
    auto tiny = make_uv_sphere(0, 0, 1.0f); // clamped, still a closed solid
    EXPECT_GT(signed_volume(tiny), 0.0f);
}

TEST(ProcgenMesh, MergeTransformsColoursAndKeepsMirroredPartsOutward) {
    auto body = make_cylinder(0.2f, 2.0f, 16, {1, 1, 1, 1});
    auto tip = make_cone(0.2f, 0.5f, 16, {1, 1, 1, 1});
    glm::mat4 up = glm::translate(glm::mat4(1.0f), glm::vec3(0, 1.25f, 0));
    // A negative scale on one axis turns the winding inside out, so the merge has to reverse these
    // triangles.
    glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
    // The entry with a null mesh must be skipped, as the sums below show: two bodies and one tip,
    // nothing more.
    auto m = merge_meshes({{&body, glm::mat4(1.0f), {1, 0, 0, 1}}, {&tip, up, {0, 0, 1, 1}}, {nullptr}, {&body, mirrored}});
    EXPECT_EQ(m.vertices.size(), 2 * body.vertices.size() + tip.vertices.size());
    EXPECT_EQ(m.indices.size(), 2 * body.indices.size() + tip.indices.size());
    EXPECT_EQ(m.vertices.front().color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.vertices[body.vertices.size()].color, glm::vec4(0, 0, 1, 1));
    float top = -1e9f;
    for (const auto& v : m.vertices) top = std::max(top, v.pos.y);
    // The tip is 0.5 high and centred on its origin, so raised by 1.25 it ends at 1.25 + 0.25 =
    // 1.5.
    EXPECT_NEAR(top, 1.5f, 1e-5f);
    // If the mirrored body kept its winding, its volume would be negative and cancel the first
    // body, leaving about the tip's volume alone.
    EXPECT_NEAR(signed_volume(m), 2.0f * signed_volume(body) + signed_volume(tip), 1e-4f);
    EXPECT_EQ(normals_against_winding(m), 0);
    EXPECT_NE(m.id, body.id);
}

// ---- textures -------------------------------------------------------------------------------

glm::vec3 mean_rgb(const eng::ImageData& img, int x0 = 0, int y0 = 0, int w = -1, int h = -1) {
    // A negative size means the full width or height, without subtracting x0 or y0, so a block
    // with an offset has to state its size.
    if (w < 0) w = img.width;
    if (h < 0) h = img.height;
    glm::dvec3 s(0.0);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // Four bytes per pixel, rows packed without gaps: in a 64 wide image, pixel (3, 2)
            // starts at byte (2 * 64 + 3) * 4 = 524.
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            s += glm::dvec3(p[0], p[1], p[2]);
        }
    return glm::vec3(s / static_cast<double>(w * h));
}

TEST(ProcgenPlanet, SameLookSameBytesOtherLookOtherBytes) {
    auto a = make_planet_textures(5, 64, 32), b = make_planet_textures(5, 64, 32);
    EXPECT_EQ(a.surface.rgba, b.surface.rgba);
    EXPECT_EQ(a.glow.rgba, b.glow.rgba);
    // Equal bytes do not make equal identities: every generated image gets its own id.
    EXPECT_NE(a.surface.id, b.surface.id);
    EXPECT_NE(make_planet_texture(13, 64, 32).rgba, a.surface.rgba); // same style, next palette
    // Large maps are made on several threads; the result must not depend on that.
    auto big = make_planet_texture(9, 256, 128), big2 = make_planet_texture(9, 256, 128);
    EXPECT_EQ(big.rgba, big2.rgba);
    EXPECT_TRUE(big.repeat);
}

TEST(ProcgenPlanet, EveryStyleHasItsOwnColours) {
    std::vector<glm::vec3> means;
    for (int style = 0; style < kPlanetStyleCount; ++style) {
        PlanetLook look = planet_look(style);
        // The first ids walk through the styles in enum order, so an id below the style count is
        // also its style number.
        EXPECT_EQ(static_cast<int>(look.style), style);
        means.push_back(mean_rgb(make_planet_texture(style, 96, 48)));
    }
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = i + 1; j < means.size(); ++j)
            EXPECT_GT(glm::length(means[i] - means[j]), 15.0f) << planet_look(static_cast<int>(i)).style_name << " vs "
                                                               << planet_look(static_cast<int>(j)).style_name;
}

// A coarse picture of a look: mean colours of a 4x2 grid over the surface and the glow map
// (lava worlds differ mostly in what glows).
std::vector<float> signature(const PlanetTextures& t) {
    // Two maps, eight cells and three channels make 48 numbers for each look.
    std::vector<float> s;
    for (const eng::ImageData* img : {&t.surface, &t.glow})
        for (int gy = 0; gy < 2; ++gy)
            for (int gx = 0; gx < 4; ++gx) {
                glm::vec3 m = mean_rgb(*img, gx * img->width / 4, gy * img->height / 2, img->width / 4, img->height / 2);
                s.insert(s.end(), {m.r, m.g, m.b});
            }
    return s;
}

TEST(ProcgenPlanet, SeventyTwoLooksAreAllDifferent) {
    std::vector<std::vector<float>> sigs;
    for (int id = 0; id < 72; ++id) sigs.push_back(signature(make_planet_textures(id, 48, 24)));
    // Finds the closest of the 2556 pairs and checks that one, so a failure names the worst pair
    // instead of listing many.
    float closest = 1e9f;
    int ca = 0, cb = 0;
    for (size_t a = 0; a < sigs.size(); ++a)
        for (size_t b = a + 1; b < sigs.size(); ++b) {
            // Euclidean distance over the 48 means. A distance of 25 is reached when every mean
            // differs by about 3.6 levels.
            float d = 0.0f;
            for (size_t k = 0; k < sigs[a].size(); ++k) d += (sigs[a][k] - sigs[b][k]) * (sigs[a][k] - sigs[b][k]);
            d = std::sqrt(d);
            if (d < closest) {
                closest = d;
                ca = static_cast<int>(a);
                cb = static_cast<int>(b);
            }
        }
    EXPECT_GT(closest, 25.0f) << "looks " << ca << " and " << cb << " are too alike";
}

TEST(ProcgenPlanet, MapsWrapWithoutASeam) {
    for (int id : {1, 4, 7}) {
        auto t = make_planet_texture(id, 128, 64);
        // Sums the colour difference between two columns over all rows. At 64 rows and three
        // channels that is 192 samples, so the slack of 200 below is about one level per sample.
        auto col_diff = [&](int a, int b) {
            double d = 0;
            for (int y = 0; y < t.height; ++y)
                for (int c = 0; c < 3; ++c)
                    d += std::abs(t.rgba[(static_cast<size_t>(y) * t.width + a) * 4 + c] -
                                  t.rgba[(static_cast<size_t>(y) * t.width + b) * 4 + c]);
            return d;
        };
        // across the seam (last column to first) the map changes no more than between neighbours
        EXPECT_LT(col_diff(t.width - 1, 0), 2.5 * col_diff(10, 11) + 200.0) << id;
        // Columns 0 and width / 2 lie on opposite sides of the planet. The seam must differ far
        // less than they do, which says something only where opposite sides look different.
        if (id != 4) { // gas bands vary little east-west
            EXPECT_LT(col_diff(t.width - 1, 0), 0.5 * col_diff(0, t.width / 2)) << id;
        }
    }
}

TEST(ProcgenPlanet, GlowAndGlossFollowTheStyle) {
    // The glow map holds two things: emitted light in RGB, summed here per pixel, and gloss in
    // alpha, averaged by the next helper.
    auto glow_sum = [](const eng::ImageData& g) {
        double s = 0;
        for (size_t i = 0; i < g.rgba.size(); i += 4) s += g.rgba[i] + g.rgba[i + 1] + g.rgba[i + 2];
        return s / static_cast<double>(g.rgba.size() / 4);
    };
    auto gloss_mean = [](const eng::ImageData& g) {
        double s = 0;
        for (size_t i = 3; i < g.rgba.size(); i += 4) s += g.rgba[i];
        return s / static_cast<double>(g.rgba.size() / 4);
    };
    auto rocky = make_planet_textures(0, 64, 32), ocean = make_planet_textures(1, 64, 32), lava = make_planet_textures(3, 64, 32);
    EXPECT_TRUE(planet_look(3).has_glow);
    EXPECT_FALSE(planet_look(0).has_glow);
    EXPECT_GT(glow_sum(lava.glow), 5.0);
    // Exactly zero: a look without glow must leave every RGB byte black.
    EXPECT_EQ(glow_sum(rocky.glow), 0.0);
    EXPECT_GT(gloss_mean(ocean.glow), 100.0); // seas shine
    EXPECT_LT(gloss_mean(rocky.glow), 5.0);
    EXPECT_TRUE(planet_look(1).has_clouds);
    EXPECT_GT(planet_look(1).atmosphere_strength, 0.5f);
}

TEST(ProcgenPlanet, LookIdsCycleStylesAndAnyIdIsSafe) {
    // The last id is the smallest int. It is widened to 64 bits below before the sign changes,
    // because its opposite does not fit in an int.
    for (int id : {0, 7, 8, 23, 24, 71, 1000, -5, 2147483647, -2147483647 - 1}) {
        PlanetLook l = planet_look(id);
        // style fastest, then palette, by the size of the id (a negative one counts like its opposite)
        int64_t size = id < 0 ? -int64_t(id) : int64_t(id);
        EXPECT_EQ(static_cast<int>(l.style), int(size % kPlanetStyleCount)) << id;
        EXPECT_EQ(l.palette, int(size / kPlanetStyleCount % kPalettesPerStyle)) << id;
        EXPECT_LT(static_cast<int>(l.style), kPlanetStyleCount);
        EXPECT_GE(l.palette, 0);
        EXPECT_LT(l.palette, kPalettesPerStyle);
        auto t = make_planet_texture(id, 8, 4);
        EXPECT_EQ(t.rgba.size(), 8u * 4u * 4u);
    }
    EXPECT_EQ(planet_look(9).style, planet_look(1).style);
    EXPECT_NE(planet_look(9).palette, planet_look(1).palette);
    EXPECT_NE(planet_look(25).hue_shift, 0.0f); // past the hand-made palettes, colours move on
}

TEST(ProcgenImages, BadSizesGiveEmptyImages) {
    // Zero, negative and far too wide sizes. The last is refused although it is just two rows
    // high.
    for (glm::ivec2 s : {glm::ivec2(0, 10), glm::ivec2(10, 0), glm::ivec2(-4, 4), glm::ivec2(100000, 2)}) {
        EXPECT_EQ(make_planet_texture(1, s.x, s.y).width, 0);
        EXPECT_TRUE(make_cloud_texture(1, s.x, s.y).rgba.empty());
        EXPECT_TRUE(make_starfield(s.x, s.y, 1).rgba.empty());
    }
}

TEST(ProcgenImages, CloudsCoverPartOfTheSky) {
    auto c = make_cloud_texture(77, 128, 64);
    EXPECT_EQ(c.rgba, make_cloud_texture(77, 128, 64).rgba);
    EXPECT_NE(c.rgba, make_cloud_texture(78, 128, 64).rgba);
    size_t cloudy = 0, clear = 0;
    // Cover is in the alpha byte. Soft edges between 20 and 160 count as neither cloudy nor clear.
    for (size_t i = 3; i < c.rgba.size(); i += 4) {
        cloudy += c.rgba[i] > 160;
        clear += c.rgba[i] < 20;
    }
    const size_t n = c.rgba.size() / 4;
    EXPECT_GT(cloudy, n / 10);
    EXPECT_GT(clear, n / 5);
}

TEST(ProcgenImages, StarfieldIsDarkWithStarsOfSeveralBrightnesses) {
    auto s = make_starfield(270, 480, 3);
    EXPECT_EQ(s.rgba, make_starfield(270, 480, 3).rgba);
    EXPECT_NE(s.rgba, make_starfield(270, 480, 4).rgba);
    glm::vec3 m = mean_rgb(s);
    EXPECT_LT((m.r + m.g + m.b) / 3.0f, 30.0f);
    int bright = 0, medium = 0;
    for (size_t i = 0; i < s.rgba.size(); i += 4) {
        // The brightest channel decides, so a coloured star counts as much as a white one.
        int v = std::max({s.rgba[i], s.rgba[i + 1], s.rgba[i + 2]});
        bright += v > 200;
        medium += v > 80 && v <= 200;
        EXPECT_EQ(s.rgba[i + 3], 255);
    }
    EXPECT_GT(bright, 20);
    EXPECT_GT(medium, 100);
    // 270 * 480 / 20 = 6480, so stars may take up less than 5% of the pixels.
    EXPECT_LT(bright + medium, static_cast<int>(s.rgba.size() / 4 / 20)); // mostly empty space
}

} // namespace

// The advert's planet is a picture laid over the starfield: anything outside the halo must be
// clear, the body opaque and lit from the upper left.
TEST(ProcgenPlanetDisc, ClearOutsideOpaqueInsideLitFromTheUpperLeft) {
    for (int look : {0, 3, 12}) {
        eng::ImageData d = make_planet_disc(look, 96);
        ASSERT_EQ(d.width, 96);
        auto px = [&](int x, int y, int c) { return int(d.rgba[size_t(y * 96 + x) * 4 + size_t(c)]); };
        // Alpha up to 2 is let through at the corners, so a faint trace of halo does not fail the
        // test.
        for (auto [x, y] : {std::pair{0, 0}, {95, 0}, {0, 95}, {95, 95}}) EXPECT_LT(px(x, y, 3), 3) << look;
        EXPECT_EQ(px(48, 48, 3), 255) << look;
        auto light = [&](int x, int y) { return px(x, y, 0) + px(x, y, 1) + px(x, y, 2); };
        // Both points lie 18 pixels from the centre on each axis, in opposite directions, so the
        // difference comes from the side and not from the distance to the rim.
        EXPECT_GT(light(30, 30), light(66, 66)) << look;
        EXPECT_EQ(d.rgba, make_planet_disc(look, 96).rgba);
    }
}
