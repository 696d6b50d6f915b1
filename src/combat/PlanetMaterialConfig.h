#pragma once
// Makes new planets: clones the planet template, gives it a look and flies it in.
#include <string>

#include "engine/component.h"

class PlanetMaterialConfig : public eng::Component {
public:
    static PlanetMaterialConfig* _instance;

    std::string planet_template = "Prefab/Planet/Planet";
    int look_count = 70;

    void CreateNewPlanet();
    void MoveCompleteIn();
    // Gives the planet under this object the look (texture and skin id).
    static void ApplyLook(eng::Node& planet_root, int look_id);
    int current_look = 1;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
