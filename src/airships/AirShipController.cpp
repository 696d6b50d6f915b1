/*
 * Decides when airships appear and creates them. Rates from the current planet's row are turned
 * into periods, update() runs four timers against them, and each timer that expires calls a Create
 * method, most of which pick a weighted ID and go through Spawn. Planet events drive the rest: the
 * fall of a planet stops everything, the next one reloads the rates, and arrival brings the ships
 * the player has switched on. Missile signals are answered here by passing them to the ship's
 * AirShipView. Spawns are counted in AirshipStats, which the report reads.
 */
#include "airships/AirShipController.h"

#include "airships/AirShipGroupConfig.h"
#include "airships/AirShipView.h"
#include "combat/PlanetCycle.h"
#include "combat/RocketView.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "progression/GalaxyMapManage.h"
#include "services/sound.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadAirshipData.h"

using DataStruct::Buff_Type;

AirShipController* AirShipController::_instance = nullptr;

static eng::TypeBuilder<AirShipController> reg("AirShipController", [](auto& t) {
    t.field("is_CreateAirship", &AirShipController::is_CreateAirship)
        .field("Boss_number", &AirShipController::Boss_number)
        .method("UpdateAirShipState", &AirShipController::UpdateAirShipState)
        .method("CreateOneAirShip", &AirShipController::CreateOneAirShip)
        .method("CreateAirShipGroup", &AirShipController::CreateAirShipGroup)
        .method("CreateWarShip", &AirShipController::CreateWarShip)
        .method("CreateTransportShip", &AirShipController::CreateTransportShip)
        .method("CreateGuideTransportShip", &AirShipController::CreateGuideTransportShip)
        .method("CreateEscapeCapsule", &AirShipController::CreateEscapeCapsule)
        .method("CreateOneShip", &AirShipController::CreateOneShip)
        .method("StopAll", &AirShipController::StopAll)
        .order(StartOrder::AirshipScheduler);
});

// ------------------------------------------------------------------ report

AirshipStats& AirshipStats::get() {
    // One instance for the whole process; awake() resets it, so the counts begin again with each
    // controller.
    static AirshipStats s;
    return s;
}

const char* AirshipStats::kind_name(int as_type) {
    // The order must match the values of FlightKind, since the type is used directly as the index.
    // These names also become the keys in the report.
    static const char* names[FlightKind::Count] = {"group_member", "single", "group", "warship", "transport", "escape_capsule"};
    return as_type >= 0 && as_type < FlightKind::Count ? names[as_type] : "other";
}

namespace {

nlohmann::json by_kind(const std::array<int64_t, FlightKind::Count>& counts) {
    // Kinds with a count of zero are listed too, so the report keeps the same keys from run to
    // run.
    nlohmann::json j = nlohmann::json::object();
    int64_t total = 0;
    for (int k = 0; k < FlightKind::Count; ++k) {
        j[AirshipStats::kind_name(k)] = counts[size_t(k)];
        total += counts[size_t(k)];
    }
    j["total"] = total;
    return j;
}

// The initialiser exists for its side effect: it registers the fields during static
// initialisation. The inner lambdas read the counts only when they are called, so the report gets
// current values.
[[maybe_unused]] const bool report_fields = [] {
    diag::add_report_field("airships_spawned", [] { return by_kind(AirshipStats::get().spawned); });
    diag::add_report_field("airships_destroyed", [] { return by_kind(AirshipStats::get().destroyed); });
    diag::add_report_field("airship_gold", [] { return nlohmann::json(AirshipStats::get().gold); });
    return true;
}();

// Points into the table manager and is null while there is none, so callers check it and fetch it
// anew each time.
const DataStruct::DynamicPlanentDataStruct* current_planet() {
    return PlanentDataMaganer::_instance ? &PlanentDataMaganer::_instance->used_planet_data : nullptr;
}

} // namespace

// ------------------------------------------------------------------ lifecycle

void AirShipController::awake() {
    _instance = this;
    AirshipStats::get().reset();
    // How the missiles meet the ships.
    RocketView::AirShipType.connect(*this, [](const eng::Node& ship, std::optional<int>& kind) {
        // An answer already given by another listener is kept; only an empty one is filled in.
        if (auto* v = ship.get_component<AirShipView>(); v && !kind) kind = v->_as_type;
    });
    RocketView::AirShipSize.connect(*this, [](const eng::Node& ship, std::optional<int>& size) {
        if (auto* v = AirShipView::Of(ship); v && !size) size = v->size_class();
    });
    RocketView::AirShipHit.connect(*this, [](eng::Node& ship, float delta, int kind, const eng::vec3& point, bool critical) {
        if (auto* v = AirShipView::Of(ship)) v->changeBloodNum(delta, kind, point, critical);
    });
    // A fallen planet stops the scheduler; combat resumes with the next planet's rates, and the
    // ships the player's switches ask for arrive with it.
    PlanetCycle::combat_stopped.connect(*this, [this] { StopAll(); });
    PlanetCycle::combat_resumed.connect(*this, [this] {
        set_enabled(true);
        UpdateAirShipState();
    });
    // The warship is requested once because IS_Boss allows a single one at a time; groups and
    // transports have no such limit. The spawns still obey is_CreateAirship.
    PlanetCycle::arrived.connect(*this, [this] {
        auto* p = PlayerDataManager::_instance;
        if (!p) return;
        if (p->Is_ShowBoss) CreateWarShip();
        if (p->Is_ShowGroup)
            for (int i = 0; i < 3; ++i) CreateAirShipGroup();
        if (p->Is_ShowTransport)
            for (int i = 0; i < 3; ++i) CreateTransportShip();
    });
}

// Replaces the default periods with the planet's own; without a planet row the defaults stay in
// force.
void AirShipController::start() { UpdateAirShipState(); }

void AirShipController::on_destroy() {
    // If a newer controller has already taken the pointer, the old one must not clear it.
    if (_instance == this) _instance = nullptr;
}

void AirShipController::StopAll() {
    set_enabled(false);
    // a capsule wave would otherwise go on spawning into the planet change
    stop_routine("EscapeCapsule");
    // Frees the warship slot, as otherwise CreateWarShip would refuse every call on the next
    // planet. The elapsed times of the four timers are left as they are.
    IS_Boss = false;
    Boss_number = 0;
}

// ------------------------------------------------------------------ timers

void AirShipController::UpdateAirShipState() {
    const auto* row = current_planet();
    if (!row) return;
    // The period fields hold the raw rates for a moment. The switches below must be set from these
    // rates, where 0 means that this kind does not appear, before UpdatePlanetData turns them into
    // periods.
    _airship_cd_time = row->Airship_CD;
    _airshipGroup_cd_time = row->AirshipGroup_CD;
    _warShip_cd_time = row->WarShip_CD;
    _transportShip_cd_time = row->TransportShip_CD;
    is_AirShip = _airship_cd_time > 0.0f;
    is_AirShipGroup = _airshipGroup_cd_time > 0.0f;
    is_WarShip = _warShip_cd_time > 0.0f;
    is_TransportShip = _transportShip_cd_time > 0.0f;
    UpdatePlanetData();
}

void AirShipController::UpdatePlanetData() {
    // The row holds rates (ships per second); the timers count periods.
    auto period = [](Buff_Type kind, float rate) { return 1.0f / BuffChain::AirshipSpawnRate(kind, rate); };
    _airship_cd_time = period(Buff_Type::SPACECRAFT_FREQUENCY, _airship_cd_time);
    _airshipGroup_cd_time = period(Buff_Type::SPACECRAFTGROUP_FREQUENCY, _airshipGroup_cd_time);
    _warShip_cd_time = period(Buff_Type::WARSHIPS_FREQUENCY, _warShip_cd_time);
    _transportShip_cd_time = period(Buff_Type::TRANSPORTING_FREQUENCY, _transportShip_cd_time);
}

void AirShipController::update(float dt) {
    // Fires at most once per frame and drops the surplus: with a period of 0.5 and frames of 0.2,
    // it fires at 0.6 and restarts from 0, not 0.1. A timer that is switched off keeps its elapsed
    // time. The time is also reset when the Create method then refuses, so the next attempt comes
    // a full period later.
    auto tick = [dt](bool on, float& time, float period) {
        if (!on) return false;
        time += dt;
        if (period > time) return false;
        time = 0.0f;
        return true;
    };
    if (tick(is_AirShip, _airship_time, _airship_cd_time)) CreateOneAirShip();
    if (tick(is_AirShipGroup, _airshipGroup_time, _airshipGroup_cd_time)) CreateAirShipGroup();
    if (tick(is_WarShip, _warShip_time, _warShip_cd_time)) CreateWarShip();
    if (tick(is_TransportShip, _transportShip_time, _transportShip_cd_time)) CreateTransportShip();
}

int AirShipController::getWeightID(const tables::PairList& list) { return tables::weighted_pick(list); }

// ------------------------------------------------------------------ spawns

AirShipView* AirShipController::Spawn(int ID, int as_type, const eng::vec3& pos, bool guide, const eng::vec3* target) {
    auto* table = ReadAirshipData::_instance;
    const DataStruct::AirShipDataStruct* row = table ? table->SelectAirshipDataWithID(ID) : nullptr;
    // A missing table and an unknown ID end up here alike; callers get null and nothing is
    // counted.
    if (!row) {
        eng::log_error("AirShipController: no airship row " + std::to_string(ID));
        return nullptr;
    }
    eng::Node* ship = world().instantiate("Prefab/AirShip/" + row->Key, pos, eng::quat(1, 0, 0, 0), &node());
    if (!ship) return nullptr;
    auto* view = ship->get_component<AirShipView>();
    if (!view) view = ship->add_component<AirShipView>();
    // Type, guide flag and target are set before setAirShipData, so they are already in place when
    // it runs. Without a target the view keeps its own default.
    view->_as_type = as_type;
    view->Is_Guide = guide;
    if (target) view->_target_point = *target;
    view->setAirShipData(ID);
    // Counted only once the ship exists. The type is the array index and is not checked, so
    // callers must pass a FlightKind value below Count.
    ++AirshipStats::get().spawned[size_t(as_type)];
    // Sightings go by the model's collection ID, never the row ID.
    if (auto* galaxy = GalaxyMapManage::_instance) galaxy->IsFindAirShip(std::atoi(row->Key.c_str()));
    return view;
}

void AirShipController::CreateOneAirShip() {
    if (!is_CreateAirship) return;
    const auto* row = current_planet();
    if (!row) return;
    Spawn(getWeightID(row->AirShip_Type), FlightKind::Single, eng::vec3(0.0f));
}

void AirShipController::CreateOneShip(int ID) {
    if (!is_CreateAirship) return;
    Spawn(ID, FlightKind::Single, eng::vec3(0.0f));
}

void AirShipController::CreateWarShip() {
    if (!is_CreateAirship || IS_Boss) return;
    const auto* row = current_planet();
    if (!row) return;
    // The slot is taken before the spawn, so a further request is refused from here on. After a
    // successful spawn it stays taken when this method returns.
    IS_Boss = true;
    // Takes one warship off the queue. The timer also calls this with nothing queued, so the check
    // keeps the number from going negative.
    if (Boss_number > 0) --Boss_number;
    if (!Spawn(getWeightID(row->WarShip_Type), FlightKind::Warship, eng::vec3(0.0f))) {
        // nothing flies, so nothing would ever free the slot
        IS_Boss = false;
        return;
    }
    // Reached only when a warship really flies, so a failed spawn leaves the music alone.
    services::sound().play_loop("MUSICBIGWARPSHIP");
    services::sound().pause_music(true);
}

void AirShipController::CreateTransportShip() {
    if (!is_CreateAirship) return;
    const auto* row = current_planet();
    if (!row) return;
    Spawn(getWeightID(row->TransportShip_Type), FlightKind::Transport, eng::vec3(0.0f));
}

// Does not look at is_CreateAirship, so the guide ship comes even while the ordinary spawns are
// switched off.
void AirShipController::CreateGuideTransportShip() {
    const auto* row = current_planet();
    if (!row) return;
    Spawn(getWeightID(row->TransportShip_Type), FlightKind::Transport, eng::vec3(0.0f), /*guide=*/true);
}

void AirShipController::CreateAirShipGroup() {
    if (!is_CreateAirship) return;
    const auto* row = current_planet();
    auto* config = AirShipGroupConfig::_instance;
    if (!row || !config || !config->_move_obj) {
        eng::log_error("AirShipController: no group carrier in the scene");
        return;
    }
    auto& w = world();
    int n = w.random.range_int(row->AirshipGroup_Number[0], row->AirshipGroup_Number[1]);
    n = BuffChain::AirshipGroupNumber(n);
    // The carrier is a copy, so the template remains for later groups. It does not go through
    // Spawn, having no airship row of its own, and therefore sets up its view and count here.
    eng::Node* carrier = w.clone(*config->_move_obj.get(), eng::vec3(0.0f), eng::quat(1, 0, 0, 0), &node());
    if (!carrier) return;
    carrier->set_active(true);
    auto* view = carrier->add_component<AirShipView>();
    view->_as_type = FlightKind::GroupCarrier;
    // The buffed ship count must be set before the view's CreateAirShipGroup call below.
    view->_as_number = n;
    ++AirshipStats::get().spawned[FlightKind::GroupCarrier];
    view->CreateAirShipGroup();
}

void AirShipController::CreateEscapeCapsule(int ID) {
    if (!is_CreateAirship) return;
    // StopAll stops the wave by this name, so the two strings must stay the same.
    start_routine(EscapeCapsules(ID), "EscapeCapsule");
}

eng::Routine AirShipController::EscapeCapsules(int ID) {
    // Up to 30 capsules with 0.2 to 0.5 seconds before each, so a full wave takes 6 to 15 seconds.
    for (int i = 0; i < 30; ++i) {
        co_await eng::wait_seconds(double(world().random.range_float(0.2f, 0.5f)));
        // Directions are redrawn until z is -0.5 or lower, which takes about four draws on
        // average.
        eng::vec3 d = world().random.on_unit_sphere();
        // only the half of the sphere toward the camera
        while (d.z > -0.5f) d = world().random.on_unit_sphere();
        // Start and target lie on the same ray, so the path leads straight outward: direction (0,
        // 0, -1) starts at z = -5.5 and aims for z = -35.
        eng::vec3 target = 35.0f * d;
        // A failed spawn ends the wave, so a bad ID is logged once and not 30 times.
        if (!Spawn(ID, FlightKind::EscapeCapsule, 5.5f * d, false, &target)) co_return;
    }
}
