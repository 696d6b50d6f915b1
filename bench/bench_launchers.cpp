// The auto launchers at their busiest: the 21 kinds at level 20 (the guide's demonstration set)
// with a firing-rate factor of 3, so far more shots fall due than the 20-missile cap lets fly.
// One iteration is 1,000 frames; "frame" is the time of one of them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "combat/PlanetView.h"
#include "combat/RocketView.h"
#include "combat/UnlockDFManager.h"
#include "combat/UnlockDF_28Controller.h"
#include "core/PlayerDataManager.h"
#include "core/diag/report.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "progression/EventDataManage.h"

namespace {

constexpr int kFrames = 1000;
constexpr float kDt = 1.0f / 55.0f;

// The main scene with the 21 level-20 launchers firing at rate factor 3.
bool setup() {
    eng::log_set_quiet(true);
    eng::World& w = eng::reset_world();
    eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    w.random.reseed(99);
    w.set_screen_size(540, 960);
    w.load_scene_now("Loading");
    for (int i = 0; i < int(7.7 * 55); ++i) w.step_frame(kDt);
    auto* m = UnlockDFManager::_instance;
    auto* events = EventDataManage::_instance;
    if (!m || !events || !PlayerDataManager::_instance) return false;
    events->_buff_list[DataStruct::Buff_Type::MISSILE_FREQUENCY] = 2.0f;
    if (BuffChain::MissileFrequencyFactor() != 3.0f) return false;
    m->ShowGuideDF();
    w.step_frame(kDt); // their first frame: templates and used values
    // a planet that outlasts the run, so every frame is a battle frame (hits still pay, the
    // people stay: a fallen planet would stop the launchers)
    PlayerDataManager::_instance->CurrentPlanetHP = int64_t(1) << 50;
    if (PlanetView::_Instance) PlanetView::_Instance->Is_Game_Over = true;
    return m->GetDFDataStructList().size() == 21;
}

// Missiles that stay in flight for the whole run and keep "DF_28Parent" at the cap.
void park_missiles(int count) {
    auto& w = eng::world();
    eng::Node* parent = w.find("DF_28Parent");
    for (int i = 0; i < count; ++i) {
        eng::vec3 from(-6.0f + float(i % 5) * 3.0f, -13.0f, -6.0f);
        eng::Node* n =
            w.instantiate("Prefab/Rocket/" + std::to_string(1001 + i % 21), from, eng::quat(1, 0, 0, 0), parent);
        auto* rv = n->get_component<RocketView>();
        // a path that stays where it is, below the screen, away from every collider
        eng::vec3 parked(-30.0f + float(i) * 3.0f, -40.0f, -6.0f);
        rv->StartPositon = rv->_pao_point = rv->TargetPosition = parked;
        n->set_position(parked);
        rv->_segmentNum = 1000000;
    }
}

int64_t auto_shots() { return diag::report_counter("auto_missiles_launched"); }

void report(benchmark::State& state, int64_t shots_before) {
    state.counters["frame"] = benchmark::Counter(double(state.iterations()) * kFrames,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["shots_per_1000_frames"] = double(auto_shots() - shots_before) / double(state.iterations());
    state.counters["in_flight"] = double(eng::world().find("DF_28Parent")->child_count());
}

// Whole frames while the launchers fire into the cap: missiles fly, hit and make room, the
// launchers refill it at once and drop every other attempt.
void BM_AutoLaunchers21Level20Rate3(benchmark::State& state) {
    if (!setup()) {
        state.SkipWithError("the main scene has no launcher set");
        return;
    }
    auto& w = eng::world();
    for (int i = 0; i < 200; ++i) w.step_frame(kDt); // up to the cap
    int64_t before = auto_shots();
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f) w.step_frame(kDt);
    report(state, before);
    eng::reset_world();
}
BENCHMARK(BM_AutoLaunchers21Level20Rate3)->Unit(benchmark::kMillisecond);

// The launchers' share alone: the cap held by parked missiles, so every due attempt is dropped
// and nothing hits; compare with the same frame without launchers.
void BM_AutoLaunchersAtTheCap(benchmark::State& state) {
    if (!setup()) {
        state.SkipWithError("the main scene has no launcher set");
        return;
    }
    auto& w = eng::world();
    w.destroy_children(w.find("DF_28Parent"));
    w.step_frame(kDt);
    park_missiles(21);
    if (state.range(0) == 0) UnlockDFManager::_instance->OutGuideDF(); // no launchers
    w.step_frame(kDt);
    int64_t before = auto_shots();
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f) w.step_frame(kDt);
    report(state, before);
    if (auto_shots() != before) state.SkipWithError("a shot passed the cap");
    eng::reset_world();
}
BENCHMARK(BM_AutoLaunchersAtTheCap)->Arg(1)->Arg(0)->ArgName("launchers")->Unit(benchmark::kMillisecond);

} // namespace
