// The recycling grid and the skeleton runtime. The grid scrolls a 300-planet list up and down
// one step a frame for 1,000 frames (the frame loop with the scroll view and the cell moves,
// no drawing); the cell objects must stay at the visible count plus the margin. A skeleton of
// 30 bones with every bone keyed is stepped and posed once per iteration, blending between two
// animations half of the time.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/skeleton/animation_state.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "ui/ScrollLoopController.h"

namespace {

void BM_PlanetGridScroll1000Frames(benchmark::State& state) {
    eng::log_set_quiet(true);
    eng::World& w = eng::reset_world();
    w.set_screen_size(540, 960);
    w.add_scene_text(R"(<scene>
      <node name="Templates" active="false"><node name="Cell"><c type="RectTransform" anchor_min="0 1" anchor_max="0 1" size="190 230"/>
        <c type="ScrollCell"/><c type="Image"/><node name="Name"><c type="RectTransform" size="150 40"/><c type="Text" text="1001"/></node></node></node>
      <node name="C"><c type="Canvas"/>
        <node name="Grid"><c type="RectTransform" size="660 900"/>
          <c type="ScrollView" content="./Content" movement="clamped"/>
          <c type="ScrollLoopController" CellSize="200 240" cellOffset="0 -120" adapationType="1" cellTemplate="@Templates/Cell"/>
          <node name="Content"><c type="RectTransform" anchor_min="0 1" anchor_max="1 1" pivot="0.5 1" size="0 0"/></node>
        </node></node></scene>)", "bench");
    w.step_frame(0.016f);
    auto* grid = w.find_path("C/Grid");
    auto* loop = grid->get_component<ScrollLoopController>();
    auto* view = grid->get_component<eng::ui::ScrollView>();
    std::vector<CellData> planets(300);
    for (size_t i = 0; i < planets.size(); ++i) planets[i].Star_ID = 1001 + int(i);
    loop->initWithData(planets);
    const int expected = loop->visibleCellsTotalCount;
    float speed = 90.0f; // canvas units a frame: the whole list in about 270 frames
    for (auto _ : state) {
        for (int f = 0; f < 1000; ++f) {
            float y = view->offset().y + speed;
            if (y >= view->max_offset().y || y <= 0.0f) speed = -speed;
            view->set_offset({0.0f, y});
            w.step_frame(0.016f);
        }
    }
    if (loop->cellsMade() != expected || int(loop->cellsInUse.size() + loop->localCellsPool.size()) != expected)
        state.SkipWithError("the grid made cells while scrolling");
    state.counters["cells"] = double(loop->cellsMade());
    state.counters["visible_plus_margin"] = double(expected);
    state.counters["per_frame"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    eng::reset_world();
    eng::log_set_quiet(false);
}
BENCHMARK(BM_PlanetGridScroll1000Frames)->Unit(benchmark::kMillisecond);

// 30 bones in three arms of ten, each bone turned, moved and scaled by both animations, and
// a slot with a colour and an attachment key per bone.
std::string thirty_bones() {
    std::string bones = R"({"name": "b0"})", slots, skin, keys_a, keys_b, slot_keys;
    for (int i = 1; i < 30; ++i) {
        std::string parent = i < 3 ? "b0" : "b" + std::to_string(i - 3);
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": ")" + parent + R"(", "x": 12, "y": 30})";
    }
    for (int i = 0; i < 30; ++i) {
        std::string b = "b" + std::to_string(i), sep = i ? ", " : "";
        slots += sep + R"({"name": "s)" + std::to_string(i) + R"(", "bone": ")" + b + R"(", "attachment": "a"})";
        skin += sep + R"("s)" + std::to_string(i) + R"(": {"a": {"sprite": "x", "width": 20, "height": 30}, "b": {"sprite": "y", "width": 20, "height": 30}})";
        keys_a += sep + "\"" + b + R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 20, "curve": [0.4, 0, 0.6, 1]}, {"time": 1, "angle": 0}],
                      "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 4, "y": 2}], "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 1.2, "y": 0.9}]})";
        keys_b += sep + "\"" + b + R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.3, "angle": -15}, {"time": 0.6, "angle": 0}],
                      "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.6, "x": 0.9, "y": 1.1}]})";
        slot_keys += sep + R"("s)" + std::to_string(i) + R"(": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ff8080ff"}],
                      "attachment": [{"time": 0, "name": "a"}, {"time": 0.5, "name": "b"}]})";
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
           R"(}}, "animations": {"a": {"bones": {)" + keys_a + R"(}, "slots": {)" + slot_keys + R"(}}, "b": {"bones": {)" + keys_b +
           R"(}}}, "mix": [{"from": "a", "to": "b", "duration": 0.5}, {"from": "b", "to": "a", "duration": 0.5}]})";
}

void BM_SkeletonUpdate30Bones(benchmark::State& state) {
    eng::reset_world();
    std::string why;
    auto data = eng::skel::parse_skeleton(thirty_bones(), "bench", &why);
    if (!data || data->bones.size() != 30) {
        state.SkipWithError(("bench skeleton: " + why).c_str());
        return;
    }
    eng::skel::Skeleton skeleton(data);
    eng::skel::AnimationState anim(data);
    anim.set_animation(0, "a", true);
    int frame = 0;
    for (auto _ : state) {
        // a switch every second: blending for the first half of it
        if (++frame % 60 == 0) anim.set_animation(0, frame % 120 ? "b" : "a", true);
        anim.update(1.0f / 60.0f);
        anim.apply(skeleton);
        benchmark::DoNotOptimize(skeleton.bone_world(29));
    }
    eng::reset_world();
}
BENCHMARK(BM_SkeletonUpdate30Bones)->Unit(benchmark::kMicrosecond);

} // namespace
