// The busiest frame the game can have today: the 21 launchers at level 20 firing at rate
// factor 3 into the 20-missile cap (which the volley shares, so every due shot meets it), a
// 20-missile volley in flight, 30 airships on their paths and the planet. One iteration is one
// whole frame (logic, physics, contacts); ships that missiles bring down are replaced between
// frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "battle_scene.h"
#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "combat/PlanetView.h"
#include "combat/RocketView.h"
#include "combat/UnlockDFManager.h"
#include "core/PlayerDataManager.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "progression/EventDataManage.h"
#include "tables/PlanentDataMaganer.h"

namespace {

constexpr float kDt = 1.0f / 55.0f;

using bench_scene::ship_count;
using bench_scene::stretch_flights;

// A volley missile that stays in flight: its path is stretched far beyond the run.
void volley_missile(int index) {
    auto& w = eng::world();
    eng::vec3 from(-6.0f + float(index % 5) * 3.0f, -13.0f, -6.0f);
    eng::Node* n = w.instantiate("Prefab/Rocket/" + std::to_string(1001 + index % 21), from, eng::quat(1, 0, 0, 0),
                                 w.find("DF_28Parent"));
    auto* rv = n->get_component<RocketView>();
    rv->_type = 2;
    rv->_segmentNum = 100000000;
    rv->_new_segmentNum = 10000000 + (index * 37 % 41) * 850000;
}

bool setup() {
    bench_scene::boot(123);
    auto& w = eng::world();
    auto* m = UnlockDFManager::_instance;
    auto* events = EventDataManage::_instance;
    if (!m || !events || !AirShipController::_instance || !PlayerDataManager::_instance) return false;
    events->_buff_list[DataStruct::Buff_Type::MISSILE_FREQUENCY] = 2.0f;
    m->ShowGuideDF();
    w.step_frame(kDt);
    PlayerDataManager::_instance->CurrentPlanetHP = int64_t(1) << 50;
    if (PlanetView::_Instance) PlanetView::_Instance->Is_Game_Over = true;
    bench_scene::thirty_ships();
    for (int k = 0; k < 20; ++k) volley_missile(k);
    for (int f = 0; f < 200; ++f) w.step_frame(kDt); // the launchers up to the cap
    return BuffChain::MissileFrequencyFactor() == 3.0f && m->GetDFDataStructList().size() == 21;
}

void BM_BusiestFrame(benchmark::State& state) {
    if (!setup()) {
        state.SkipWithError("the main scene did not come up with launchers, ships and the planet");
        return;
    }
    auto& w = eng::world();
    eng::Node* ships = w.find("AirShip_Parent");
    eng::Node* missiles = w.find("DF_28Parent");
    auto* c = AirShipController::_instance;
    int64_t replaced = 0;
    for (auto _ : state) {
        w.step_frame(kDt);
        if (ship_count(*ships) < 30 || missiles->child_count() < 20) {
            state.PauseTiming();
            while (ship_count(*ships) < 30) {
                c->CreateOneShip(2001 + int(replaced++ % 8));
                stretch_flights(*ships);
            }
            for (int k = int(missiles->child_count()); k < 20; ++k) volley_missile(k);
            state.ResumeTiming();
        }
    }
    state.counters["ships"] = double(ship_count(*ships));
    state.counters["missiles"] = double(missiles->child_count());
    state.counters["ships_replaced"] = double(replaced);
    eng::reset_world();
    eng::log_set_quiet(false);
}
BENCHMARK(BM_BusiestFrame)->Unit(benchmark::kMicrosecond);

} // namespace
