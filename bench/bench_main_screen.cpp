// The untouched main screen drawn by the real renderer: the game's own scene (starfield, the
// planet with its clouds, decorative bodies, the HUD) in a hidden 540x960 window. On a software
// GL driver the rasteriser runs on the CPU, so "cpu_ms" is the CPU of every thread of the process
// per frame (logic, draw list, rasteriser workers): what the window costs a player's machine.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "app/game.h"
#include "engine/log.h"
#include "hidden_window.h"
#include "engine/platform.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/render_types.h"
#include "engine/world.h"

namespace {

double process_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Arg 0: the whole screen; 1: without the HUD; 2: without the 3D scene (where the time goes).
void BM_MainScreenFrame(benchmark::State& state) {
    const int64_t part = state.range(0);
    eng::log_set_quiet(true);
    auto platform = bench_window::open(state);
    if (!platform) return;
    orbit::GameOptions o;
    o.seed = 5;
    o.data_dir = "/tmp/orbit-bench-main-screen";
    std::error_code ec;
    std::filesystem::remove_all(o.data_dir, ec); // a new player each run
    if (orbit::prepare_engine(o) != 0) {
        state.SkipWithError("engine did not start");
        return;
    }
    eng::World& w = eng::world();
    w.set_screen_size(platform->drawable_size().x, platform->drawable_size().y);
    w.load_scene_now("Loading");
    eng::FrameDraw frame;
    auto one = [&] {
        w.step_frame(1.0f / 55.0f);
        w.build_frame(frame);
        if (part == 1) frame.overlay.clear();
        if (part == 2) frame.meshes.clear();
        platform->renderer().render(frame);
        platform->present();
    };
    // through the loading screen into the main scene, and until its generated looks are up
    for (int i = 0; i < int(8.5 * 55); ++i) one();
    double cpu0 = process_cpu_seconds();
    int64_t frames = 0;
    for (auto _ : state) {
        one();
        ++frames;
    }
    double cpu = process_cpu_seconds() - cpu0;
    state.counters["cpu_ms"] = frames ? cpu * 1e3 / double(frames) : 0.0;
    // at 55 frames a second, the share of one core the window takes
    state.counters["cores_at_55fps"] = frames ? cpu / double(frames) * 55.0 : 0.0;
    if (auto* gl = dynamic_cast<eng::GlRenderer*>(&platform->renderer())) {
        state.counters["draw_calls"] = gl->stats().draw_calls;
        state.counters["uploads"] = gl->stats().uploads;
        state.counters["redrawn_px"] = double(gl->stats().redrawn_pixels);
        state.counters["meshes"] = double(frame.meshes.size());
        state.SetLabel(gl->driver_name());
    }
    eng::reset_world();
    platform.reset();
    eng::log_set_quiet(false);
}
BENCHMARK(BM_MainScreenFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
