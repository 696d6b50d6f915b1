// The collection book's planet grid in the main scene: the page opened, then its list dragged
// through from end to end and back, one step a frame, for 1,000 frames (every system of the
// scene running, no drawing). The cells made must stay at the visible count plus the margin.
#include <benchmark/benchmark.h>

#include "battle_scene.h"
#include "engine/ui/scroll.h"
#include "ui/HandBook.h"

namespace {

void BM_BookPlanetGridScroll1000Frames(benchmark::State& state) {
    bench_scene::boot(7);
    eng::World& w = eng::world();
    HandBook* book = HandBook::_instence;
    if (!book) {
        state.SkipWithError("no collection book in the main scene");
        return;
    }
    book->Open();
    book->OnPlanets();
    for (int i = 0; i < 30; ++i) w.step_frame(1.0f / 55.0f);
    auto* loop = book->planetList.get()->get_component<ScrollLoopController>();
    auto* view = book->planetList.get()->get_component<eng::ui::ScrollView>();
    const int expected = loop->visibleCellsTotalCount;
    float speed = 120.0f; // canvas units a frame: the 60 planets' grid in about 90 frames
    for (auto _ : state) {
        for (int f = 0; f < 1000; ++f) {
            float y = view->offset().y + speed;
            if (y >= view->max_offset().y || y <= 0.0f) speed = -speed;
            view->set_offset({0.0f, y});
            w.step_frame(1.0f / 55.0f);
        }
    }
    if (loop->cellsMade() != expected || int(loop->cellsInUse.size() + loop->localCellsPool.size()) != expected)
        state.SkipWithError("the grid made cells while scrolling");
    state.counters["cells"] = double(loop->cellsMade());
    state.counters["visible_plus_margin"] = double(expected);
    state.counters["items"] = double(loop->allData.size());
    state.counters["per_frame"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    eng::reset_world();
    eng::log_set_quiet(false);
}
BENCHMARK(BM_BookPlanetGridScroll1000Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
