/*
 * Turns a one-line style text into low-poly ship models. The text is parsed into a ShipStyle,
 * whose numbers place simple boxes, cones and cylinders; a Builder gathers these with their
 * matrices and colours and merges them into one mesh. Hull and glow are separate meshes about the
 * same origin, and both take the nozzle positions from engine_points, so flames and housings line
 * up. The asset generator registered at the end picks the model from the start of its argument and
 * parses the rest anew on each request.
 */
#include "airships/airship_mesh.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/procgen/mesh_gen.h"
#include "engine/render_components.h"

namespace airships {
namespace {

using glm::mat4;
using eng::procgen::MeshPart;

// Takes exactly three numbers with commas between them: "0.8,0.2,0.1" passes, "0.8,0.2" fails. out
// is written only after the whole text has been read, so a refused colour leaves the default in
// place.
bool parse_vec3(const std::string& v, vec3& out) {
    float c[3];
    const char* p = v.c_str();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        c[i] = std::strtof(p, &end);
        if (end == p) return false;
        p = end;
        if (i < 2) {
            if (*p != ',') return false;
            ++p;
        }
    }
    if (*p) return false;
    out = vec3(c[0], c[1], c[2]);
    return true;
}

// Seen from a vertex the steps run backwards: scale, roll about Z, yaw about Y, then move. The
// scale therefore acts along the part's own axes and works as its size, however it is turned.
mat4 at(vec3 pos, vec3 scale = vec3(1.0f), float yaw_deg = 0.0f, float roll_deg = 0.0f) {
    mat4 m = glm::translate(mat4(1.0f), pos);
    if (yaw_deg != 0.0f) m = glm::rotate(m, glm::radians(yaw_deg), vec3(0, 1, 0));
    if (roll_deg != 0.0f) m = glm::rotate(m, glm::radians(roll_deg), vec3(0, 0, 1));
    return glm::scale(m, scale);
}

// Round parts are built along +Y; this lays them along +Z.
mat4 along_z(vec3 pos, vec3 scale = vec3(1.0f)) {
    // +90 degrees about X takes +Y to +Z. The scale is applied before the turn, so its components
    // mean width, length along the ship, height: the length goes in the middle, while at() has it
    // last.
    mat4 m = glm::translate(mat4(1.0f), pos);
    m = glm::rotate(m, glm::radians(90.0f), vec3(1, 0, 0));
    return glm::scale(m, scale);
}

struct Builder {
    std::deque<eng::MeshData> store; // parts point into it: no moves
    std::vector<MeshPart> parts;
    void add(eng::MeshData m, mat4 t, vec3 color) {
        // The mesh must be in the store before its address is taken; a deque keeps its elements
        // where they are when more are pushed at the end.
        store.push_back(std::move(m));
        parts.push_back(MeshPart{&store.back(), t, glm::vec4(color, 1.0f)});
    }
    eng::MeshData merge() { return eng::procgen::merge_meshes(parts); }
};

} // namespace

// Never fails as a whole: a word that is unknown, malformed or out of range leaves its field as it
// was and is appended to why, if given. "len=50 fins=2" gives the default len 1.6, fins 2 and
// "len=50" in why. When a key comes twice, the last valid value stays.
ShipStyle parse_ship_style(const std::string& text, std::string* why) {
    ShipStyle s;
    std::istringstream in(text);
    std::string word;
    auto bad = [&](const std::string& w) {
        if (why) *why += (why->empty() ? "" : "; ") + w;
    };
    while (in >> word) {
        auto eq = word.find('=');
        if (eq == std::string::npos) {
            bad(word);
            continue;
        }
        std::string k = word.substr(0, eq), v = word.substr(eq + 1);
        char* end = nullptr;
        float f = std::strtof(v.c_str(), &end);
        // The number must use up the whole value, so "1.5x", an empty value, inf and nan do not
        // count.
        bool num = end && *end == '\0' && !v.empty() && std::isfinite(f);
        auto fl = [&](float& dst, float lo, float hi) {
            if (num && f >= lo && f <= hi) dst = f;
            else bad(word);
        };
        auto in_ = [&](int& dst, int hi) {
            if (num && f >= 0 && f <= float(hi)) dst = int(f);
            else bad(word);
        };
        // A known key with a wrong value fails its condition and drops through to the last branch,
        // which reports it. The colour branches are empty because parse_vec3 has already stored
        // the value inside the condition.
        if (k == "len") fl(s.len, 0.1f, 20.0f);
        else if (k == "wid") fl(s.wid, 0.05f, 10.0f);
        else if (k == "hgt") fl(s.hgt, 0.05f, 10.0f);
        else if (k == "span") fl(s.span, 0.0f, 20.0f);
        else if (k == "sweep") fl(s.sweep, -60.0f, 75.0f);
        else if (k == "eng_r") fl(s.eng_r, 0.01f, 3.0f);
        else if (k == "fins") in_(s.fins, 3);
        else if (k == "engines") in_(s.engines, 8);
        else if (k == "pods") in_(s.pods, 2);
        else if (k == "towers") in_(s.towers, 4);
        else if (k == "ring") in_(s.ring, 1);
        else if (k == "cargo") in_(s.cargo, 6);
        else if (k == "nose" && (v == "cone" || v == "wedge" || v == "blunt" || v == "split")) s.nose = v;
        else if (k == "wing" && (v == "delta" || v == "swept" || v == "straight" || v == "forward" || v == "none"))
            s.wing = v;
        else if (k == "body" && parse_vec3(v, s.body)) {
        } else if (k == "accent" && parse_vec3(v, s.accent)) {
        } else if (k == "glow" && parse_vec3(v, s.glow)) {
        } else bad(word);
    }
    return s;
}

std::vector<vec3> engine_points(const ShipStyle& s) {
    std::vector<vec3> out;
    float z = -0.5f * s.len - 0.12f * s.len;
    int n = s.engines;
    if (n <= 0) return out;
    if (n <= 4) {
        // Half the width of the row. The eng_r term widens it when the nozzles are big for the
        // hull. With wid 0.4, eng_r 0.08 and two engines it is max(0.2, 0.192), so x becomes -0.2
        // and 0.2. A single engine is handled apart, as n - 1 would divide by zero.
        float spread = n == 1 ? 0.0f : std::max(s.wid * 0.5f, s.eng_r * 1.2f * float(n));
        for (int i = 0; i < n; ++i) {
            float x = n == 1 ? 0.0f : -spread + 2.0f * spread * float(i) / float(n - 1);
            out.push_back(vec3(x, 0.0f, z));
        }
    } else {
        // two rows
        int top = n / 2, bottom = n - top;
        for (int row = 0; row < 2; ++row) {
            int m = row == 0 ? top : bottom;
            float y = (row == 0 ? 0.5f : -0.5f) * s.hgt * 0.6f;
            float spread = std::max(s.wid * 0.45f, s.eng_r * 1.2f * float(m));
            for (int i = 0; i < m; ++i) {
                float x = m == 1 ? 0.0f : -spread + 2.0f * spread * float(i) / float(m - 1);
                out.push_back(vec3(x, y, z));
            }
        }
    }
    return out;
}

eng::MeshData make_ship_mesh(const ShipStyle& s) {
    using namespace eng::procgen;
    Builder b;
    const float L = s.len, W = s.wid, H = s.hgt;
    const vec3 dark = s.body * 0.55f;
    // hull: the back 70 % a box, the front a nose
    float hull_len = L * 0.7f;
    // With L = 1.6 the box is 1.12 long around z = -0.24, from -0.8 to 0.32; the nose takes the
    // 0.48 from there to 0.8.
    float hull_mid = -0.5f * L + 0.5f * hull_len;
    b.add(make_box(vec3(1.0f)), at(vec3(0, 0, hull_mid), vec3(W, H, hull_len)), s.body);
    // a darker keel and a coloured spine stripe give the box some shape
    b.add(make_box(vec3(1.0f)), at(vec3(0, -0.5f * H, hull_mid), vec3(W * 0.7f, H * 0.3f, hull_len * 0.9f)), dark);
    b.add(make_box(vec3(1.0f)), at(vec3(0, 0.5f * H, hull_mid), vec3(W * 0.25f, H * 0.12f, hull_len * 0.85f)), s.accent);
    float nose_len = L * 0.3f;
    float nose_z = -0.5f * L + hull_len + 0.5f * nose_len;
    if (s.nose == "cone") {
        b.add(make_cone(0.5f, 1.0f, 8), along_z(vec3(0, 0, nose_z), vec3(W * 1.0f, nose_len, H * 1.0f)), s.body);
    } else if (s.nose == "wedge") {
        b.add(make_cone(0.5f, 1.0f, 4), along_z(vec3(0, 0, nose_z), vec3(W * 1.3f, nose_len, H * 0.9f)), s.accent);
    } else if (s.nose == "blunt") {
        b.add(make_cylinder(0.5f, 1.0f, 8), along_z(vec3(0, 0, nose_z - 0.2f * nose_len), vec3(W, nose_len * 0.6f, H)), s.body);
        b.add(make_cone(0.5f, 1.0f, 8), along_z(vec3(0, 0, nose_z + 0.3f * nose_len), vec3(W, nose_len * 0.4f, H)), s.accent);
    } else { // split: two prongs
        for (int side = -1; side <= 1; side += 2)
            b.add(make_cone(0.5f, 1.0f, 4), along_z(vec3(float(side) * W * 0.28f, 0, nose_z), vec3(W * 0.4f, nose_len, H * 0.7f)),
                  s.body);
    }
    // cockpit
    b.add(make_box(vec3(1.0f)), at(vec3(0, 0.55f * H, -0.5f * L + hull_len * 0.8f), vec3(W * 0.45f, H * 0.35f, L * 0.14f)),
          vec3(0.15f, 0.25f, 0.35f));
    // wings
    if (s.wing != "none" && s.span > 0.0f) {
        float half = 0.5f * s.span;
        // Positive angles lean the tips back. "forward" takes the absolute value first, so
        // sweep=25 and sweep=-25 both lean ahead. The tip stripe is not turned and finds its place
        // by the tangent instead: 25 degrees with half = 0.8 set it back by about 0.19.
        float sweep = s.wing == "straight" ? 0.0f : (s.wing == "forward" ? -std::abs(s.sweep) : s.sweep);
        float chord = s.wing == "delta" ? L * 0.45f : L * 0.25f;
        float wz = hull_mid - (s.wing == "delta" ? 0.1f * L : 0.0f);
        for (int side = -1; side <= 1; side += 2) {
            float cx = float(side) * (0.5f * W + 0.5f * half);
            // Yaw and roll change sign with the side, so both wings sweep the same way and both
            // droop by 4 degrees toward the tip.
            b.add(make_box(vec3(1.0f)), at(vec3(cx, -0.1f * H, wz), vec3(half, 0.06f * H + 0.02f, chord), float(side) * sweep, float(side) * -4.0f),
                  s.body * 0.9f);
            if (s.wing == "delta") // a second, shorter plate toward the tip
                b.add(make_box(vec3(1.0f)),
                      at(vec3(cx + float(side) * 0.25f * half, -0.1f * H, wz - 0.1f * chord), vec3(half * 0.5f, 0.07f * H + 0.02f, chord * 0.6f),
                         float(side) * sweep),
                      s.accent);
            // wing-tip stripe
            b.add(make_box(vec3(1.0f)),
                  at(vec3(float(side) * (0.5f * W + half * 0.95f), -0.1f * H, wz - std::tan(glm::radians(sweep)) * half * 0.5f * float(1)),
                     vec3(0.06f * half + 0.02f, 0.1f * H + 0.02f, chord * 0.6f)),
                  s.accent);
        }
    }
    // tail fins
    for (int i = 0; i < s.fins; ++i) {
        float x = s.fins == 1 ? 0.0f : (float(i) - 0.5f * float(s.fins - 1)) * W * 0.7f;
        b.add(make_box(vec3(1.0f)), at(vec3(x, 0.5f * H + 0.25f * H, -0.5f * L + 0.12f * L), vec3(0.05f * W + 0.02f, H * 0.7f, L * 0.16f), 0.0f,
                                       s.fins == 1 ? 0.0f : (x > 0 ? -15.0f : 15.0f)),
              s.accent);
    }
    // side pods
    for (int i = 0; i < s.pods; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        // The 0.35 W minimum keeps the pods off the hull of a ship with little or no span: with a
        // radius of 0.225 W they still leave 0.125 W free.
        float px = side * (0.5f * W + std::max(0.3f * s.span, 0.35f * W));
        b.add(make_cylinder(0.5f, 1.0f, 8), along_z(vec3(px, -0.05f * H, hull_mid), vec3(W * 0.45f, hull_len * 0.8f, W * 0.45f)), dark);
        b.add(make_cone(0.5f, 1.0f, 8), along_z(vec3(px, -0.05f * H, hull_mid + hull_len * 0.5f), vec3(W * 0.45f, L * 0.12f, W * 0.45f)),
              s.accent);
        // The arm runs from the centre line to the pod's axis. Its width needs abs(), as a
        // negative scale would mirror the box and turn its faces inside out.
        b.add(make_box(vec3(1.0f)), at(vec3(0.5f * px, -0.05f * H, hull_mid), vec3(std::abs(px), H * 0.15f, L * 0.12f)), s.body);
    }
    // bridge towers
    for (int i = 0; i < s.towers; ++i) {
        float z = -0.5f * L + hull_len * (0.25f + 0.18f * float(i));
        float th = H * (0.6f + 0.25f * float(s.towers - i));
        b.add(make_box(vec3(1.0f)), at(vec3(0, 0.5f * H + 0.5f * th, z), vec3(W * 0.35f, th, L * 0.08f)), s.body * 0.85f);
        b.add(make_box(vec3(1.0f)), at(vec3(0, 0.5f * H + th, z), vec3(W * 0.5f, H * 0.12f, L * 0.1f)), s.accent);
    }
    // cargo blocks
    for (int i = 0; i < s.cargo; ++i) {
        float z = -0.5f * L + hull_len * (0.15f + 0.8f * float(i) / float(std::max(1, s.cargo)));
        vec3 c = (i % 2) ? s.accent : s.body * 0.7f;
        b.add(make_box(vec3(1.0f)), at(vec3(0, 0.5f * H + 0.2f * H, z), vec3(W * 1.1f, H * 0.4f, hull_len * 0.6f / float(s.cargo + 1))), c);
    }
    // a ring of eight plates around the hull
    if (s.ring) {
        float r = std::max(W, H) * 0.95f;
        for (int k = 0; k < 8; ++k) {
            // Rolling a plate by a + 90 degrees lays its long side along the ring. Eight plates
            // need about 0.83 r each to close it, so at 0.85 r they overlap a little.
            float a = float(k) * 45.0f;
            float x = r * std::cos(glm::radians(a)), y = r * std::sin(glm::radians(a));
            b.add(make_box(vec3(1.0f)), at(vec3(x, y, hull_mid), vec3(r * 0.85f, 0.08f * r, L * 0.1f), 0.0f, a + 90.0f), s.accent);
        }
    }
    // engine housings
    for (const vec3& e : engine_points(s)) {
        // The housing reaches from just ahead of the nozzle point to beyond the hull's back face:
        // with L = 1.6 from z = -0.972 to -0.62, past the face at -0.8.
        float housing = 0.22f * L;
        b.add(make_cylinder(1.0f, 1.0f, 8), along_z(e + vec3(0, 0, 0.5f * housing + 0.02f), vec3(s.eng_r * 1.25f, housing, s.eng_r * 1.25f)),
              dark);
        b.add(make_cylinder(1.0f, 1.0f, 8), along_z(e + vec3(0, 0, 0.04f), vec3(s.eng_r * 1.4f, 0.05f * L, s.eng_r * 1.4f)), s.accent);
    }
    return b.merge();
}

eng::MeshData make_ship_glow(const ShipStyle& s) {
    using namespace eng::procgen;
    Builder b;
    for (const vec3& e : engine_points(s)) {
        b.add(make_cylinder(1.0f, 1.0f, 8), along_z(e - vec3(0, 0, 0.01f), vec3(s.eng_r, 0.03f, s.eng_r)), s.glow);
        // the flame points backwards
        mat4 flame = glm::translate(mat4(1.0f), e - vec3(0, 0, 0.08f * s.len));
        // The opposite turn to along_z: +Y goes to -Z. Centred 0.08 len behind the nozzle and 0.16
        // len long, the cone begins right at the nozzle.
        flame = glm::rotate(flame, glm::radians(-90.0f), vec3(1, 0, 0));
        flame = glm::scale(flame, vec3(s.eng_r * 0.85f, 0.16f * s.len, s.eng_r * 0.85f));
        b.add(make_cone(1.0f, 1.0f, 8), flame, s.glow);
    }
    // navigation lights at the wing tips
    if (s.wing != "none" && s.span > 0.0f)
        for (int side = -1; side <= 1; side += 2)
            b.add(make_box(vec3(1.0f)), at(vec3(float(side) * (0.5f * s.wid + 0.5f * s.span), -0.1f * s.hgt, -0.5f * s.len + 0.35f * s.len),
                                           vec3(0.05f)),
                  side < 0 ? vec3(1.0f, 0.2f, 0.2f) : vec3(0.2f, 1.0f, 0.3f));
    // engines=0 together with wing=none or span=0 adds nothing above; the tiny box keeps the mesh
    // from being empty.
    if (b.parts.empty()) b.add(make_box(vec3(0.001f)), mat4(1.0f), s.glow);
    return b.merge();
}

eng::MeshData make_landing_gear(float len, float wid, float leg) {
    using namespace eng::procgen;
    Builder b;
    const vec3 strut(0.42f, 0.44f, 0.46f), pad(0.25f, 0.26f, 0.28f), lamp(1.0f, 0.75f, 0.3f);
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2) {
            vec3 top(float(sx) * wid * 0.42f, 0.0f, float(sz) * len * 0.3f);
            vec3 foot = top + vec3(float(sx) * wid * 0.22f, -leg, float(sz) * len * 0.05f);
            vec3 mid = 0.5f * (top + foot);
            vec3 d = foot - top;
            // The angle from straight down, positive toward +X. For wid 1 and leg 0.34 the foot is
            // 0.22 further out, which makes about 33 degrees.
            float tilt = glm::degrees(std::atan2(d.x, -d.y));
            b.add(make_box(vec3(1.0f)), at(mid, vec3(0.06f, glm::length(d), 0.06f), 0.0f, tilt), strut);
            // The pad is 0.04 high and raised by half of that, so its underside lies at y = -leg,
            // level with the foot point.
            b.add(make_cylinder(1.0f, 1.0f, 8), at(foot + vec3(0, 0.02f, 0), vec3(0.1f, 0.04f, 0.1f)), pad);
        }
    // a landing lamp under the belly
    b.add(make_box(vec3(1.0f)), at(vec3(0, -0.02f, len * 0.3f), vec3(wid * 0.3f, 0.03f, 0.08f)), lamp);
    return b.merge();
}

void register_airship_meshes() {
    auto& lib = eng::AssetLibrary::get();
    lib.add_mesh_generator("airship", [](const std::string& arg) -> eng::MeshPtr {
        // The special forms are tested first, because an argument that matches none of them is
        // taken for a hull, whatever its first word.
        if (arg == "bar") return std::make_shared<const eng::MeshData>(eng::procgen::make_box(vec3(1.0f, 1.0f, 0.02f)));
        if (arg.rfind("gear ", 0) == 0) {
            float len = 3.0f, wid = 1.0f, leg = 0.34f;
            std::istringstream in(arg.substr(5));
            std::string word;
            while (in >> word) {
                auto eq = word.find('=');
                if (eq == std::string::npos) continue;
                float v = std::strtof(word.c_str() + eq + 1, nullptr);
                if (!std::isfinite(v) || v <= 0.0f || v > 20.0f) continue;
                std::string k = word.substr(0, eq);
                if (k == "len") len = v;
                else if (k == "wid") wid = v;
                else if (k == "leg") leg = v;
            }
            return std::make_shared<const eng::MeshData>(make_landing_gear(len, wid, leg));
        }
        bool glow = arg.rfind("glow ", 0) == 0;
        // The style is what follows the first space; without one it is empty and gives the default
        // ship. The test is needed because npos + 1 wraps to 0 and would take the whole argument.
        std::string style = arg.substr(arg.find(' ') == std::string::npos ? arg.size() : arg.find(' ') + 1);
        ShipStyle s = parse_ship_style(style);
        return std::make_shared<const eng::MeshData>(glow ? make_ship_glow(s) : make_ship_mesh(s));
    });
}

} // namespace airships
