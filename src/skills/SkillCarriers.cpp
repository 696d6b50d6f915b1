/*
 * Flies the skill carriers along named paths and turns what they carry or fire into missiles under
 * the node DF_28Parent. Skill_DF and the two escorts let PassTick time their roll and their shots;
 * Skill_DF lets go of its load once, with the strength it read from the skill table in start,
 * while the escorts may fire several plain missiles. SkillMissileRain runs on its state instead:
 * it flies in, waits, fires one missile, then flies out. Bombs that Skill_DF releases are counted
 * in SkillStats, plain missiles are not.
 */
#include "skills/SkillCarriers.h"

#include "combat/RocketView.h"
#include "core/Kinds.h"
#include "engine/fx/fx.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "services/sound.h"
#include "skills/ReadSkillManage.h"
#include "skills/skill_path.h"
#include "tables/ReadSkillData.h"

using DataStruct::Skill_Type;

static eng::TypeBuilder<Skill_DF> reg_df("Skill_DF", [](auto& t) {
    t.field("_cd_time", &Skill_DF::_cd_time)
        .field("_move_path", &Skill_DF::_move_path)
        .field("_flip_type", &Skill_DF::_flip_type)
        .field("_df_name", &Skill_DF::_df_name)
        .field("_skill_type", &Skill_DF::_skill_type)
        .method("ShootDF", &Skill_DF::ShootDF)
        .method("PlaySkillEffect", &Skill_DF::PlaySkillEffect)
        .method("MoveCompleteOut", &Skill_DF::MoveCompleteOut);
});
static eng::TypeBuilder<Skill_boom> reg_boom("Skill_boom", [](auto& t) {
    t.field("_cd_time", &Skill_boom::_cd_time)
        .field("_move_path", &Skill_boom::_move_path)
        .field("_flip_type", &Skill_boom::_flip_type)
        .field("_df_name", &Skill_boom::_df_name)
        .method("MoveCompleteOut", &Skill_boom::MoveCompleteOut);
});
static eng::TypeBuilder<SkillNuclearBoom> reg_nuclear("SkillNuclearBoom", [](auto& t) {
    t.method("MoveCompleteOut", &SkillNuclearBoom::MoveCompleteOut);
});
// ShootDF and MoveOut are scheduled through invoke by these names, so the strings here and there
// must stay the same.
static eng::TypeBuilder<SkillMissileRain> reg_rain("SkillMissileRain", [](auto& t) {
    t.method("MoveCompleteOut", &SkillMissileRain::MoveCompleteOut)
        .method("ShootDF", &SkillMissileRain::ShootDF)
        .method("MoveOut", &SkillMissileRain::MoveOut);
});

namespace {

constexpr const char* kPlainMissile = "Prefab/Rocket/1001";

void play(const char* clip) { services::sound().play(clip); }

// The carriers fly themselves and face the planet's centre on their way in.
void fly(eng::Component& self, const std::string& path, float seconds, eng::Ease ease, eng::Facing facing) {
    skills::FlyPath(self, self.node(), path, seconds, ease, facing);
}

// Carriers roll their model, which is their first child, about its own z axis.
void roll_model(eng::Node& carrier, float degrees) {
    if (eng::Node* model = carrier.child(0)) model->rotate_local(eng::vec3(0, 0, 1), degrees);
}

eng::Node* missile_parent(const char* who) {
    eng::Node* p = eng::world().find("DF_28Parent");
    if (!p) eng::log_error(std::string(who) + ": no DF_28Parent in this scene");
    return p;
}

// A carried bomb becomes a flying missile of the skill: under DF_28Parent where it is, with the
// kind and strength; its exhaust trail lights up now.
void release(eng::Node& bomb, eng::Node& parent, int kind, float attack, float range) {
    // The bomb has to leave the carrier's subtree, because Skill_DF destroys its own node in
    // MoveCompleteOut. Its position in the world is kept.
    bomb.set_parent(&parent, true);
    RocketView* rv = bomb.get_component<RocketView>();
    if (!rv) rv = bomb.add_component<RocketView>();
    rv->_type = kind;
    rv->_attack = attack;
    rv->_range = range;
    if (auto* trail = bomb.get_component<eng::fx::FxTrail>()) trail->set_enabled(true);
    // The kind is an index into an array of 8, so it must stay within 0 to 7.
    ++skills::SkillStats::get().launched[kind];
}

// A plain missile from the carrier's position, with its template's own kind and strength.
eng::Node* fire_plain(const eng::Node& from, const char* who) {
    eng::Node* parent = missile_parent(who);
    if (!parent) return nullptr;
    return eng::world().instantiate(kPlainMissile, from.position(), eng::quat(1, 0, 0, 0), parent);
}

const ReadSkillData* table() { return ReadSkillData::_instance; }

} // namespace

// True on the ticks when a shot is due: after `wait`, before `until`, and more than _cd_time since
// the last one. With ticks of 0.25 s, wait 1.5, until 3.5 and _cd_time 0.6, the cooldown clock
// starts at 1.75 s and the shots fall at 2.25 and 3.0 s. The time over _cd_time is dropped at each
// shot, so gaps round up to whole ticks.
bool StrikeCarrier::PassTick(float dt, float wait, float roll_for, float until, float roll_degrees_per_second) {
    All_time += dt;
    if (All_time <= wait) return false;
    _all_cd += dt;
    AnimationTimer += dt;
    // Rolling comes before the `until` test because it may outlast the shooting: Skill_DF rolls
    // until 2.2 + 4.0 = 6.2 s, past its limit of 5.5 s.
    if (AnimationTimer < roll_for) roll_model(node(), dt * roll_degrees_per_second);
    if (All_time >= until || _all_cd <= _cd_time) return false;
    _all_cd = 0.0f;
    return true;
}

// ---------------------------------------------------------------- Skill_DF

void Skill_DF::start() {
    _df_obj.clear();
    state = 0;
    fly(*this, _move_path, 8.5f, eng::Ease::OutQuad, eng::Facing::LookAtPoint);
    play("EFFECTSKILLLSPACECRAFETEAM");
    if (!_df_name.empty()) _df_obj = "Prefab/Skill/" + _df_name;
    auto type = static_cast<Skill_Type>(_skill_type);
    // The record is copied, so later changes to the manager's lists do not reach this carrier.
    // Without a record or a row, _atk_number and _aoe_number keep the values they had.
    if (auto* m = ReadSkillManage::_instance)
        if (SkillSaveData* r = m->GetSkillData(type)) _skill_data = *r;
    if (_skill_type == 3) invoke("PlaySkillEffect", 1.5);
    if (_skill_data && table())
        if (const auto* row = table()->GetPlayableData(_skill_data->_type, _skill_data->_level)) {
            _atk_number = static_cast<float>(row->Attack);
            _aoe_number = static_cast<float>(row->Range);
        }
}

// Only the first release does anything.
void Skill_DF::update(float dt) {
    // The roll is 22.5 degrees a second for 4 s, a quarter turn, and the sign of _flip_type picks
    // the side. The release needs a _cd_time below about 5.5 - 2.2 = 3.3 s, or the window closes
    // first.
    if (PassTick(dt, 2.2f, 4.0f, 5.5f, float(_flip_type) * -90.0f * 0.25f)) ShootDF();
}

void Skill_DF::ShootDF() {
    if (Is_Over) return;
    // Set before the checks below, so a carrier with a missing part logs its error once and does
    // not try again at the next cooldown.
    Is_Over = true;
    eng::Node* parent = missile_parent("Skill_DF");
    if (!parent) return;
    switch (_skill_type) {
    case 1: {
        eng::Node* bombs[] = {node().find_child("DF_0"), node().find_child("DF_1")};
        // Both bombs are checked before either is released, so a carrier lacking one drops none.
        if (!bombs[0] || !bombs[1]) {
            eng::log_error("Skill_DF: the heavy-bomb carrier " + node().name + " lacks DF_0 or DF_1");
            return;
        }
        for (eng::Node* b : bombs) release(*b, *parent, DamageKind::HighExplosive, _atk_number, _aoe_number);
        play("EFFECTSKILLLSPACECRAFE");
        break;
    }
    case 2: start_routine(Rain(), "Rain"); break;
    case 3:
        if (eng::Node* bomb = node().find_child("DF_0")) release(*bomb, *parent, DamageKind::NuclearBomb, _atk_number, _aoe_number);
        else eng::log_error("Skill_DF: the nuclear carrier " + node().name + " lacks DF_0");
        break;
    default: eng::log_error("Skill_DF: _skill_type " + std::to_string(_skill_type) + " serves no strike skill"); break;
    }
}

eng::Routine Skill_DF::Rain() {
    // The count comes from the record as it is now, while attack and range are those read in
    // start. A count of 0 ends the routine without the template check or an error.
    const SkillSaveData* record =
        ReadSkillManage::_instance ? ReadSkillManage::_instance->GetSkillData(Skill_Type::MISSILE_RAIN) : nullptr;
    const auto* row = record && table() ? table()->GetPlayableData(record->_type, record->_level) : nullptr;
    int number = row ? row->Number : 0;
    if (number > 0 && (_df_obj.empty() || !world().has_template(_df_obj))) {
        eng::log_error("Skill_DF: no rain missile template \"" + _df_obj + "\"");
        co_return;
    }
    for (int count = 0; count < number; ++count) {
        co_await eng::wait_seconds(double(world().random.range_float(0.0f, 0.1f)));
        play("EFFECTSKILLMETEOR");
        // Looked up again after each wait, since the scene may have changed meanwhile. The
        // carrier's position is also read afresh, so the missiles start along its path and not
        // from one point.
        eng::Node* parent = missile_parent("Skill_DF");
        if (!parent) co_return;
        eng::Node* m = world().instantiate(_df_obj, node().position(), eng::quat(1, 0, 0, 0), parent);
        if (!m) co_return;
        release(*m, *parent, DamageKind::MissileRain, _atk_number, _aoe_number);
    }
}

void Skill_DF::PlaySkillEffect() { play("EFFECTSKILLNUCLEARGO"); }

void Skill_DF::MoveCompleteOut() {
    if (state == 0) world().destroy(&node());
}

// ---------------------------------------------------------------- escorts

void Skill_boom::start() {
    state = 0;
    fly(*this, _move_path, 5.5f, eng::Ease::OutQuad, eng::Facing::LookAtPoint);
    _df_obj = kPlainMissile;
}

void Skill_boom::update(float dt) {
    // Unlike Skill_DF this fires at each due tick, so a shorter _cd_time gives more missiles
    // between 1.5 and 3.5 s. The roll is 45 degrees a second for 2 s, again a quarter turn.
    if (PassTick(dt, 1.5f, 2.0f, 3.5f, float(_flip_type) * -90.0f * 0.5f)) fire_plain(node(), "Skill_boom");
}

void Skill_boom::MoveCompleteOut() {
    if (state == 0) world().destroy(&node());
}

void SkillNuclearBoom::start() {
    state = 0;
    fly(*this, "Path_NuclearBoom", 5.5f, eng::Ease::OutQuad, eng::Facing::LookAtPoint);
}

void SkillNuclearBoom::update(float dt) {
    if (PassTick(dt, 1.5f, 2.0f, 3.5f, -90.0f * 0.5f)) fire_plain(node(), "SkillNuclearBoom");
}

// It stays at the end of its path; the template it came in ends it.
void SkillNuclearBoom::MoveCompleteOut() {}

// ---------------------------------------------------------------- SkillMissileRain

void SkillMissileRain::start() {
    state = 0;
    fly(*this, "Path_MissileRain_in", 1.5f, eng::Ease::OutQuad, eng::Facing::LookAtPoint);
    const SkillSaveData* laser = ReadSkillManage::_instance ? ReadSkillManage::_instance->GetSkillData(Skill_Type::LASER) : nullptr;
    const auto* row = laser && table() ? table()->GetPlayableData(laser->_type, laser->_level) : nullptr;
    // Remembers whether strength was found, so that ShootDF leaves the missile its template's own
    // values when it was not.
    has_laser_row = row != nullptr;
    if (row) {
        _atk_number = static_cast<float>(row->Attack);
        _aoe_number = static_cast<float>(row->Range);
    }
}

void SkillMissileRain::MoveCompleteOut() {
    // Once MoveOut has set state to 1, the end of the outward path must not schedule another shot.
    // Counted from the start, arrival is at about 1.5 s, the shot at 2.0 s and the departure at
    // 3.0 s.
    if (state != 0) return;
    invoke("ShootDF", 0.5);
    invoke("MoveOut", 1.5);
}

void SkillMissileRain::ShootDF() {
    eng::Node* m = fire_plain(node(), "SkillMissileRain");
    if (!m || !has_laser_row) return;
    if (auto* rv = m->get_component<RocketView>()) {
        rv->_attack = _atk_number;
        rv->_range = _aoe_number;
    }
}

void SkillMissileRain::MoveOut() {
    // State 1 also switches on the roll in update, which needs AnimationTimer back at 0 to run its
    // full 2 s of the 3 s flight.
    state = 1;
    AnimationTimer = 0.0f;
    fly(*this, "Path_MissileRain_Out", 3.0f, eng::Ease::Linear, eng::Facing::AlongPath);
}

void SkillMissileRain::update(float dt) {
    if (state != 1) return;
    AnimationTimer += dt;
    if (AnimationTimer < 2.0f) roll_model(node(), dt * -90.0f * 0.5f);
}
