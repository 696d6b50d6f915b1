/*
 * Builds indexed triangle meshes (sphere, box, cone, cylinder) as MeshData values and merges
 * transformed copies of such meshes into one. The builders append vertices first and then refer to
 * them by index, so the order of the pushes fixes the index arithmetic that follows. A position is
 * stored more than once where its normal or texture coordinate has to differ: at seams, box edges,
 * cap rims and the cone's tip. Nothing is kept between calls.
 */
#include "engine/procgen/mesh_gen.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace eng::procgen {
namespace {

constexpr float kTwoPi = glm::two_pi<float>();

void push_tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// Returns the index of the vertex just added, ready for push_tri. It is valid only within this
// mesh, which is why merge_meshes has to shift indices.
uint32_t push_vertex(MeshData& m, glm::vec3 pos, glm::vec3 normal, glm::vec2 uv, glm::vec4 color) {
    m.vertices.push_back(Vertex{pos, normal, uv, color});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

glm::vec3 around(float angle) { return {std::sin(angle), 0.0f, std::cos(angle)}; }

// A disc facing +Y (up = true) or -Y at height y.
void add_cap(MeshData& m, float radius, float y, int segments, bool up, glm::vec4 color) {
    glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    uint32_t centre = push_vertex(m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f}, color);
    // The rim holds segments + 1 vertices, the last on top of the first, so a + 1 below needs no
    // wrap-around.
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        glm::vec3 d = around(kTwoPi * static_cast<float>(s) / static_cast<float>(segments));
        push_vertex(m, d * radius + glm::vec3(0.0f, y, 0.0f), n, {0.5f + 0.5f * d.x, 0.5f - 0.5f * d.z}, color);
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = first + static_cast<uint32_t>(s), b = a + 1;
        // Going from a to b turns from +Z towards +X, which is counter-clockwise seen from above.
        // A downward cap is seen from the other side, so its order is reversed.
        if (up) push_tri(m, centre, a, b);
        else push_tri(m, centre, b, a);
    }
}

} // namespace

MeshData make_uv_sphere(int rings, int segments, float radius) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    MeshData m;
    m.vertices.reserve(static_cast<size_t>((rings + 1) * (segments + 1)));
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / static_cast<float>(rings);
        float theta = glm::pi<float>() * v;
        // The last column repeats the positions of column 0 with u = 1. Sharing the vertices would
        // run the texture backwards across the final strip of quads.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float phi = kTwoPi * u;
            glm::vec3 n(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
            m.vertices.push_back(Vertex{n * radius, n, {u, v}, glm::vec4(1.0f)});
        }
    }
    auto idx = [segments](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and c lie on the upper ring, b and d below them. With one collapsed triangle
            // dropped per segment at each pole, rings = 2 and segments = 3 give 6 triangles from
            // 12 vertices.
            uint32_t a = idx(r, s), b = idx(r + 1, s), c = idx(r, s + 1), d = idx(r + 1, s + 1);
            if (r != rings - 1) push_tri(m, a, b, d); // the last ring's lower edge is the south pole
            if (r != 0) push_tri(m, a, d, c);         // the first ring's upper edge is the north pole
        }
    return m;
}

MeshData make_box(glm::vec3 size, glm::vec4 color) {
    MeshData m;
    glm::vec3 h = size * 0.5f;
    auto face = [&](glm::vec3 n, glm::vec3 u, glm::vec3 v) { // u x v == n
        // The products are per component. For size (2, 4, 6) and the +X face, h is (1, 2, 3), c is
        // (1, 0, 0), du is (0, 0, -3) and dv is (0, 2, 0), so the first corner is (1, -2, 3).
        glm::vec3 c = n * h, du = u * h, dv = v * h;
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        push_vertex(m, c - du - dv, n, {0.0f, 1.0f}, color);
        push_vertex(m, c + du - dv, n, {1.0f, 1.0f}, color);
        push_vertex(m, c + du + dv, n, {1.0f, 0.0f}, color);
        push_vertex(m, c - du + dv, n, {0.0f, 0.0f}, color);
        push_tri(m, base, base + 1, base + 2);
        push_tri(m, base, base + 2, base + 3);
    };
    face({1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    face({-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    face({0, 1, 0}, {1, 0, 0}, {0, 0, -1});
    face({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    face({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    face({0, 0, -1}, {-1, 0, 0}, {0, 1, 0});
    return m;
}

MeshData make_cone(float radius, float height, int segments, glm::vec4 color) {
    segments = std::max(segments, 3);
    MeshData m;
    float y0 = -height * 0.5f, y1 = height * 0.5f;
    // Equal radius and height give 45 degrees; a flatter cone gives more, turning the normal
    // further towards +Y.
    float slope = std::atan2(radius, height); // the side normal leans up by this much
    for (int s = 0; s < segments; ++s) {
        float a0 = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = kTwoPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        float am = 0.5f * (a0 + a1);
        auto side_normal = [&](float a) { return glm::normalize(around(a) * std::cos(slope) + glm::vec3(0, std::sin(slope), 0)); };
        float u0 = static_cast<float>(s) / static_cast<float>(segments);
        float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        // Each segment has its own tip vertex, with the normal and u of the segment's middle,
        // because a single shared tip could not face all sides at once.
        uint32_t tip = push_vertex(m, {0.0f, y1, 0.0f}, side_normal(am), {0.5f * (u0 + u1), 0.0f}, color);
        uint32_t b0 = push_vertex(m, around(a0) * radius + glm::vec3(0, y0, 0), side_normal(a0), {u0, 1.0f}, color);
        uint32_t b1 = push_vertex(m, around(a1) * radius + glm::vec3(0, y0, 0), side_normal(a1), {u1, 1.0f}, color);
        push_tri(m, tip, b0, b1);
    }
    add_cap(m, radius, y0, segments, false, color);
    return m;
}

MeshData make_cylinder(float radius, float height, int segments, glm::vec4 color) {
    segments = std::max(segments, 3);
    MeshData m;
    float y0 = -height * 0.5f, y1 = height * 0.5f;
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float u = static_cast<float>(s) / static_cast<float>(segments);
        glm::vec3 d = around(kTwoPi * u);
        // Vertices alternate top and bottom, so column s starts at 2 * s; for s = 1 the quad below
        // uses 2, 3, 4 and 5.
        push_vertex(m, d * radius + glm::vec3(0, y1, 0), d, {u, 0.0f}, color);
        push_vertex(m, d * radius + glm::vec3(0, y0, 0), d, {u, 1.0f}, color);
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t top = first + static_cast<uint32_t>(2 * s), bot = top + 1, top1 = top + 2, bot1 = top + 3;
        push_tri(m, top, bot, bot1);
        push_tri(m, top, bot1, top1);
    }
    add_cap(m, radius, y1, segments, true, color);
    add_cap(m, radius, y0, segments, false, color);
    return m;
}

MeshData merge_meshes(const std::vector<MeshPart>& parts) {
    MeshData out;
    size_t nv = 0, ni = 0;
    for (const auto& p : parts)
        if (p.mesh) {
            nv += p.mesh->vertices.size();
            ni += p.mesh->indices.size();
        }
    out.vertices.reserve(nv);
    out.indices.reserve(ni);
    for (const auto& p : parts) {
        if (!p.mesh) continue;
        // The inverse transpose keeps normals perpendicular to their surface under non-uniform
        // scale, where the plain matrix would tilt them.
        glm::mat3 nmat = glm::transpose(glm::inverse(glm::mat3(p.transform)));
        auto base = static_cast<uint32_t>(out.vertices.size());
        for (const Vertex& v : p.mesh->vertices) {
            Vertex w = v;
            w.pos = glm::vec3(p.transform * glm::vec4(v.pos, 1.0f));
            glm::vec3 n = nmat * v.normal;
            float len = glm::length(n);
            // A length that is zero or NaN fails the test, and the part's untransformed normal is
            // used instead of dividing by it.
            w.normal = len > 0.0f ? n / len : v.normal;
            w.color = v.color * p.color;
            out.vertices.push_back(w);
        }
        // A mirroring transform turns the faces inside out unless the winding flips too.
        bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0.0f;
        const auto& src = p.mesh->indices;
        // An incomplete triple at the end is dropped. With base 10, source triangle 0, 1, 2
        // becomes 10, 11, 12, or 10, 12, 11 when mirrored.
        for (size_t i = 0; i + 2 < src.size(); i += 3) {
            out.indices.push_back(base + src[i]);
            out.indices.push_back(base + src[mirrored ? i + 2 : i + 1]);
            out.indices.push_back(base + src[mirrored ? i + 1 : i + 2]);
        }
    }
    return out;
}

} // namespace eng::procgen
