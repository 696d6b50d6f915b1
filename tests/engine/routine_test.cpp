// Timed routines and delayed calls by name: scaled time, stopping, and their bond to the owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/world.h"

namespace {

// Counts frames of the coroutine that are still alive, to see that stopped routines are freed.
int g_live_frames = 0;
// Held as a local by the three coroutines below: it counts up when a body starts and down when the
// frame finishes or is destroyed while suspended, so a leaked frame leaves the count above zero.
struct FrameGuard {
    FrameGuard() { ++g_live_frames; }
    ~FrameGuard() { --g_live_frames; }
};

class Runner : public eng::Component {
public:
    std::vector<double> stamps; // game time of every step
    int ticks = 0;
    int fired = 0, repeats = 0, paused_calls = 0;
    bool wants_update() const override { return false; }

    // Waits before it records, so the first stamp lies one full wait after the start and the
    // routine ends right after the last stamp.
    eng::Routine every(double seconds, int steps) {
        FrameGuard g;
        for (int i = 0; i < steps; ++i) {
            co_await eng::wait_seconds(seconds);
            stamps.push_back(world().clock.time);
        }
    }
    // Ticks before it waits: n ticks, then one more resume after the last tick to leave the loop.
    eng::Routine frames(int n) {
        FrameGuard g;
        for (int i = 0; i < n; ++i) {
            ++ticks;
            co_await eng::wait_frame();
        }
    }
    // Never returns, so its frame goes away only when it is stopped or its owner ends it.
    eng::Routine forever(double seconds) {
        FrameGuard g;
        while (true) {
            ++ticks;
            co_await eng::wait_seconds(seconds);
        }
    }
    void Fire() { ++fired; }
    void Repeat() { ++repeats; }
    void StopRepeating() { cancel_invoke("Repeat"); }
    void on_app_pause(bool paused) override {
        if (paused) invoke("Fire", 2.0); // scheduled while in the background
        ++paused_calls;
    }
};
// These strings are what invoke and cancel_invoke look up; a method left out here could not be
// called by name.
eng::TypeBuilder<Runner> reg_runner("RoutineRunner", [](auto& t) {
    t.method("Fire", &Runner::Fire).method("Repeat", &Runner::Repeat).method("StopRepeating", &Runner::StopRepeating);
});

class EngineRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
        // Zeroed after the reset, because frames freed by the reset still count down.
        g_live_frames = 0;
        node = w().create_node("Owner");
        r = node->add_component<Runner>();
    }
    void TearDown() override {
        // Reset first: routines may still be waiting when a test ends, and the count can reach
        // zero only once the world has let go of them. node and r dangle from here on.
        eng::reset_world();
        EXPECT_EQ(g_live_frames, 0) << "every routine frame is freed";
        eng::log_capture(false);
        eng::log_clear_captured();
    }
    eng::World& w() { return eng::world(); }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) w().step_frame(dt);
    }
    eng::Node* node = nullptr;
    Runner* r = nullptr;
};

TEST_F(EngineRoutines, WaitSecondsRunsOnScaledGameTime) {
    r->start_routine(r->every(0.2, 3));
    frames(9);
    EXPECT_TRUE(r->stamps.empty());
    frames(1);
    ASSERT_EQ(r->stamps.size(), 1u) << "0.2 s at 0.02 s per frame is exactly ten frames";
    EXPECT_NEAR(r->stamps[0], 0.2, 1e-6);

    w().clock.time_scale = 0.5f; // half speed: the next 0.2 s take twenty frames
    // Each frame now adds 0.01 s, so nineteen give 0.19 s of the second wait.
    frames(19);
    EXPECT_EQ(r->stamps.size(), 1u);
    frames(1);
    EXPECT_EQ(r->stamps.size(), 2u);

    w().clock.time_scale = 0.0f; // frozen
    frames(100);
    EXPECT_EQ(r->stamps.size(), 2u);
    w().clock.time_scale = 1.0f;
    // The frozen frames added nothing to the wait that began at 0.4 s; ten frames at full speed
    // bring it to 0.6 s, where the third stamp ends the loop.
    frames(10);
    EXPECT_EQ(r->stamps.size(), 3u);
    EXPECT_EQ(w().routine_count(), 0u) << "a finished routine is dropped";
}

TEST_F(EngineRoutines, LongWaitsAtAnUnevenFrameRateDoNotDrift) {
    // 55 frames per second, 1 s loop: each step lands on the frame that crosses the second
    r->start_routine(r->every(1.0, 20));
    frames(55 * 20, 1.0f / 55.0f);
    ASSERT_EQ(r->stamps.size(), 20u);
    // The bound is one frame for step 20 as for step 1, so a wait may not count from the late
    // frame that ended the one before, or the overshoot would add up.
    for (size_t i = 0; i < r->stamps.size(); ++i) EXPECT_NEAR(r->stamps[i], double(i + 1), 1.0 / 55.0 + 1e-6) << i;
}

TEST_F(EngineRoutines, StartRunsUpToTheFirstWaitAndWaitFrameResumesNextFrame) {
    r->start_routine(r->frames(3));
    EXPECT_EQ(r->ticks, 1) << "like a call, up to its first wait";
    frames(1);
    EXPECT_EQ(r->ticks, 2);
    frames(1);
    EXPECT_EQ(r->ticks, 3);
    // The routine is still held in its third wait; the next frame resumes it and it ends without a
    // fourth tick.
    frames(5);
    EXPECT_EQ(r->ticks, 3);
    EXPECT_FALSE(r->routine_running(""));
}

TEST_F(EngineRoutines, StopByNameEndsEveryInstanceStopByIdOnlyThatOne) {
    r->start_routine(r->forever(0.1), "Countdown");
    r->start_routine(r->forever(0.1), "Countdown");
    eng::RoutineId other = r->start_routine(r->forever(0.1), "Other");
    eng::RoutineId keep = r->start_routine(r->forever(0.1), "Other");
    EXPECT_TRUE(other);
    EXPECT_EQ(g_live_frames, 4);
    EXPECT_TRUE(r->routine_running("Countdown"));
    r->stop_routine("Countdown");
    EXPECT_FALSE(r->routine_running("Countdown"));
    r->stop_routine(other);
    EXPECT_TRUE(r->routine_running("Other")) << "the second one of that name is left";
    r->ticks = 0;
    frames(5); // 0.1 s
    EXPECT_EQ(r->ticks, 1);
    // Read after frames have run, since a stopped routine may keep its frame until the world
    // steps.
    EXPECT_EQ(g_live_frames, 1);
    r->stop_routine(keep);
    frames(10);
    EXPECT_EQ(r->ticks, 1);
    EXPECT_EQ(g_live_frames, 0);
}

TEST_F(EngineRoutines, RoutinesEndWithTheirOwnerDestroyedOrDeactivated) {
    r->start_routine(r->forever(0.02));
    frames(2);
    int before = r->ticks;
    node->set_active(false);
    frames(3);
    // Reactivating must not wake the old routine: three more frames at a 0.02 s wait would show up
    // as ticks.
    node->set_active(true);
    frames(3);
    EXPECT_EQ(r->ticks, before) << "deactivation ends routines for good";
    EXPECT_EQ(g_live_frames, 0);
    EXPECT_TRUE(bool(r->start_routine(r->forever(1.0)))) << "active again: may start new ones";

    node->set_active(false);
    EXPECT_FALSE(r->start_routine(r->forever(1.0))) << "an inactive owner starts nothing";
    node->set_active(true);

    r->start_routine(r->forever(1.0));
    eng::Node* other = w().create_node("Other");
    auto* o = other->add_component<Runner>();
    o->start_routine(o->forever(0.02));
    frames(1); // lets go of the ones stopped by the deactivation above
    EXPECT_EQ(w().routine_count(), 2u);
    w().destroy(other);
    frames(2);
    EXPECT_EQ(w().routine_count(), 1u) << "only the first owner's routine is left";
}

TEST_F(EngineRoutines, BackgroundFreezesRoutinesAndTheyCanBeStoppedMeanwhile) {
    r->start_routine(r->forever(0.1), "Loop");
    frames(5);
    EXPECT_EQ(r->ticks, 2);
    w().set_background(true);
    EXPECT_TRUE(w().in_background());
    frames(50);
    EXPECT_EQ(r->ticks, 2);
    r->stop_routine("Loop");
    w().set_background(false);
    // One second of frames, enough for ten more ticks had the stop made in the background been
    // lost.
    frames(50);
    EXPECT_EQ(r->ticks, 2);
    EXPECT_EQ(r->paused_calls, 2) << "pause and resume heard once each";
}

TEST_F(EngineRoutines, DelayedCallsByNameFireOnceRepeatAndCancel) {
    r->invoke("Fire", 0.2);
    EXPECT_TRUE(r->is_invoking("Fire"));
    frames(9);
    EXPECT_EQ(r->fired, 0);
    frames(1);
    EXPECT_EQ(r->fired, 1);
    EXPECT_FALSE(r->is_invoking("Fire"));
    frames(50);
    EXPECT_EQ(r->fired, 1);

    r->invoke_repeating("Repeat", 0.0, 0.1); // at once (next frame), then every 0.1 s
    frames(1);
    EXPECT_EQ(r->repeats, 1);
    // The first call came in the frame before; twenty frames add 0.4 s, which is four more calls.
    frames(20);
    EXPECT_EQ(r->repeats, 5);
    r->cancel_invoke("Repeat");
    frames(20);
    EXPECT_EQ(r->repeats, 5);

    // a repeating call that cancels itself from the called operation
    r->repeats = 0;
    r->invoke_repeating("Repeat", 0.1, 0.1);
    r->invoke("StopRepeating", 0.3);
    frames(100);
    // Calls at 0.1, 0.2 and 0.3 s: the repeat due at 0.3 s still runs ahead of the stop due at the
    // same time.
    EXPECT_EQ(r->repeats, 3);
    EXPECT_EQ(w().timer_count(), 0u);

    r->invoke("NoSuchOperation", 0.02);
    frames(2); // silently nothing
    r->invoke("Fire", 0.1);
    r->invoke("Fire", 0.2);
    r->cancel_invoke(); // all of them
    frames(20);
    EXPECT_EQ(r->fired, 1);
}

TEST_F(EngineRoutines, DelayedCallsRunOnScaledTimeAndDieWithTheOwner) {
    w().clock.time_scale = 0.0f;
    r->invoke("Fire", 0.1);
    frames(100);
    EXPECT_EQ(r->fired, 0);
    w().clock.time_scale = 2.0f;
    // Frames now add 0.04 s, so 0.1 s is crossed on the third: 0.08, then 0.12.
    frames(3);
    EXPECT_EQ(r->fired, 1);

    // deactivation does not cancel a delayed call; destruction does
    r->invoke("Fire", 0.1);
    node->set_active(false);
    frames(5);
    EXPECT_EQ(r->fired, 2);
    node->set_active(true);

    int calls = 0;
    r->after(0.1, [&] { ++calls; });
    r->invoke("Fire", 0.1);
    w().destroy(node);
    frames(10);
    // Only the local counter is checked, because r is gone with its node. The first frame adds
    // 0.04 s, so the node is destroyed at its end before either call is due.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(w().timer_count(), 0u);
}

TEST_F(EngineRoutines, DelayedCallsWaitWhileInTheBackground) {
    r->invoke("Fire", 0.1);
    w().set_background(true); // the pause hook schedules another Fire 2 s ahead
    frames(100);
    EXPECT_EQ(r->fired, 0);
    w().set_background(false);
    frames(5);
    EXPECT_EQ(r->fired, 1) << "the first one had 0.1 s left";
    // 5 + 94 frames since the resume are 1.98 s, and six more take it to 2.1 s, past the 2 s
    // delay.
    frames(94);
    EXPECT_EQ(r->fired, 1) << "the one scheduled in the background counts from the resume";
    frames(6);
    EXPECT_EQ(r->fired, 2);
}

} // namespace
