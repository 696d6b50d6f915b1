/*
 * Gives each test its own hidden window and renderer, and turns a failed creation into a skip that
 * quotes the last logged line. SetUp fills platform and gl before the test body; gl is a plain
 * pointer to the renderer reached through platform, so it must not be used after TearDown resets
 * platform. A test takes a sized frame from frame(), fills it, and gets the rendered pixels back
 * from draw().
 */
#pragma once
// A hidden window with a real GL context, or a skipped test saying why there is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render/gl_renderer.h"

namespace orbit_test {

class GlFixture : public ::testing::Test {
protected:
    // The final 0 makes setenv keep a driver that is already set.
    void SetUp() override {
        // Headless by default; SDL_VIDEODRIVER=x11 with DISPLAY set runs the same tests on Xvfb.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::WindowOptions o;
        o.width = width;
        o.height = height;
        o.vsync = false;
        o.visible = false;
        platform = eng::create_sdl_platform(o);
        if (!platform) {
            std::string why = eng::log_captured().empty() ? "no reason logged" : eng::log_captured().back();
            eng::log_capture(false);
            GTEST_SKIP() << "no OpenGL 3.3 context here: " << why;
        }
        eng::log_capture(false);
        gl = dynamic_cast<eng::GlRenderer*>(&platform->renderer());
        ASSERT_NE(gl, nullptr);
    }
    // GoogleTest also calls this after a skip, when platform is null and reset does nothing.
    void TearDown() override { platform.reset(); }

    eng::FrameDraw frame() const {
        eng::FrameDraw f;
        f.width = platform->drawable_size().x;
        f.height = platform->drawable_size().y;
        return f;
    }

    struct Shot {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        // No bounds check. With w = 270, pixel (10, 2) starts at byte (540 + 10) * 4 = 2200.
        glm::ivec4 at(int x, int y) const {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4u];
            return {p[0], p[1], p[2], p[3]};
        }
        // Mean RGB over a box.
        glm::vec3 mean(int x0, int y0, int bw, int bh) const {
            glm::vec3 s(0.0f);
            for (int y = y0; y < y0 + bh; ++y)
                for (int x = x0; x < x0 + bw; ++x) s += glm::vec3(glm::ivec3(at(x, y)));
            return s / static_cast<float>(bw * bh);
        }
    };

    Shot draw(const eng::FrameDraw& f) {
        platform->renderer().render(f);
        Shot s;
        EXPECT_TRUE(platform->renderer().read_pixels(s.rgba, s.w, s.h));
        return s;
    }

    int width = 270;
    int height = 480;
    std::unique_ptr<eng::Platform> platform;
    eng::GlRenderer* gl = nullptr;
};

} // namespace orbit_test
