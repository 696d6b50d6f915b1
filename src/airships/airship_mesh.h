#pragma once
// Low-poly airship models from a short description in the ship templates, so every model reads
// apart: "len=1.6 wid=0.4 hgt=0.3 nose=cone wing=delta span=1.8 sweep=25 fins=1 engines=2
// eng_r=0.09 pods=0 towers=0 ring=0 body=0.8,0.8,0.85 accent=0.9,0.2,0.1 glow=0.3,0.8,1".
// The ship points along +Z, centred on the origin; the engines sit at z = -len/2. The "glow" part
// is just the engine nozzles, drawn bright by its own renderer.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/render/render_types.h"

namespace airships {

using eng::vec3;
using eng::MeshData;

struct ShipStyle {
    float len = 1.6f, wid = 0.4f, hgt = 0.3f;
    std::string nose = "cone";   // cone | wedge | blunt | split
    std::string wing = "delta";  // delta | swept | straight | forward | none
    float span = 1.6f, sweep = 25.0f;
    int fins = 1;                // vertical tail fins
    int engines = 2;
    float eng_r = 0.08f;
    int pods = 0;                // side pods along the hull
    int towers = 0;              // bridge blocks on the back
    int ring = 0;                // 1: a ring around the hull (transports)
    int cargo = 0;               // cargo boxes along the spine
    vec3 body{0.8f, 0.8f, 0.85f};
    vec3 accent{0.9f, 0.2f, 0.1f};
    vec3 glow{0.3f, 0.8f, 1.0f};
};

ShipStyle parse_ship_style(const std::string& text, std::string* why = nullptr);
MeshData make_ship_mesh(const ShipStyle& s);
MeshData make_ship_glow(const ShipStyle& s);
// A transport ship's four landing legs, hanging `leg` below y = 0 (the belly).
MeshData make_landing_gear(float len, float wid, float leg);
// Nozzle centres, for the exhaust glows of the template.
std::vector<vec3> engine_points(const ShipStyle& s);

// "airship:hull <style>", "airship:glow <style>", "airship:bar" (a unit quad-box for HP bars),
// "airship:gear len=L wid=W leg=H" (landing legs).
void register_airship_meshes();

} // namespace airships
