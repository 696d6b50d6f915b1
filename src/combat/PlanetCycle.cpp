/*
 * Drives a planet's end and the next one's arrival as a small state machine, announcing the steps
 * through static signals. A fall stops combat and hands out rewards; the player then moves on,
 * which sends the planet away, or stays, which turns combat back on around it. MoveOn, Reopen and
 * HitWhileFallen check the phase before acting, while the other steps rely on being called at the
 * right moment. The end flag is worked out at the fall or restart and reused until the next one.
 */
#include "combat/PlanetCycle.h"

#include <cstdlib>

#include "combat/DF_28Controller.h"
#include "combat/PlanetView.h"
#include "core/GuideStep.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "progression/EventActionDataManage.h"
#include "progression/GalaxyMapManage.h"
#include "progression/ReadChestManage.h"
#include "services/SDKFuc.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadChestData.h"
#include "tables/table_reader.h"

PlanetCycle* PlanetCycle::_instance = nullptr;
eng::Signal<bool> PlanetCycle::fallen;
eng::Signal<bool> PlanetCycle::success_wanted;
eng::Signal<> PlanetCycle::combat_stopped;
eng::Signal<> PlanetCycle::combat_resumed;
eng::Signal<> PlanetCycle::leaving;
eng::Signal<eng::Node&> PlanetCycle::planet_made;
eng::Signal<> PlanetCycle::arrived;
eng::Signal<> PlanetCycle::CommentsWanted;

static eng::TypeBuilder<PlanetCycle> reg("PlanetCycle", [](auto& t) {
    t.method("Arrive", &PlanetCycle::Arrive).method("Stay", &PlanetCycle::Stay);
});

void PlanetCycle::awake() { _instance = this; }

void PlanetCycle::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

// A missing player or table counts as the end, so nobody is offered a planet that cannot be looked
// up. An ID that is not a number becomes 0 through atoi and is looked up as row 0.
bool PlanetCycle::NoNextPlanet() {
    auto* player = PlayerDataManager::_instance;
    auto* table = PlanentDataMaganer::_instance;
    return !player || !table || !table->GetPlanetData(std::atoi(player->NextPlanetID.c_str()));
}

// The phase and the end flag are set before the signals, since both signals carry the flag and a
// listener may ask for the phase.
void PlanetCycle::Fall(PlanetView& planet) {
    phase_ = Phase::Fallen;
    is_end_ = NoNextPlanet();
    ++planets_destroyed;
    if (auto* events = EventActionDataManage::_instance) events->ClearLogData();
    guide::report(38);
    fallen.emit(is_end_);
    success_wanted.emit(is_end_);
    planet.StopAllDFAS();
    GrantPlanetChest();
    Collect(planet);
}

void PlanetCycle::GrantPlanetChest() {
    auto* chests = ReadChestManage::_instance;
    auto* table = PlanentDataMaganer::_instance;
    if (!chests || !table || !ReadChestData::_instance) return;
    // The row in use is still the fallen planet's; ChangePlant replaces it only when the player
    // moves on, so the chest has to be granted before that.
    int id = table->used_planet_data.Planet_over;
    const auto* row = ReadChestData::_instance->GetDataByID(id);
    if (row && row->Type == ChestKind::Upgrade) ReadChestManage::FlyIn(chests->AddLevelChest(id), eng::vec3(0.0f));
}

void PlanetCycle::GrantHandbookChest(int reward_type, int id) {
    if (auto* chests = ReadChestManage::_instance) ReadChestManage::FlyIn(chests->AddHandbookChest(reward_type, id), eng::vec3(0.0f));
}

void PlanetCycle::Collect(const PlanetView& planet) {
    auto* galaxy = GalaxyMapManage::_instance;
    if (!galaxy) return;
    const auto* reached = galaxy->GetGalaxyMapData();
    size_t before = reached ? reached->size() : 0;
    galaxy->AddGalaxyMapFragment();
    reached = galaxy->GetGalaxyMapData();
    // Only the first constellation pays a chest when this fragment completes it.
    if (before == 1 && reached && reached->size() > before) GrantHandbookChest(1, reached->begin()->first);

    int count = galaxy->_save_data.GalaxyMapNumber;
    // An unreadable look skips only the collection entry; the fragment above is already counted
    // and the rating check below still runs.
    if (auto look = tables::parse_i32(planet.CurrentPlanetSkinID); !look) {
        eng::log_error("planet look '" + planet.CurrentPlanetSkinID + "' is not a number; not collected");
    } else if (!galaxy->AddPlanetIllustrated(*look)) {
        SDKFuc::LogEvent("OccupyingPlanetNumber", {{"PlanetNumber", std::to_string(count)}});
        GrantHandbookChest(2, *look);
    }
    if ((count == 5 || count == 8 || count == 11) && !eng::world().prefs().has_value(PrefKeys::Comments))
        CommentsWanted.emit();
}

void PlanetCycle::Restore(PlanetView& planet) {
    // A complete collection is the end of the sequence: the planet stays in play for its gold.
    if (auto* galaxy = GalaxyMapManage::_instance; galaxy && galaxy->AllPlanetsCollected()) return;
    // Unlike Fall, this neither counts the planet nor grants chests or fragments, so a restart
    // cannot pay twice. Setting isMove sends later hits to HitWhileFallen instead of a second
    // fall.
    phase_ = Phase::Fallen;
    is_end_ = NoNextPlanet();
    planet.isMove = true;
    success_wanted.emit(is_end_);
    planet.StopAllDFAS();
}

void PlanetCycle::HitWhileFallen() {
    // once the player has moved on, a late hit on the leaving planet brings nothing back
    if (phase_ == Phase::Fallen) success_wanted.emit(is_end_);
}

bool PlanetCycle::MoveOn() {
    if ((phase_ != Phase::Fallen && phase_ != Phase::Kept) || is_end_) return false;
    auto* planet = PlanetView::_Instance;
    if (!planet) return false;
    // from staying, combat stops as at the fall before the planet leaves
    if (phase_ == Phase::Kept) planet->StopAllDFAS();
    phase_ = Phase::Leaving;
    // Listeners hear of the departure before ChangePlant switches the table row. With the phase
    // already Leaving, a second press returns false.
    leaving.emit();
    planet->ChangePlant();
    return true;
}

void PlanetCycle::PlanetMade(eng::Node& body) {
    phase_ = Phase::Arriving;
    planet_made.emit(body);
}

void PlanetCycle::ResumeCombat() {
    if (eng::Node* rocket = eng::world().find("PF_Rocket_Node"))
        if (auto* launcher = rocket->get_component<DF_28Controller>()) {
            // Both settings are undone because StopAllDFAS clears the shooting flag and disables
            // the component.
            launcher->set_enabled(true);
            launcher->IS_Shooting = true;
        }
    combat_resumed.emit();
}

void PlanetCycle::Arrive() {
    phase_ = Phase::Fighting;
    ResumeCombat();
    arrived.emit();
    for (int step : {11, 30, 41}) guide::report(step);
}

bool PlanetCycle::Reopen() {
    if (phase_ != Phase::Kept) return false;
    phase_ = Phase::Fallen;
    success_wanted.emit(is_end_);
    if (auto* planet = PlanetView::_Instance) planet->StopAllDFAS();
    return true;
}

void PlanetCycle::Stay() {
    phase_ = Phase::Kept;
    // With this flag UpdateBloodNum skips its whole people-counting block, so hits on the kept
    // planet pay gold without killing anyone or asking for the success screen.
    if (auto* planet = PlanetView::_Instance) planet->Is_Game_Over = true;
    ResumeCombat();
}
