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
    // A flat part lying in the x-z plane, made of a cone with three sides (a triangle plate).
    void plate(vec3 c, vec3 s, vec3 color, float yaw) {
        mat4 m = glm::translate(mat4(1.0f), c);
        m = glm::rotate(m, glm::radians(yaw), vec3(0, 1, 0));
        m = glm::rotate(m, glm::radians(90.0f), vec3(1, 0, 0));
        put(pg::make_cone(1.0f, 1.0f, 3), glm::scale(m, vec3(s.x, s.z, s.y)), color);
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
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        m.box(vec3(s * 2.05f, 0.3f, 0.55f), vec3(3.6f, 0.14f, 1.25f), kSteel, s * 6.0f, s * -2.0f);
        m.box(vec3(s * 3.95f, 0.26f, 0.35f), vec3(0.35f, 0.16f, 1.0f), kWarnYellow, s * 6.0f);
        // tailplane and a fin at each tip of it
        m.box(vec3(s * 0.95f, 0.1f, -2.55f), vec3(1.6f, 0.1f, 0.7f), kSteel, s * 10.0f);
        m.box(vec3(s * 1.7f, 0.5f, -2.7f), vec3(0.09f, 0.95f, 0.75f), kOliveDark);
        m.box(vec3(s * 1.7f, 0.9f, -2.75f), vec3(0.1f, 0.18f, 0.6f), kWarnYellow);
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
    m.box(vec3(-4.1f, 0.3f, 0.4f), vec3(0.12f), vec3(1.0f, 0.2f, 0.2f)); // navigation lights
    m.box(vec3(4.1f, 0.3f, 0.4f), vec3(0.12f), vec3(0.2f, 1.0f, 0.3f));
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
const vec3 kBlack{0.10f, 0.10f, 0.12f}, kGraphite{0.20f, 0.20f, 0.23f}, kHazard{0.98f, 0.80f, 0.08f},
    kNukeGlow{1.0f, 0.22f, 0.12f};
const float kNukeEngineX[] = {-0.9f, 0.0f, 0.9f};

void nuclear(Model& m) {
    // the wing: two big triangle plates meeting at the nose, a spine over them
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        m.plate(vec3(s * 1.9f, 0, -0.3f), vec3(2.6f, 0.3f, 4.2f), kBlack, s * 118.0f);
        m.box(vec3(s * 2.35f, 0.12f, 0.55f), vec3(0.22f, 0.06f, 4.9f), kHazard, s * 55.0f); // leading edge stripe
        // saw-tooth trailing edge
        for (int k = 0; k < 3; ++k)
            m.box(vec3(s * (1.3f + 1.2f * float(k)), 0.0f, -1.75f + 0.45f * float(k)), vec3(1.0f, 0.16f, 0.5f), kGraphite,
                  s * -35.0f);
    }
    m.box(vec3(0, 0.12f, 0.2f), vec3(1.6f, 0.5f, 4.6f), kGraphite);          // centre body
    m.cone(vec3(0, 0.12f, 2.9f), 0.8f, 0.9f, kGraphite, false, 4);           // nose
    m.box(vec3(0, 0.42f, 1.6f), vec3(0.7f, 0.2f, 0.8f), kGlass);             // cockpit
    m.box(vec3(0, 0.4f, -1.0f), vec3(1.1f, 0.12f, 1.6f), kBlack);            // the warhead cradle
    for (int side = -1; side <= 1; side += 2)
        m.box(vec3(float(side) * 0.62f, 0.5f, -1.0f), vec3(0.12f, 0.25f, 1.8f), kHazard);
    // radiation mark on each wing: three blades round a dot
    for (int side = -1; side <= 1; side += 2) {
        vec3 c(float(side) * 2.3f, 0.2f, -0.55f);
        m.tube(c + vec3(0, 0.01f, 0), 0.62f, 0.02f, kHazard, 16);
        for (int b = 0; b < 3; ++b) {
            float a = glm::radians(90.0f + 120.0f * float(b));
            vec3 at = c + vec3(std::cos(a) * 0.32f, 0.04f, std::sin(a) * 0.32f);
            m.box(at, vec3(0.3f, 0.03f, 0.26f), kBlack, -glm::degrees(a));
        }
        m.box(c + vec3(0, 0.05f, 0), vec3(0.13f, 0.03f, 0.13f), kBlack);
    }
    for (float x : kNukeEngineX) m.tube(vec3(x, 0.1f, -2.25f), 0.26f, 0.5f, kGraphite);
}

void nuclear_glow(Model& m) {
    for (float x : kNukeEngineX) {
        m.tube(vec3(x, 0.1f, -2.52f), 0.2f, 0.04f, kNukeGlow);
        m.cone(vec3(x, 0.1f, -2.85f), 0.18f, 0.65f, kNukeGlow, true);
    }
    // warning lights along the cradle
    for (int k = 0; k < 3; ++k) m.box(vec3(0, 0.66f, -1.6f + 0.6f * float(k)), vec3(0.1f), kNukeGlow);
}

} // namespace

eng::MeshData make_carrier_mesh(CarrierKind kind) {
    Model m;
    switch (kind) {
    case CarrierKind::Bomber: bomber(m); break;
    case CarrierKind::Rain: rain(m); break;
    case CarrierKind::Nuclear: nuclear(m); break;
    }
    return m.merge();
}

eng::MeshData make_carrier_glow(CarrierKind kind) {
    Model m;
    switch (kind) {
    case CarrierKind::Bomber: bomber_glow(m); break;
    case CarrierKind::Rain: rain_glow(m); break;
    case CarrierKind::Nuclear: nuclear_glow(m); break;
    }
    return m.merge();
}

bool parse_carrier_kind(const std::string& text, CarrierKind& out) {
    if (text == "bomber") out = CarrierKind::Bomber;
    else if (text == "rain") out = CarrierKind::Rain;
    else if (text == "nuclear") out = CarrierKind::Nuclear;
    else return false;
    return true;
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
