// A new planet's look in a headless run: the look is applied (mesh, texture names, clouds) but
// no pixels are made, since nothing draws them. "made" counts images the worker made: 0.
#include <benchmark/benchmark.h>

#include "app/content.h"
#include "combat/ChangePlanet.h"
#include "combat/PlanetMaterialConfig.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/render/image_baker.h"
#include "engine/world.h"

namespace {

void BM_HeadlessPlanetLookChange(benchmark::State& state) {
    eng::log_set_quiet(true);
    eng::World& w = eng::reset_world();
    eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    w.random.reseed(5);
    orbit::register_content_generators();
    w.load_scene_now("Loading");
    for (int i = 0; i < int(7.7 * 55); ++i) w.step_frame(1.0f / 55.0f);
    ChangePlanet* change = nullptr;
    if (eng::Node* body = w.find("星球")) change = body->get_component<ChangePlanet>();
    auto* factory = PlanetMaterialConfig::_Instance;
    if (!change || !factory || factory->PlanetConfig.empty()) {
        state.SkipWithError("no planet with looks in the main scene");
        return;
    }
    const size_t made_before = eng::ImageBaker::get().made_count();
    size_t i = 0;
    for (auto _ : state) change->ApplyLook(factory->PlanetConfig[i++ % factory->PlanetConfig.size()]);
    state.counters["made"] = double(eng::ImageBaker::get().made_count() - made_before);
    eng::reset_world();
    eng::log_set_quiet(false);
}
BENCHMARK(BM_HeadlessPlanetLookChange)->Unit(benchmark::kMicrosecond);

} // namespace
