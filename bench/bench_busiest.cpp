// The busiest frame the game can have: 200 figures walking on the planet (the cap of a desktop),
// the 21 launchers at level 20 firing at rate factor 3 into the 20-missile cap (which the volley
// shares, so every due shot meets it), a 20-missile volley in flight, 30 airships on their paths
// and the laser sweeping the planet, blasting and throwing figures. BM_BusiestFrame: one whole
// frame of logic (physics, contacts); goal 180 us. BM_BusiestFrameDrawn: the same frame built and
// drawn in a hidden 540x960 window, with and without the laser; on a software GL driver the
// rasteriser runs on the CPU.
// Ships that missiles bring down are replaced between frames.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <vector>
#include <string>

#include "battle_scene.h"
#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "combat/PlanetView.h"
#include "combat/SphereRandomSurfacePostion.h"
#include "combat/RocketView.h"
#include "combat/UnlockDFManager.h"
#include "core/PlayerDataManager.h"
#include "engine/log.h"
#include "hidden_window.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/render_types.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "progression/EventDataManage.h"
#include "skills/ReadSkillManage.h"
#include "skills/SkillSpecials.h"
#include "skills/SkillUse.h"
#include "tables/PlanentDataMaganer.h"

namespace {

constexpr float kDt = 1.0f / 55.0f;

double process_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

using bench_scene::ship_count;
using bench_scene::stretch_flights;

// A volley missile that stays in flight: its path is stretched far beyond the run.
void volley_missile(int index) {
    auto& w = eng::world();
    eng::vec3 from(-6.0f + float(index % 5) * 3.0f, -13.0f, -6.0f);
    eng::Node* n = w.instantiate("Prefab/Rocket/" + std::to_string(1001 + index % 21), from, eng::quat(1, 0, 0, 0),
                                 w.find("DF_28Parent"));
    auto* rv = n->get_component<RocketView>();
    rv->_type = 2;
    rv->_segmentNum = 100000000;
    rv->_new_segmentNum = 10000000 + (index * 37 % 41) * 850000;
}

// The laser in its sweep for the whole run: its marker crawls along the sweep.
bool laser_sweeping() {
    auto& w = eng::world();
    auto* skills = ReadSkillManage::_instance;
    if (!skills) return false;
    skills->UpSkillLevel(DataStruct::Skill_Type::LASER);
    if (!skills::UseSkill(DataStruct::Skill_Type::LASER)) return false;
    eng::Node* sky = w.find("SkillLaser");
    auto* laser = sky ? sky->get_component<SkillLaser>() : nullptr;
    for (int f = 0; laser && laser->state != 2 && f < 6 * 55; ++f) w.step_frame(kDt);
    if (!laser || laser->state != 2 || !laser->_target_obj.get()) return false;
    eng::TweenSpec plan;
    plan.points = *w.paths().get("Path_Laser_0");
    plan.duration = 1e5f;
    w.tweens().move(*laser->_target_obj.get(), std::move(plan));
    return true;
}

bool setup(bool laser = true) {
    eng::set_data_dir("/tmp/orbit-bench-busiest");
    bench_scene::boot(123);
    auto& w = eng::world();
    auto* m = UnlockDFManager::_instance;
    auto* events = EventDataManage::_instance;
    auto* people = SphereRandomSurfacePostion::_instance;
    if (!m || !events || !people || !AirShipController::_instance || !PlayerDataManager::_instance) return false;
    events->_buff_list[DataStruct::Buff_Type::MISSILE_FREQUENCY] = 2.0f;
    m->ShowGuideDF();
    w.step_frame(kDt);
    PlayerDataManager::_instance->CurrentPlanetHP = int64_t(1) << 50;
    if (PlanetView::_Instance) PlanetView::_Instance->Is_Game_Over = true;
    people->InitPeopleNum = people->MaxInitPeopleNum; // the first planet's density is only 100
    bench_scene::thirty_ships();
    for (int k = 0; k < 20; ++k) volley_missile(k);
    for (int f = 0; f < 200; ++f) w.step_frame(kDt); // the launchers up to the cap
    for (int f = 0; f < 5 * 55 && people->PeopleOnPlanet() < 200; ++f) w.step_frame(kDt); // the figures up
    if (laser && !laser_sweeping()) return false;
    return BuffChain::MissileFrequencyFactor() == 3.0f && m->GetDFDataStructList().size() == 21 &&
           people->PeopleOnPlanet() == 200;
}

// One frame, with the ships and the volley kept up outside the timing.
template <class Frame> void run(benchmark::State& state, Frame&& frame) {
    auto& w = eng::world();
    eng::Node* ships = w.find("AirShip_Parent");
    eng::Node* missiles = w.find("DF_28Parent");
    auto* c = AirShipController::_instance;
    auto* people = SphereRandomSurfacePostion::_instance;
    int64_t replaced = 0, figures = 0, frames = 0;
    for (auto _ : state) {
        frame();
        if (ship_count(*ships) < 30 || missiles->child_count() < 20) {
            state.PauseTiming();
            while (ship_count(*ships) < 30) {
                c->CreateOneShip(2001 + int(replaced++ % 8));
                stretch_flights(*ships);
            }
            for (int k = int(missiles->child_count()); k < 20; ++k) volley_missile(k);
            state.ResumeTiming();
        }
        figures += people->PeopleOnPlanet();
        ++frames;
    }
    state.counters["ships"] = double(ship_count(*ships));
    state.counters["missiles"] = double(missiles->child_count());
    state.counters["ships_replaced"] = double(replaced);
    state.counters["figures"] = frames ? double(figures) / double(frames) : 0.0;
    state.counters["laser"] = w.find("SkillLaser") ? 1 : 0;
}

void BM_BusiestFrame(benchmark::State& state) {
    if (!setup()) {
        state.SkipWithError("the main scene did not come up with figures, launchers, ships, the laser and the planet");
        return;
    }
    run(state, [] { eng::world().step_frame(kDt); });
    eng::reset_world();
    eng::log_set_quiet(false);
}
BENCHMARK(BM_BusiestFrame)->Unit(benchmark::kMicrosecond);

void BM_BusiestFrameDrawn(benchmark::State& state) {
    auto platform = bench_window::open(state);
    if (!platform) return;
    if (!setup(state.range(0) == 1)) {
        state.SkipWithError("the main scene did not come up with figures, launchers, ships, the laser and the planet");
        return;
    }
    auto& w = eng::world();
    w.set_screen_size(platform->drawable_size().x, platform->drawable_size().y);
    eng::FrameDraw frame;
    auto one = [&] {
        w.step_frame(kDt);
        w.build_frame(frame);
        platform->renderer().render(frame);
        platform->present();
    };
    for (int i = 0; i < 30; ++i) one(); // the generated looks made and uploaded
    // ORBIT_BENCH_SHOT=prefix keeps this frame as prefix-laser<N>.png, to compare looks
    if (const char* shot = std::getenv("ORBIT_BENCH_SHOT")) {
        std::vector<uint8_t> px;
        int pw = 0, ph = 0;
        if (platform->renderer().read_pixels(px, pw, ph))
            eng::write_png(std::string(shot) + "-laser" + std::to_string(state.range(0)) + ".png", px, pw, ph);
    }
    double cpu0 = process_cpu_seconds();
    run(state, one);
    // every thread of the process (logic, draw list, the rasteriser's workers): steadier than
    // the frame time on a loaded machine
    state.counters["cpu_ms"] = benchmark::Counter((process_cpu_seconds() - cpu0) * 1e3,
                                                  benchmark::Counter::kAvgIterations);
    state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["meshes"] = double(frame.meshes.size());
    if (auto* gl = dynamic_cast<eng::GlRenderer*>(&platform->renderer())) {
        state.counters["draw_calls"] = gl->stats().draw_calls;
        state.SetLabel(gl->driver_name());
    }
    eng::reset_world();
    platform.reset();
    eng::log_set_quiet(false);
}
BENCHMARK(BM_BusiestFrameDrawn)->ArgName("laser")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
