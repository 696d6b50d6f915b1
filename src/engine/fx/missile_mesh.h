#pragma once
// Missile models from a short text description, so templates choose the look of each kind:
//   "len=1.1 rad=0.09 nose=ogive nose_len=0.3 fins=4 fin=swept fin_size=0.28 canards=4
//    boosters=2 bands=2 bulge=0.2 body=0.9,0.9,0.92 accent=0.9,0.15,0.1 nose_color=... fin_color=..."
// The missile points along +Z, centred on the origin; the exhaust sits at z = -len/2.
#include <string>

#include "engine/math.h"
#include "engine/render/render_types.h"

namespace eng::fx {

struct MissileStyle {
    float len = 1.0f;
    float rad = 0.08f;
    std::string nose = "cone"; // cone | ogive | blunt | needle | dome
    float nose_len = 0.28f;    // share of the length
    int fins = 4;
    std::string fin = "delta"; // delta | swept | square | ring
    float fin_size = 0.25f;    // share of the length
    int canards = 0;
    int boosters = 0;
    int bands = 1;
    float bulge = 0.0f;        // warhead wider than the body by this share
    vec3 body{0.85f, 0.86f, 0.9f};
    vec3 accent{0.85f, 0.15f, 0.1f};
    vec3 nose_color{0.85f, 0.15f, 0.1f};
    vec3 fin_color{0.3f, 0.3f, 0.35f};
    int segs = 18;
};

// Unknown keys and bad values are skipped with the reason in *why (when given).
MissileStyle parse_missile_style(const std::string& text, std::string* why = nullptr);
MeshData make_missile_mesh(const MissileStyle& s);

} // namespace eng::fx
