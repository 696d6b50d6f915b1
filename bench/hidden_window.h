#pragma once
// A hidden 540x960 window with an OpenGL 3.3 context and no vsync, for the drawn-frame
// benchmarks; none (and the benchmark skipped) where no context can be had.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/platform.h"

namespace bench_window {

inline std::unique_ptr<eng::Platform> open(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::WindowOptions wo;
    wo.visible = false;
    wo.vsync = false;
    auto platform = eng::create_sdl_platform(wo);
    if (!platform) state.SkipWithError("no OpenGL 3.3 context");
    return platform;
}

} // namespace bench_window
