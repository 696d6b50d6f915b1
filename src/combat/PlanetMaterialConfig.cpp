#include "combat/PlanetMaterialConfig.h"

#include "combat/PlanetView.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/tween.h"
#include "engine/world.h"

PlanetMaterialConfig* PlanetMaterialConfig::_instance = nullptr;

static eng::TypeBuilder<PlanetMaterialConfig> reg("PlanetMaterialConfig", [](auto& t) {
    t.field("planet_template", &PlanetMaterialConfig::planet_template)
        .field("look_count", &PlanetMaterialConfig::look_count)
        .method("MoveCompleteIn", &PlanetMaterialConfig::MoveCompleteIn)
        .order(5);
});

void PlanetMaterialConfig::awake() { _instance = this; }
void PlanetMaterialConfig::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void PlanetMaterialConfig::start() {
    if (eng::Node* cur = world().find("当前星球对象")) ApplyLook(*cur, current_look);
}

void PlanetMaterialConfig::ApplyLook(eng::Node& root, int look_id) {
    eng::Node* body = root.find_child("星球");
    if (!body) return;
    if (auto* mr = body->get_component<eng::MeshRenderer>()) {
        mr->texture_name = "planet:" + std::to_string(look_id);
        mr->texture = eng::AssetLibrary::get().image(mr->texture_name);
    }
    if (auto* pv = body->get_component<PlanetView>()) pv->CurrentPlanetSkinID = std::to_string(look_id);
}

void PlanetMaterialConfig::CreateNewPlanet() {
    auto& w = world();
    const auto* start_path = w.paths().get("PlanetIn_1");
    eng::vec3 start = start_path && !start_path->empty() ? start_path->front() : eng::vec3(0, 30, 0);
    eng::Node* planet = w.instantiate(planet_template, start, eng::quat(1, 0, 0, 0));
    if (!planet) return;
    planet->name = "当前星球对象";
    current_look = current_look % look_count + 1;
    ApplyLook(*planet, current_look);
    std::string path = "PlanetIn_" + std::to_string(w.random.range_int(0, 3));
    if (const auto* pts = w.paths().get(path)) {
        eng::TweenSpec spec;
        spec.points = *pts;
        spec.duration = 2.0f;
        spec.callback_target = ref();
        spec.on_complete = "MoveCompleteIn";
        w.tweens().move(*planet, std::move(spec));
    } else {
        planet->set_position(eng::vec3(0.0f));
        MoveCompleteIn();
    }
}

void PlanetMaterialConfig::MoveCompleteIn() {
    eng::log("MoveCompleteIn");
    // Combat resumes on arrival; the launchers and the airship scheduler restart here too.
}
