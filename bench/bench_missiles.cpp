// A battle frame at its busiest for the manual launcher: 41 missiles in flight (one of each of
// the 21 kinds, as the auto launchers keep them, plus a full 20-missile volley) over the
// planet, with 10 airships on screen.
#include <benchmark/benchmark.h>

#include <string>

#include "app/content.h"
#include "combat/RocketView.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/physics.h"
#include "engine/render/render_types.h"
#include "engine/world.h"

namespace {

void boot() {
    eng::log_set_quiet(true);
    eng::World& w = eng::reset_world();
    eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    w.random.reseed(99);
    w.set_screen_size(540, 960);
    orbit::register_content_generators();
    w.load_scene_now("Loading");
    for (int i = 0; i < int(7.7 * 55); ++i) w.step_frame(1.0f / 55.0f);
}

void spawn(const std::string& key, int kind, int index) {
    auto& w = eng::world();
    eng::Node* parent = w.find("DF_28Parent");
    eng::vec3 from(-6.0f + float(index % 5) * 3.0f, -13.0f, -6.0f);
    eng::Node* n = w.instantiate("Prefab/Rocket/" + key, from, eng::quat(1, 0, 0, 0), parent);
    auto* rv = n->get_component<RocketView>();
    rv->_type = kind;
    // spread over the first half of their paths (short of the planet), and so slow that none
    // arrives while we measure
    rv->_segmentNum = 100000000;
    rv->_new_segmentNum = 10000000 + (index * 37 % 41) * 850000;
}

void setup_battle() {
    boot();
    auto& w = eng::world();
    eng::Node* ships = w.find("AirShip_Parent");
    // only the ten ships below cross the screen: the scheduler stays out of the measurement
    ships->send("StopAll");
    w.destroy_children(ships);
    w.step_frame(1.0f / 55.0f);
    for (int i = 0; i < 10; ++i) {
        eng::Node* s = w.create_node("Ship" + std::to_string(i), ships);
        s->tag = "AirShip";
        s->set_position(eng::vec3(-11.0f + float(i) * 2.4f, 9.0f + float(i % 3) * 1.5f, -8.0f));
        s->add_component<eng::SphereCollider>()->radius = 0.9f;
    }
    for (int k = 0; k < 21; ++k) spawn(std::to_string(1001 + k), 1, k);
    for (int i = 0; i < 20; ++i) spawn("1001", 2, 21 + i);
    w.step_frame(1.0f / 55.0f);
}

size_t in_flight() { return eng::world().find("DF_28Parent")->child_count(); }

void BM_BattleFrame41Missiles(benchmark::State& state) {
    setup_battle();
    auto& w = eng::world();
    for (auto _ : state) w.step_frame(1.0f / 55.0f);
    state.counters["missiles"] = double(in_flight());
    if (in_flight() != 41) state.SkipWithError("missiles were lost during the run");
    eng::reset_world();
}
BENCHMARK(BM_BattleFrame41Missiles)->Unit(benchmark::kMicrosecond);

// The draw list of the same frame: trails, glows and models (not part of the frame step).
void BM_BattleDrawList41Missiles(benchmark::State& state) {
    setup_battle();
    auto& w = eng::world();
    eng::FrameDraw fd;
    for (auto _ : state) {
        w.step_frame(1.0f / 55.0f);
        w.build_frame(fd);
        benchmark::DoNotOptimize(fd.meshes.data());
    }
    state.counters["draws"] = double(fd.meshes.size());
    eng::reset_world();
}
BENCHMARK(BM_BattleDrawList41Missiles)->Unit(benchmark::kMicrosecond);

} // namespace
