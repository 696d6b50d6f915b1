// The order of one frame, seen by a probe that records every hook it gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace {

namespace fs = std::filesystem;
using eng::vec3;

// Pins down the order of the stages within one frame and the number of fixed steps it runs. A
// probe adds a word to a shared trace from each hook, routine, timer and tween callback; the
// ordering test makes all of them due in the same step_frame and compares the joined words. The
// fixture writes a small scene into a temporary assets folder for load_scene, and puts the old
// folder back afterwards. The fixed-step test counts calls instead.
std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}
std::string joined() {
    std::string s;
    for (auto& x : trace()) s += (s.empty() ? "" : " ") + x;
    return s;
}

class OrderProbe : public eng::Component {
public:
    bool verbose = true; // quiet ones record only their first-frame and destroy hooks
    bool wants_gui() const override { return true; }
    bool wants_fixed_update() const override { return true; }
    void start() override { trace().push_back("start"); }
    void update(float) override {
        if (!verbose) return;
        // The word differs when the press is already visible, so the trace also proves that input
        // is taken in before update.
        trace().push_back(world().input().pointer_down() ? "update+input" : "update");
    }
    void on_gui(const eng::GuiEvent&) override {
        if (verbose) trace().push_back("gui");
    }
    void fixed_update(float) override {
        if (verbose) trace().push_back("fixed");
    }
    void on_trigger_enter(eng::Collider&) override {
        if (verbose) trace().push_back("trigger");
    }
    void on_destroy() override { trace().push_back("destroy"); }
    void Timer() { trace().push_back("timer"); }
    void TweenStart() { trace().push_back("tween"); }
    eng::Routine step() {
        // Nothing is recorded until the routine is resumed after this wait, so the word marks the
        // stage that resumes routines, not the start_routine call.
        co_await eng::wait_frame();
        trace().push_back("routine");
    }
};
class SceneAwake : public eng::Component {
public:
    void awake() override { trace().push_back("scene"); }
};
int g_fixed = 0;
class FixedCounter : public eng::Component {
public:
    bool wants_fixed_update() const override { return true; }
    void fixed_update(float dt) override {
        ++g_fixed;
        // The step length stays 0.02 whatever the frame's length, even in the frame of 1.00 s.
        EXPECT_FLOAT_EQ(dt, 0.02f);
    }
};
eng::TypeBuilder<OrderProbe> reg_probe("OrderProbe", [](auto& t) {
    t.method("Timer", &OrderProbe::Timer).method("TweenStart", &OrderProbe::TweenStart);
});
eng::TypeBuilder<SceneAwake> reg_scene("OrderSceneAwake", nullptr);
eng::TypeBuilder<FixedCounter> reg_fixed("OrderFixedCounter", nullptr);

class EngineFrameOrder : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
        trace().clear();
        g_fixed = 0;
        old_assets_ = eng::assets_dir();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("orbit-order-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "Scenes");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test can load it.
        std::ofstream(dir_ / "Scenes/Next.xml") << R"(<scene><node name="Fresh"><c type="OrderSceneAwake"/></node></scene>)";
        eng::set_assets_dir(dir_.string());
    }
    void TearDown() override {
        eng::reset_world();
        eng::set_assets_dir(old_assets_);
        std::error_code ec;
        // With an error code a failed removal does not throw out of TearDown, and the cleanup
        // below still runs.
        fs::remove_all(dir_, ec);
        eng::log_capture(false);
        eng::log_clear_captured();
        trace().clear();
    }
    eng::World& w() { return eng::world(); }
    fs::path dir_;
    std::string old_assets_;
};

TEST_F(EngineFrameOrder, OneFrameRunsItsStagesInTheDocumentedOrder) {
    eng::Node* p = w().create_node("Probe");
    // Far enough from the target that the first frame records no trigger; the tween brings the two
    // together in the second.
    p->set_position(vec3(100, 0, 0));
    auto* probe = p->add_component<OrderProbe>();
    p->add_component<eng::Body>();
    p->add_component<eng::SphereCollider>()->is_trigger = true;
    eng::Node* q = w().create_node("Target");
    q->add_component<eng::SphereCollider>();
    eng::Node* doomed = w().create_node("Doomed");
    doomed->add_component<OrderProbe>()->verbose = false;
    p->keep_across_scenes(); // only the doomed node reports a destroy
    w().step_frame(0.02f); // first frame: starts and one plain tick
    // Both probes start, but the quiet one records neither update nor fixed, hence two starts and
    // one of each other word.
    EXPECT_EQ(joined(), "start start update fixed");
    trace().clear();

    // everything below is due in the next frame
    p->add_component<OrderProbe>()->verbose = false; // its first-frame comes first
    probe->start_routine(probe->step());
    // A delay of zero does not call Timer here; it still waits for the timer stage of the next
    // frame.
    probe->invoke("Timer", 0.0);
    eng::TweenSpec plan;
    plan.points = {vec3(0, 0, 0), vec3(0, 0, 1)};
    plan.duration = 5.0f;
    plan.callback_target = probe->ref();
    plan.on_start = "TweenStart";
    w().tweens().move(*p, plan); // the path moves the probe onto the target
    w().queue_gui_event({eng::GuiEvent::Type::Press, eng::vec2(1, 1)});
    w().input().press(eng::vec2(1, 1));
    w().destroy(doomed);
    w().load_scene("Next");
    w().step_frame(0.02f);

    // The work was queued in a different order from this, so the sequence comes from the frame
    // itself. "start" is the added quiet probe, "destroy" the doomed node, and "scene" the awake
    // of the loaded scene, which therefore comes after the destruction.
    EXPECT_EQ(joined(), "start update+input gui routine timer tween fixed trigger destroy scene");
    EXPECT_NE(w().find("Fresh"), nullptr);
    EXPECT_EQ(w().find("Target"), nullptr);
}

TEST_F(EngineFrameOrder, FixedStepsAreTwoHundredthsWithCappedCatchUp) {
    w().create_node("F")->add_component<FixedCounter>();
    w().step_frame(0.0f); // first-frame only
    EXPECT_EQ(g_fixed, 0);
    struct Case {
        float dt;
        int steps_total;
    } cases[] = {
        {0.02f, 1}, // one step per 0.02 s
        {0.01f, 1}, // half a step: carried over
        {0.01f, 2},
        {0.05f, 4}, // two and a half
        {0.05f, 7}, // the halves add up
        {1.00f, 12}, // a hitch: at most five steps in one frame
    };
    // Unused time is carried over: 0.05 s gives two steps and leaves 0.01, and the next 0.05 makes
    // 0.06, so three steps and a total of 7. The 1.00 s frame holds 50 steps but adds only five,
    // giving 12.
    for (auto& c : cases) {
        w().step_frame(c.dt);
        EXPECT_EQ(g_fixed, c.steps_total) << "after a frame of " << c.dt;
    }
    int before = g_fixed;
    for (int i = 0; i < 50; ++i) w().step_frame(0.02f);
    // Fifty frames are worth fifty steps, plus one for a carried remainder. Repaying the steps the
    // hitch dropped would go well beyond that.
    EXPECT_LE(g_fixed - before, 51) << "the hitch is not paid back later";
    w().clock.time_scale = 0.0f;
    before = g_fixed;
    w().step_frame(0.02f);
    EXPECT_EQ(g_fixed, before) << "frozen time runs no steps";
}

} // namespace
