/*
 * Turns pointer input into missiles. A press off the UI starts a charge count, and its release
 * fires either one missile or a volley of that count. Before each shot ComputeDFData rolls the
 * buffs and stores attack and range in members, which Launch copies onto the missile, so it has to
 * run first. Targets come from airships near the finger, then from a ray at the planet, and
 * otherwise the missile keeps the target it has by itself.
 */
#include "combat/DF_28Controller.h"

#include <cmath>
#include <cstdlib>

#include "combat/ContinuousClick.h"
#include "combat/RocketView.h"
#include "core/GuideStep.h"
#include "core/Kinds.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "tables/ReadDFData.h"

DF_28Controller* DF_28Controller::_instance = nullptr;

static eng::TypeBuilder<DF_28Controller> reg("DF_28Controller", [](auto& t) {
    t.field("DF_boom", &DF_28Controller::DF_boom)
        .field("AS_boom_0", &DF_28Controller::AS_boom_0)
        .field("AS_boom_1", &DF_28Controller::AS_boom_1)
        .field("AS_boom_2", &DF_28Controller::AS_boom_2)
        .field("Skill_boom_0", &DF_28Controller::Skill_boom_0)
        .field("Skill_boom_1", &DF_28Controller::Skill_boom_1)
        .field("Skill_boom_2", &DF_28Controller::Skill_boom_2)
        .field("AirShip_boom_1", &DF_28Controller::AirShip_boom_1)
        .field("AirShip_boom_2", &DF_28Controller::AirShip_boom_2)
        .field("AirShip_boss_0", &DF_28Controller::AirShip_boss_0)
        .field("AirShip_boss_1", &DF_28Controller::AirShip_boss_1)
        .field("LuckEffectParent", &DF_28Controller::LuckEffectParent)
        .field("ClickLuckEffect", &DF_28Controller::ClickLuckEffect)
        .field("SkillLuckEffect", &DF_28Controller::SkillLuckEffect)
        .field("_manual_DF_ID", &DF_28Controller::_manual_DF_ID)
        .field("_storing_time", &DF_28Controller::_storing_time)
        .field("_storing_max", &DF_28Controller::_storing_max)
        .order(StartOrder::ManualLauncher);
});

eng::Signal<const std::string&, std::optional<DF_28Controller::OwnedDF>&> DF_28Controller::OwnedDFData;
eng::Signal<std::string&> DF_28Controller::RandomOwnedDF;
eng::Signal<int> DF_28Controller::VolleyFired;

// The answer comes back through the reference argument, so with no listener, or none that knows
// the key, the result stays empty.
std::optional<DF_28Controller::OwnedDF> DF_28Controller::owned(const std::string& key) {
    std::optional<OwnedDF> out;
    OwnedDFData.emit(key, out);
    return out;
}

std::string DF_28Controller::random_owned() {
    std::string key;
    RandomOwnedDF.emit(key);
    return key;
}

namespace {

// The first tutorial steps teach the single tap: no charging until step 4.
bool tutorial_blocks_charging() { return guide::step() < 4; }

RocketView* rocket_of(eng::Node* n) { return n ? n->get_component<RocketView>() : nullptr; }

bool is_group(const eng::Node& ship) { return RocketView::airship_type(ship) == FlightKind::GroupCarrier; }

// The strength the last tap's missiles took, so a run can check it against the buffed formula.
[[maybe_unused]] const bool report_fields = [] {
    diag::add_report_field("manual_missile", [] {
        auto* l = DF_28Controller::_instance;
        if (!l) return nlohmann::json(nullptr);
        return nlohmann::json{{"attack", l->_used_attack}, {"range", l->_used_aoe}, {"critical", l->Is_damage_DF}};
    });
    return true;
}();

} // namespace

void DF_28Controller::awake() {
    _instance = this;
    // the report lists these even when nothing was fired
    diag::report_counter("missiles_launched");
    diag::report_counter("planet_hits");
    diag::report_counter("criticals");
}

void DF_28Controller::on_destroy() {
    // A launcher created later may already have taken the slot, so only the current holder clears
    // it.
    if (_instance == this) _instance = nullptr;
}

void DF_28Controller::start() {
    // The path is built once here, while ComputeDFData reads _manual_DF_ID at each shot; a later
    // change of the ID alters the strength but not the template.
    DF_Rocket_Finger = "Prefab/Rocket/" + _manual_DF_ID;
    if (!world().has_template(DF_Rocket_Finger)) eng::log_error("manual missile template missing: " + DF_Rocket_Finger);
}

// ------------------------------------------------------------------ touch

void DF_28Controller::update(float dt) {
    // Only a press that began while the launcher was on and off the UI may fire: switched off,
    // it forgets the one it held, so a button that switches it back on fires nothing.
    if (!IS_Shooting) {
        IS_storing = false;
        return;
    }
    auto& in = world().input();
    if (in.pointer_down()) {
        _storing_all_time = 0.0f;
        _storing_number = 0.0f;
        // The press is judged where it begins: one that starts on the UI stays ignored even if the
        // finger slides off before release.
        IS_storing = !IsPointerOverUIObject();
    }
    if (in.pointer_held()) {
        // IS_storing is left set and the count stays at 0, so the release still fires a single
        // missile.
        if (tutorial_blocks_charging()) return;
        if (IS_storing) {
            _storing_all_time += dt;
            if (_storing_all_time > _storing_time) {
                // each step starts from zero: the rest of the frame's time is dropped
                _storing_all_time = 0.0f;
                _storing_number = std::min(_storing_number + 1.0f, _storing_max);
                // The meter first appears at the third step, with a fill of 3 / 20 = 0.15 under
                // the default maximum.
                if (_storing_number > 2.0f) {
                    if (auto* meter = ContinuousClick::_instance) {
                        if (!meter->is_Enter) {
                            meter->is_Enter = true;
                            meter->Enter(0.2f);
                        }
                        meter->nowfillAmount = std::min(_storing_number / _storing_max, 1.0f);
                    }
                }
            }
        }
    }
    if (in.pointer_up() && IS_storing) {
        eng::vec2 pos = in.pointer_position();
        // With the default 0.2 s step, a press of about 0.3 s counts 1 and fires a single missile,
        // while about 0.5 s counts 2 and fires a volley of two. Rounding up matters only when
        // _storing_max is not a whole number.
        if (_storing_number < 2.0f) {
            ShootOneDF(pos);
        } else {
            FireVolley(pos, static_cast<int>(std::ceil(_storing_number)));
            if (auto* meter = ContinuousClick::_instance) meter->Exit();
        }
        IS_storing = false;
    }
}

bool DF_28Controller::IsPointerOverUIObject() {
    return eng::ui::UiRaycaster::over_layer(world().input().pointer_position(), "UI");
}

// ------------------------------------------------------------------ shots

void DF_28Controller::ShootOneDF(const eng::vec2& screen_pos) {
    ComputeDFData();
    // Airships are tried before the planet, so a ship in front of it takes the tap.
    if (eng::Node* target = GetAirShipObj(screen_pos)) {
        CreateDfObjAriship(DF_Rocket_Finger, *target);
        if (Is_double_DF) CreateDfObjAriship(DF_Rocket_Finger, *target);
        if (Is_other_DF) {
            std::string key = random_owned();
            if (!key.empty()) CreateDfObjAriship("Prefab/Rocket/" + key, *target);
        }
        return;
    }
    eng::Camera* cam = world().main_camera();
    if (!cam) return;
    ray = cam->screen_to_ray(screen_pos);
    hitResult = eng::RayHit{};
    // The hit is stored in the member because CreateDFObjPlanet and CreateLuckEffectTouch read it
    // afterwards. A miss launches one missile without a set target and marks the target it
    // carries; the double and extra-missile rolls are not used then.
    if (!world().physics().raycast(ray.origin, ray.dir, 1000.0f, eng::layer_bit(10), hitResult)) {
        if (RocketView* rv = rocket_of(CreateDfObjAuto(DF_Rocket_Finger))) CreateStoringLuckEffect(ScreenOf(rv->TargetPosition));
        return;
    }
    // Something else on layer 10 blocks the shot: nothing is fired.
    if (hitResult.collider->node().tag != "Plant") return;
    CreateDFObjPlanet(DF_Rocket_Finger);
    if (Is_double_DF) CreateDFObjPlanet(DF_Rocket_Finger);
    if (Is_other_DF) {
        std::string key = random_owned();
        if (!key.empty()) CreateDFObjPlanet("Prefab/Rocket/" + key);
    }
}

void DF_28Controller::FireVolley(const eng::vec2& screen_pos, int count) {
    VolleyFired.emit(count);
    std::vector<eng::Node*> ships = GetAirShipList(screen_pos);
    std::vector<eng::Ref<eng::Node>> targets;
    // Handles are kept instead of raw pointers, so a ship that goes away during the volley reads
    // as null in the loop.
    for (eng::Node* s : ships) targets.push_back(s->ref());
    size_t j = 0;
    for (int i = 0; i < count; ++i) {
        // Each missile rolls anew, so one volley can mix critical and plain hits. Only the damage
        // roll counts here; the double and other-missile flags add no missiles to a volley.
        ComputeDFData();
        if (targets.empty()) {
            if (RocketView* rv = rocket_of(CreateDfObjAuto(DF_Rocket_Finger)))
                CreateStoringLuckEffect(ScreenOf(rv->TargetPosition));
            continue;
        }
        eng::Node* ship = targets[j].get();
        // Missiles go round the ships in turn: five missiles on three ships take indices 0, 1, 2,
        // 0, 1.
        j = j + 1 >= targets.size() ? 0 : j + 1;
        RocketView* rv = rocket_of(Launch(DF_Rocket_Finger));
        if (!rv) continue;
        if (ship && !ship->destroying()) {
            if (!is_group(*ship)) {
                rv->setTargetPosition(*ship);
            } else if (ship->child_count() > 0) {
                eng::Node* member = ship->child(size_t(world().random.range_int(0, int(ship->child_count()))));
                rv->setTargetPosition(*member);
            }
        }
        // A missile that got no target, such as one for a group without members, is marked at the
        // position it already holds.
        CreateStoringLuckEffect(ScreenOf(rv->TargetPosition));
    }
}

void DF_28Controller::ComputeDFData() {
    float attack = 0.0f, aoe = 0.0f;
    if (std::optional<OwnedDF> own = owned(_manual_DF_ID)) {
        attack = own->attack;
        aoe = own->aoe;
    } else {
        // A kind that is not owned falls back to its level 1 table row; without a row, attack and
        // range enter the buff formulas as 0.
        const DataStruct::DFDataStruct* row = ReadDFData::_instance ? ReadDFData::_instance->GetData(_manual_DF_ID, 1) : nullptr;
        if (row) {
            attack = row->ATK;
            aoe = row->AOE;
        } else {
            eng::log_error("no missile row " + _manual_DF_ID + " level 1");
        }
    }
    // The roll must come before the two formulas, because both take Is_damage_DF.
    TriggerBuff();
    _used_attack = BuffChain::ManualMissileAttack(attack, Is_damage_DF);
    _used_aoe = BuffChain::ManualMissileRange(aoe, Is_damage_DF);
}

void DF_28Controller::TriggerBuff() {
    Is_double_DF = Is_other_DF = Is_damage_DF = false;
    // Without galaxy buffs nothing is rolled, not even the flat 5% critical chance below.
    if (!BuffChain::GalaxyHasBuffs()) return;
    auto& r = world().random;
    auto roll = [&r](DataStruct::Buff_Type kind) {
        float draw = r.value01();
        auto chance = BuffChain::GalaxyChance(kind);
        return chance && draw <= *chance;
    };
    Is_double_DF = roll(DataStruct::Buff_Type::MANUAL_MISSILE_DOUBLE);
    Is_other_DF = roll(DataStruct::Buff_Type::OTHER_MISSILE_DOUBLE);
    // The buff is rolled only if the flat 5% draw fails. A buff chance of 0.1 thus gives 0.05 +
    // 0.95 * 0.1 = 0.145 in total.
    Is_damage_DF = r.value01() <= 0.05f || roll(DataStruct::Buff_Type::MANUAL_MISSILE_DAMAGE);
}

eng::Node* DF_28Controller::LaunchPoint() {
    // Child nodes serve as muzzles, one picked at random per missile; without children the
    // launcher's own position is used.
    if (node().child_count() == 0) return &node();
    return node().child(size_t(world().random.range_int(0, int(node().child_count()))));
}

eng::Node* DF_28Controller::Launch(const std::string& missile) {
    eng::Node* from = LaunchPoint();
    eng::Node* parent = world().find("DF_28Parent");
    eng::Node* n = world().instantiate(missile, from->position(), eng::quat(1, 0, 0, 0), parent);
    RocketView* rv = rocket_of(n);
    if (!rv) {
        if (n) world().destroy(n);
        return nullptr;
    }
    rv->_type = DamageKind::ManualMissile;
    // Strength comes from the last ComputeDFData, so an extra missile of another owned kind also
    // carries the manual missile's attack and range. The target is left to the caller.
    rv->_attack = _used_attack;
    rv->_range = _used_aoe;
    rv->Is_double = Is_damage_DF;
    ++diag::report_counter("missiles_launched");
    if (Is_damage_DF) ++diag::report_counter("criticals");
    return n;
}

void DF_28Controller::CreateDfObjAriship(const std::string& missile, eng::Node& target) {
    CreateLuckEffect(target);
    if (RocketView* rv = rocket_of(Launch(missile))) rv->setTargetPosition(target);
}

void DF_28Controller::CreateDFObjPlanet(const std::string& missile) {
    CreateLuckEffectTouch();
    // The point is scaled toward the world origin, so a hit at (0, 0, 10) becomes a target at (0,
    // 0, 8), deeper than the surface of a planet centred there.
    if (RocketView* rv = rocket_of(Launch(missile))) rv->setTargetPosition(hitResult.point * 0.8f);
}

eng::Node* DF_28Controller::CreateDfObjAuto(const std::string& missile) { return Launch(missile); }

// ------------------------------------------------------------------ airships under the finger

namespace {
// Where a ship is seen: a group by a random member, or nothing for a group without members.
bool pick_position(const eng::Node& ship, bool by_member, eng::vec3& out) {
    // Returns false for an empty group so that the caller skips it; otherwise each call may pick a
    // different member.
    if (by_member && is_group(ship)) {
        if (ship.child_count() == 0) return false;
        out = ship.child(size_t(eng::world().random.range_int(0, int(ship.child_count()))))->position();
        return true;
    }
    out = ship.position();
    return true;
}
} // namespace

eng::Node* DF_28Controller::GetAirShipObj(const eng::vec2& screen_pos) {
    eng::Node* ships = world().find("AirShip_Parent");
    if (!ships || !world().main_camera()) return nullptr;
    for (const auto& ship : ships->children()) {
        if (ship->destroying()) continue;
        eng::vec3 p;
        if (!pick_position(*ship, true, p)) continue;
        eng::vec2 s = ScreenOf(p);
        int dx = int(screen_pos.x - s.x), dy = int(screen_pos.y - s.y);
        // The tap area is a box of just under 100 pixels to each side, and the first ship in child
        // order that fits wins, not the nearest.
        if (std::abs(dx) < 100 && std::abs(dy) < 100) return ship.get();
    }
    return nullptr;
}

std::vector<eng::Node*> DF_28Controller::GetAirShipList(const eng::vec2& screen_pos) {
    std::vector<eng::Node*> out;
    eng::Node* ships = world().find("AirShip_Parent");
    if (!ships || !world().main_camera()) return out;
    for (const auto& ship : ships->children()) {
        if (ship->destroying()) continue;
        // Unlike the single tap, a group is judged here by its own node, and the box is wider, at
        // 150 pixels to each side. FireVolley picks the member later, for each missile.
        eng::vec2 s = ScreenOf(ship->position());
        int dx = int(screen_pos.x - s.x), dy = int(screen_pos.y - s.y);
        if (std::abs(dx) < 150 && std::abs(dy) < 150) out.push_back(ship.get());
    }
    return out;
}

eng::vec2 DF_28Controller::ScreenOf(const eng::vec3& p) const {
    eng::Camera* cam = world().main_camera();
    // Without a camera the result is the window's zero point, not an error.
    if (!cam) return eng::vec2(0.0f);
    eng::vec3 s = cam->world_to_screen(p);
    return eng::vec2(s.x, s.y);
}

// ------------------------------------------------------------------ markers

eng::Node* DF_28Controller::PlaceMarker(const std::string& resource, const eng::vec2& screen_pos) {
    eng::Node* parent = LuckEffectParent.get();
    // A missing parent, name or template means no marker and a null result, which the callers
    // accept; the missile flies all the same.
    if (!parent || resource.empty() || !world().has_template(resource)) return nullptr;
    eng::Node* m = world().instantiate(resource, parent);
    // under a canvas a node's world position is in window pixels
    if (m) m->set_position(eng::vec3(screen_pos, 0.0f));
    return m;
}

void DF_28Controller::CreateLuckEffect(eng::Node& target) {
    // Tap markers share one slot, so a new one replaces the last; a double shot therefore leaves a
    // single marker.
    if (eng::Node* old = TempLuckEffect.get()) world().destroy(old);
    eng::Node* m = PlaceMarker(ClickLuckEffect, ScreenOf(target.position()));
    TempLuckEffect = m ? m->ref() : eng::Ref<eng::Node>();
}

void DF_28Controller::CreateLuckEffectTouch() {
    if (eng::Node* old = TempLuckEffect.get()) world().destroy(old);
    eng::Node* m = PlaceMarker(ClickLuckEffect, ScreenOf(hitResult.point));
    TempLuckEffect = m ? m->ref() : eng::Ref<eng::Node>();
}

// Volley markers are not kept in TempLuckEffect, so one can stand for each missile at the same
// time and a later tap does not remove them.
void DF_28Controller::CreateStoringLuckEffect(const eng::vec2& screen_pos) { PlaceMarker(ClickLuckEffect, screen_pos); }
