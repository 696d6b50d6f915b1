/*
 * Runs one airship from spawn to removal: it loads the ship's row, picks a flight for its kind,
 * takes hits and ends in an escape or an explosion. The spawner sets the kind and its options
 * before setAirShipData, which starts the flight as a tween. The tween calls back by method name,
 * normally into MoveCompleteOut, while hits arrive through changeBloodNum. Both endings respect
 * is_over, so a ship that was shot down cannot also escape. A group carrier has no row of its own;
 * it builds member ships as children and carries them along its path.
 */
#include "airships/AirShipView.h"

#include <algorithm>
#include <cmath>

#include "airships/AirShipController.h"
#include "airships/AirShipGroupConfig.h"
#include "airships/ShipBlood.h"
#include "airships/TransportShipView.h"
#include "combat/BattleSignals.h"
#include "combat/DF_28Controller.h"
#include "combat/RocketView.h"
#include "core/GuideStep.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "progression/EventActionDataManage.h"
#include "progression/GalaxyMapManage.h"
#include "progression/ReadChestManage.h"
#include "tables/ReadChestData.h"
#include "services/sound.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadAirshipData.h"

using DataStruct::Event_Type;

eng::Signal<Event_Type> AirShipView::CountEvent;
// Sent once for a ship that is shot down, with its flight kind, and before CountEvent. A ship that
// gets away sends at most CountEvent.
eng::Signal<int> AirShipView::Downed;

// Flights name their callbacks as text, so "MoveCompleteOut", "MoveStart" and "AirshipInLastPos"
// must stay registered under exactly these names.
static eng::TypeBuilder<AirShipView> reg("AirShipView", [](auto& t) {
    t.field("_ari_time", &AirShipView::_ari_time)
        .field("_as_type", &AirShipView::_as_type)
        .field("_as_number", &AirShipView::_as_number)
        .field("Is_Guide", &AirShipView::Is_Guide)
        .method("setAirShipData", &AirShipView::setAirShipData)
        .method("startMove", &AirShipView::startMove)
        .method("MoveCompleteOut", &AirShipView::MoveCompleteOut)
        .method("MoveStart", &AirShipView::MoveStart)
        .method("AirshipInLastPos", &AirShipView::AirshipInLastPos);
});

namespace {

const char* kBoom1 = "Prefab/Effect/AirShip_boom_1";
const char* kBoom2 = "Prefab/Effect/AirShip_boom_2";
const char* kBoss0 = "Prefab/Effect/AirShip_boss_0";
const char* kBoss1 = "Prefab/Effect/AirShip_boss_1";

// The launcher holds the effect templates as scene values; without one the shipped ones serve.
std::string effect(const std::string DF_28Controller::*field, const char* fallback) {
    // The member pointer lets one helper read whichever effect field the caller names. An empty
    // field counts as not set.
    if (auto* l = DF_28Controller::_instance)
        if (!(l->*field).empty()) return l->*field;
    return fallback;
}

// Places an effect that removes itself after lifetime seconds. An unknown template gives null and
// no effect, so callers may ignore the result.
eng::Node* spawn_effect(const std::string& resource, const eng::vec3& pos, eng::Node* parent, double lifetime) {
    auto& w = eng::world();
    if (!w.has_template(resource)) return nullptr;
    eng::Node* fx = w.instantiate(resource, pos, eng::quat(1, 0, 0, 0), parent);
    if (fx) w.destroy(fx, lifetime);
    return fx;
}

void sound(const char* name) { services::sound().play(name); }

void end_warship_sound() {
    services::sound().stop("MUSICBIGWARPSHIP");
    services::sound().pause_music(false);
}

// The warship slot is free again; a queued warship follows at once.
void release_warship(bool log_line) {
    auto* c = AirShipController::_instance;
    if (!c) return;
    c->IS_Boss = false;
    if (c->Boss_number > 0) {
        if (log_line) eng::log("MoveCompleteOut:_as_type == 3");
        c->CreateWarShip();
    }
}

} // namespace

// ------------------------------------------------------------------ missiles

std::vector<AirShipView*> AirShipView::OnScreen() {
    // Gathers the ships under both parents into one list. Group carriers found there are included,
    // since they are AirShipViews too, and nodes already being destroyed are dropped.
    std::vector<AirShipView*> views;
    for (const char* where : {"AirShip_Parent", "当前星球对象"})
        if (eng::Node* parent = eng::world().find(where)) parent->get_components_in_children(views);
    std::erase_if(views, [](AirShipView* v) { return v->node().destroying(); });
    return views;
}

// Climbs from the given node towards the root and returns the nearest ship. A part of a group
// member therefore resolves to the member, not to the carrier above it; null means no ship on the
// way.
AirShipView* AirShipView::Of(const eng::Node& n) {
    for (const eng::Node* p = &n; p; p = p->parent())
        if (auto* v = p->get_component<AirShipView>()) return v;
    return nullptr;
}

// ------------------------------------------------------------------ lifecycle

void AirShipView::start() {
    auto* player = PlayerDataManager::_instance;
    auto* planets = PlanentDataMaganer::_instance;
    // No row after this planet: the final planet is in play and ships pay nothing.
    if (player && planets) Is_Game_Over = planets->GetPlanetData(std::atoi(player->NextPlanetID.c_str())) == nullptr;
}

// Needs _as_type, and where they apply _as_number, Is_Guide and _target_point, set beforehand,
// because the flight starts inside this call. A carrier ignores the ID. For a new ship with an
// unknown ID only an error is logged: no flight starts, and _air_data stays empty, so hits are
// ignored.
void AirShipView::setAirShipData(int ID) {
    if (_as_type == FlightKind::GroupCarrier) {
        CreateAirShipGroup();
        return;
    }
    _air_id = ID;
    const DataStruct::AirShipDataStruct* row =
        ReadAirshipData::_instance ? ReadAirshipData::_instance->SelectAirshipDataWithID(ID) : nullptr;
    if (!row) {
        eng::log_error("AirShipView: no airship row " + std::to_string(ID));
        return;
    }
    _air_data = *row;
    // Both start from the row's HP, so the bar's fraction starts at 1. With HP 200, a loss of -50
    // leaves 150 and a fraction of 0.75.
    _max_bloodNum = _new_bloodNum = float(row->HP);
    switch (_as_type) {
    case FlightKind::Warship: WarshipFlight(); break;
    case FlightKind::Transport:
        if (Is_Guide) GuideFlight();
        else StandardFlight();
        break;
    case FlightKind::Single: StandardFlight(); break;
    case FlightKind::EscapeCapsule: CapsuleFlight(); break;
    default: break; // a group member rides its carrier
    }
}

// ------------------------------------------------------------------ flights

bool AirShipView::FlyPath(const std::string& path, float seconds, bool reversed, const char* on_complete,
                          bool place_first) {
    const std::vector<eng::vec3>* pts = world().paths().get(path);
    if (!pts || pts->size() < 2) {
        // A ship without its path would hang on screen forever and hold the warship slot.
        eng::log_error("AirShipView: no path " + path);
        invoke(on_complete, 0.0);
        return false;
    }
    eng::TweenSpec plan;
    // The points are copied, so reversing them below leaves the shared path as it is for other
    // ships.
    plan.points = *pts;
    if (reversed) std::reverse(plan.points.begin(), plan.points.end());
    // Puts the node on the first point at once and turns it to the second, which is why a path
    // needs at least two points.
    if (place_first) {
        node().set_position(plan.points[0]);
        node().look_at(plan.points[1]);
    }
    plan.duration = seconds;
    plan.ease = eng::Ease::Linear;
    plan.facing = eng::Facing::AlongPath;
    plan.callback_target = ref();
    plan.on_complete = on_complete;
    world().tweens().move(node(), std::move(plan));
    return true;
}

void AirShipView::StandardFlight() {
    auto& r = world().random;
    static const struct {
        const char* prefix;
        int count;
    } families[] = {{"AS_Path_Near_", 10}, {"AS_Path_Middle_", 12}, {"AS_Path_Distant_", 11}};
    // The upper bound of range_int is exclusive, so this gives 0 to 2. The family is drawn before
    // the path, so with even draws a path among the 10 near ones has a chance of 1 in 30, one
    // among the 12 middle ones 1 in 36.
    const auto& f = families[r.range_int(0, 3)];
    std::string path = f.prefix + std::to_string(r.range_int(1, f.count + 1));
    bool reversed = r.range_int(0, 2) == 1;
    // Varies the flight by -1, 0 or +1 second: a time of 20 becomes 19, 20 or 21.
    _ari_time += float(r.range_int(-1, 2));
    FlyPath(path, _ari_time, reversed, "MoveCompleteOut");
}

void AirShipView::WarshipFlight() {
    auto& r = world().random;
    std::string path = "AS_Path_Boss_" + std::to_string(r.range_int(1, 7));
    bool reversed = r.range_int(0, 2) == 1;
    _ari_time += float(r.range_int(-1, 2));
    FlyPath(path, _ari_time, reversed, "MoveCompleteOut");
}

// Ends in AirshipInLastPos instead of MoveCompleteOut, so the tutorial's ship is not removed when
// its path ends but stays to be shot.
void AirShipView::GuideFlight() { FlyPath("AS_Path_Guide", 5.0f, false, "AirshipInLastPos"); }

void AirShipView::GroupFlight() {
    auto& r = world().random;
    std::string path = "AS_Path_Near_" + std::to_string(r.range_int(1, 11));
    bool reversed = r.range_int(0, 2) == 1;
    // The carrier jumps to the path's start here, so the members must already be attached; they
    // then move with it as its children.
    FlyPath(path, 23.0f, reversed, "MoveCompleteOut", /*place_first=*/true);
}

// Flies straight from the spawn position to _target_point in 10 to 15 seconds. The capsule stays
// hidden, with its collider off, until the tween's start calls MoveStart.
void AirShipView::CapsuleFlight() {
    node().look_at(_target_point);
    SetVisible(false);
    eng::TweenSpec plan;
    plan.points = {_target_point};
    plan.from_current = true;
    plan.duration = world().random.range_float(10.0f, 15.0f);
    plan.ease = eng::Ease::Linear;
    plan.facing = eng::Facing::LookAtPoint;
    plan.look_point = _target_point;
    plan.callback_target = ref();
    plan.on_start = "MoveStart";
    plan.on_complete = "MoveCompleteOut";
    world().tweens().move(node(), std::move(plan));
}

void AirShipView::SetVisible(bool on) {
    std::vector<eng::MeshRenderer*> meshes;
    node().get_components_in_children(meshes, true);
    for (auto* m : meshes) m->set_enabled(on);
    // Only a collider on the ship's own node is switched; those on child nodes keep their state.
    if (auto* c = node().get_component<eng::Collider>()) c->set_enabled(on);
}

void AirShipView::MoveStart() { SetVisible(true); }

void AirShipView::AirshipInLastPos() {
    guide::report(14, &node());
}

void AirShipView::CreateAirShipGroup() {
    auto* config = AirShipGroupConfig::_instance;
    eng::Node* formation = config ? config->GetGroupNodes() : nullptr;
    const auto* planets = PlanentDataMaganer::_instance;
    if (!formation || !planets) {
        eng::log_error("AirShipView: no formation for the group");
        world().destroy(&node());
        return;
    }
    // Never more members than the formation has slots: 8 wanted with 5 slots gives 5.
    if (int(formation->child_count()) < _as_number) _as_number = int(formation->child_count());
    const auto& row = planets->used_planet_data;
    for (int i = 0; i < _as_number; ++i) {
        eng::Node* slot = formation->child(size_t(i));
        // The slot's scale x is its size class, not a real scale, and selects the planet's ship
        // for that size. A slot with no ship, row or instance stays empty, and the others keep
        // their places.
        int size = int(slot->local_scale().x);
        int id = row.GetSingleAirship_Type(size);
        if (id <= 0) continue;
        auto* table = ReadAirshipData::_instance;
        const DataStruct::AirShipDataStruct* ship_row = table ? table->SelectAirshipDataWithID(id) : nullptr;
        if (!ship_row) continue;
        // Formations are laid out around the origin, where the carrier stands at this moment.
        eng::vec3 at = node().transform_point(formation->inverse_transform_point(slot->position()));
        eng::Node* m = world().instantiate("Prefab/AirShip/" + ship_row->Key, at, eng::quat(1, 0, 0, 0), &node());
        if (!m) continue;
        auto* v = m->get_component<AirShipView>();
        if (!v) v = m->add_component<AirShipView>();
        v->_as_type = FlightKind::GroupMember;
        // The kind is set first, so this call only loads the member's row and hit points and
        // starts no flight of its own.
        v->setAirShipData(id);
        ++AirshipStats::get().spawned[FlightKind::GroupMember];
    }
    GroupFlight();
}

// ------------------------------------------------------------------ hits

float AirShipView::ComputeDamage(float amount, int /*source*/) const {
    return BuffChain::AirshipDamage(amount, is_warship());
}

// The airship buffs are applied to the gold first, and the chest buffs then work on that result.
int64_t AirShipView::ComputeIncome(int64_t gold, int source) const {
    return BuffChain::IncomeChests(BuffChain::AirshipGold(gold, is_warship(), source));
}

bool AirShipView::has_landing() const {
    // The landing behaviour of transport ships, when the template carries it.
    return node().get_component<TransportShipView>() != nullptr;
}

// Counts a kill or an escape for the events and then announces it. Single ships, carriers and
// group members without a landing behaviour have no event kind and leave without a count or a
// signal.
void AirShipView::ReportEvent(bool destroyed) {
    Event_Type kind = Event_Type::NULL_;
    if (_as_type == FlightKind::GroupMember && has_landing()) kind = destroyed ? Event_Type::RESCUE_MODULE_BOOM : Event_Type::RESCUE_MODULE_NO_BOOM;
    else if (_as_type == FlightKind::Warship) kind = destroyed ? Event_Type::WAR_SHIP_BOOM : Event_Type::WAR_SHIP_NO_BOOM;
    else if (_as_type == FlightKind::Transport) kind = destroyed ? Event_Type::TRANSPORT_SHIP_BOOM : Event_Type::TRANSPORT_SHIP_NO_BOOM;
    else if (_as_type == FlightKind::EscapeCapsule) kind = destroyed ? Event_Type::ESCAPE_CAPSULE_BOOM : Event_Type::ESCAPE_CAPSULE_NO_BOOM;
    if (kind == Event_Type::NULL_) return;
    if (auto* events = EventActionDataManage::_instance) events->AddEventLogCompleteNumber(kind, 1.0f);
    CountEvent.emit(kind);
}

// Applies one hit; damage is a negative amount, since the loss is added to the hit points. The hit
// that takes them below zero also pays the gold, drops the chests, frees the warship slot and
// starts the explosion.
void AirShipView::changeBloodNum(float amount, int source, const eng::vec3& point, bool critical) {
    if (!_air_data) return; // a carrier takes no hits
    // A copy, so the rewards below keep their values whatever the signals and calls in between do
    // to the ship.
    const DataStruct::AirShipDataStruct row = *_air_data;
    float loss = ComputeDamage(amount, source);
    _new_bloodNum += loss;
    if (row.Size > 0) {
        if (eng::Node* hp = node().find_descendant("HP")) {
            auto* bar = hp->get_component<ShipBlood>();
            if (!bar) bar = hp->add_component<ShipBlood>();
            float fraction = _max_bloodNum > 0.0f ? _new_bloodNum / _max_bloodNum : 0.0f;
            // The first hit creates the bar and later ones update it. The number shown is cut
            // towards zero, so a loss of -12.7 shows as -12, while the hit points lose the full
            // amount.
            if (!bar->Blood_Obj) bar->InitBlood(fraction, row.Size, float(int(loss)), critical);
            else bar->ChangeBlood(fraction, float(int(loss)), critical);
        }
    }
    // Death only below zero: a ship at exactly 0 lives until the next hit.
    if (_new_bloodNum >= 0.0f || is_over) return;
    // Set before any reward or signal. A large ship stays in the scene for 2.2 seconds after its
    // death, and further hits in that time must not pay again.
    is_over = true;
    ++AirshipStats::get().destroyed[size_t(std::clamp(_as_type, 0, FlightKind::Count - 1))];
    Downed.emit(_as_type);
    ReportEvent(true);
    eng::vec3 where = node().position();
    int key = std::atoi(row.Key.c_str());

    int64_t gold = Is_Game_Over ? 0 : ComputeIncome(row.Profit, source);
    if (auto* player = PlayerDataManager::_instance) player->ChangeGold(gold);
    AirshipStats::get().gold += gold;
    if (gold > 0) BattleSignals::GoldWon.emit(point, gold, critical, 1);

    // The collection: the first kill of a model earns its illustrated chest.
    auto* chests = ReadChestManage::_instance;
    if (auto* galaxy = GalaxyMapManage::_instance) {
        // Asked before the kill is entered below, because entering it first could make a new model
        // look known and cost the player its chest.
        if (galaxy->IsFindOrUnlockAriShip(key) != 2 && chests)
            ReadChestManage::FlyIn(chests->AddHandbookChest(3, key), eng::vec3(0.0f));
        galaxy->AddAirShipIllustrated(key);
    }

    if ((_as_type == FlightKind::Warship || _as_type == FlightKind::Transport) && chests) {
        int chest = row.GetRewardChestID();
        // the tutorial's ship teaches the fragment chest: it always drops the one it may drop
        if (Is_Guide)
            if (auto* table = ReadChestData::_instance)
                for (const auto& [id, weight] : row.ChestID)
                    if (const auto* c = table->GetDataByID(id); c && c->Type == ChestKind::Fragment) chest = id;
        if (chest > 0) ReadChestManage::FlyIn(chests->AddCommonChest(chest), where);
    }
    if (_as_type == FlightKind::Warship) {
        // The sound ends before the slot is released, because the release can create the next
        // warship at once, and stopping afterwards would also cut off anything that ship had
        // started.
        end_warship_sound();
        release_warship(false);
    }
    Explode();
}

// ------------------------------------------------------------------ endings

void AirShipView::MoveCompleteOut() {
    if (is_over) return;
    if (_as_type == FlightKind::Warship) {
        end_warship_sound();
        release_warship(true);
    }
    ReportEvent(false);
    eng::log("MoveCompleteOut");
    world().destroy(&node());
}

void AirShipView::Explode() {
    int size = size_class();
    static const char* small[] = {"EFFECTBOOMSMALLTWO", "EFFECTBOOMSMALLONE"};
    static const char* middle[] = {"EFFECTBOOMMIDDILETWO", "EFFECTBOOMMIDDILEONE"};
    auto pick = [](const char* const* pair) { return pair[eng::world().random.range_int(0, 2)]; };
    // Size classes up to 1 vanish at once with a single effect; larger ones go through the longer
    // BossDeath.
    if (size <= 1) {
        sound(size <= 0 ? pick(small) : pick(middle));
        std::string fx = size <= 0 ? effect(&DF_28Controller::AirShip_boom_1, kBoom1)
                                   : effect(&DF_28Controller::AirShip_boom_2, kBoom2);
        // The position is read before the node is destroyed, and the effect gets no parent, so it
        // outlives the ship.
        eng::vec3 at = node().position();
        world().destroy(&node());
        spawn_effect(fx, at, nullptr, 2.0);
        return;
    }
    BossDeath();
}

void AirShipView::BossDeath() {
    auto& w = world();
    // The flight is stopped before the shake begins, so the ship no longer travels, and a stop
    // placed after it could end the shake as well.
    w.tweens().stop(node());
    w.tweens().shake(node(), eng::vec3(0.15f), 2.5f, 0.1f);
    sound("EFFECTMOREBOOMSMALL");
    // Off its carrier: a dying group member stays where it was hit.
    node().set_parent(nullptr, true);
    start_routine(Sparks(), "Sparks");
    int size = size_class();
    after(2.2, [this, size] {
        static const char* big[] = {"EFFECTBOOMBIGTWO", "EFFECTBOOMBIGONE"};
        if (size == 2) sound(big[world().random.range_int(0, 2)]);
        else if (size == 3) sound("EFFECTBOOMBOSS");
        // The last blast has no parent, so it plays on after the ship's node is removed.
        spawn_effect(effect(&DF_28Controller::AirShip_boss_1, kBoss1), node().position(), nullptr, 2.0);
    });
    w.destroy(&node(), 2.2);
}

// Ten small blasts at random points of the hull, one every 0.2 seconds. The last comes at about
// 2.0 seconds, just before the node goes at 2.2.
eng::Routine AirShipView::Sparks() {
    std::vector<eng::vec3> points;
    std::vector<eng::MeshRenderer*> meshes;
    node().get_components_in_children(meshes, true);
    for (auto* m : meshes) {
        if (!m->mesh) continue;
        const eng::Node& owner = m->node();
        // Each vertex goes from its mesh's space through world space into the ship's own, so a
        // spark set there as a child keeps its spot on the shaking hull.
        for (const auto& v : m->mesh->vertices)
            points.push_back(node().inverse_transform_point(owner.transform_point(v.pos)));
        // Checked after each whole mesh, so the list may pass the limit: two meshes of 3000
        // vertices give 6000 points, and a third is not read.
        if (points.size() > 4096) break;
    }
    // Without any mesh the sparks appear at the ship's origin; the random pick below needs at
    // least one point.
    if (points.empty()) points.push_back(eng::vec3(0.0f));
    std::string fx = effect(&DF_28Controller::AirShip_boss_0, kBoss0);
    for (int i = 0; i < 10; ++i) {
        co_await eng::wait_seconds(0.2);
        const eng::vec3& p = points[size_t(world().random.range_int(0, int(points.size())))];
        if (!world().has_template(fx)) continue;
        eng::Node* s = world().instantiate(fx, &node());
        if (!s) continue;
        s->set_local_position(p);
        world().destroy(s, 2.0);
    }
}
