// Movement tweens: path moves stepped by hand, eases, replacement, shakes and stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace {

using eng::vec3;

// Checks each axis separately, so a failure names the axis that is off; eps bounds each component,
// not the distance between the points.
void expect_vec_near(const vec3& a, const vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// Records which callbacks arrived and how often. A tween spec names its callbacks as strings, so
// each method here can be called only under the name it is registered with below.
class Mover : public eng::Component {
public:
    int started = 0, completed = 0, other = 0;
    // Starts at -1 on all axes, which matches no path point in these tests, so a start callback
    // that never ran cannot pass for one that saw the right place.
    vec3 pos_at_start{-1.0f};
    bool wants_update() const override { return false; }
    void MoveStart() {
        ++started;
        // Samples the position inside the callback, which shows whether the node was already
        // placed on the path when the start was reported.
        pos_at_start = node().position();
    }
    void MoveCompleteOut() { ++completed; }
    void OtherComplete() { ++other; }
    // a completion that orders the next move, as a landing sequence does
    void Chain() {
        ++completed;
        eng::TweenSpec s;
        // This spec sets no completion callback, so the end of the chained move leaves the counter
        // at the one call that started it.
        s.points = {vec3(0, 0, 0), vec3(0, 10, 0)};
        s.duration = 1.0f;
        world().tweens().move(node(), s);
    }
};
eng::TypeBuilder<Mover> reg_mover("TweenMover", [](auto& t) {
    t.method("MoveStart", &Mover::MoveStart)
        .method("MoveCompleteOut", &Mover::MoveCompleteOut)
        .method("OtherComplete", &Mover::OtherComplete)
        .method("Chain", &Mover::Chain);
});

class EngineTween : public ::testing::Test {
protected:
    // The world is reset before the node is created, so each test begins with one node and no
    // tweens; node and mover stay valid only until the next reset or destroy.
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
        node = w().create_node("Ship");
        mover = node->add_component<Mover>();
    }
    void TearDown() override {
        eng::reset_world();
        // Switching capture off keeps the lines already collected, so they are cleared separately
        // to keep them out of the next test.
        eng::log_capture(false);
        eng::log_clear_captured();
    }
    eng::World& w() { return eng::world(); }
    eng::Tweens& tw() { return w().tweens(); }
    void steps(int n, float dt) {
        for (int i = 0; i < n; ++i) tw().step(dt);
    }
    // Builds a move that reports to the fixture's mover, so it can be used only after SetUp has
    // added that component. Passing "Chain" or "OtherComplete" as done redirects the completion.
    eng::TweenSpec path_spec(std::vector<vec3> pts, float seconds, const char* done = "MoveCompleteOut") {
        eng::TweenSpec s;
        s.points = std::move(pts);
        s.duration = seconds;
        s.callback_target = mover->ref();
        s.on_complete = done;
        return s;
    }
    eng::Node* node = nullptr;
    Mover* mover = nullptr;
};

TEST_F(EngineTween, PathMoveEndsExactlyOnTheLastPointAndCallsBackOnce) {
    const std::vector<vec3> pts = {{0, 26, 12}, {2, 12, 6}, {0.5f, 3, 1.5f}, {0.1f, 0.2f, 0.3f}};
    node->set_position(vec3(50, 50, 50));
    eng::TweenSpec s = path_spec(pts, 2.0f);
    s.on_start = "MoveStart";
    tw().move(*node, s);
    EXPECT_TRUE(tw().moving(*node));
    // A step of zero seconds fires the start without using up any of the 2 s, so the 100 steps of
    // 0.02 s that follow add up to the full duration.
    tw().step(0.0f);
    EXPECT_EQ(mover->started, 1);
    EXPECT_EQ(mover->pos_at_start, pts[0]) << "the path is used as authored: no leg from where it was";

    float prev_left = 1e9f;
    // 99 steps reach 1.98 s, just short of the end, so completion must still be pending
    // afterwards. The small slack in the distance check absorbs float rounding.
    for (int i = 0; i < 99; ++i) {
        tw().step(0.02f);
        float left = glm::length(node->position() - pts.back());
        EXPECT_LE(left, prev_left + 1e-3f) << "heads towards the end at step " << i;
        prev_left = left;
    }
    EXPECT_EQ(mover->completed, 0);
    tw().step(0.02f);
    // Compared with == on purpose: a move that merely interpolated up to its end could stop a
    // rounding error away.
    EXPECT_EQ(node->position(), pts.back()) << "exactly the last point";
    EXPECT_EQ(mover->completed, 1);
    EXPECT_FALSE(tw().moving(*node));
    // Another second of steps shows that a finished move is gone and cannot report twice.
    steps(50, 0.02f);
    EXPECT_EQ(mover->completed, 1);
    EXPECT_EQ(mover->started, 1);
    EXPECT_EQ(tw().count(), 0u);
}

TEST_F(EngineTween, PathPassesThroughItsInnerPointsAtConstantSpeed) {
    // a straight line of unequal segments: equal steps cover equal distances
    const std::vector<vec3> pts = {{0, 0, 0}, {1, 0, 0}, {10, 0, 0}};
    tw().move(*node, path_spec(pts, 1.0f));
    std::vector<float> xs;
    for (int i = 0; i < 10; ++i) {
        tw().step(0.1f);
        xs.push_back(node->position().x);
    }
    // The path is 10 long and takes 1 s, so each 0.1 s step should cover about 1 unit, whichever
    // segment it falls in.
    for (size_t i = 0; i + 1 < xs.size(); ++i) EXPECT_NEAR(xs[i + 1] - xs[i], 1.0f, 0.15f) << i;
    // A tenth of the length is 1 unit, which is the inner point. Giving both segments equal time
    // would put the sample near x = 0.2 instead.
    expect_vec_near(eng::sample_path(pts, 0.1f), vec3(1, 0, 0), 0.1f);
}

TEST_F(EngineTween, EasesStartAtZeroEndAtOneAndNeverGoBack) {
    for (eng::Ease e : {eng::Ease::Linear, eng::Ease::OutSine, eng::Ease::InCirc, eng::Ease::OutQuad, eng::Ease::InOutSine}) {
        EXPECT_FLOAT_EQ(eng::apply_ease(e, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(eng::apply_ease(e, 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(eng::apply_ease(e, 2.0f), 1.0f) << "clamped";
        // Starting from 0 means the first comparison also rejects an ease that dips below zero.
        float prev = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            float v = eng::apply_ease(e, float(i) / 100.0f);
            EXPECT_GE(v, prev) << int(e) << " at " << i;
            prev = v;
        }
    }
    // out-eases are ahead of linear, in-eases behind
    EXPECT_GT(eng::apply_ease(eng::Ease::OutSine, 0.3f), 0.3f);
    // With the usual quadratic formula this is 1 - 0.7 * 0.7 = 0.51, well ahead of 0.3.
    EXPECT_GT(eng::apply_ease(eng::Ease::OutQuad, 0.3f), 0.3f);
    EXPECT_LT(eng::apply_ease(eng::Ease::InCirc, 0.3f), 0.3f);
    eng::Ease parsed;
    ASSERT_TRUE(eng::parse_ease("outQuad", parsed));
    EXPECT_EQ(parsed, eng::Ease::OutQuad);
    EXPECT_FALSE(eng::parse_ease("bouncy", parsed));
}

TEST_F(EngineTween, ANewMoveReplacesTheRunningOne) {
    tw().move(*node, path_spec({{0, 0, 0}, {10, 0, 0}}, 1.0f));
    steps(10, 0.02f);
    tw().move(*node, path_spec({{0, 0, 5}, {0, 0, 6}}, 1.0f, "OtherComplete"));
    // 2 s outlasts both moves, so the first one's completion would have shown up here had it still
    // been running.
    steps(100, 0.02f);
    EXPECT_EQ(mover->completed, 0) << "the replaced move never completes";
    EXPECT_EQ(mover->other, 1);
    EXPECT_EQ(node->position(), vec3(0, 0, 6));
}

TEST_F(EngineTween, ACompletionMayOrderTheNextMove) {
    tw().move(*node, path_spec({{0, 0, 0}, {5, 0, 0}}, 0.5f, "Chain"));
    // 25 steps of 0.02 s end the 0.5 s move. Its callback orders a new move from inside step(), so
    // the tweens must accept an addition while they are being stepped.
    steps(25, 0.02f);
    EXPECT_EQ(mover->completed, 1);
    EXPECT_TRUE(tw().moving(*node));
    steps(50, 0.02f);
    EXPECT_EQ(node->position(), vec3(0, 10, 0));
    EXPECT_EQ(mover->completed, 1);
}

TEST_F(EngineTween, MoveToAPointStartsFromTheCurrentPositionAndFacesIt) {
    node->set_position(vec3(0, 0, 0));
    // A single point means a move from wherever the node is now, unlike the longer paths above,
    // which begin at their own first point. Halfway from 0 to 35 is 17.5.
    eng::TweenSpec s = path_spec({vec3(0, 0, 35)}, 1.0f);
    s.facing = eng::Facing::LookAtPoint;
    s.look_point = vec3(0, 0, 35);
    tw().move(*node, s);
    tw().step(0.5f);
    expect_vec_near(node->position(), vec3(0, 0, 17.5f), 1e-3f);
    expect_vec_near(node->forward(), vec3(0, 0, 1));

    eng::TweenSpec along = path_spec({{0, 0, 0}, {10, 0, 0}}, 1.0f);
    along.facing = eng::Facing::AlongPath;
    tw().move(*node, along);
    tw().step(0.5f);
    expect_vec_near(node->forward(), vec3(1, 0, 0), 1e-3f);
    // At the very end no path lies ahead to aim at, so the direction has to come from the stretch
    // already travelled.
    tw().step(0.5f);
    expect_vec_near(node->forward(), vec3(1, 0, 0), 1e-3f); // still facing along at the end
}

TEST_F(EngineTween, ShakeRestoresThePosition) {
    node->set_local_position(vec3(1, 2, 3));
    tw().shake(*node, vec3(0.7f, 0.9f, 0), 1.2f, 0.1f);
    // 0.05 s is still inside the 0.1 s delay given as the last argument.
    tw().step(0.05f);
    EXPECT_EQ(node->local_position(), vec3(1, 2, 3)) << "nothing during the delay";
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        tw().step(0.02f);
        vec3 d = node->local_position() - vec3(1, 2, 3);
        // The bounds below would also hold for a node that never moved, so real movement is noted
        // separately.
        moved |= glm::length(d) > 1e-3f;
        EXPECT_LE(std::abs(d.x), 0.7f + 1e-5f);
        EXPECT_LE(std::abs(d.y), 0.9f + 1e-5f);
        EXPECT_EQ(d.z, 0.0f);
    }
    EXPECT_TRUE(moved);
    steps(100, 0.02f);
    EXPECT_EQ(node->local_position(), vec3(1, 2, 3));
    EXPECT_EQ(tw().count(), 0u);
}

TEST_F(EngineTween, OverlappingShakesStillRestoreThePosition) {
    node->set_local_position(vec3(0, 0, -30));
    tw().shake(*node, vec3(0.7f, 0.9f, 0), 1.2f);
    steps(10, 0.02f);
    // The second shake begins while the node is displaced. Taking that displaced position as the
    // one to restore would leave the node permanently shifted.
    tw().shake(*node, vec3(0.7f, 0.9f, 0), 1.2f); // a second impact while shaking
    steps(10, 0.02f);
    tw().shake(*node, vec3(0.7f, 0.9f, 0), 1.2f, 0.1f);
    steps(200, 0.02f);
    EXPECT_EQ(node->local_position(), vec3(0, 0, -30));
}

TEST_F(EngineTween, StopEndsEveryTweenOfTheNodeWithoutCallbacks) {
    node->set_local_position(vec3(4, 4, 4));
    tw().shake(*node, vec3(1), 2.0f);
    steps(5, 0.02f);
    tw().stop(*node);
    // A shake is an offset around a resting place, so stopping it undoes the offset; a stopped
    // path move, checked next, stays where it had got to.
    EXPECT_EQ(node->local_position(), vec3(4, 4, 4)) << "a stopped shake puts the node back";
    tw().move(*node, path_spec({{0, 0, 0}, {1, 0, 0}}, 1.0f));
    steps(5, 0.02f);
    vec3 here = node->position();
    tw().stop(*node);
    steps(100, 0.02f);
    EXPECT_EQ(node->position(), here);
    EXPECT_EQ(mover->completed, 0);
    EXPECT_FALSE(tw().moving(*node));
}

TEST_F(EngineTween, DestroyedNodesDropTheirTweensAndTheFrameLoopSteps) {
    tw().move(*node, path_spec({{0, 0, 0}, {1, 0, 0}}, 1.0f));
    w().clock.time_scale = 0.5f;
    // 0.2 s at half speed is 0.1 s of tween time, a tenth of the 1 s move, hence x = 0.1.
    w().step_frame(0.2f);
    EXPECT_NEAR(node->position().x, 0.1f, 1e-3f) << "the frame loop steps tweens on scaled time";
    w().destroy(node);
    // Node and tween counts are read only after two more frames, so cleanup may happen during a
    // frame; the node pointer is not used again.
    w().step_frame(0.2f);
    w().step_frame(0.2f);
    EXPECT_EQ(tw().count(), 0u);
    EXPECT_EQ(w().node_count(), 0u);
}

} // namespace
