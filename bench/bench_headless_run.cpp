// A headless run while planets keep falling: the planet is kept at one person and tapped, and
// the next-planet button brings the next one with a new look as soon as it shows (a planet
// every couple of seconds). "game_x" is game time over real time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "combat/PlanetCycle.h"
#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "app/content.h"
#include "ui/SuccessScreen.h"

namespace {

void BM_HeadlessPlanetsFalling(benchmark::State& state) {
    eng::log_set_quiet(true);
    eng::World& w = eng::reset_world();
    eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    w.random.reseed(9);
    w.set_screen_size(540, 960);
    orbit::register_content_generators();
    w.load_scene_now("Loading");
    const float dt = 1.0f / 55.0f;
    for (int i = 0; i < int(8 * 55); ++i) w.step_frame(dt);
    double game_seconds = 0.0;
    auto t0 = std::chrono::steady_clock::now();
    // One iteration is a game second: the planet kept at one person and tapped five times a
    // second, the next-planet button pressed as soon as it shows.
    for (auto _ : state) {
        for (int f = 0; f < 55; ++f) {
            auto* ui = SuccessScreen::_instance;
            if (ui && ui->next_button_shown()) {
                ui->NextPlanet();
            } else if (f % 11 == 0) {
                if (auto* p = PlayerDataManager::_instance) p->CurrentPlanetHP = std::min<int64_t>(p->CurrentPlanetHP, 1);
                w.input().press({270, 480});
            } else if (f % 11 == 1) {
                w.input().release({270, 480});
            }
            w.step_frame(dt);
        }
        game_seconds += 55 * dt;
    }
    const int fallen = PlanetCycle::_instance ? PlanetCycle::_instance->planets_destroyed : 0;
    double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["planets_fallen"] = fallen;
    state.counters["game_x"] = real > 0 ? game_seconds / real : 0.0;
    eng::reset_world();
    eng::log_set_quiet(false);
}
BENCHMARK(BM_HeadlessPlanetsFalling)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
