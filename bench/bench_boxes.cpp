// One frame of the main scene with the chest-opening screen up (the max chest's skeleton with
// "dianji" restarted every tenth frame, 17 fragment cards in the list) against the same frame
// without it: step and draw list, no rasteriser. Arg 0: closed; 1: open.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "app/game.h"
#include "engine/log.h"
#include "engine/render/render_types.h"
#include "engine/world.h"
#include "ui/OpenBox.h"

namespace {

void BM_ChestOpeningFrame(benchmark::State& state) {
    const bool opened = state.range(0) == 1;
    eng::log_set_quiet(true);
    orbit::GameOptions o;
    o.seed = 5;
    o.data_dir = "/tmp/orbit-bench-boxes";
    std::error_code ec;
    std::filesystem::remove_all(o.data_dir, ec);
    if (orbit::prepare_engine(o) != 0) {
        state.SkipWithError("engine did not start");
        return;
    }
    eng::World& w = eng::world();
    w.set_screen_size(540, 960);
    w.load_scene_now("Loading");
    eng::FrameDraw frame;
    for (int i = 0; i < int(8.5 * 55); ++i) w.step_frame(1.0f / 55.0f);
    OpenBox* open = OpenBox::_instance;
    if (!open) {
        state.SkipWithError("no opening screen");
        return;
    }
    if (opened) {
        open->Show(std::vector<int>(40, 1001), 3003);
        for (int c = 1; c < 17; ++c) open->OnOpen();
    }
    int64_t frames = 0;
    for (auto _ : state) {
        if (opened && ++frames % 10 == 0 && open->i < int(open->ID.size())) open->OnOpen();
        w.step_frame(1.0f / 55.0f);
        w.build_frame(frame);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_ChestOpeningFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
