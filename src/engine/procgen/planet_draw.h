#pragma once
// A ready-to-draw planet: sphere, surface/glow/cloud maps and the draws for planet, cloud layer
// and atmosphere shell, so every screen that shows a planet shows it the same way.
#include <vector>

#include <glm/glm.hpp>

#include "engine/procgen/planet_gen.h"
#include "engine/render/render_types.h"

namespace eng::procgen {

struct PlanetAssets {
    PlanetLook look;
    MeshPtr sphere;  // unit radius; scale with the model matrix
    ImagePtr surface;
    ImagePtr glow;
    ImagePtr clouds; // null when the look has none
};

// Texture generation dominates the cost (a few tens of ms at 1024x512 in release builds).
PlanetAssets make_planet_assets(int look_id, int tex_width = 1024, int tex_height = 512);

// Appends the planet, then its clouds and atmosphere (blended, so they follow opaque draws).
// cloud_spin turns the cloud layer about the planet's axis, in radians.
void append_planet_draws(const PlanetAssets& planet, const glm::mat4& model, float cloud_spin,
                         std::vector<MeshDraw>& out);

} // namespace eng::procgen
