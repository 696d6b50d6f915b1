#include "engine/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

// Drives a pacer the way the window loop does, on a clock that jumps to whenever the pacer
// wants to wake next; input arrives at `input_at` (seconds, < 0: never).
struct PacedLoop {
    eng::FramePacer pacer;
    double now = 0.0;
    int steps = 0, drawn = 0;
    void until(double end, eng::Motion moving = eng::Motion::Still, double input_at = -1.0) {
        while (now < end) {
            if (input_at >= 0.0 && now >= input_at) {
                pacer.note_input(now);
                input_at = -1.0;
            }
            int due = pacer.steps_due(now);
            steps += due;
            pacer.note_motion(moving, now);
            if (due > 0 && pacer.draw_due()) {
                pacer.drawn();
                ++drawn;
            }
            double w = pacer.wait(now);
            now += w > 0.0 ? w : 1e-4;
            if (input_at >= 0.0 && now > input_at) now = input_at; // input cuts the wait short
        }
    }
};

TEST(FramePacer, StepsStayFixedWhileDrawingStepsDownWhenCalmAndBackOnInput) {
    PacedLoop r;
    r.until(2.0);
    EXPECT_FALSE(r.pacer.idle());
    EXPECT_NEAR(r.steps, 110, 1);
    EXPECT_NEAR(r.drawn, r.steps, 1) << "every step is drawn while not calm";

    r.until(4.0); // calm for more than 3 s
    EXPECT_TRUE(r.pacer.idle());
    int steps0 = r.steps, drawn0 = r.drawn;
    r.until(10.0);
    EXPECT_NEAR(r.steps - steps0, 6 * 55, 2) << "the game keeps its 55 steps a second";
    EXPECT_NEAR(r.drawn - drawn0, 6 * 55 / eng::FramePacer::Config{}.idle_every, 2) << "a share of them are drawn";

    // a tap in the middle of a long idle wait is drawn at once and ends the step-down
    steps0 = r.steps;
    drawn0 = r.drawn;
    const double tap = r.now + 0.03;
    r.until(tap + 0.021, eng::Motion::Still, tap);
    EXPECT_FALSE(r.pacer.idle());
    r.until(r.now + 1.0);
    // all but the undrawn steps of the idle wait the tap cut short
    EXPECT_NEAR(r.drawn - drawn0, r.steps - steps0, eng::FramePacer::Config{}.idle_every);
}

TEST(FramePacer, MissilesKeepEveryStepDrawnAndSlowCrossersFewerButMoreThanIdle) {
    PacedLoop r;
    r.until(8.0, eng::Motion::Fast);
    EXPECT_FALSE(r.pacer.idle());
    EXPECT_NEAR(r.drawn, r.steps, 1);

    int steps0 = r.steps, drawn0 = r.drawn;
    r.until(8.9, eng::Motion::Slow);
    EXPECT_NEAR(r.drawn - drawn0, r.steps - steps0, 1) << "a second of grace after the last missile";
    r.until(9.1, eng::Motion::Slow);
    steps0 = r.steps;
    drawn0 = r.drawn;
    r.until(14.1, eng::Motion::Slow);
    EXPECT_FALSE(r.pacer.idle()) << "an airship crossing is not calm";
    EXPECT_LT(eng::FramePacer::Config{}.slow_every, eng::FramePacer::Config{}.idle_every);
    EXPECT_NEAR(r.steps - steps0, 5 * 55, 2);
    EXPECT_NEAR(r.drawn - drawn0, 5 * 55 / eng::FramePacer::Config{}.slow_every, 2);

    r.until(14.2, eng::Motion::Fast); // a missile: every step again at once
    steps0 = r.steps;
    drawn0 = r.drawn;
    r.until(15.0, eng::Motion::Fast);
    EXPECT_NEAR(r.drawn - drawn0, r.steps - steps0, 1);
}

TEST(FramePacer, AStallRunsAFewStepsAndDropsTheRest) {
    eng::FramePacer p;
    EXPECT_EQ(p.steps_due(0.0), 1);
    EXPECT_EQ(p.steps_due(0.0), 0);
    EXPECT_EQ(p.steps_due(2.0), 5) << "two seconds lost to a stall are not caught up";
    EXPECT_EQ(p.steps_due(2.0), 0);
    EXPECT_EQ(p.steps_due(2.0 + p.step()), 1);
}

} // namespace
