#pragma once
// The planet looks of this game: one record per look, generated from the look's number so every
// install shows the same looks, plus the generated content they refer to (surface and cloud maps,
// stone meshes).
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

// Holds the look record type; the component itself does nothing.
class PlanetConfigStruct : public eng::Component {
public:
    struct PlanetConfig {
        std::string PlanetID;           // "1001" ...; recorded in the passed-planet list
        float MoveAreaRadius = 1.0f;    // sphere the people walk on, in body units (radius 1)
        std::string PlanetMesh = "sphere";
        std::vector<std::string> Materials; // [0] surface map, [1] cloud map when the look has clouds
        // how the surface is lit
        float rim = 0.9f;
        eng::vec3 rim_color{0.45f, 0.7f, 1.0f};
        eng::vec4 tint{1.0f};
        eng::vec4 cloud_color{1.0f};
        std::string style;              // "rocky", "oceanic" ... (for logs and tests)
    };
    bool wants_update() const override { return false; }
};

namespace planet_looks {

constexpr int kFirstLookId = 1001;
constexpr int kDefaultLookCount = 72;

// `count` looks with the ids kFirstLookId, kFirstLookId + 1, ...
std::vector<PlanetConfigStruct::PlanetConfig> make_looks(int count);
PlanetConfigStruct::PlanetConfig make_look(int index);

// Registers "planet_lit:<n>" surface maps, "planet_clouds:<seed>" images and "stone:<seed>" meshes with the asset library
// (once per program).
void register_generators();

} // namespace planet_looks
