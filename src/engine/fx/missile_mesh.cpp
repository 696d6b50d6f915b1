/*
 * Turns a line of key=value text into a MissileStyle, and a style into a coloured triangle mesh.
 * The mesh step lays out a tail-to-nose list of rings for lathe, which spins them into the hull,
 * and flat polygons for plate, which makes fins and canards; boosters and the stabiliser ring go
 * through lathe too. Both append to one Builder, whose tri settles the winding, so the parts
 * overlap as separate shells and share no vertices.
 */
#include "engine/fx/missile_mesh.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/field_codec.h"

namespace eng::fx {
namespace {

constexpr float kTwoPi = 6.28318530718f;

struct Builder {
    MeshData m;
    // Appends and returns the new vertex's index, so callers can name corners by number while the
    // array grows.
    uint32_t v(const vec3& p, const vec3& n, const vec3& c) {
        m.vertices.push_back(Vertex{p, n, vec2(0.0f), vec4(c, 1.0f)});
        return uint32_t(m.vertices.size() - 1);
    }
    // Winding follows the intended outward normal, whatever order the caller had at hand.
    void tri(uint32_t a, uint32_t b, uint32_t c, const vec3& outward) {
        // This reference points into the vertex array, so nothing may be appended to that array
        // while it is in use.
        const vec3& pa = m.vertices[a].pos;
        vec3 n = glm::cross(m.vertices[b].pos - pa, m.vertices[c].pos - pa);
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
};

struct Ring {
    float z, r;
    vec3 color;
};

// Revolves a tail-to-nose profile about the z axis; each band has its own vertices so colour
// and shading edges stay crisp. Centre is the axis offset (side boosters).
void lathe(Builder& b, const std::vector<Ring>& prof, int segs, const vec2& centre = vec2(0.0f)) {
    for (size_t i = 0; i + 1 < prof.size(); ++i) {
        const Ring& r0 = prof[i];
        const Ring& r1 = prof[i + 1];
        float dz = r1.z - r0.z, dr = r1.r - r0.r;
        float l = std::sqrt(dz * dz + dr * dr);
        // Two equal rings in a row span no surface, and the division by l below would fail.
        if (l < 1e-6f) continue;
        // The profile direction turned a quarter: a straight wall (dr = 0, dz > 0) gives nr = 1,
        // nz = 0, facing away from the axis, and a step that widens at one z (dz = 0, dr > 0)
        // gives nz = -1, facing the tail.
        float nr = dz / l, nz = -dr / l;
        for (int s = 0; s < segs; ++s) {
            float a0 = kTwoPi * float(s) / float(segs), a1 = kTwoPi * float(s + 1) / float(segs);
            vec3 d0(std::cos(a0), std::sin(a0), 0.0f), d1(std::cos(a1), std::sin(a1), 0.0f);
            vec3 c3(centre, 0.0f);
            vec3 n0 = glm::normalize(d0 * nr + vec3(0, 0, nz)), n1 = glm::normalize(d1 * nr + vec3(0, 0, nz));
            // All four corners take r0's colour, so a ring paints the band between itself and the
            // next ring towards the nose, and the last ring's colour is not used here.
            uint32_t p00 = b.v(c3 + d0 * r0.r + vec3(0, 0, r0.z), n0, r0.color);
            uint32_t p01 = b.v(c3 + d1 * r0.r + vec3(0, 0, r0.z), n1, r0.color);
            uint32_t p10 = b.v(c3 + d0 * r1.r + vec3(0, 0, r1.z), n0, r0.color);
            uint32_t p11 = b.v(c3 + d1 * r1.r + vec3(0, 0, r1.z), n1, r0.color);
            vec3 out = glm::normalize((n0 + n1) * 0.5f);
            if (r0.r > 1e-6f) b.tri(p00, p01, p11, out);
            if (r1.r > 1e-6f) b.tri(p00, p11, p10, out);
            else b.tri(p00, p01, p10, out);
        }
    }
    // close the tail
    const Ring& t = prof.front();
    if (t.r > 1e-6f) {
        // The cap has its own vertices with a straight tailward normal, so it shades flat instead
        // of blending into the wall; its colour is darkened to 0.4.
        vec3 n(0, 0, -1);
        uint32_t c = b.v(vec3(centre, t.z), n, t.color * 0.4f);
        for (int s = 0; s < segs; ++s) {
            float a0 = kTwoPi * float(s) / float(segs), a1 = kTwoPi * float(s + 1) / float(segs);
            uint32_t p0 = b.v(vec3(centre, t.z) + vec3(std::cos(a0), std::sin(a0), 0) * t.r, n, t.color * 0.4f);
            uint32_t p1 = b.v(vec3(centre, t.z) + vec3(std::cos(a1), std::sin(a1), 0) * t.r, n, t.color * 0.4f);
            b.tri(c, p0, p1, n);
        }
    }
}

// A flat plate: polygon in (radial, axial) coordinates, given thickness, turned about the axis.
void plate(Builder& b, const std::vector<vec2>& poly, float thick, float angle, const vec3& color) {
    vec3 radial(std::cos(angle), std::sin(angle), 0.0f);
    vec3 side(-std::sin(angle), std::cos(angle), 0.0f);
    vec3 axial(0, 0, 1);
    auto at = [&](const vec2& p, float s) { return radial * p.x + axial * p.y + side * s; };
    size_t n = poly.size();
    for (float s : {thick * 0.5f, -thick * 0.5f}) {
        vec3 nn = side * (s > 0 ? 1.0f : -1.0f);
        uint32_t first = uint32_t(b.m.vertices.size());
        for (auto& p : poly) b.v(at(p, s), nn, color);
        // Four corners give the triangles 0-1-2 and 0-2-3.
        for (size_t i = 1; i + 1 < n; ++i) b.tri(first, first + uint32_t(i), first + uint32_t(i + 1), nn);
    }
    // The average of the corners serves as an inside point: an edge's outward direction runs from
    // it to the edge's middle, whichever way round the corners are listed. That is close to the
    // edge's true normal but not exactly perpendicular to it.
    vec2 centroid(0.0f);
    for (auto& p : poly) centroid += p / float(n);
    for (size_t i = 0; i < n; ++i) {
        const vec2& p0 = poly[i];
        const vec2& p1 = poly[(i + 1) % n];
        vec2 mid = (p0 + p1) * 0.5f - centroid;
        // The tiny offset keeps normalize from dividing by zero if an edge's middle falls on the
        // centroid.
        vec3 out = glm::normalize(radial * mid.x + axial * mid.y + vec3(1e-5f));
        vec3 c = color * 0.8f;
        uint32_t a = b.v(at(p0, thick * 0.5f), out, c), bb = b.v(at(p1, thick * 0.5f), out, c);
        uint32_t cc = b.v(at(p1, -thick * 0.5f), out, c), d = b.v(at(p0, -thick * 0.5f), out, c);
        b.tri(a, bb, cc, out);
        b.tri(a, cc, d, out);
    }
}

bool parse_rgb(const std::string& s, vec3& out) {
    auto parts = split(s, ',', false);
    if (parts.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!parse_float(parts[size_t(i)], out[i])) return false;
    return true;
}

} // namespace

// Starts from the defaults in MissileStyle, so keys left out keep them, and a key given twice ends
// with the later value. Items are split at whitespace, so a colour must be written without spaces
// after its commas.
MissileStyle parse_missile_style(const std::string& text, std::string* why) {
    MissileStyle s;
    std::istringstream in(text);
    std::string item;
    auto bad = [&](const std::string& w) {
        // Appends to whatever *why already holds, so one string can gather the reasons from
        // several calls.
        if (why) *why += (why->empty() ? "" : "; ") + w;
    };
    while (in >> item) {
        auto eq = item.find('=');
        if (eq == std::string::npos) {
            bad("no value in '" + item + "'");
            continue;
        }
        std::string k = item.substr(0, eq), v = item.substr(eq + 1);
        bool ok = true;
        if (k == "len") ok = parse_float(v, s.len) && s.len > 0.05f;
        else if (k == "rad") ok = parse_float(v, s.rad) && s.rad > 0.005f;
        else if (k == "nose") s.nose = v;
        else if (k == "nose_len") ok = parse_float(v, s.nose_len);
        else if (k == "fins") ok = parse_i32(v, s.fins) && s.fins >= 0 && s.fins <= 12;
        else if (k == "fin") s.fin = v;
        else if (k == "fin_size") ok = parse_float(v, s.fin_size);
        else if (k == "canards") ok = parse_i32(v, s.canards) && s.canards >= 0 && s.canards <= 12;
        else if (k == "boosters") ok = parse_i32(v, s.boosters) && s.boosters >= 0 && s.boosters <= 8;
        else if (k == "bands") ok = parse_i32(v, s.bands) && s.bands >= 0 && s.bands <= 6;
        else if (k == "bulge") ok = parse_float(v, s.bulge);
        else if (k == "segs") ok = parse_i32(v, s.segs) && s.segs >= 3 && s.segs <= 64;
        else if (k == "body") ok = parse_rgb(v, s.body);
        else if (k == "accent") ok = parse_rgb(v, s.accent);
        else if (k == "nose_color") ok = parse_rgb(v, s.nose_color);
        else if (k == "fin_color") ok = parse_rgb(v, s.fin_color);
        else {
            bad("unknown key " + k);
            continue;
        }
        if (!ok) bad("bad value for " + k + ": " + v);
    }
    // These three are pulled into range without a word in *why: nose_len=0.9 becomes 0.6. The
    // lower bound on the nose also keeps its rings apart in z.
    s.nose_len = std::clamp(s.nose_len, 0.05f, 0.6f);
    s.fin_size = std::clamp(s.fin_size, 0.05f, 0.6f);
    s.bulge = std::clamp(s.bulge, 0.0f, 1.0f);
    return s;
}

MeshData make_missile_mesh(const MissileStyle& s) {
    Builder b;
    const float L = s.len, R = s.rad, z0 = -L * 0.5f;
    const float nose_l = L * s.nose_len;
    // With the default style z0 is -0.5 and the nose takes 0.28, so the body ends at z = 0.22.
    const float body_end = z0 + L - nose_l;
    const float wr = R * (1.0f + s.bulge); // warhead radius

    std::vector<Ring> prof;
    // nozzle bell, dark
    vec3 metal(0.22f, 0.22f, 0.25f);
    prof.push_back({z0, R * 0.75f, metal});
    prof.push_back({z0 + L * 0.04f, R * 0.6f, metal});
    // The slope up to this ring is still metal, since a band takes the colour of its tailward
    // ring.
    prof.push_back({z0 + L * 0.05f, R, s.body});
    // body, with accent bands spread over it
    float body_start = z0 + L * 0.05f;
    // A bulged warhead takes the last 0.18 of the length before the nose; accent bands are spread
    // only over what is left behind it.
    float warhead_start = s.bulge > 0.0f ? body_end - L * 0.18f : body_end;
    std::vector<std::pair<float, float>> bands;
    for (int i = 0; i < s.bands; ++i) {
        // Leaves equal gaps at both ends: one band sits at 0.7 / 1.4 = 0.5 of the span, two at
        // 0.29 and 0.71.
        float c = body_start + (warhead_start - body_start) * (float(i) + 0.7f) / (float(s.bands) + 0.4f);
        bands.push_back({c - L * 0.025f, c + L * 0.025f});
    }
    for (auto& [a, e] : bands) {
        // Pairs of rings at the same z make the band's edges square steps, raised 4% above the
        // hull so that the accent does not lie in the hull's own surface.
        prof.push_back({a, R, s.body});
        prof.push_back({a, R * 1.04f, s.accent});
        prof.push_back({e, R * 1.04f, s.body});
        prof.push_back({e, R, s.body});
    }
    if (s.bulge > 0.0f) {
        prof.push_back({warhead_start, R, s.body});
        prof.push_back({warhead_start + L * 0.05f, wr, s.accent});
    }
    prof.push_back({body_end, wr, s.nose_color});
    // nose
    int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps);
        float z = body_end + nose_l * t;
        float r;
        // Here t runs from 0 at the nose base to 1 at the tip, and an unlisted name falls through
        // to the straight cone. The two halves of "blunt" meet at t = 0.7: 1 - 0.35 * 0.7 = 0.755,
        // which is the factor the rounded half starts from; change one and the other must follow.
        if (s.nose == "ogive") r = wr * std::sqrt(std::max(0.0f, 1.0f - t * t)) * (1.0f - 0.15f * t);
        else if (s.nose == "dome") r = wr * std::sqrt(std::max(0.0f, 1.0f - t * t));
        else if (s.nose == "blunt") r = wr * (t < 0.7f ? 1.0f - 0.35f * t : 0.755f * std::sqrt(std::max(0.0f, (1.0f - t) / 0.3f)));
        else if (s.nose == "needle") r = wr * (1.0f - t) * (1.0f - t) * (t < 0.3f ? 1.0f : 0.9f);
        else r = wr * (1.0f - t);
        // Pins the tip to the axis whatever the formula gives, so the hull closes.
        if (i == steps) r = 0.0f;
        prof.push_back({z, r, s.nose_color});
    }
    lathe(b, prof, s.segs);

    // fins at the tail
    const float fs = L * s.fin_size;
    const float th = std::max(0.01f, R * 0.18f);
    for (int i = 0; i < s.fins; ++i) {
        // The eighth of a turn puts four fins at 45, 135, 225 and 315 degrees, while canards start
        // at 0, so four of each do not line up.
        float ang = kTwoPi * float(i) / float(s.fins) + kTwoPi / 8.0f;
        std::vector<vec2> poly;
        float zt = z0 + L * 0.04f;
        // Roots start at 0.9 R, inside the body's radius, so no gap shows between the flat root
        // and the round hull. An unlisted fin name gives the delta triangle.
        if (s.fin == "swept") poly = {{R * 0.9f, zt + fs * 0.9f}, {R * 0.9f, zt}, {R + fs * 0.75f, zt - fs * 0.25f}, {R + fs * 0.75f, zt + fs * 0.15f}};
        else if (s.fin == "square") poly = {{R * 0.9f, zt + fs * 0.8f}, {R * 0.9f, zt}, {R + fs * 0.5f, zt}, {R + fs * 0.5f, zt + fs * 0.6f}};
        else if (s.fin == "ring") poly = {{R * 0.9f, zt + fs * 0.5f}, {R * 0.9f, zt}, {R + fs * 0.35f, zt}, {R + fs * 0.35f, zt + fs * 0.5f}};
        else poly = {{R * 0.9f, zt + fs}, {R * 0.9f, zt}, {R + fs * 0.6f, zt}};
        plate(b, poly, th, ang, s.fin_color);
    }
    if (s.fin == "ring" && s.fins > 0) {
        // a stabiliser ring joining the fin tips
        float zt = z0 + L * 0.04f, rr = R + fs * 0.35f;
        std::vector<Ring> ring = {{zt, rr, s.accent}, {zt + fs * 0.5f, rr, s.accent}};
        lathe(b, ring, s.segs);
    }
    // small canards behind the nose
    for (int i = 0; i < s.canards; ++i) {
        float ang = kTwoPi * float(i) / float(s.canards);
        float zc = body_end - L * 0.12f, cs = fs * 0.45f;
        std::vector<vec2> poly = {{R * 0.9f, zc + cs * 0.8f}, {R * 0.9f, zc}, {R + cs * 0.5f, zc}};
        plate(b, poly, th * 0.8f, ang, s.accent);
    }
    // strap-on boosters
    for (int i = 0; i < s.boosters; ++i) {
        float ang = kTwoPi * float(i) / float(s.boosters);
        float br = R * 0.5f, bl = L * 0.45f;
        // The axis lies 1.45 R out and the booster is 0.5 R wide, so its near side reaches 0.95 R
        // and sinks slightly into the hull.
        vec2 c(std::cos(ang) * (R + br * 0.9f), std::sin(ang) * (R + br * 0.9f));
        std::vector<Ring> bp = {{z0 + L * 0.02f, br * 0.7f, metal},
                                {z0 + L * 0.05f, br, s.accent},
                                {z0 + bl, br, s.accent},
                                {z0 + bl + br * 2.0f, 0.0f, s.nose_color}};
        // Half the hull's segments suit the smaller radius, but with at least 8: 18 gives 9, and
        // 10 gives 8.
        lathe(b, bp, std::max(8, s.segs / 2), c);
    }
    return b.m;
}

} // namespace eng::fx
