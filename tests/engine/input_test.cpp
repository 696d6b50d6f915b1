// The primary pointer as the frame loop sees it: pressed, held, released per frame.
#include <gtest/gtest.h>

#include "engine/input.h"

namespace {

using eng::vec2;

TEST(EngineInput, PressHoldAndReleaseAreSeenInTheirFrames) {
    eng::Input in;
    // A press, move or release only queues up; the state read below changes at begin_frame, so
    // input that arrives between frames belongs to the next one.
    in.press(vec2(10, 20));
    in.begin_frame();
    EXPECT_TRUE(in.pointer_down());
    EXPECT_TRUE(in.pointer_held());
    EXPECT_FALSE(in.pointer_up());
    EXPECT_EQ(in.pointer_position(), vec2(10, 20));
    in.move(vec2(15, 25));
    in.begin_frame();
    EXPECT_FALSE(in.pointer_down()) << "pressed only in its own frame";
    EXPECT_TRUE(in.pointer_held());
    EXPECT_EQ(in.pointer_position(), vec2(15, 25));
    in.release(vec2(16, 26));
    in.begin_frame();
    EXPECT_TRUE(in.pointer_up());
    EXPECT_FALSE(in.pointer_held());
    // A frame with no new input clears the release edge, so pointer_up holds for one frame just as
    // pointer_down does.
    in.begin_frame();
    EXPECT_FALSE(in.pointer_up());
    EXPECT_EQ(in.touch_count(), 0);
}

TEST(EngineInput, AQuickTapInOneFrameCountsAndASecondTapWaits) {
    eng::Input in;
    // Two whole taps arrive before one begin_frame. The first frame takes the press and release at
    // (1, 1) and shows both edges at once; the tap at (2, 2) stays queued, so neither its edges
    // nor its position mix with the first.
    in.press(vec2(1, 1));
    in.release(vec2(1, 1));
    in.press(vec2(2, 2));
    in.release(vec2(2, 2));
    in.begin_frame();
    EXPECT_TRUE(in.pointer_down());
    EXPECT_TRUE(in.pointer_up());
    EXPECT_EQ(in.pointer_position(), vec2(1, 1));
    in.begin_frame();
    EXPECT_TRUE(in.pointer_down()) << "the second tap in the next frame";
    EXPECT_TRUE(in.pointer_up());
    EXPECT_EQ(in.pointer_position(), vec2(2, 2));
    // With both taps used up, this frame has no press left to report.
    in.begin_frame();
    EXPECT_FALSE(in.pointer_down());
}

TEST(EngineInput, KeysCountForOneFrame) {
    eng::Input in;
    in.key("O");
    EXPECT_FALSE(in.key_pressed("O")) << "not before the frame starts";
    in.begin_frame();
    EXPECT_TRUE(in.key_pressed("O"));
    EXPECT_FALSE(in.key_pressed("C"));
    in.begin_frame();
    EXPECT_FALSE(in.key_pressed("O"));
    in.release(vec2(0, 0)); // a release without a press is ignored
    in.begin_frame();
    EXPECT_FALSE(in.pointer_up());
}

} // namespace
