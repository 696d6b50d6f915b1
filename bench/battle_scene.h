#pragma once
// The main scene brought up for the battle benchmarks, and its 30 airships on long flights.
#include <string>

#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "app/content.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "tables/PlanentDataMaganer.h"

namespace bench_scene {

// Through the loading screen into the main scene.
inline void boot(uint64_t seed) {
    eng::log_set_quiet(true);
    eng::World& w = eng::reset_world();
    eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    w.random.reseed(seed);
    w.set_screen_size(540, 960);
    orbit::register_content_generators();
    w.load_scene_now("Loading");
    for (int i = 0; i < int(7.7 * 55); ++i) w.step_frame(1.0f / 55.0f);
}

inline int ship_count(const eng::Node& ships) {
    int n = 0;
    for (const auto& s : ships.children()) n += s->get_component<AirShipView>()->_as_type == 2 ? int(s->child_count()) : 1;
    return n;
}

// Every flight stretched so nothing leaves during the run; the paths stay the authored ones.
inline void stretch_flights(eng::Node& ships) {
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

// 30 ships on screen: two groups, a warship, transport ships and single ships; the scheduler
// itself stays off.
inline void thirty_ships() {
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
}

} // namespace bench_scene
