// A battle frame with the airships at their busiest: 30 ships on screen (two groups, a warship,
// transport ships and single ships) flying their paths, 41 missiles in flight and the planet.
// Goal: at most 150 us per frame.
#include <benchmark/benchmark.h>

#include <string>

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

void boot() {
    eng::log_set_quiet(true);
    eng::World& w = eng::reset_world();
    eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    w.random.reseed(77);
    w.set_screen_size(540, 960);
    orbit::register_content_generators();
    w.load_scene_now("Loading");
    for (int i = 0; i < int(7.7 * 55); ++i) w.step_frame(1.0f / 55.0f);
}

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

// Every flight stretched so nothing leaves during the run; the paths stay the authored ones.
void stretch_flights(eng::Node& ships) {
    auto& w = eng::world();
    int i = 0;
    for (const auto& s : ships.children()) {
        eng::TweenSpec plan;
        plan.points = *w.paths().get("AS_Path_Middle_" + std::to_string(1 + i++ % 12));
        plan.duration = 1e6f;
        plan.facing = eng::Facing::AlongPath;
        w.tweens().move(*s, std::move(plan));
    }
}

int ship_count(const eng::Node& ships) {
    int n = 0;
    for (const auto& s : ships.children()) n += s->get_component<AirShipView>()->_as_type == 2 ? int(s->child_count()) : 1;
    return n;
}

void setup() {
    boot();
    auto& w = eng::world();
    auto* c = AirShipController::_instance;
    c->is_AirShip = c->is_AirShipGroup = c->is_WarShip = c->is_TransportShip = false;
    auto& row = PlanentDataMaganer::_instance->used_planet_data;
    row.AirshipGroup_Number = {5, 6};
    row.SmallAirship = {{2001, 1}, {2002, 1}};
    row.MiddleAirship = {{2009, 1}};
    row.LargeAirship = {{2017, 1}};
    row.WarShip_Type = {{3001, 1}};
    row.TransportShip_Type = {{4001, 1}, {4003, 1}};
    eng::Node* ships = w.find("AirShip_Parent");
    c->CreateAirShipGroup();
    c->CreateAirShipGroup();
    c->CreateWarShip();
    c->CreateTransportShip();
    c->CreateTransportShip();
    for (int i = 0; ship_count(*ships) < 30; ++i) c->CreateOneShip(2001 + i % 8);
    stretch_flights(*ships);
    for (int i = 0; i < 21; ++i) spawn_missile(1, i);
    for (int i = 0; i < 20; ++i) spawn_missile(2, 21 + i);
    w.step_frame(1.0f / 55.0f);
}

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
