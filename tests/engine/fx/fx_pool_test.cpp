#include <gtest/gtest.h>

#include "engine/fx/fx.h"

namespace {

std::deque<eng::fx::TrailPoint> trail(double at) { return {{eng::vec3(0.0f), at - 0.1}, {eng::vec3(1.0f), at}}; }

// Trails left by destroyed missiles are kept only while they fade, and never more than the pool.
TEST(FxPool, FadingTrailsAreBoundedAndDroppedOnceFadedWithoutAFrameBeingDrawn) {
    eng::fx::FxList list;
    eng::fx::TrailStyle style;
    style.seconds = 0.5f;
    for (int i = 0; i < 500; ++i) list.adopt_trail(trail(1.0 + i * 1e-4), style);
    EXPECT_EQ(list.ghost_count(), eng::fx::FxList::kMaxGhosts);
    list.adopt_trail(trail(1.3), style);
    EXPECT_EQ(list.ghost_count(), eng::fx::FxList::kMaxGhosts) << "none has faded yet";
    list.adopt_trail(trail(2.0), style);
    EXPECT_EQ(list.ghost_count(), 1u) << "every trail older than its fade time is gone";
    list.adopt_trail({{eng::vec3(0.0f), 2.0}}, style);
    EXPECT_EQ(list.ghost_count(), 1u) << "a single point draws nothing and is not kept";
}

} // namespace
