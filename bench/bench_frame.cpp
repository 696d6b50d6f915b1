// Frame logic of the main scene: the planet turning, the HUD, and 200 idle scene objects.
#include <benchmark/benchmark.h>

#include <string>

#include "app/game.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

void BM_FrameWithPlanetAnd200Objects(benchmark::State& state) {
    eng::log_set_quiet(true);
    orbit::GameOptions o;
    o.headless = true;
    o.seed = 1;
    o.data_dir = "/tmp/orbit-bench-frame";
    orbit::prepare_engine(o);
    eng::World& w = eng::world();
    w.load_scene_now("Loading");
    for (int i = 0; i < 420; ++i) w.step_frame(1.0f / 55.0f); // into the main scene
    std::string xml = "<scene>";
    for (int i = 0; i < 200; ++i)
        xml += "<node name=\"Idle" + std::to_string(i) + "\" pos=\"" + std::to_string(i % 20) + " 0 40\"/>";
    xml += "</scene>";
    w.add_scene_text(xml, "bench");
    for (auto _ : state) w.step_frame(1.0f / 55.0f);
    state.counters["nodes"] = double(w.node_count());
    eng::log_set_quiet(false);
}
BENCHMARK(BM_FrameWithPlanetAnd200Objects)->Unit(benchmark::kMicrosecond);

} // namespace
