#pragma once
// GL screenshots of UI scenes: the source assets, a starfield behind the frame, and PNGs for a
// person to see (ORBIT_SHOT_DIR picks the folder, default the test temp dir).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/procgen/planet_gen.h"
#include "engine/render/gl_fixture.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace orbit_test {

inline std::string shot_path(const std::string& name) {
    const char* dir = std::getenv("ORBIT_SHOT_DIR");
    return (std::filesystem::path(dir ? dir : ::testing::TempDir()) / name).string();
}

class UiShotFixture : public GlFixture {
protected:
    UiShotFixture() {
        width = 540;
        height = 960;
    }
    void SetUp() override {
        old_assets_ = eng::assets_dir();
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        GlFixture::SetUp();
    }
    void TearDown() override {
        eng::reset_world();
        GlFixture::TearDown();
        eng::set_assets_dir(old_assets_);
    }
    // A clean engine at the window's size with the scene loaded and one frame run.
    void load(const std::string& scene) {
        eng::FrameDraw f = frame();
        eng::reset_world();
        eng::world().set_screen_size(f.width, f.height);
        ASSERT_TRUE(eng::world().load_scene_now(scene));
        eng::world().step_frame(0.016f);
    }
    // Draws the world's frame over the starfield and writes it as `file`.
    Shot shoot_world(const std::string& file) {
        eng::FrameDraw f = frame();
        eng::world().build_frame(f);
        f.background = std::make_shared<eng::ImageData>(eng::procgen::make_starfield(f.width, f.height, 11));
        Shot s = draw(f);
        EXPECT_TRUE(eng::write_png(shot_path(file), s.rgba, s.w, s.h));
        return s;
    }

private:
    std::string old_assets_;
};

} // namespace orbit_test
