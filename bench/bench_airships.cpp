// A battle frame with the airships at their busiest: 30 ships on screen (two groups, a warship,
// transport ships and single ships) flying their paths, 41 missiles in flight and the planet.
// Goal: at most 150 us per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "battle_scene.h"
#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "app/content.h"
#include "combat/RocketView.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "tables/PlanentDataMaganer.h"

namespace {

void spawn_missile(int kind, int index) {
    auto& w = eng::world();
    eng::vec3 from(-6.0f + float(index % 5) * 3.0f, -13.0f, -6.0f);
    eng::Node* n = w.instantiate("Prefab/Rocket/" + std::to_string(1001 + index % 21), from, eng::quat(1, 0, 0, 0),
                                 w.find("DF_28Parent"));
    auto* rv = n->get_component<RocketView>();
    rv->_type = kind;
    // so slow that none arrives while we measure
    rv->_segmentNum = 100000000;
    rv->_new_segmentNum = 10000000 + (index * 37 % 41) * 850000;
}

void setup() {
    bench_scene::boot(77);
    bench_scene::thirty_ships();
    for (int i = 0; i < 21; ++i) spawn_missile(1, i);
    for (int i = 0; i < 20; ++i) spawn_missile(2, 21 + i);
    eng::world().step_frame(1.0f / 55.0f);
}

using bench_scene::ship_count;

void BM_AirshipBattleFrame(benchmark::State& state) {
    setup();
    auto& w = eng::world();
    eng::Node* ships = w.find("AirShip_Parent");
    eng::Node* missiles = w.find("DF_28Parent");
    for (auto _ : state) {
        w.step_frame(1.0f / 55.0f);
        if (missiles->child_count() < 41) { // a missile met a ship on its way: top the sky up
            state.PauseTiming();
            for (int i = int(missiles->child_count()); i < 41; ++i) spawn_missile(2, i);
            state.ResumeTiming();
        }
    }
    state.counters["ships"] = double(ship_count(*ships));
    state.counters["missiles"] = double(missiles->child_count());
    if (ship_count(*ships) < 30) state.SkipWithError("ships were lost during the run");
    eng::reset_world();
}
BENCHMARK(BM_AirshipBattleFrame)->Unit(benchmark::kMicrosecond);

// What a kill costs: the hit, the gold, the explosion.
void BM_AirshipKill(benchmark::State& state) {
    setup();
    auto* c = AirShipController::_instance;
    for (auto _ : state) {
        state.PauseTiming();
        c->CreateOneShip(2001);
        AirShipView* v = eng::world().find("AirShip_Parent")->children().back()->get_component<AirShipView>();
        state.ResumeTiming();
        v->changeBloodNum(-1e9f, 2, v->node().position(), false);
        state.PauseTiming();
        eng::world().step_frame(1.0f / 55.0f);
        state.ResumeTiming();
    }
    eng::reset_world();
}
BENCHMARK(BM_AirshipKill)->Unit(benchmark::kMicrosecond);

} // namespace
