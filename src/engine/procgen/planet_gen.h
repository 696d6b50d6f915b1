#pragma once
// Generated planet surfaces, cloud layers and the starfield behind them.
// Everything is a pure function of its arguments: the same look id gives the same bytes.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/render_types.h"

namespace eng::procgen {

enum class PlanetStyle : uint8_t { Rocky, Oceanic, Ice, Lava, GasBands, Desert, Toxic, Crystal };
constexpr int kPlanetStyleCount = 8;
constexpr int kPalettesPerStyle = 3;

// How a look id is drawn. Style cycles fastest (id % 8), then the style's palette, then a
// seed/hue variation, so neighbouring ids never look alike and there is no upper limit.
struct PlanetLook {
    int look_id = 0;
    PlanetStyle style = PlanetStyle::Rocky;
    int palette = 0;          // 0 .. kPalettesPerStyle-1
    int generation = 0;       // id / (8 * palettes): > 0 shifts the hue and reseeds
    uint32_t seed = 0;
    float hue_shift = 0.0f;   // in turns, applied to the palette
    float saturation = 1.0f;  // applied to the palette after the hue shift
    glm::vec3 tint{1.0f};     // multiplies the palette (grey rock takes no hue shift)
    glm::vec3 atmosphere{0.4f, 0.7f, 1.0f}; // rim colour for MeshDraw::rim_color
    float atmosphere_strength = 1.0f;       // for MeshDraw::rim; 0 = airless
    bool has_clouds = false;
    glm::vec4 cloud_color{1.0f};
    float specular = 0.0f;    // for MeshDraw::specular (masked by the glow map's alpha)
    float shininess = 32.0f;
    bool has_glow = false;    // the glow map has lit parts (lava, acid, crystal veins)
    const char* style_name = "rocky";
};

PlanetLook planet_look(int look_id);

// Equirectangular maps for make_uv_sphere's uv layout (row 0 = north pole).
struct PlanetTextures {
    ImageData surface; // rgb albedo, alpha 255
    ImageData glow;    // rgb self-lit colour (MeshDraw::glow_map), alpha = gloss mask
};
PlanetTextures make_planet_textures(int look_id, int width, int height);
ImageData make_planet_texture(int look_id, int width, int height);

// White clouds in the alpha channel, equirectangular like the planet maps, for a slightly
// larger sphere drawn with alpha blending over the planet.
ImageData make_cloud_texture(uint32_t seed, int width, int height);

// The planet as a lit disc with its atmosphere's halo, on a transparent square (pictures of a
// planet on flat screens: adverts, icons).
ImageData make_planet_disc(int look_id, int size);

// Deep space: a faint nebula and stars of varying size, colour and brightness.
ImageData make_starfield(int width, int height, uint32_t seed);

} // namespace eng::procgen
