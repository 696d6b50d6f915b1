#pragma once
// Makes new planets: clones the planet template off screen, gives it a new look and people, moves
// it in and resumes combat when it arrives. Holds the list of planet looks.
#include <functional>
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
    void MoveCompleteIn();
    const PlanetConfigStruct::PlanetConfig* FindLook(const std::string& planet_id) const;

    // Combat restarts (on arrival of a new planet, and when the player stays on a destroyed one):
    // the manual launcher is switched on here; the airship scheduler and the auto launchers hook
    // in here when they exist.
    static void ResumeCombat();
    static std::function<void()> on_resume_combat;
    // The scheduler's warship, groups and transports on arrival (player switches Is_Show*).
    static std::function<void()> on_arrival_ships;
    // Arrival hooks of screens that come later (skill buttons, tutorial steps 11, 30, 41).
    static std::function<void()> on_arrival_screens;

    int planets_arrived = 0;

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
