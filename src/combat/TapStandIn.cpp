/*
 * Turns a pointer press into a planet hit by casting a ray from the camera through the pointer and
 * giving the struck point to PlanetView::UpdateBloodNum, unless the success screen is open.
 */
#include "combat/TapStandIn.h"

#include "combat/PlanetView.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "tables/ReadDFData.h"
#include "ui/UIManagerData.h"

static eng::TypeBuilder<TapStandIn> reg("TapStandIn", nullptr);

void TapStandIn::update(float) {
    auto& w = world();
    if (!w.input().pointer_down()) return;
    if (UIManagerData::_instance && UIManagerData::_instance->success_open) return;
    eng::Camera* cam = w.main_camera();
    PlanetView* planet = PlanetView::_Instance;
    if (!cam || !planet || !ReadDFData::_instance) return;
    eng::Ray ray = cam->screen_to_ray(w.input().pointer_position());
    eng::RayHit hit;
    if (!w.physics().raycast(ray.origin, ray.dir, 1000.0f, eng::layer_bit(10), hit)) return;
    if (hit.collider->node().tag != "Plant") return;
    const auto* row = ReadDFData::_instance->GetInitDFData();
    if (!row) return;
    // Counted only once the planet was struck and a missile row found, so the count follows the
    // hits handed on.
    ++hits;
    planet->UpdateBloodNum(row->AOE, 2, hit.point, false);
}
