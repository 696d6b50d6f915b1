#pragma once
// Makes new planets: clones the planet template off screen, gives it a new look and people, moves
// it in and resumes combat when it arrives. Holds the list of planet looks.
#include <string>
#include <vector>

#include "combat/planet_looks.h"
#include "engine/component.h"
#include "engine/signal.h"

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
    // the manual launcher is switched on here; the airship scheduler and the auto launchers listen.
    static void ResumeCombat();
    static eng::Signal<> combat_resumed;
    // A new planet has arrived: the scheduler's warship, groups and transports (player switches
    // Is_Show*), then the screens (skill buttons, tutorial steps 11, 30, 41).
    static eng::Signal<> arrival_ships;
    static eng::Signal<> arrival_screens;

    int planets_arrived = 0;

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
