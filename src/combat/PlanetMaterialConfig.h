#pragma once
// Makes new planets: clones the planet template off screen, gives it a new look and people, moves
// it in and resumes combat when it arrives. Holds the list of planet looks.
#include <string>
#include <vector>

#include "combat/planet_looks.h"
#include "engine/component.h"

class PlanetMaterialConfig : public eng::Component {
public:
    static PlanetMaterialConfig* _Instance;
    static inline PlanetMaterialConfig*& _instance = _Instance; // older callers

    std::vector<PlanetConfigStruct::PlanetConfig> PlanetConfig;
    std::string _create_planet = "Prefab/Planet/Planet";
    int look_count = planet_looks::kDefaultLookCount; // generated looks when the scene lists none

    void CreateNewPlanet();
    void MovePlanet();
    // Arrival: the cycle takes over (combat resumes, the screens return to the battle).
    void MoveCompleteIn();
    const PlanetConfigStruct::PlanetConfig* FindLook(const std::string& planet_id) const;

    int planets_arrived = 0;

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
