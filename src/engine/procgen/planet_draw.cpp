#include "engine/procgen/planet_draw.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/procgen/mesh_gen.h"

namespace eng::procgen {
namespace {
constexpr float kShellScale = 1.06f;
// cos of the view angle at which the shell passes the planet's limb: sqrt(1 - 1/scale^2)
constexpr float kLimb = 0.33f;
} // namespace

PlanetAssets make_planet_assets(int look_id, int tex_width, int tex_height) {
    PlanetAssets a;
    a.look = planet_look(look_id);
    static const MeshPtr sphere = std::make_shared<const MeshData>(make_uv_sphere(64, 96, 1.0f));
    a.sphere = sphere;
    PlanetTextures t = make_planet_textures(look_id, tex_width, tex_height);
    a.surface = std::make_shared<const ImageData>(std::move(t.surface));
    a.glow = std::make_shared<const ImageData>(std::move(t.glow));
    if (a.look.has_clouds)
        a.clouds = std::make_shared<const ImageData>(make_cloud_texture(a.look.seed ^ 0xc10dU, tex_width, tex_height));
    return a;
}

void append_planet_draws(const PlanetAssets& p, const glm::mat4& model, float cloud_spin, std::vector<MeshDraw>& out) {
    const PlanetLook& look = p.look;
    MeshDraw surface;
    surface.mesh = p.sphere;
    surface.texture = p.surface;
    surface.glow_map = p.glow;
    surface.model = model;
    surface.specular = look.specular;
    surface.shininess = look.shininess;
    surface.rim = 0.45f * look.atmosphere_strength;
    surface.rim_power = 2.5f;
    surface.rim_soft_edge = 0.12f; // meets the shell's halo without a seam at the limb
    surface.rim_color = look.atmosphere;
    out.push_back(surface);

    if (p.clouds) {
        MeshDraw clouds;
        clouds.mesh = p.sphere;
        clouds.texture = p.clouds;
        clouds.model = glm::rotate(model, cloud_spin, glm::vec3(0, 1, 0)) * glm::scale(glm::mat4(1.0f), glm::vec3(1.012f));
        clouds.color = look.cloud_color;
        clouds.blend = Blend::Alpha;
        clouds.depth_write = false;
        out.push_back(clouds);
    }

    if (look.atmosphere_strength > 0.0f) {
        // A shell a little larger than the planet: its rim is the halo beyond the limb.
        MeshDraw shell;
        shell.mesh = p.sphere;
        shell.model = model * glm::scale(glm::mat4(1.0f), glm::vec3(kShellScale));
        shell.color = glm::vec4(0.0f);
        // Peaks just outside the limb and dies off quickly over the disc.
        shell.rim = 6.5f * look.atmosphere_strength;
        shell.rim_power = 5.0f;
        shell.rim_soft_edge = kLimb;
        shell.rim_color = look.atmosphere;
        shell.blend = Blend::Additive;
        shell.depth_write = false;
        out.push_back(shell);
    }
}

} // namespace eng::procgen
