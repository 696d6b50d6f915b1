#include "skills/carrier_mesh.h"

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/procgen/mesh_gen.h"
#include "engine/render_components.h"

namespace skills {
namespace {

using eng::vec3;
using glm::mat4;
namespace pg = eng::procgen;

using Outline = std::vector<glm::vec2>; // (x, z) corners, counter-clockwise seen from above

// Ear clipping of a simple polygon: triangles as corner indices.
std::vector<uint32_t> triangulate(const Outline& o) {
    std::vector<uint32_t> idx(o.size()), tris;
    for (size_t i = 0; i < o.size(); ++i) idx[i] = uint32_t(i);
    auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < 1000) {
        bool cut = false;
        for (size_t i = 0; i < idx.size() && !cut; ++i) {
            uint32_t a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            if (cross(o[a], o[b], o[c]) <= 0.0f) continue; // a reflex corner is no ear
            bool inside = false;
            for (uint32_t k : idx)
                if (k != a && k != b && k != c && cross(o[a], o[b], o[k]) > 0 && cross(o[b], o[c], o[k]) > 0 &&
                    cross(o[c], o[a], o[k]) > 0)
                    inside = true;
            if (inside) continue;
            tris.insert(tris.end(), {a, b, c});
            idx.erase(idx.begin() + long(i));
            cut = true;
        }
        if (!cut) break; // not simple: what is left is dropped
    }
    if (idx.size() == 3) tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
    return tris;
}

// A flat plate: the outline extruded `thick` about height y, with flat-shaded walls.
eng::MeshData slab_mesh(const Outline& o, float y, float thick) {
    eng::MeshData m;
    auto tris = triangulate(o);
    auto add = [&m](vec3 p, vec3 n) {
        eng::Vertex v;
        v.pos = p;
        v.normal = n;
        m.vertices.push_back(v);
        return uint32_t(m.vertices.size() - 1);
    };
    float top = y + 0.5f * thick, bottom = y - 0.5f * thick;
    for (size_t t = 0; t < tris.size(); t += 3) {
        // counter-clockwise seen from above is (x, z) -> a turn that faces -y in a right-handed frame
        glm::vec2 a = o[tris[t]], b = o[tris[t + 1]], c = o[tris[t + 2]];
        uint32_t i0 = add(vec3(a.x, top, a.y), vec3(0, 1, 0)), i1 = add(vec3(c.x, top, c.y), vec3(0, 1, 0)),
                 i2 = add(vec3(b.x, top, b.y), vec3(0, 1, 0));
        m.indices.insert(m.indices.end(), {i0, i1, i2});
        uint32_t j0 = add(vec3(a.x, bottom, a.y), vec3(0, -1, 0)), j1 = add(vec3(b.x, bottom, b.y), vec3(0, -1, 0)),
                 j2 = add(vec3(c.x, bottom, c.y), vec3(0, -1, 0));
        m.indices.insert(m.indices.end(), {j0, j1, j2});
    }
    for (size_t i = 0; i < o.size(); ++i) {
        glm::vec2 a = o[i], b = o[(i + 1) % o.size()];
        glm::vec2 d = b - a;
        vec3 n = glm::normalize(vec3(d.y, 0.0f, -d.x));
        uint32_t k0 = add(vec3(a.x, bottom, a.y), n), k1 = add(vec3(b.x, bottom, b.y), n), k2 = add(vec3(b.x, top, b.y), n),
                 k3 = add(vec3(a.x, top, a.y), n);
        m.indices.insert(m.indices.end(), {k0, k2, k1, k0, k3, k2});
    }
    return m;
}

Outline mirror_x(const Outline& o) {
    Outline out(o.rbegin(), o.rend());
    for (auto& p : out) p.x = -p.x;
    return out;
}

Outline circle(glm::vec2 c, float r, int n, float from_deg = 0.0f, float to_deg = 360.0f, float inner = -1.0f) {
    Outline out;
    bool full = to_deg - from_deg >= 359.9f;
    int steps = full ? n : n + 1;
    for (int i = 0; i < steps; ++i) {
        float a = glm::radians(from_deg + (to_deg - from_deg) * float(i) / float(full ? n : n));
        out.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    if (inner >= 0.0f) // a ring sector: back along the inner radius
        for (int i = steps - 1; i >= 0; --i) {
            float a = glm::radians(from_deg + (to_deg - from_deg) * float(i) / float(n));
            out.push_back(c + inner * glm::vec2(std::cos(a), std::sin(a)));
        }
    return out;
}

// Collects shaped parts and merges them into one model.
class Model {
public:
    // A box at c of size s, turned `yaw` degrees about y, then `roll` about z.
    void box(vec3 c, vec3 s, vec3 color, float yaw = 0.0f, float roll = 0.0f) {
        mat4 m = glm::translate(mat4(1.0f), c);
        if (yaw != 0.0f) m = glm::rotate(m, glm::radians(yaw), vec3(0, 1, 0));
        if (roll != 0.0f) m = glm::rotate(m, glm::radians(roll), vec3(0, 0, 1));
        put(pg::make_box(vec3(1.0f)), glm::scale(m, s), color);
    }
    // Round parts along z (radius r, length l); a cone's tip points to +z, or -z when `back`.
    void tube(vec3 c, float r, float l, vec3 color, int segs = 8) { put(pg::make_cylinder(1.0f, 1.0f, segs), along_z(c, r, l, false), color); }
    void cone(vec3 c, float r, float l, vec3 color, bool back = false, int segs = 8) {
        put(pg::make_cone(1.0f, 1.0f, segs), along_z(c, r, l, back), color);
    }
    void slab(const Outline& o, float y, float thick, vec3 color) { put(slab_mesh(o, y, thick), mat4(1.0f), color); }
    // The outline and its mirror image across x = 0.
    void slab_pair(const Outline& o, float y, float thick, vec3 color) {
        slab(o, y, thick, color);
        slab(mirror_x(o), y, thick, color);
    }
    eng::MeshData merge() {
        if (parts_.empty()) box(vec3(0.0f), vec3(0.001f), vec3(0.0f));
        return pg::merge_meshes(parts_);
    }

private:
    static mat4 along_z(vec3 c, float r, float l, bool back) {
        mat4 m = glm::translate(mat4(1.0f), c);
        m = glm::rotate(m, glm::radians(back ? -90.0f : 90.0f), vec3(1, 0, 0));
        return glm::scale(m, vec3(r, l, r));
    }
    void put(eng::MeshData m, mat4 t, vec3 color) {
        store_.push_back(std::move(m));
        parts_.push_back(pg::MeshPart{&store_.back(), t, glm::vec4(color, 1.0f)});
    }
    std::deque<eng::MeshData> store_; // parts point into it
    std::vector<pg::MeshPart> parts_;
};

// ---- heavy bomber: olive and grey, yellow wing-tip bands
const vec3 kOlive{0.36f, 0.40f, 0.30f}, kOliveDark{0.22f, 0.25f, 0.19f}, kSteel{0.55f, 0.57f, 0.58f},
    kWarnYellow{0.95f, 0.78f, 0.12f}, kGlass{0.10f, 0.22f, 0.35f}, kBomberGlow{1.0f, 0.55f, 0.18f};
const float kBomberEngineX[] = {-2.7f, -1.5f, 1.5f, 2.7f};

void bomber(Model& m) {
    m.tube(vec3(0, 0, 0.2f), 0.46f, 4.6f, kOlive, 10);                 // fuselage
    m.cone(vec3(0, 0, 3.0f), 0.46f, 1.0f, kOlive, false, 10);          // nose
    m.tube(vec3(0, 0.12f, 2.55f), 0.36f, 0.5f, kGlass, 10);            // cockpit glazing band
    m.cone(vec3(0, 0.05f, -2.65f), 0.44f, 1.1f, kOliveDark, true, 10); // tail cone
    m.box(vec3(0, -0.38f, 0.4f), vec3(0.5f, 0.18f, 2.2f), kOliveDark); // bomb bay doors
    // high straight wing, a little swept, with tip bands
    // a long tapered wing, a little swept, with yellow tip bands; the tailplane the same, smaller
    m.slab_pair({{0.3f, 1.35f}, {0.3f, -0.3f}, {4.3f, -0.05f}, {4.3f, 0.75f}}, 0.3f, 0.14f, kSteel);
    m.slab_pair({{3.75f, 0.8f}, {3.75f, -0.08f}, {4.3f, -0.05f}, {4.3f, 0.75f}}, 0.3f, 0.18f, kWarnYellow);
    m.slab_pair({{0.25f, -2.15f}, {0.25f, -2.95f}, {1.8f, -2.95f}, {1.8f, -2.5f}}, 0.1f, 0.1f, kSteel);
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        m.box(vec3(s * 1.75f, 0.5f, -2.7f), vec3(0.09f, 0.95f, 0.6f), kOliveDark);
        m.box(vec3(s * 1.75f, 0.9f, -2.72f), vec3(0.1f, 0.18f, 0.5f), kWarnYellow);
    }
    // four engine pods under the wing, on pylons
    for (float x : kBomberEngineX) {
        m.tube(vec3(x, 0.02f, 0.75f), 0.22f, 1.3f, kOliveDark);
        m.cone(vec3(x, 0.02f, 1.52f), 0.22f, 0.25f, kSteel);
        m.box(vec3(x, 0.18f, 0.7f), vec3(0.08f, 0.22f, 0.7f), kOliveDark);
        m.tube(vec3(x, 0.02f, 0.05f), 0.25f, 0.12f, kWarnYellow);
    }
}

void bomber_glow(Model& m) {
    for (float x : kBomberEngineX) {
        m.tube(vec3(x, 0.02f, 0.06f), 0.17f, 0.04f, kBomberGlow);
        m.cone(vec3(x, 0.02f, -0.25f), 0.15f, 0.55f, kBomberGlow, true);
    }
    m.box(vec3(-4.35f, 0.3f, 0.35f), vec3(0.12f), vec3(1.0f, 0.2f, 0.2f)); // navigation lights
    m.box(vec3(4.35f, 0.3f, 0.35f), vec3(0.12f), vec3(0.2f, 1.0f, 0.3f));
}

// ---- rain carrier: white twin hulls, a blue deck of launch cells
const vec3 kHull{0.86f, 0.88f, 0.91f}, kHullDark{0.45f, 0.50f, 0.58f}, kNavy{0.12f, 0.22f, 0.45f},
    kRainBlue{0.15f, 0.45f, 0.92f}, kRainGlow{0.35f, 0.9f, 1.0f};
constexpr int kCellCols = 4, kCellRows = 5;
vec3 cell_at(int col, int row) { return vec3(-0.75f + 0.5f * float(col), 0.32f, -1.3f + 0.62f * float(row)); }

void rain(Model& m) {
    for (int side = -1; side <= 1; side += 2) {
        float x = float(side) * 1.45f;
        m.box(vec3(x, 0, 0), vec3(0.75f, 0.62f, 5.2f), kHull);
        m.cone(vec3(x, 0, 3.0f), 0.37f, 0.8f, kHull, false, 4);
        m.box(vec3(x, 0.33f, 0.2f), vec3(0.3f, 0.08f, 4.4f), kRainBlue); // hull stripe
        for (int e = 0; e < 3; ++e) m.tube(vec3(x + (float(e) - 1.0f) * 0.22f, -0.05f, -2.75f), 0.11f, 0.35f, kHullDark);
        m.box(vec3(x, -0.1f, -1.8f), vec3(0.12f, 0.9f, 0.5f), kHullDark, 0.0f, float(side) * 20.0f); // fin
    }
    m.box(vec3(0, 0.05f, -0.05f), vec3(2.2f, 0.36f, 3.7f), kNavy); // the deck between the hulls
    for (int c = 0; c < kCellCols; ++c)
        for (int r = 0; r < kCellRows; ++r) m.box(cell_at(c, r), vec3(0.36f, 0.1f, 0.44f), kHullDark);
    m.box(vec3(0, 0.55f, -2.05f), vec3(0.9f, 0.7f, 0.7f), kHull); // bridge
    m.box(vec3(0, 0.95f, -2.1f), vec3(1.1f, 0.12f, 0.35f), kRainBlue);
    m.box(vec3(0, 0.72f, -1.72f), vec3(0.7f, 0.18f, 0.06f), kGlass);
}

void rain_glow(Model& m) {
    for (int c = 0; c < kCellCols; ++c)
        for (int r = 0; r < kCellRows; ++r) m.box(cell_at(c, r) + vec3(0, 0.04f, 0), vec3(0.22f, 0.06f, 0.28f), kRainGlow);
    for (int side = -1; side <= 1; side += 2)
        for (int e = 0; e < 3; ++e) {
            vec3 p(float(side) * 1.45f + (float(e) - 1.0f) * 0.22f, -0.05f, -2.95f);
            m.cone(p, 0.09f, 0.45f, kRainGlow, true);
        }
}

// ---- nuclear carrier: a black flying wing, yellow hazard edges, a radiation mark, red engines
const vec3 kBlack{0.17f, 0.17f, 0.20f}, kGraphite{0.28f, 0.28f, 0.32f}, kHazard{0.98f, 0.80f, 0.08f},
    kNukeGlow{1.0f, 0.22f, 0.12f};
const float kNukeEngineX[] = {-0.6f, 0.0f, 0.6f};

void nuclear(Model& m) {
    // the flying wing: one plate, nose forward, a saw-tooth trailing edge
    Outline wing = {{0.0f, 2.6f},   {-4.3f, -0.5f}, {-3.4f, -1.25f}, {-2.3f, -0.65f}, {-1.2f, -1.45f},
                    {0.0f, -0.85f}, {1.2f, -1.45f}, {2.3f, -0.65f},  {3.4f, -1.25f},  {4.3f, -0.5f}};
    m.slab(wing, 0.0f, 0.2f, kBlack);
    // the raised centre body and the cockpit at its front
    m.slab({{0.0f, 2.3f}, {-0.95f, 0.6f}, {-0.95f, -1.15f}, {0.95f, -1.15f}, {0.95f, 0.6f}}, 0.16f, 0.34f, kGraphite);
    m.slab({{0.0f, 2.0f}, {-0.32f, 1.35f}, {0.32f, 1.35f}}, 0.35f, 0.06f, kGlass);
    // hazard stripes along the leading edges
    m.slab_pair({{0.0f, 2.62f}, {-4.32f, -0.48f}, {-4.05f, -0.42f}, {-0.05f, 2.3f}}, 0.11f, 0.03f, kHazard);
    // the warhead cradle: two yellow rails and dark clamps
    for (int side = -1; side <= 1; side += 2) {
        m.box(vec3(float(side) * 0.42f, 0.42f, -0.3f), vec3(0.1f, 0.18f, 2.0f), kHazard);
        m.box(vec3(float(side) * 0.42f, 0.5f, -1.0f), vec3(0.16f, 0.12f, 0.2f), kBlack);
        m.box(vec3(float(side) * 0.42f, 0.5f, 0.4f), vec3(0.16f, 0.12f, 0.2f), kBlack);
    }
    // a radiation mark on each wing: three blades round a dot on a yellow disc
    for (float x : {-2.35f, 2.35f}) {
        glm::vec2 c(x, -0.25f);
        m.slab(circle(c, 0.58f, 20), 0.11f, 0.03f, kHazard);
        for (int k = 0; k < 3; ++k) {
            float a0 = 90.0f + 120.0f * float(k) - 30.0f;
            m.slab(circle(c, 0.5f, 6, a0, a0 + 60.0f, 0.14f), 0.13f, 0.03f, kBlack);
        }
        m.slab(circle(c, 0.09f, 10), 0.13f, 0.03f, kBlack);
    }
    for (float x : kNukeEngineX) m.tube(vec3(x, 0.12f, -1.3f), 0.2f, 0.4f, kGraphite);
}

void nuclear_glow(Model& m) {
    for (float x : kNukeEngineX) {
        m.tube(vec3(x, 0.12f, -1.51f), 0.15f, 0.04f, kNukeGlow);
        m.cone(vec3(x, 0.12f, -1.8f), 0.14f, 0.55f, kNukeGlow, true);
    }
    // warning lights at the wing tips and on the cradle
    for (float x : {-4.1f, 4.1f}) m.box(vec3(x, 0.12f, -0.5f), vec3(0.14f), kNukeGlow);
    m.box(vec3(0, 0.5f, 0.9f), vec3(0.12f), kNukeGlow);
}

// ---- laser satellite: a gold-foiled body, two wide solar wings, the lens barrel along +z
const vec3 kFoil{0.86f, 0.68f, 0.26f}, kFoilDark{0.52f, 0.38f, 0.12f}, kPanel{0.1f, 0.16f, 0.42f},
    kLaserGlow{1.0f, 0.3f, 0.62f}, kCellGlow{0.3f, 0.75f, 1.0f};

void satellite(Model& m) {
    m.box(vec3(0), vec3(1.0f, 1.0f, 1.3f), kFoil);
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        m.box(vec3(s * 0.52f, 0, 0), vec3(0.06f, 1.04f, 1.34f), kFoilDark);       // frame edges
        m.box(vec3(s * 0.95f, 0, -0.1f), vec3(0.9f, 0.08f, 0.08f), kSteel);       // wing arm
        m.box(vec3(s * 2.3f, 0, -0.1f), vec3(2.4f, 0.05f, 1.05f), kPanel);        // solar wing
        for (int k = 0; k < 4; ++k)
            m.box(vec3(s * (1.3f + 0.66f * float(k)), 0.0f, -0.1f), vec3(0.04f, 0.07f, 1.07f), kSteel);
    }
    m.tube(vec3(0, 0, 1.0f), 0.34f, 0.8f, kSteel, 12);      // the lens barrel
    m.tube(vec3(0, 0, 1.38f), 0.42f, 0.12f, kFoilDark, 12); // its hood
    m.cone(vec3(0, 0.05f, -0.95f), 0.45f, 0.45f, kSteel, true, 10); // dish on the back
    m.box(vec3(0, 0.62f, -0.3f), vec3(0.05f, 0.4f, 0.05f), kSteel);   // antenna
}

void satellite_glow(Model& m) {
    m.tube(vec3(0, 0, 1.42f), 0.26f, 0.03f, kLaserGlow, 12);
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 3; ++k)
            m.box(vec3(float(side) * (1.63f + 0.66f * float(k)), 0.03f, -0.1f), vec3(0.5f, 0.02f, 0.9f), kCellGlow);
    m.box(vec3(0, 0.84f, -0.3f), vec3(0.09f), kLaserGlow);
}

// ---- the snapping hand: a dark armoured hand with glowing seams, fingers up, palm to -z. Every
// piece has its joint at the origin and reaches up along +y, so the scene data can bend it.
const vec3 kArmour{0.22f, 0.18f, 0.34f}, kArmourLight{0.38f, 0.32f, 0.55f}, kSeam{0.35f, 0.95f, 1.0f};

void palm(Model& m) {
    m.box(vec3(0, 0.55f, 0), vec3(1.0f, 1.1f, 0.36f), kArmour);
    m.box(vec3(0, 0.6f, 0.17f), vec3(0.8f, 0.8f, 0.06f), kArmourLight); // back plate
    for (int k = 0; k < 4; ++k) m.box(vec3(-0.36f + 0.24f * float(k), 1.08f, 0.02f), vec3(0.2f, 0.12f, 0.38f), kArmourLight);
    m.box(vec3(0, -0.55f, 0), vec3(0.86f, 1.1f, 0.6f), kArmour);        // the forearm
    m.box(vec3(0, -0.05f, 0), vec3(0.96f, 0.16f, 0.68f), kArmourLight); // the cuff
}

void palm_glow(Model& m) {
    m.box(vec3(0, 0.52f, -0.185f), vec3(0.22f, 0.22f, 0.02f), kSeam);   // the palm's eye
    m.box(vec3(0, -0.05f, -0.345f), vec3(0.9f, 0.04f, 0.02f), kSeam);   // the cuff's seam
    m.box(vec3(0, 0.6f, 0.205f), vec3(0.04f, 0.7f, 0.02f), kSeam);      // down the back
}

void finger(Model& m, float len, float wid) {
    m.box(vec3(0, 0.5f * len, 0), vec3(wid, len, wid * 1.05f), kArmour);
    m.box(vec3(0, 0.5f * len, 0.5f * wid), vec3(wid * 0.8f, len * 0.8f, 0.05f), kArmourLight);
    m.box(vec3(0, 0.02f, 0), vec3(wid * 1.08f, 0.07f, wid * 1.12f), kArmourLight); // the joint
}

void finger_glow(Model& m, float len, float wid) { m.box(vec3(0, 0.5f * len, -0.53f * wid), vec3(0.03f, len * 0.7f, 0.02f), kSeam); }

} // namespace

eng::MeshData make_carrier_mesh(CarrierKind kind) {
    Model m;
    switch (kind) {
    case CarrierKind::Bomber: bomber(m); break;
    case CarrierKind::Rain: rain(m); break;
    case CarrierKind::Nuclear: nuclear(m); break;
    case CarrierKind::Satellite: satellite(m); break;
    case CarrierKind::Palm: palm(m); break;
    case CarrierKind::Finger: finger(m, 0.5f, 0.21f); break;
    case CarrierKind::Fingertip: finger(m, 0.4f, 0.19f); break;
    case CarrierKind::Thumb: finger(m, 0.45f, 0.25f); break;
    }
    return m.merge();
}

eng::MeshData make_carrier_glow(CarrierKind kind) {
    Model m;
    switch (kind) {
    case CarrierKind::Bomber: bomber_glow(m); break;
    case CarrierKind::Rain: rain_glow(m); break;
    case CarrierKind::Nuclear: nuclear_glow(m); break;
    case CarrierKind::Satellite: satellite_glow(m); break;
    case CarrierKind::Palm: palm_glow(m); break;
    case CarrierKind::Finger: finger_glow(m, 0.5f, 0.21f); break;
    case CarrierKind::Fingertip: finger_glow(m, 0.4f, 0.19f); break;
    case CarrierKind::Thumb: finger_glow(m, 0.45f, 0.25f); break;
    }
    return m.merge();
}

bool parse_carrier_kind(const std::string& text, CarrierKind& out) {
    static const std::pair<const char*, CarrierKind> names[] = {
        {"bomber", CarrierKind::Bomber},   {"rain", CarrierKind::Rain},     {"nuclear", CarrierKind::Nuclear},
        {"satellite", CarrierKind::Satellite}, {"palm", CarrierKind::Palm}, {"finger", CarrierKind::Finger},
        {"fingertip", CarrierKind::Fingertip}, {"thumb", CarrierKind::Thumb}};
    for (const auto& [name, kind] : names)
        if (text == name) {
            out = kind;
            return true;
        }
    return false;
}

void register_carrier_meshes() {
    eng::AssetLibrary::get().add_mesh_generator("carrier", [](const std::string& arg) -> eng::MeshPtr {
        bool glow = arg.size() > 5 && arg.compare(arg.size() - 5, 5, " glow") == 0;
        CarrierKind kind;
        if (!parse_carrier_kind(glow ? arg.substr(0, arg.size() - 5) : arg, kind)) return nullptr;
        return std::make_shared<const eng::MeshData>(glow ? make_carrier_glow(kind) : make_carrier_mesh(kind));
    });
}

} // namespace skills
