/*
 * Spreads spawn points over the planet and fills it with walking figures. start settles the device
 * cap, the wanted number and the figure template, then creates the spawn points; after that
 * fixed_update adds at most one figure per step until either limit is reached. AllSpawnPos and
 * spawn_points_ run in parallel, so the index handed to a figure's AILogic means the same point in
 * both. Replacements go through the same CreateOne but leave the filling count untouched.
 */
#include "combat/SphereRandomSurfacePostion.h"

#include "combat/AILogic.h"
#include "combat/PlanetMaterialConfig.h"
#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "tables/PlanentDataMaganer.h"

SphereRandomSurfacePostion* SphereRandomSurfacePostion::_instance = nullptr;
eng::Signal<std::optional<int>&> SphereRandomSurfacePostion::DeviceType;

static eng::TypeBuilder<SphereRandomSurfacePostion> reg("SphereRandomSurfacePostion", [](auto& t) {
    t.field("Cube", &SphereRandomSurfacePostion::Cube)
        .field("MaxInitPeopleNum", &SphereRandomSurfacePostion::MaxInitPeopleNum)
        .method("DetectionExtraterrestrialSpawn", &SphereRandomSurfacePostion::DetectionExtraterrestrialSpawn)
        .method("CreateAIRoles", &SphereRandomSurfacePostion::CreateAIRoles)
        .order(StartOrder::Population);
});

namespace {
[[maybe_unused]] const bool reported = [] {
    // The instance is looked up when the report asks, so the field can be registered before any
    // planet exists and then reads 0.
    diag::add_report_field("people_on_screen", [] {
        return SphereRandomSurfacePostion::_instance ? SphereRandomSurfacePostion::_instance->PeopleOnPlanet() : 0;
    });
    return true;
}();
} // namespace

void SphereRandomSurfacePostion::awake() {
    _instance = this;
    people_parent_ = node().find_child("AIParent");
    spawn_parent_ = node().find_child("AISpawn");
}

// A newer planet may already have registered itself, and its pointer must survive the end of this
// one.
void SphereRandomSurfacePostion::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

SphereRandomSurfacePostion::DeviceRule SphereRandomSurfacePostion::RuleFor(int platform, std::optional<int> device_class) {
    switch (static_cast<eng::DevicePlatform>(platform)) {
    case eng::DevicePlatform::IPhone: {
        // Class 1 gives 50 and class 4 gives 160. An absent class becomes 0, falls outside 1 to 6
        // and gets 200.
        static const int caps[] = {50, 90, 120, 160, 200, 200};
        int c = device_class.value_or(0);
        return {c >= 1 && c <= 6 ? caps[c - 1] : 200, std::nullopt};
    }
    case eng::DevicePlatform::Android: return {105, 48};
    default: return {200, 55};
    }
}

void SphereRandomSurfacePostion::start() {
    auto& w = world();
    std::optional<int> device_class;
    if (w.device().platform == eng::DevicePlatform::IPhone) DeviceType.emit(device_class);
    DeviceRule rule = RuleFor(static_cast<int>(w.device().platform), device_class);
    MaxInitPeopleNum = rule.people;
    if (rule.frame_rate) w.clock.target_frame_rate = *rule.frame_rate;

    const auto* planets = PlanentDataMaganer::_instance;
    InitPeopleNum = ComputePeopleNumber(planets ? planets->used_planet_data.PeopleNumber : 0);
    const std::string look = PlanetView::_Instance ? PlanetView::_Instance->CurrentPlanetSkinID : std::string();
    AIRolesModelTemplate = "Prefab/Alien/" + look;
    if (!w.has_template(AIRolesModelTemplate)) eng::log_error("no people for the look \"" + look + "\": " + AIRolesModelTemplate);
    DetectionExtraterrestrialSpawn();
}

int SphereRandomSurfacePostion::ComputePeopleNumber(int density) { return BuffChain::PlanetPeopleNumber(density); }

void SphereRandomSurfacePostion::DetectionExtraterrestrialSpawn() {
    auto& w = world();
    if (!spawn_parent_ || !people_parent_) {
        eng::log_error("SphereRandomSurfacePostion: the planet body " + node().name + " lacks AISpawn or AIParent");
        return;
    }
    const std::string look = PlanetView::_Instance ? PlanetView::_Instance->CurrentPlanetSkinID : std::string();
    const PlanetConfigStruct::PlanetConfig* config = PlanetMaterialConfig::_instance ? PlanetMaterialConfig::_instance->FindLook(look) : nullptr;
    auto* collider = node().get_component<eng::SphereCollider>();
    // Taken in the figures' space, because CreateOne subtracts it from a figure's local position
    // to find which way is up.
    centre_ = people_parent_->inverse_transform_point(node().position());
    // Without a configuration for the look, all markers sit at the origin of AISpawn. A marker
    // that cannot be made is skipped before either list grows, so the two stay aligned and may
    // hold fewer than 150 entries.
    for (int i = 0; i < kSpawnPoints; ++i) {
        eng::vec3 p(0.0f);
        if (config) {
            if (collider) collider->radius = config->MoveAreaRadius;
            p = w.random.on_unit_sphere() * config->MoveAreaRadius;
        }
        eng::Node* marker = w.has_template(Cube) ? w.instantiate(Cube, spawn_parent_) : w.create_node("Cube", spawn_parent_);
        if (!marker) continue;
        marker->set_local_position(p);
        marker->set_local_rotation(eng::quat(1, 0, 0, 0));
        AllSpawnPos.push_back(marker->ref());
        spawn_points_.push_back(people_parent_->inverse_transform_point(marker->position()));
    }
}

eng::Node* SphereRandomSurfacePostion::CreateOne(bool filling) {
    auto& w = world();
    if (AllSpawnPos.empty() || !people_parent_) return nullptr;
    int index = w.random.range_int(0, int(AllSpawnPos.size()));
    eng::Node* spawn = AllSpawnPos[size_t(index)].get();
    if (!spawn) return nullptr;
    eng::Node* figure = w.instantiate(AIRolesModelTemplate, people_parent_);
    if (!figure) return nullptr;
    // A position local to AISpawn is used as one local to AIParent, so both parents need the same
    // frame. The factor starts the figure above the surface: a marker at radius 10 gives 11.
    eng::vec3 at = spawn->local_position() * 1.1f;
    figure->set_local_position(at);
    // standing up from the start: gravity would turn it only after this frame is drawn
    eng::vec3 up = at - centre_;
    // A figure exactly at the centre has no up direction, and normalizing a zero vector would
    // spoil its rotation.
    figure->set_local_rotation(glm::length(up) > 1e-6f ? glm::rotation(eng::vec3(0, 1, 0), glm::normalize(up)) : eng::quat(1, 0, 0, 0));
    figure->set_local_scale(eng::vec3(w.random.range_float(1.0f, 1.5f)));
    if (filling) {
        figure->name = "AIRoles" + std::to_string(CreateIndex);
        ++CreateIndex;
    }
    // A replacement starts from where it stands too: with no start it would jump, at its next
    // walk, to a point it never reached.
    if (auto* ai = figure->get_component<AILogic>()) ai->SetHome(*this, index);
    return figure;
}

// Leaves CreateIndex alone, so replacing thrown figures neither uses up the filling nor is stopped
// by its limits.
void SphereRandomSurfacePostion::CreateAIRoles() { CreateOne(false); }

void SphereRandomSurfacePostion::fixed_update(float) {
    auto* player = PlayerDataManager::_instance;
    if (!player || player->CurrentPlanetHP <= 0 || AllSpawnPos.empty()) return;
    // The smaller number wins: 120 wanted people under a cap of 105 end at 105 figures.
    // CreateIndex grows only when a figure was really made, so a failed attempt is repeated at the
    // next step.
    if (CreateIndex >= InitPeopleNum || CreateIndex >= MaxInitPeopleNum) return;
    CreateOne(true);
}

int SphereRandomSurfacePostion::PeopleOnPlanet() const {
    if (!people_parent_) return 0;
    int n = 0;
    for (const auto& c : people_parent_->children())
        if (auto* ai = c->get_component<AILogic>(); ai && !ai->thrown() && !c->destroying()) ++n;
    return n;
}
