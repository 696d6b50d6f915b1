#pragma once
// A clean engine with a window size and UI built from scene text.
#include <gtest/gtest.h>

#include <string>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace orbit_test {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::reset_world();
        eng::world().set_screen_size(540, 960);
    }
    void TearDown() override { eng::reset_world(); }

    // Builds <scene>body</scene> and runs one frame so first-frame hooks are done.
    void scene(const std::string& body, float dt = 0.0f) {
        ASSERT_TRUE(eng::world().add_scene_text("<scene>" + body + "</scene>", "ui-test"));
        eng::world().step_frame(dt);
    }
    eng::Node* node(const std::string& path) {
        eng::Node* n = eng::world().find_path(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    template <class T>
    T* comp(const std::string& path) {
        eng::Node* n = node(path);
        T* c = n ? n->template get_component<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return c;
    }
    eng::FrameDraw draw() {
        eng::FrameDraw f;
        eng::world().build_frame(f);
        return f;
    }
    void tap(eng::vec2 px) {
        eng::world().input().press(px);
        eng::world().step_frame(0.016f);
        eng::world().input().release(px);
        eng::world().step_frame(0.016f);
    }
};

// Suite name of the plain UI tests.
using EngineUi = UiFixture;

} // namespace orbit_test
