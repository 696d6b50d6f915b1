/*
 * Flies one missile along a curve and settles its hit. awake fixes the start point, target and
 * bend, start announces the launch and adjusts the skills, and update advances the flight. The
 * flight ends on a trigger contact or, for a planet target, when the steps run out; both ways set
 * exploded_ before applying damage, so a missile lands once. Airships answer questions and take
 * damage through the static signals. Effect resources come from DF_28Controller; without it a
 * landing shows no blast but still counts.
 */
#include "combat/RocketView.h"

#include <cmath>

#include "combat/AILogic.h"
#include "combat/DF_28Controller.h"
#include "combat/PlanetView.h"
#include "core/Kinds.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "services/sound.h"

static eng::TypeBuilder<RocketView> reg("RocketView", [](auto& t) {
    t.field("_type", &RocketView::_type)
        .field("_attack", &RocketView::_attack)
        .field("_range", &RocketView::_range)
        .field("Is_double", &RocketView::Is_double)
        .method("OnPlanetDFBoom", &RocketView::OnPlanetDFBoom)
        .order(StartOrder::Missile);
});

eng::Signal<const eng::Node&, std::optional<int>&> RocketView::AirShipType;
eng::Signal<const eng::Node&, std::optional<int>&> RocketView::AirShipSize;
eng::Signal<eng::Node&, float, int, const eng::vec3&, bool> RocketView::AirShipHit;
eng::Signal<int> RocketView::Launched;

int RocketView::airship_type(const eng::Node& airship) {
    std::optional<int> kind;
    AirShipType.emit(airship, kind);
    return kind.value_or(1);
}

int RocketView::airship_size(const eng::Node& airship) {
    std::optional<int> size;
    AirShipSize.emit(airship, size);
    return size.value_or(0);
}

namespace {

bool is_gone(const eng::Ref<eng::Node>& r) { return !r || r->destroying(); }

bool is_group(const eng::Node& ship) { return RocketView::airship_type(ship) == FlightKind::GroupCarrier; }

// Gives null when either the current planet's root or the body below it is absent, so callers need
// a fallback or must accept a blast without a parent.
eng::Node* planet_body() {
    auto& w = eng::world();
    if (eng::Node* whole = w.find("当前星球对象"))
        if (eng::Node* body = whole->find_child("星球")) return body;
    return nullptr;
}

} // namespace

eng::vec3 RocketView::CalculateCubicBezierPoint(float t, const eng::vec3& p0, const eng::vec3& p1, const eng::vec3& p2) {
    return eng::bezier2(p0, p1, p2, t);
}

// Changes the goal but not the bend: _pao_point stays as GetTargetObj computed it. A ship
// reference may remain set, yet update ignores it while is_target_planet is true.
void RocketView::setTargetPosition(const eng::vec3& point) {
    TargetPosition = point;
    is_target_planet = true;
}

void RocketView::setTargetPosition(eng::Node& airship) {
    _traget_obj = airship.ref();
    TargetPosition = airship.position();
    _index_random = -1;
    is_target_planet = false;
}

void RocketView::awake() {
    auto& w = world();
    // The upper bound is excluded, as the index draws in GetTargetObj rely on, so a flight starts
    // with 80 to 99 steps.
    _segmentNum = w.random.range_int(80, 100);
    _movePoint = node().ref();
    // Must come before GetTargetObj, which builds the bend from StartPositon.
    StartPositon = _old_point = node().position();
    GetTargetObj();
}

void RocketView::GetTargetObj() {
    auto& w = world();
    eng::Node* ships = w.find("AirShip_Parent");
    // Draws 0 to 9, so a ship is chosen three times in ten, provided there is one; otherwise
    // is_target_planet keeps its value, true by default.
    int a = w.random.range_int(0, 10);
    if (a <= 2 && ships && ships->child_count() > 0) {
        is_target_planet = false;
        _index_random = w.random.range_int(0, int(ships->child_count()));
        eng::Node* ship = ships->child(size_t(_index_random));
        _traget_obj = ship->ref();
        if (!is_group(*ship)) {
            TargetPosition = ship->position();
        } else if (ship->child_count() == 0) {
            // A carrier without members offers nothing to follow, so the planet branch below takes
            // over and drops the reference.
            is_target_planet = true;
        } else {
            _index_random = w.random.range_int(0, int(ship->child_count()));
            eng::Node* member = ship->child(size_t(_index_random));
            _traget_obj = member->ref();
            TargetPosition = member->position();
        }
    }
    if (is_target_planet) {
        if (PlanetView::_Instance) TargetPosition = PlanetView::_Instance->UpdateDF_TargetPosition();
        _traget_obj.reset();
    }
    // The middle control point lies between half way and the full way to the target: from x = 0 to
    // x = 20 it falls between 10 and 20. It is then raised by 0 to 9 for a target above y = 0, or
    // lowered by 1 to 10 for the others, which bends the path.
    _pao_point = StartPositon + (TargetPosition - StartPositon) * (0.5f + 0.5f * w.random.value01());
    _pao_point.y += TargetPosition.y > 0.0f ? float(w.random.range_int(0, 10)) : float(w.random.range_int(-10, 0));
}

void RocketView::start() {
    Launched.emit(_type);
    if (_type == DamageKind::AutoMissile || _type == DamageKind::ManualMissile) return;
    start_routine(SkillMarker(double(world().random.range_float(0.0f, 0.5f))), "SkillMarker");
    // Overrides the draw made in awake, which may have picked a ship; the bend from that draw is
    // kept.
    if (_type == DamageKind::NuclearBomb) {
        is_target_planet = true;
        _traget_obj.reset();
        if (PlanetView::_Instance) TargetPosition = PlanetView::_Instance->UpdateDF_TargetPosition();
    }
    // The flight still advances one step per update, so it lasts longer: 80 steps become 96, and
    // 99 become 118 after truncation.
    if (_type == DamageKind::MissileRain) _segmentNum = static_cast<int>(static_cast<float>(_segmentNum) * 1.2f);
}

eng::Routine RocketView::SkillMarker(double delay) {
    // The target, launcher and camera are read only after the wait, because the target may move
    // and the other two may disappear meanwhile.
    co_await eng::wait_seconds(delay);
    auto* launcher = DF_28Controller::_instance;
    eng::Camera* cam = world().main_camera();
    if (!launcher || !cam) co_return;
    eng::vec3 s = cam->world_to_screen(TargetPosition);
    launcher->PlaceMarker(launcher->SkillLuckEffect, eng::vec2(s.x, s.y));
}

void RocketView::update(float) {
    if (exploded_ || node().destroying()) return;
    // Keeps t at 1 or below if the step count was lowered in flight, and lets the equality test
    // further down still match.
    if (_segmentNum < _new_segmentNum) _new_segmentNum = _segmentNum;
    eng::Node* mover = _movePoint ? _movePoint.get() : &node();
    float t = _segmentNum > 0 ? float(_new_segmentNum) / float(_segmentNum) : 1.0f;
    mover->set_position(CalculateCubicBezierPoint(t, StartPositon, _pao_point, TargetPosition));
    eng::vec3 pos = mover->position();
    eng::vec3 step = pos - _old_point;
    // Without movement there is no direction to face, as on the first update, where t is 0; the
    // rotation is then left alone.
    if (step != eng::vec3(0.0f)) mover->set_local_rotation(eng::look_rotation(step));
    if (!is_target_planet) {
        if (!is_gone(_traget_obj)) {
            // This frame's point is already set, so the new aim counts from the next update.
            TargetPosition = _traget_obj->position();
        } else {
            // the ship is gone: a fresh path from here to the planet, keeping the old bend
            StartPositon = pos;
            if (PlanetView::_Instance) TargetPosition = PlanetView::_Instance->UpdateDF_TargetPosition();
            _new_segmentNum = 0;
            is_target_planet = true;
            _traget_obj.reset();
        }
    }
    _old_point = pos;
    // Running out of steps counts as impact on the planet even without a contact. A ship has to be
    // touched, so its flight is extended instead: step 90 of 90 is followed by step 91 of 100,
    // with t going from 1 to 0.91.
    if (_new_segmentNum == _segmentNum) {
        if (is_target_planet) {
            OnPlanetDFBoom();
            return;
        }
        _segmentNum = _new_segmentNum + 10;
    }
    _new_segmentNum += 1;
}

void RocketView::on_trigger_enter(eng::Collider& other) {
    // A missile that already exploded, or was swept away with the others this frame, waits for
    // its removal and hits nothing more.
    if (exploded_ || node().destroying()) return;
    eng::Node& hit = other.node();
    if (hit.tag == "Plant") {
        PlanetHit(hit, _type == DamageKind::NuclearBomb ? 5.0f : 1.0f);
    } else if (hit.tag == "AirShip") {
        exploded_ = true;
        eng::log("tag:AirShip");
        eng::vec3 pos = node().position();
        AirShipHit.emit(hit, -_attack, _type, pos, Is_double);
        AirShipEffects(airship_size(hit));
        world().destroy(&node());
    }
}

void RocketView::OnPlanetDFBoom() {
    if (exploded_) return;
    eng::Node* body = planet_body();
    if (!body) body = world().find("星球");
    if (!body) {
        exploded_ = true;
        world().destroy(&node());
        return;
    }
    PlanetHit(*body, 1.0f);
}

// Shared by trigger contacts and the end of the flight. Damage needs a PlanetView on the node that
// was hit; the effects, the blast on people and the removal follow either way.
void RocketView::PlanetHit(eng::Node& planet, float people_radius) {
    exploded_ = true;
    eng::vec3 pos = node().position();
    if (auto* view = planet.get_component<PlanetView>()) view->UpdateBloodNum(_range, _type, pos, Is_double);
    ++diag::report_counter("planet_hits");
    PlanetEffects(planet);
    AILogic::BlastPeople(pos, people_radius, planet, node());
    world().destroy(&node());
}

// The effect is scheduled for removal here, so callers may place it but should not keep the
// pointer. Null means no resource or no instance.
eng::Node* RocketView::Explosion(const std::string& resource, double lifetime) {
    if (resource.empty()) return nullptr;
    eng::Node* fx = world().instantiate(resource, node().position(), eng::quat(1, 0, 0, 0));
    if (fx) world().destroy(fx, lifetime);
    return fx;
}

namespace {

enum class Boom { Planet, HighExplosive, Nuclear, NuclearAtShip, AtShip };

void shake_camera() {
    if (eng::Camera* cam = eng::world().main_camera())
        eng::world().tweens().shake(cam->node(), eng::vec3(0.7f, 0.9f, 0.0f), 1.2f, 0.1f);
}

// Where each explosion sits: planet blasts turn with the planet, facing out of (or into) it.
void place(eng::Node& fx, Boom kind, eng::Node* planet) {
    // The directions passed in are positions measured from the world origin, so "out of" and
    // "into" the planet hold while its centre lies there.
    auto face = [&fx](const eng::vec3& dir) {
        fx.set_rotation(eng::look_rotation(dir));
        fx.rotate_local(eng::vec3(1, 0, 0), 90.0f);
    };
    switch (kind) {
    case Boom::Planet: face(-fx.position()); break;
    case Boom::HighExplosive: face(fx.position() * 2.0f); break;
    case Boom::Nuclear: face(fx.position()); break;
    case Boom::NuclearAtShip:
    case Boom::AtShip: break;
    }
    // A nuclear blast at a ship keeps its rotation but is still carried by the planet; an ordinary
    // ship blast gets no parent.
    if (kind == Boom::AtShip || !planet) return;
    fx.set_parent(planet, true);
    // Moves the blast 10 percent farther from the origin: one at distance 10 ends at 11.
    if (kind == Boom::HighExplosive) fx.set_position(fx.position() * 1.1f);
}

} // namespace

// The blast of this missile's kind: launcher missiles (and rain) use `ordinary`, the skills
// their own blasts; a nuclear blast also shakes the camera.
void RocketView::LandingEffects(const std::string& ordinary, bool at_ship, eng::Node* attach) {
    auto* launcher = DF_28Controller::_instance;
    if (!launcher) return;
    switch (_type) {
    case DamageKind::AutoMissile:
    case DamageKind::ManualMissile:
    case DamageKind::MissileRain:
        if (eng::Node* fx = Explosion(ordinary, 1.0)) place(*fx, at_ship ? Boom::AtShip : Boom::Planet, attach);
        services::sound().play(_type == DamageKind::ManualMissile ? "EFFECTMISSILEMANUAL" : RandomAutoSound());
        break;
    case DamageKind::HighExplosive:
        // at_ship plays no part for this kind, so its blast looks the same and follows the planet
        // even after a ship hit.
        if (eng::Node* fx = Explosion(launcher->Skill_boom_2, 3.0)) place(*fx, Boom::HighExplosive, attach);
        services::sound().play(RandomAutoSound());
        break;
    case DamageKind::NuclearBomb:
        if (eng::Node* fx = Explosion(at_ship ? launcher->Skill_boom_1 : launcher->Skill_boom_0, 5.0))
            place(*fx, at_ship ? Boom::NuclearAtShip : Boom::Nuclear, attach);
        shake_camera();
        services::sound().play("EFFECTSKILLNUCLEARBOOM");
        break;
    default: break;
    }
}

const char* RocketView::RandomAutoSound() {
    static const char* names[] = {"EFFECTMISSILEAUTOMATICONE", "EFFECTMISSILEAUTOMATICTWO", "EFFECTMISSILEAUTOMATICTHREE",
                                  "EFFECTMISSILEAUTOMATICFOURE", "EFFECTMISSILEAUTOMATICFIVE"};
    return names[eng::world().random.range_int(0, 5)];
}

// Needs no missile, and uses a fixed resource path when there is no launcher. The template check
// turns a missing resource into null.
eng::Node* RocketView::PlanetBlast(const eng::vec3& point) {
    auto& w = eng::world();
    auto* launcher = DF_28Controller::_instance;
    const std::string resource = launcher ? launcher->DF_boom : std::string("Prefab/Effect/DF_boom");
    if (resource.empty() || !w.has_template(resource)) return nullptr;
    eng::Node* fx = w.instantiate(resource, point, eng::quat(1, 0, 0, 0));
    if (!fx) return nullptr;
    w.destroy(fx, 1.0);
    place(*fx, Boom::Planet, planet_body());
    return fx;
}

void RocketView::PlanetEffects(eng::Node& planet) {
    auto* launcher = DF_28Controller::_instance;
    if (!launcher) return;
    eng::Node* attach = planet_body();
    LandingEffects(launcher->DF_boom, false, attach ? attach : &planet);
}

void RocketView::AirShipEffects(int size) {
    auto* launcher = DF_28Controller::_instance;
    if (!launcher) return;
    // Sizes 0 and 1, and an unanswered size, share AS_boom_0. Only the launcher missiles and rain
    // use this choice; the skills ignore it.
    const std::string& t = size == 3 ? launcher->AS_boom_2 : (size == 2 ? launcher->AS_boom_1 : launcher->AS_boom_0);
    LandingEffects(t, true, planet_body());
}
