#pragma once
// Seeded, deterministic noise for generated textures. Same inputs give the same floats on
// every run (no global tables, no std:: random engines).
#include <cstdint>

#include <glm/glm.hpp>

namespace eng::procgen {

// Smooth lattice noise in [-1, 1].
float value_noise(glm::vec2 p, uint32_t seed);
float value_noise(glm::vec3 p, uint32_t seed);

// Simplex noise, roughly [-1, 1].
float simplex_noise(glm::vec2 p, uint32_t seed);
float simplex_noise(glm::vec3 p, uint32_t seed);

struct FbmParams {
    int octaves = 5;
    float lacunarity = 2.0f;
    float gain = 0.5f;
};

// Fractal sums of simplex noise, normalised to roughly [-1, 1].
float fbm(glm::vec2 p, uint32_t seed, const FbmParams& params = {});
float fbm(glm::vec3 p, uint32_t seed, const FbmParams& params = {});
// Sharp crests (mountain ridges, cracks), [0, 1]; 1 on the crest lines.
float ridged_fbm(glm::vec3 p, uint32_t seed, const FbmParams& params = {});

// Cellular noise: distances to the nearest and second-nearest feature point and a hash of
// the nearest cell (stable per cell, for flat-coloured facets).
struct CellSample {
    float f1 = 0.0f;
    float f2 = 0.0f;
    uint32_t cell = 0;
    glm::vec3 nearest{0.0f}; // position of the nearest feature point
};
CellSample cellular(glm::vec3 p, uint32_t seed, float jitter = 0.9f);

} // namespace eng::procgen
