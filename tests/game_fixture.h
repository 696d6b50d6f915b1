#pragma once
// A clean engine with the shipped assets and an in-memory preferences store.
#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/world.h"

namespace orbit_test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::World& w = eng::reset_world();
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        w.random.reseed(1234);
        w.set_screen_size(540, 960);
    }
    void TearDown() override {
        eng::reset_world();
        eng::log_capture(false);
        eng::log_clear_captured();
    }
    // The loading scene with its first frame run: tables loaded, player state restored.
    void boot_loading_scene() {
        ASSERT_TRUE(eng::world().load_scene_now("Loading"));
        eng::world().step_frame(1.0f / 55.0f);
    }
    void boot_main_scene() {
        boot_loading_scene();
        run_seconds(7.6);
        eng::world().step_frame(1.0f / 55.0f);
    }
    void run_seconds(double s, double fps = 55.0) {
        int frames = int(s * fps + 0.5);
        for (int i = 0; i < frames; ++i) eng::world().step_frame(float(1.0 / fps));
    }
};

} // namespace orbit_test
