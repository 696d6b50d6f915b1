// The three strikes in the air at once, from the presses to the last landing: the bomber and its
// escorts, the rain carrier raining twenty missiles, the nuclear carrier, their missiles and blasts.
// Reported per frame (330 frames of 1/55 s an iteration).
#include <benchmark/benchmark.h>

#include "app/content.h"
#include "core/PlayerDataManager.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "skills/ReadSkillManage.h"
#include "skills/SkillUse.h"

namespace {

using DataStruct::Skill_Type;
constexpr Skill_Type kStrikes[] = {Skill_Type::HIGH_EXPLOSIVE_BOMB, Skill_Type::MISSILE_RAIN, Skill_Type::NUCLEAR_BOMB};
constexpr int kFrames = 330;

void BM_ThreeStrikes(benchmark::State& state) {
    eng::log_set_quiet(true);
    eng::World& w = eng::reset_world();
    eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    w.random.reseed(5);
    w.set_screen_size(540, 960);
    orbit::register_content_generators();
    w.load_scene_now("Loading");
    for (int i = 0; i < int(7.7 * 55); ++i) w.step_frame(1.0f / 55.0f);
    auto* skills = ReadSkillManage::_instance;
    auto* player = PlayerDataManager::_instance;
    for (auto t : kStrikes) skills->UpSkillLevel(t);
    for (auto _ : state) {
        state.PauseTiming();
        int64_t hp = player->CurrentPlanetHP;
        for (auto t : kStrikes) {
            skills->PlayerRecord(t)->_start_time = "0"; // ready again
            if (!skills::UseSkill(t)) state.SkipWithError("a strike was refused");
        }
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) w.step_frame(1.0f / 55.0f);
        state.PauseTiming();
        player->UpdatePlanetHP(hp - player->CurrentPlanetHP); // the planet must not fall
        state.ResumeTiming();
    }
    state.counters["frame"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
    eng::reset_world();
}
BENCHMARK(BM_ThreeStrikes)->Unit(benchmark::kMillisecond);

} // namespace
