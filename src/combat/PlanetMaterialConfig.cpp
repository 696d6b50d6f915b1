/*
 * Clones a planet at a path's start, gives it a new look, reports it to PlanetCycle and, after a
 * delay, moves it in. The end of the move calls MoveCompleteIn, which hands control back through
 * PlanetCycle::Arrive. The steps find each other by names, both the planet node's and those of the
 * registered methods, so these must stay in agreement.
 */
#include "combat/PlanetMaterialConfig.h"

#include "combat/ChangePlanet.h"
#include "combat/DecorativePlanetController.h"
#include "combat/PlanetCycle.h"
#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/tween.h"
#include "engine/world.h"

PlanetMaterialConfig* PlanetMaterialConfig::_Instance = nullptr;

static eng::TypeBuilder<PlanetMaterialConfig> reg("PlanetMaterialConfig", [](auto& t) {
    // This name and planet_template below both set the same member.
    t.field("_create_planet", &PlanetMaterialConfig::_create_planet)
        .field("planet_template", &PlanetMaterialConfig::_create_planet)
        .field("look_count", &PlanetMaterialConfig::look_count)
        .method("CreateNewPlanet", &PlanetMaterialConfig::CreateNewPlanet)
        .method("MovePlanet", &PlanetMaterialConfig::MovePlanet)
        .method("MoveCompleteIn", &PlanetMaterialConfig::MoveCompleteIn)
        .order(StartOrder::PlanetFactory);
});

void PlanetMaterialConfig::awake() {
    _Instance = this;
    planet_looks::register_generators();
    // Looks listed in the scene win; generated ones fill in only for an empty list.
    if (PlanetConfig.empty()) PlanetConfig = planet_looks::make_looks(look_count);
}

void PlanetMaterialConfig::on_destroy() {
    if (_Instance == this) _Instance = nullptr;
}

// Returns the first match, or null. The pointer leads into the PlanetConfig vector, so it must not
// be kept across changes to that list.
const PlanetConfigStruct::PlanetConfig* PlanetMaterialConfig::FindLook(const std::string& id) const {
    for (const auto& c : PlanetConfig)
        if (c.PlanetID == id) return &c;
    return nullptr;
}

void PlanetMaterialConfig::CreateNewPlanet() {
    auto& w = world();
    const auto* in1 = w.paths().get("PlanetIn_1");
    eng::vec3 start = in1 && !in1->empty() ? in1->front() : eng::vec3(0, 30, 0);
    eng::Node* planet = w.instantiate(_create_planet, start, eng::quat(1, 0, 0, 0));
    if (!planet) return;
    // MovePlanet searches for exactly this name once the delay is over.
    planet->name = "当前星球对象";
    if (eng::Node* body = planet->find_child("星球")) {
        // The look changes before PlanetMade is called, so its listeners receive the finished
        // body.
        if (auto* cp = body->get_component<ChangePlanet>()) cp->Change();
        // the people's spawn points are placed on the new body
        if (auto* cycle = PlanetCycle::_instance) cycle->PlanetMade(*body);
    }
    invoke("MovePlanet", 1.0);
    if (auto* deco = DecorativePlanetController::_instance) deco->CreateDecorativePlanet();
}

void PlanetMaterialConfig::MovePlanet() {
    auto& w = world();
    eng::Node* planet = w.find("当前星球对象");
    if (!planet) return;
    // Picks PlanetIn_0, 1 or 2, while the clone stands at the start of PlanetIn_1, so the chosen
    // path may begin elsewhere.
    std::string path = "PlanetIn_" + std::to_string(w.random.range_int(0, 3));
    const auto* pts = w.paths().get(path);
    if (!pts) {
        eng::log_error("missing path " + path);
        // Without a path the planet is put at the origin and the arrival is called directly;
        // otherwise the cycle would stay in Arriving and combat would not resume.
        planet->set_position(eng::vec3(0.0f));
        MoveCompleteIn();
        return;
    }
    eng::TweenSpec plan;
    plan.points = *pts;
    plan.from_current = true; // no jump to the path's start
    plan.duration = 2.0f;
    plan.ease = eng::Ease::Linear;
    plan.facing = eng::Facing::None;
    plan.callback_target = ref();
    plan.on_complete = "MoveCompleteIn";
    w.tweens().move(*planet, std::move(plan));
}

void PlanetMaterialConfig::MoveCompleteIn() {
    eng::log("MoveCompleteIn");
    ++planets_arrived;
    if (auto* cycle = PlanetCycle::_instance) cycle->Arrive();
}
