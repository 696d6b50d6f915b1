/*
 * Drives three skill effects as components on timers and flight paths, turning table rows into
 * damage on the planet, its people and the airships. The laser and the hand keep a state number
 * that MoveCompleteOut advances, so one method serves both the arrival and the final removal;
 * their delayed steps are scheduled by method name. The pole strafe flies nowhere: it counts down
 * its strikes in update and goes on a fixed timer. A step whose node, table or instance is missing
 * is skipped.
 */
#include "skills/SkillSpecials.h"

#include <cmath>
#include <vector>

#include "airships/AirShipView.h"
#include "combat/AILogic.h"
#include "combat/PlanetView.h"
#include "combat/RocketView.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/tween.h"
#include "engine/ui/animator.h"
#include "engine/world.h"
#include "services/sound.h"
#include "skills/ReadSkillManage.h"
#include "skills/skill_path.h"
#include "tables/ReadSkillData.h"

using DataStruct::Skill_Type;

// update schedules ShootLaser through invoke by its string name, so the name registered here and
// the one passed there have to stay equal.
static eng::TypeBuilder<SkillLaser> reg_laser("SkillLaser", [](auto& t) {
    t.field("_target_obj", &SkillLaser::_target_obj)
        .field("_boom_time", &SkillLaser::_boom_time)
        .method("ShootLaser", &SkillLaser::ShootLaser)
        .method("MoveCompleteOut", &SkillLaser::MoveCompleteOut);
});
static eng::TypeBuilder<SkillMinLine> reg_minline("SkillMinLine", [](auto& t) {
    t.field("_boom_effect", &SkillMinLine::_boom_effect);
});
static eng::TypeBuilder<SkillShou> reg_shou("SkillShou", [](auto& t) {
    t.method("PlayAction", &SkillShou::PlayAction)
        .method("PlayEffectAction", &SkillShou::PlayEffectAction)
        .method("PlayPlanetEffectAction", &SkillShou::PlayPlanetEffectAction)
        .method("MoveOut", &SkillShou::MoveOut)
        .method("MoveCompleteOut", &SkillShou::MoveCompleteOut);
});

namespace {

// The row of the player's record of that skill at its level; none for a locked skill.
const DataStruct::SkillDataStruct* row_of(Skill_Type type) {
    // Also null when the manager or the table does not exist or the level has no playable row; the
    // laser and the poles then keep their field defaults.
    auto* manager = ReadSkillManage::_instance;
    auto* table = ReadSkillData::_instance;
    const SkillSaveData* record = manager ? manager->GetSkillData(type) : nullptr;
    return record && table ? table->GetPlayableData(record->_type, record->_level) : nullptr;
}

eng::Node* planet_body() {
    // The body under the current planet's object wins; a node of the same name elsewhere in the
    // world is the fallback, and the result can still be null.
    eng::Node* planet = eng::world().find("当前星球对象");
    if (eng::Node* body = planet ? planet->find_child("星球") : nullptr) return body;
    return eng::world().find("星球");
}

void hit_planet(float damage, int kind, const eng::vec3& at) {
    if (PlanetView* planet = PlanetView::_Instance) planet->UpdateBloodNum(damage, kind, at, false);
}

void blast_people(const eng::vec3& at, float radius, eng::Node& blast) {
    if (eng::Node* body = planet_body()) AILogic::BlastPeople(at, radius, *body, blast);
}

} // namespace

// ------------------------------------------------------------------ laser

eng::Node& SkillLaser::Satellite() {
    // Falling back to the component's own node keeps the reference valid for a template without
    // that child.
    eng::Node* s = node().find_child("Satellite");
    return s ? *s : node();
}

void SkillLaser::ChildActive(const char* name, bool on) {
    if (eng::Node* n = node().find_descendant(name)) n->set_active(on);
}

void SkillLaser::start() {
    skills::FlyPath(*this, Satellite(), "Path_Laser_in", 2.0f, eng::Ease::Linear, eng::Facing::None);
    if (const auto* row = row_of(Skill_Type::LASER)) {
        _atk_time_number = float(row->Number);
        _atk_number = float(row->Attack);
        // Spreads the ticks over the 4 s sweep: Number 20 gives one every 0.2 s. The guard avoids
        // a division by zero.
        if (row->Number > 0) _atk_time = 4.0f / float(row->Number);
    }
}

void SkillLaser::update(float dt) {
    if (state == 1) {
        // State 5 only waits for ShootLaser. Leaving state 1 at once makes the charge start and
        // its delayed call happen a single time.
        state = 5;
        services::sound().play("EFFECTSKILLLASERGO");
        eng::log("PlayShootEffect");
        invoke("ShootLaser", 2.0);
        ChildActive("wx_xuli_01", true);
        return;
    }
    if (state != 2) return;
    eng::Node* marker = _target_obj.get();
    if (!marker) return;
    const eng::vec3 at = marker->position();
    _all_time += dt;
    if (_all_time >= _atk_time) {
        // The excess is dropped, not carried over, and a frame gives at most one tick: with a 0.2
        // s interval and 0.15 s frames, ticks come 0.3 s apart.
        _all_time = 0.0f;
        ++ticks;
        hit_planet(_atk_number, DamageKind::Laser, at);
    }
    Satellite().look_at(at);
    _all_boom_time += dt;
    if (_all_boom_time >= _boom_time) {
        _all_boom_time = 0.0f;
        ++blasts;
        RocketView::PlanetBlast(at);
        // The marker is looked up again because the damage and blast calls ran in between; the
        // position was copied earlier and stays usable.
        if ((marker = _target_obj.get())) blast_people(at, 1.5f, *marker);
    }
}

void SkillLaser::ShootLaser() {
    state = 2;
    ChildActive("wx_jiguang_01", true);
    // The marker flies this path, not the satellite, which just keeps turning towards it in
    // update. The end of this flight is what state 2 handles in MoveCompleteOut.
    if (eng::Node* marker = _target_obj.get())
        skills::FlyPath(*this, *marker, "Path_Laser_0", 4.0f, eng::Ease::Linear, eng::Facing::None);
    services::sound().play_loop("EFFECTSKILLLASERTEAM");
    eng::log("PlayContinuedEffect");
}

void SkillLaser::MoveCompleteOut() {
    switch (state) {
    case 0: {
        state = 1;
        AnimationTimer = 0.0f;
        eng::Node& sat = Satellite();
        const eng::quat before = sat.rotation();
        _start_angle = eng::to_euler_deg(before);
        // The satellite is turned to the marker just to read the resulting angles, then gets its
        // old rotation back, so no turn shows. Without a marker both angles come out equal.
        if (eng::Node* marker = _target_obj.get()) sat.look_at(marker->position());
        _target_angle = eng::to_euler_deg(sat.rotation());
        sat.set_rotation(before);
        break;
    }
    case 2:
        services::sound().stop("EFFECTSKILLLASERTEAM");
        eng::log("StopContinuedEffect");
        state = 3;
        ChildActive("wx_jiguang_01", false);
        skills::FlyPath(*this, Satellite(), "Path_Laser_out", 2.0f, eng::Ease::Linear, eng::Facing::None);
        break;
    case 3: world().destroy(&node()); break;
    default: break;
    }
}

// ------------------------------------------------------------------ two-pole strafe

void SkillMinLine::start() {
    if (eng::Node* up = node().find_child("boom_up")) _target_0 = up->ref();
    if (eng::Node* down = node().find_child("boom_down")) _target_1 = down->ref();
    if (const auto* row = row_of(Skill_Type::POINTATTACK)) {
        // One strike hits both poles, so each gets half: Attack 7 becomes 3.5 per pole. Converting
        // to float first keeps the half.
        _atk_number = float(row->Attack) * 0.5f;
        _atk_time_number = float(row->Number);
        if (row->Number > 0) _atk_time = 2.0f / float(row->Number);
    }
    // Removal does not wait for the strikes to run out; the interval above is what fits them into
    // these 2 s.
    world().destroy(&node(), 2.0);
}

void SkillMinLine::update(float dt) {
    _all_time += dt;
    // _atk_time_number holds the strikes still to come. A row with Number 0 therefore never
    // strikes, although the interval keeps its default.
    if (_all_time < _atk_time || _atk_time_number <= 0.0f) return;
    _all_time = 0.0f;
    _atk_time_number -= 1.0f;
    ++strikes;
    // A missing pole is passed over without giving its half to the other one, and the strike still
    // counts.
    for (auto* target : {&_target_0, &_target_1})
        if (eng::Node* point = target->get()) Strike(*point);
    services::sound().play(RocketView::RandomAutoSound());
}

void SkillMinLine::Strike(eng::Node& point) {
    const eng::vec3 at = point.position();
    hit_planet(_atk_number, DamageKind::PointAttack, at);
    if (!_boom_effect.empty() && world().has_template(_boom_effect))
        if (eng::Node* fx = world().instantiate(_boom_effect, at, point.rotation())) world().destroy(fx, 1.0);
    blast_people(at, 2.0f, point);
}

// ------------------------------------------------------------------ snap

void SkillShou::start() {
    // The record is copied, so the damage 1.1 s later uses the level the skill had at this moment
    // even if it is raised meanwhile.
    if (auto* m = ReadSkillManage::_instance)
        if (SkillSaveData* r = m->GetSkillData(Skill_Type::SNAP)) _skill_data = *r;
    state = 0;
    skills::FlyPath(*this, node(), "Path_SkillShouIn", 1.0f, eng::Ease::Linear, eng::Facing::None);
    invoke("PlayAction", 0.6);
    invoke("PlayEffectAction", 0.6);
    // Due after the 1 s flight in and before MoveOut, which follows the arrival by 0.3 s, so the
    // hit lands while the hand is at rest.
    invoke("PlayPlanetEffectAction", 1.1);
}

void SkillShou::PlayAction() {
    eng::Node* hand = node().find_child("Skill_shou");
    if (auto* a = hand ? hand->get_component<eng::ui::Animator>() : nullptr) a->play("响指", 0);
}

void SkillShou::PlayEffectAction() {
    if (eng::Node* sparks = node().find_descendant("huohua")) sparks->set_active(true);
}

int64_t SkillShou::PlanetShare(int64_t remaining, int64_t attack) {
    int64_t product;
    // An overflowing product is capped, since signed overflow is undefined in C++. Otherwise 5
    // left at 50 per cent gives 2.5, rounded to 2, while 7 left gives 3.5, rounded to 4.
    if (__builtin_mul_overflow(remaining, attack, &product)) product = INT64_MAX;
    return eng::round_half_even_f(static_cast<float>(product) * 0.01f);
}

float SkillShou::ShipShare(float remaining, int64_t attack) {
    // 30 points at 25 per cent give 7.5, so the ship loses 8. A ship with 1 point at 50 per cent
    // loses nothing, as 0.5 rounds to 0.
    return static_cast<float>(eng::round_half_even_f(remaining * static_cast<float>(attack) * 0.01f));
}

void SkillShou::PlayPlanetEffectAction() {
    auto& w = world();
    const std::string flash = "Prefab/Skill/Skill_Shou_Planet";
    if (w.has_template(flash))
        if (eng::Node* fx = w.instantiate(flash, eng::vec3(0.0f, 0.0f, -28.0f), eng::quat(1, 0, 0, 0))) w.destroy(fx, 2.5);
    services::sound().play("EFFECTSKILLSNAP");
    const auto* table = ReadSkillData::_instance;
    const auto* row = _skill_data && table ? table->GetPlayableData(_skill_data->_type, _skill_data->_level) : nullptr;
    // Without a row the share is zero, yet the flash, the sound and the throwing off of the people
    // still take place.
    const int64_t attack = row ? row->Attack : 0;
    // the ships landed on the planet are on screen too
    std::vector<eng::Ref<eng::Node>> ships;
    // References are gathered before any damage is dealt, because a hit may change the on-screen
    // list while it is being walked; each one is resolved again in the loop below.
    for (AirShipView* v : AirShipView::OnScreen()) ships.push_back(v->node().ref());
    auto* player = PlayerDataManager::_instance;
    if (PlanetView* planet = PlanetView::_Instance; planet && player)
        planet->UpdateSkillShouBloodNum(float(PlanetShare(player->CurrentPlanetHP, attack)), DamageKind::NuclearBomb, eng::vec3(0.0f));
    for (auto& r : ships) {
        eng::Node* ship = r.get();
        AirShipView* v = ship ? ship->get_component<AirShipView>() : nullptr;
        if (!v || v->is_over) continue; // one going down already keeps what it has
        // The change is signed, hence the minus, and is taken from the ship's current points
        // rather than its full strength.
        v->changeBloodNum(-ShipShare(v->_new_bloodNum, attack), DamageKind::NuclearBomb, ship->position(), false);
    }
    if (eng::Node* people = w.find("AIParent")) people->send("BoobAllAioles", {}, true);
}

void SkillShou::MoveCompleteOut() {
    if (state == 0) {
        // Set before the flight out is scheduled, so the next completed flight falls through to
        // the removal below.
        state = 1;
        invoke("MoveOut", 0.3);
        return;
    }
    world().destroy(&node());
}

void SkillShou::MoveOut() {
    skills::FlyPath(*this, node(), "Path_SkillShouOut", 1.0f, eng::Ease::Linear, eng::Facing::None);
}
