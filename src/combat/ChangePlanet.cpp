/*
 * Gives a planet body its look and keeps that choice in step with the passed-planet list. At start
 * the body either restores the last recorded look or, with an empty list, draws a fresh one
 * through Change. Both paths go through ApplyLook, which remembers the look and paints the
 * renderers. Change then also records the look, so a later draw skips it.
 */
#include "combat/ChangePlanet.h"

#include <vector>

#include "combat/PlanetMaterialConfig.h"
#include "combat/PlanetView.h"
#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "tables/LoadPassedPlanetRecord.h"

bool ChangePlanet::IsInit = true;

// After the passed-planet list (-90) and the planet factory that holds the looks.
static eng::TypeBuilder<ChangePlanet> reg("ChangePlanet", [](auto& t) { t.order(StartOrder::PlanetLook); });

void ChangePlanet::awake() {
    planet_looks::register_generators();
    this_meshRenderer = node().get_component<eng::MeshRenderer>();
}

void ChangePlanet::start() {
    auto* list = LoadPassedPlanetRecord::_instance;
    auto* factory = PlanetMaterialConfig::_Instance;
    if (!list || !factory) return;
    if (list->passedPlanetList.empty()) {
        // IsInit stays set on this path, so the next body to start with a non-empty list still
        // restores its last entry.
        Change();
        return;
    }
    if (!IsInit) return; // a planet made by the factory already got its look
    const std::string& last = list->passedPlanetList.back();
    if (const auto* look = factory->FindLook(last)) {
        ApplyLook(*look);
        // The restored look is named on the view but not recorded again, since it is already the
        // list's last entry.
        if (auto* pv = node().get_component<PlanetView>()) pv->CurrentPlanetSkinID = look->PlanetID;
    } else {
        eng::log_error("recorded planet look " + last + " is not among the looks");
    }
    IsInit = false;
}

bool ChangePlanet::Change() {
    auto* list = LoadPassedPlanetRecord::_instance;
    auto* factory = PlanetMaterialConfig::_Instance;
    if (!list || !factory) return false;
    // The cap counts list entries, so at 60 the change is refused even when some looks are still
    // unused.
    if (int(list->passedPlanetList.size()) >= kMaxPassed) {
        eng::log_error(kAllPassedLine);
        return false;
    }
    const auto& looks = factory->PlanetConfig;
    std::vector<size_t> unused;
    for (size_t i = 0; i < looks.size(); ++i)
        if (!list->ContainsPassedPlanet(looks[i].PlanetID)) unused.push_back(i);
    if (unused.empty()) {
        // Fewer looks than the cap: drawing for an unused one would never end.
        eng::log_error(kAllPassedLine);
        return false;
    }
    // Draw among all looks as the game always has; a list nearly used up would make that slow,
    // so after a few misses the first unused look is taken.
    size_t pick = unused.front();
    auto& rnd = world().random;
    // With 10 looks there are up to 20 draws. If all of them hit used looks, pick keeps the first
    // unused index set above, so the result is valid either way.
    for (size_t tries = 0; tries < looks.size() * 2; ++tries) {
        size_t i = size_t(rnd.range_int(0, int(looks.size())));
        if (!list->ContainsPassedPlanet(looks[i].PlanetID)) {
            pick = i;
            break;
        }
    }
    const auto& look = looks[pick];
    ApplyLook(look);
    list->UpdatePassedPlanet(look.PlanetID);
    if (auto* pv = node().get_component<PlanetView>()) pv->CurrentPlanetSkinID = look.PlanetID;
    eng::log("planet look " + look.PlanetID + " (" + look.style + ")");
    return true;
}

void ChangePlanet::ApplyLook(const PlanetConfigStruct::PlanetConfig& look) {
    // Only the address is kept, so the look must stay in place for as long as current_look() may
    // be read.
    current_ = &look;
    if (!this_meshRenderer) this_meshRenderer = node().get_component<eng::MeshRenderer>();
    PaintLook(this_meshRenderer, cloud_renderer, look);
}

void ChangePlanet::PaintLook(eng::MeshRenderer* mr, eng::MeshRenderer*& cloud_renderer, const PlanetConfigStruct::PlanetConfig& look) {
    if (!mr) return;
    auto& lib = eng::AssetLibrary::get();
    mr->mesh_name = look.PlanetMesh;
    mr->mesh = lib.mesh(look.PlanetMesh);
    // Materials[0] is the surface map and Materials[1], when present, the cloud map; with no
    // materials the surface has no texture.
    mr->texture_name = look.Materials.empty() ? std::string() : look.Materials[0];
    mr->texture = mr->texture_name.empty() ? nullptr : lib.image(mr->texture_name);
    mr->rim = look.rim;
    mr->rim_color = look.rim_color;
    mr->color = look.tint;
    bool clouds = look.Materials.size() > 1;
    // The shell is built once and handed back through the reference, so later calls repaint it,
    // and a look without clouds only switches it off.
    if (clouds && !cloud_renderer) {
        eng::Node* shell = mr->world().create_node("Clouds", &mr->node());
        shell->set_local_scale(eng::vec3(1.015f));
        cloud_renderer = shell->add_component<eng::MeshRenderer>();
        cloud_renderer->blend = "alpha";
    }
    if (cloud_renderer) {
        cloud_renderer->node().set_active(clouds);
        if (clouds) {
            cloud_renderer->mesh = lib.mesh(look.PlanetMesh);
            cloud_renderer->texture_name = look.Materials[1];
            cloud_renderer->texture = lib.image(look.Materials[1]);
            cloud_renderer->color = look.cloud_color;
        }
    }
}
