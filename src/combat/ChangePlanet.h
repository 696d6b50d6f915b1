#pragma once
// The planet body's look: surface map, air rim and cloud layer, picked among the looks not yet
// shown in this install and recorded in the passed-planet list.
#include <string>

#include "combat/planet_looks.h"
#include "engine/component.h"

namespace eng {
class MeshRenderer;
}

class ChangePlanet : public eng::Component {
public:
    // Set at program start; the first restore of the recorded look clears it.
    static bool IsInit;
    static constexpr const char* kAllPassedLine = "星球已经通过了60个，无法继续切换星球";
    static constexpr int kMaxPassed = 60;

    eng::MeshRenderer* this_meshRenderer = nullptr;
    // The cloud shell drawn just above the surface (a child made on demand).
    eng::MeshRenderer* cloud_renderer = nullptr;

    // Gives the body a look not shown before, records it and names it on the planet view.
    // False when no look could be given (the body keeps the one it has).
    bool Change();
    void ApplyLook(const PlanetConfigStruct::PlanetConfig& look);
    // A look on any planet model: the surface renderer and its cloud shell (made on demand).
    static void PaintLook(eng::MeshRenderer* surface, eng::MeshRenderer*& clouds, const PlanetConfigStruct::PlanetConfig& look);
    // The look shown now; null before one was applied.
    const PlanetConfigStruct::PlanetConfig* current_look() const { return current_; }

    void awake() override;
    void start() override;
    bool wants_update() const override { return false; }

private:
    const PlanetConfigStruct::PlanetConfig* current_ = nullptr;
};
