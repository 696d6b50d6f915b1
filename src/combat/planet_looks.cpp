#include "combat/planet_looks.h"

#include "engine/procgen/rng.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/procgen/mesh_gen.h"
#include "engine/procgen/noise.h"
#include "engine/procgen/planet_gen.h"
#include "engine/registry.h"
#include "engine/render_components.h"

static eng::TypeBuilder<PlanetConfigStruct> reg("PlanetConfigStruct", [](auto&) {});

namespace planet_looks {
namespace {

uint32_t mix32(uint32_t x) { return eng::procgen::hash_u32(x); }
float unit(uint32_t h) { return float(h >> 8) * (1.0f / 16777216.0f); }

// Walking radius per surface kind: high ground on rocky and crystal worlds, the cloud deck on
// gas giants sits a little above the map.
float walk_radius(eng::procgen::PlanetStyle s, float jitter) {
    using S = eng::procgen::PlanetStyle;
    float base = 1.0f;
    switch (s) {
    case S::Rocky: base = 1.02f; break;
    case S::Crystal: base = 1.03f; break;
    case S::GasBands: base = 1.04f; break;
    case S::Oceanic: base = 1.0f; break;
    default: base = 1.01f; break;
    }
    return base + jitter * 0.01f;
}

} // namespace

PlanetConfigStruct::PlanetConfig make_look(int index) {
    // The generator's own look numbers 0..71 cover every style, palette and hue generation once;
    // past that it keeps going with new seeds.
    eng::procgen::PlanetLook g = eng::procgen::planet_look(index);
    uint32_t h = mix32(uint32_t(index) * 2654435761U + 17U);
    PlanetConfigStruct::PlanetConfig c;
    c.PlanetID = std::to_string(kFirstLookId + index);
    c.style = g.style_name;
    c.MoveAreaRadius = walk_radius(g.style, unit(h));
    c.PlanetMesh = "sphere";
    c.Materials.push_back("planet_lit:" + std::to_string(index));
    // Our own variation on top: how thick the air looks and a faint tint of the whole body.
    float air = 0.75f + 0.5f * unit(mix32(h + 1));
    c.rim = g.atmosphere_strength > 0.0f ? 0.9f * g.atmosphere_strength * air : 0.15f;
    c.rim_color = eng::vec3(g.atmosphere);
    float warm = unit(mix32(h + 2)) - 0.5f;
    c.tint = eng::vec4(1.0f + 0.08f * warm, 1.0f, 1.0f - 0.08f * warm, 1.0f);
    bool clouds = g.has_clouds || (g.style == eng::procgen::PlanetStyle::Rocky && unit(mix32(h + 3)) < 0.4f);
    if (clouds) {
        c.Materials.push_back("planet_clouds:" + std::to_string(g.seed ^ 0xc10dU));
        c.cloud_color = g.has_clouds ? eng::vec4(g.cloud_color) : eng::vec4(1.0f, 1.0f, 1.0f, 0.5f);
    }
    return c;
}

std::vector<PlanetConfigStruct::PlanetConfig> make_looks(int count) {
    std::vector<PlanetConfigStruct::PlanetConfig> out;
    for (int i = 0; i < count; ++i) out.push_back(make_look(i));
    return out;
}

namespace {

// A lumpy rock: a sphere pushed in and out by noise.
eng::MeshData make_stone(uint32_t seed) {
    eng::MeshData m = eng::procgen::make_uv_sphere(14, 24, 1.0f);
    eng::procgen::FbmParams fp{4, 2.1f, 0.5f};
    for (auto& v : m.vertices) {
        glm::vec3 d = glm::normalize(v.pos);
        float n = eng::procgen::fbm(d * 1.6f, seed, fp);
        float squash = 0.75f + 0.25f * std::abs(d.y);
        v.pos = d * (0.8f + 0.45f * n) * glm::vec3(1.0f, squash, 0.9f);
        float shade = 0.45f + 0.25f * eng::procgen::fbm(d * 5.0f, seed + 7, fp);
        v.color = glm::vec4(shade, shade * 0.92f, shade * 0.85f, 1.0f);
    }
    // Normals again from the faces, so the lumps catch the light.
    for (auto& v : m.vertices) v.normal = glm::vec3(0.0f);
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        auto& a = m.vertices[m.indices[i]];
        auto& b = m.vertices[m.indices[i + 1]];
        auto& c = m.vertices[m.indices[i + 2]];
        glm::vec3 n = glm::cross(b.pos - a.pos, c.pos - a.pos);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (auto& v : m.vertices)
        v.normal = glm::length(v.normal) > 1e-8f ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
    return m;
}

} // namespace

void register_generators() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& lib = eng::AssetLibrary::get();
    lib.add_image_generator("planet_clouds", [](const std::string& arg) {
        uint32_t seed = uint32_t(std::strtoul(arg.c_str(), nullptr, 10));
        return std::make_shared<const eng::ImageData>(eng::procgen::make_cloud_texture(seed, 512, 256));
    });
    // The surface with its self-lit parts (lava, acid, crystal veins) laid on top: the mesh
    // renderer takes one map, and without them those worlds would look burnt out.
    lib.add_image_generator("planet_lit", [](const std::string& arg) {
        int id = std::atoi(arg.c_str());
        eng::procgen::PlanetTextures t = eng::procgen::make_planet_textures(id, 512, 256);
        auto& px = t.surface.rgba;
        const auto& glow = t.glow.rgba;
        for (size_t i = 0; i + 3 < px.size() && i + 3 < glow.size(); i += 4)
            for (size_t c = 0; c < 3; ++c) px[i + c] = uint8_t(std::min(255, int(px[i + c]) + int(glow[i + c])));
        return std::make_shared<const eng::ImageData>(std::move(t.surface));
    });
    lib.add_mesh_generator("stone", [](const std::string& arg) {
        uint32_t seed = uint32_t(std::strtoul(arg.c_str(), nullptr, 10));
        return std::make_shared<const eng::MeshData>(make_stone(seed));
    });
}

} // namespace planet_looks
