// Math helpers the game leans on: rounding rules, angle interpolation, smoothing, rotations.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math.h"

namespace {

using eng::vec3;

TEST(EngineMath, RoundingFollowsTheGamesConventions) {
    struct Case {
        double x;
        int64_t even;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {1e12 + 0.5, 1000000000000}};
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The last case needs a 64-bit
    // result. The float version is compared with the double version of the same float, because
    // narrowing can change the number first: 1e12 becomes 999999995904.
    for (auto& c : cases) {
        EXPECT_EQ(eng::round_half_even(c.x), c.even) << c.x;
        EXPECT_EQ(eng::round_half_even_f(float(c.x)), eng::round_half_even(double(float(c.x)))) << c.x;
    }
    EXPECT_EQ(eng::trunc_i32(-1.7f), -1);
    EXPECT_EQ(eng::trunc_i32(1.99f), 1);
}

TEST(EngineMath, AngleLerpTakesTheShorterWay) {
    struct Case {
        float a, b, t, want;
    } cases[] = {
        {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45}, {-170, 170, 0.5f, -180}, {0, 720, 1.0f, 0},
        {30, 60, 2.0f, 60}, // clamped
    };
    // The difference is wrapped to the shorter way, but the result is not wrapped: 350 to 10 is
    // +20, so halfway is 360, and -170 to 170 is -20, giving -180. From 0 to 720 the difference is
    // 0.
    for (auto& c : cases) EXPECT_NEAR(eng::lerp_angle_deg(c.a, c.b, c.t), c.want, 1e-3f) << c.a << "->" << c.b;
}

TEST(EngineMath, SmoothDampReachesTheTargetWithoutOvershoot) {
    // v carries the speed from one call to the next, so it must live outside the loop.
    float x = 0, v = 0;
    float prev = 0;
    for (int i = 0; i < 200; ++i) {
        x = eng::smooth_damp(x, 1.0f, v, 0.3f, 0.02f);
        ASSERT_LE(x, 1.0f);
        ASSERT_GE(x, prev) << "monotonic towards the target";
        prev = x;
    }
    EXPECT_NEAR(x, 1.0f, 1e-3f);
    // a speed cap limits the step
    float y = 0, vy = 0;
    // The bound is the speed cap times the smoothing time, 5 * 0.1 = 0.5, far short of the target
    // at 100.
    y = eng::smooth_damp(y, 100.0f, vy, 0.1f, 0.02f, 5.0f);
    EXPECT_LE(y, 5.0f * 0.1f + 1e-4f);
    vec3 vv(0.0f);
    vec3 p = eng::smooth_damp(vec3(0), vec3(1, -1, 2), vv, 0.3f, 0.02f);
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.y, 0.0f);
    EXPECT_GT(p.z, p.x);
}

TEST(EngineMath, LookRotationPointsForwardAlongTheDirection) {
    // The two vertical directions are parallel to the up axis, so up alone cannot fix a sideways
    // axis for them. (1, 2, 3) is not of unit length, hence the normalize in the check.
    for (vec3 d : {vec3(1, 0, 0), vec3(0, 0, -1), vec3(1, 2, 3), vec3(0, 1, 0), vec3(0, -1, 0)}) {
        eng::quat q = eng::look_rotation(d);
        vec3 f = q * vec3(0, 0, 1);
        EXPECT_NEAR(glm::length(f - glm::normalize(d)), 0.0f, 1e-4f) << d.x << " " << d.y << " " << d.z;
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f);
    }
    eng::quat up_kept = eng::look_rotation(vec3(1, 0, 0));
    EXPECT_NEAR((up_kept * vec3(0, 1, 0)).y, 1.0f, 1e-4f) << "level when looking level";
    // A zero direction has no heading and gives the identity; the quaternion's constructor takes w
    // first.
    eng::quat none = eng::look_rotation(vec3(0));
    EXPECT_EQ(none, eng::quat(1, 0, 0, 0));
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x is 0.5 * 1 + 0.25 * 2 = 1 and y is 0.5 *
    // 2 = 1.
    EXPECT_EQ(eng::bezier2(vec3(0), vec3(1, 2, 0), vec3(2, 0, 0), 0.5f), vec3(1, 1, 0));
}

} // namespace
