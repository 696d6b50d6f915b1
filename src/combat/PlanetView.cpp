/*
 * Turns hits on the planet into people killed and gold, and carries the planet off screen when the
 * player moves on. A hit's range gives a number of people, which lowers the player's stored hit
 * points and is multiplied by a per-person income. When none are left, PlanetCycle takes over the
 * fall and later calls ChangePlant, which switches the table row and starts the exit move; its end
 * destroys this planet and asks for a new one. isMove marks a planet that has fallen, and
 * Is_Game_Over one whose people no longer die, and together they decide what a hit does.
 */
#include "combat/PlanetView.h"

#include <algorithm>
#include <cmath>

#include "combat/BattleSignals.h"
#include "combat/DF_28Controller.h"
#include "combat/DecorativePlanetController.h"
#include "combat/PlanetCycle.h"
#include "combat/PlanetMaterialConfig.h"
#include "combat/UnlockDFManager.h"
#include "core/GuideStep.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "progression/EventActionDataManage.h"
#include "progression/GalaxyMapManage.h"
#include "services/SDKFuc.h"
#include "tables/PlanentDataMaganer.h"

PlanetView* PlanetView::_Instance = nullptr;
eng::Signal<PlanetView&> PlanetView::planet_started;
eng::Signal<std::optional<int>&> PlanetView::NuclearBombNumber;

// The registered names are how methods are reached by string: the exit tween finishes by calling
// "MoveCompleteOut", so renaming it here alone would leave the old planet in place.
static eng::TypeBuilder<PlanetView> reg("PlanetView", [](auto& t) {
    t.field("rotate_speed", &PlanetView::rotate_speed)
        .field("CurrentPlanetSkinID", &PlanetView::CurrentPlanetSkinID)
        .method("ChangePlant", &PlanetView::ChangePlant)
        .method("MovePlanet", &PlanetView::MovePlanet)
        .method("MoveCompleteOut", &PlanetView::MoveCompleteOut)
        .method("MovePlanetOut", &PlanetView::MovePlanetOut)
        .method("MovePlanetIn", &PlanetView::MovePlanetIn)
        .order(StartOrder::Planet);
});

namespace {
// Points into the table itself, so after SetUsedPlanetData the same pointer describes the next
// planet. Null only when there is no table.
const DataStruct::DynamicPlanentDataStruct* row() {
    auto* t = PlanentDataMaganer::_instance;
    return t ? &t->used_planet_data : nullptr;
}
} // namespace

void PlanetView::awake() {
    _Instance = this;
    // The offline settlement counts the people of one blast on the planet in play.
    PlayerDataManager::offline_blast.connect(*this, [this](float range, std::optional<int>& killed) {
        // The first planet to answer wins, and one that is no longer the current instance stays
        // silent.
        if (_Instance == this && !killed) killed = ComputePeopleDamage(range);
    });
}

void PlanetView::on_destroy() {
    // Another planet may already have registered itself, and its entry must survive this one's
    // removal.
    if (_Instance == this) _Instance = nullptr;
}

void PlanetView::start() {
    SetPlanetBloodNum();
    guide::report(0);
    // A complete collection ends the sequence: hits still pay but the people stay.
    // The event manager has read its completed list by now (it starts earlier).
    if (auto* events = EventActionDataManage::_instance) events->InitEventLogData();
    if (auto* galaxy = GalaxyMapManage::_instance; galaxy && galaxy->AllPlanetsCollected()) Is_Game_Over = true;
    planet_started.emit(*this);
}

// The turn is a fixed step per update; the frame time is not used.
void PlanetView::update(float) { node().rotate_local(eng::vec3(0, 1, 0), rotate_speed); }

int PlanetView::ComputePeopleNumber(int base_density) {
    // Overlord then galaxy map; timed buffs do not reach the population.
    return BuffChain::PlanetPeopleNumber(base_density);
}

int PlanetView::ComputePeopleDamage(float range) {
    const auto* r = row();
    int p = ComputePeopleNumber(r ? r->PeopleNumber : 0);
    float pf = static_cast<float>(p);
    float x = (range * 40.0f * pf) / ((range + 90.0f) * (pf + 180.0f));
    if (!std::isfinite(x)) x = 0.0f;
    // Clamp before converting: a huge range must not overflow the integer.
    x = std::min(x, 2.0e9f);
    int b = static_cast<int>(x);
    // The lower bound of 1 matters when b is 0: the draw is then fixed at 1, a fraction such as
    // 0.4 cannot beat it, and the final max supplies the one kill.
    float draw = world().random.range_float(static_cast<float>(std::max(b, 1)), static_cast<float>(b + 1));
    if (x > draw) b = b + 1;
    return std::max(b, 1);
}

int64_t PlanetView::ComputePlanetGold(int64_t base_gold, int kind) {
    // Every income step is an overlord-then-galaxy-map stage; timed buffs do not reach income.
    return BuffChain::IncomeChests(BuffChain::PlanetGoldPerPerson(base_gold, kind));
}

// Redraws until the point lies on the cap facing negative z, about a quarter of the sphere, then
// scales it to radius 4.5, so the target's z is at most -2.25.
eng::vec3 PlanetView::UpdateDF_TargetPosition() {
    eng::vec3 p;
    do p = world().random.on_unit_sphere();
    while (p.z > -0.5f);
    TargetPoint = p * 4.5f;
    return TargetPoint;
}

void PlanetView::SetPlanetBloodNum() {
    const auto* r = row();
    TotalBloodNum = r ? r->HP : 0;
    CurrentBloodNum = PlayerDataManager::_instance ? PlayerDataManager::_instance->CurrentPlanetHP : 0;
    BattleSignals::PeopleShown.emit(TotalBloodNum, CurrentBloodNum);
}

// Called before the count is clamped to 0, so an overkill shows: 20 people too many on a planet of
// 200 reports -10. A total of 0 reports 0 instead of dividing.
void PlanetView::ReportPercent() {
    // The planet events take the remaining share of people (may be negative on the killing hit).
    float percent = TotalBloodNum != 0 ? static_cast<float>(CurrentBloodNum) / static_cast<float>(TotalBloodNum) * 100.0f : 0.0f;
    if (auto* events = EventActionDataManage::_instance) {
        events->AddEventLogCompleteNumber(DataStruct::Event_Type::PLANET_PEOPLE_HAVE, percent);
        events->AddEventLogCompleteNumber(DataStruct::Event_Type::PLANET_PEOPLE_SURPLUS, percent);
    }
}

// A hit has three outcomes. On a planet in play it kills people and pays; on a fallen one it only
// asks for the success screen again and returns before any gold; on one kept for gold it skips the
// people and just pays.
void PlanetView::UpdateBloodNum(float range, int kind, const eng::vec3& point, bool is_double) {
    auto* player = PlayerDataManager::_instance;
    const auto* r = row();
    if (!player || !r) return;
    int64_t killed = ComputePeopleDamage(range);
    // Stays empty unless a listener fills it in, and then neither the multiplier nor the split
    // gold signal below applies.
    std::optional<int> nuclear;
    if (kind == DamageKind::NuclearBomb) NuclearBombNumber.emit(nuclear);
    if (!Is_Game_Over) {
        if (isMove) {
            if (auto* cycle = PlanetCycle::_instance) cycle->HitWhileFallen();
            return;
        }
        if (nuclear) killed *= *nuclear;
        BattleSignals::PeopleLost.emit(killed, DamageKind::is_skill(kind));
        // Counted from the player's stored hit points, not from this object's own field, which is
        // only the shown copy.
        CurrentBloodNum = player->CurrentPlanetHP - killed;
        ReportPercent();
        if (CurrentBloodNum <= 0) {
            CurrentBloodNum = 0;
            SDKFuc::OutLevel(player->CurrentPlanetID, 0);
            // The fall runs inside the killing hit, before the stored hit points drop and before
            // the gold below is paid. That hit earns gold for its full kill count, even beyond the
            // people who were left.
            if (!isMove) PlanetDestroyed();
        }
        player->UpdatePlanetHP(-killed);
    }
    int64_t per = ComputePlanetGold(r->Profit, kind);
    int64_t gold;
    // A product too large for 64 bits is capped at the maximum instead of wrapping to a negative
    // payout.
    if (__builtin_mul_overflow(killed, per, &gold)) gold = INT64_MAX;
    if (kind == DamageKind::PointAttack) BattleSignals::GoldWon.emit(point, gold, is_double, 2);
    else if (kind != DamageKind::NuclearBomb) BattleSignals::GoldWon.emit(point, gold, is_double, 1);
    else if (nuclear && *nuclear > 0) BattleSignals::GoldWon.emit(point, gold / *nuclear, is_double, *nuclear);
    player->ChangeGold(gold);
}

// Here the caller gives the number of people directly, and a fraction is cut off, so 3.9 kills 3.
// The gold is reduced by a small random amount. The fall is started only from UpdateBloodNum.
void PlanetView::UpdateSkillShouBloodNum(float people, int kind, const eng::vec3& point) {
    auto* player = PlayerDataManager::_instance;
    const auto* r = row();
    if (!player || !r) return;
    int64_t killed = static_cast<int64_t>(people);
    BattleSignals::PeopleLost.emit(killed, false);
    CurrentBloodNum = player->CurrentPlanetHP - killed;
    ReportPercent();
    if (CurrentBloodNum <= 0) CurrentBloodNum = 0;
    player->UpdatePlanetHP(-killed);
    int64_t gold = killed * ComputePlanetGold(r->Profit, kind) - world().random.range_int(0, 5);
    BattleSignals::GoldWon.emit(point, gold, false, 1);
    player->ChangeGold(gold);
}

void PlanetView::PlanetDestroyed() {
    // Set before the fall is announced, so a hit landing meanwhile cannot destroy the planet a
    // second time.
    isMove = true;
    ++destroyed_runs;
    if (auto* cycle = PlanetCycle::_instance) cycle->Fall(*this);
}

// Clears what is in flight, then silences the launchers, and only then tells listeners and the AI
// objects. PlanetCycle::ResumeCombat is the counterpart that switches the manual launcher back on.
void PlanetView::StopAllDFAS() {
    auto& w = world();
    w.destroy_children(w.find("DF_28Parent"));
    w.destroy_children(w.find("AirShip_Parent"));
    if (UnlockDFManager::_instance) UnlockDFManager::_instance->StopShootUnlockDF();
    if (DF_28Controller::_instance) {
        DF_28Controller::_instance->IS_Shooting = false;
        DF_28Controller::_instance->set_enabled(false);
    }
    PlanetCycle::combat_stopped.emit();
    if (eng::Node* ai = w.find("AIParent")) ai->send("BoobAllAiolesOver", {}, true);
}

void PlanetView::ChangePlant() {
    auto* player = PlayerDataManager::_instance;
    auto* table = PlanentDataMaganer::_instance;
    if (!player || !table) return;
    int next = std::atoi(player->NextPlanetID.c_str());
    // Checked before anything changes, so a missing row leaves the stored hit points and the
    // current row untouched.
    if (!table->GetPlanetData(next)) {
        eng::log_error("no planet row " + player->NextPlanetID + " to move on to");
        return;
    }
    // The saved hit points belong to the planet being left and must not carry over to the next
    // one.
    world().prefs().remove(PrefKeys::CurrentPlanetHP);
    table->SetUsedPlanetData(next);
    SDKFuc::StartLevel(player->CurrentPlanetID);
    MovePlanet();
    if (DecorativePlanetController::_instance) DecorativePlanetController::_instance->DecorativePlanetMoveOut();
}

void PlanetView::MovePlanet() {
    // The parent is moved when there is one, so whatever hangs beside the planet under it travels
    // along.
    eng::Node* body = node().parent() ? node().parent() : &node();
    std::string path = "PlanetOut_" + std::to_string(world().random.range_int(0, 3));
    const auto* pts = world().paths().get(path);
    if (!pts) {
        eng::log_error("missing path " + path);
        // Without a path the exit is finished at once; otherwise the next planet would never be
        // made.
        MoveCompleteOut();
        return;
    }
    eng::TweenSpec plan;
    plan.points = *pts;
    plan.duration = 3.0f;
    plan.ease = eng::Ease::Linear;
    plan.callback_target = ref();
    plan.on_complete = "MoveCompleteOut";
    world().tweens().move(*body, std::move(plan));
}

void PlanetView::MoveCompleteOut() {
    eng::log("MoveCompleteOut");
    eng::Node* whole = node().parent() ? node().parent() : &node();
    // This destroys the component's own node too, so the lines after it use only the static
    // instances.
    world().destroy(whole);
    if (DecorativePlanetController::_instance) DecorativePlanetController::_instance->ClearDecorativePlanet();
    if (PlanetMaterialConfig::_instance) PlanetMaterialConfig::_instance->CreateNewPlanet();
}

// Places the planet at the first point of the entry path, ready for MovePlanetIn, rather than
// sending it away.
void PlanetView::MovePlanetOut() {
    const auto* pts = world().paths().get("PlanetIn_0");
    eng::Node* body = node().parent() ? node().parent() : &node();
    if (pts && !pts->empty()) body->set_position(pts->front());
}

void PlanetView::MovePlanetIn() {
    const auto* pts = world().paths().get("PlanetIn_0");
    if (!pts) return;
    eng::Node* body = node().parent() ? node().parent() : &node();
    eng::TweenSpec plan;
    plan.points = *pts;
    // Starts from wherever the body stands, normally the point set by MovePlanetOut. No completion
    // callback is set, so this move does not report the arrival itself.
    plan.from_current = true;
    plan.duration = 2.0f;
    world().tweens().move(*body, std::move(plan));
}
