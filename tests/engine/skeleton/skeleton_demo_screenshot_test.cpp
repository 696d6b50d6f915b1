// The chest and grid demo drawn through the GL renderer, in English and Chinese: a chest
// shut, half open and open after a tap, and the grid scrolled. Writes PNGs for a person to
// see (ORBIT_SHOT_DIR picks the folder).
#include "engine/device.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/ui_shot_fixture.h"
#include "ui/ScrollLoopController.h"

namespace {

class EngineSkeletonDemoScreenshot : public orbit_test::UiShotFixture {
protected:
    void open(const std::string& language) {
        eng::FrameDraw f = frame();
        eng::reset_world();
        eng::world().set_screen_size(f.width, f.height);
        eng::world().device().language = language;
        ASSERT_TRUE(eng::world().load_scene_now("SkeletonDemo"));
        eng::world().step_frame(0.0f);
    }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) eng::world().step_frame(dt);
    }
    eng::vec4 rect(const std::string& path) {
        return eng::world().find_path("DemoCanvas/" + path)->get_component<eng::ui::RectTransform>()->pixel_rect();
    }
    // brightness just above the chest's box: night sky while it is shut, the prize once open
    float above_chest(const Shot& s) {
        eng::vec4 r = rect("Chest");
        glm::vec3 m = s.mean(int(r.x + r.z * 0.5f) - 12, int(r.y) - 60, 24, 40);
        return m.r + m.g + m.b;
    }
};

TEST_F(EngineSkeletonDemoScreenshot, TheChestOpensAndTheGridScrollsOnItsCells) {
    for (const char* lang : {"en", "zh-hans"}) {
        SCOPED_TRACE(lang);
        open(lang);
        std::string tag = lang;
        frames(7); // the lid shakes
        Shot shut = shoot_world("skeleton_demo_shut_" + tag + ".png");
        frames(23); // 0.6 s: the lid thrown back, the prize on its way up
        Shot mid = shoot_world("skeleton_demo_opening_" + tag + ".png");
        EXPECT_GT(above_chest(mid), above_chest(shut) + 60.0f);
        frames(40);
        eng::world().find_path("DemoCanvas")->send("TapChest");
        frames(6);
        auto* loop = eng::world().find_path("DemoCanvas/Grid")->get_component<ScrollLoopController>();
        auto* view = eng::world().find_path("DemoCanvas/Grid")->get_component<eng::ui::ScrollView>();
        view->set_normalized_position({0.0f, 0.5f});
        frames(1);
        Shot tapped = shoot_world("skeleton_demo_tap_scrolled_" + tag + ".png");
        EXPECT_GT(above_chest(tapped), above_chest(shut) + 60.0f);
        EXPECT_EQ(loop->numberOfColumns, 3);
        EXPECT_EQ(loop->cellsMade(), 3 * 5 + 2);
        // the cells show inside the grid: lighter than the dark panel between them
        eng::vec4 g = rect("Grid");
        ScrollCell* shown = nullptr;
        for (ScrollCell* c : loop->cellsInUse) {
            eng::vec4 r = c->node().get_component<eng::ui::RectTransform>()->pixel_rect();
            if (c->node().active_self() && r.y > g.y && r.y + r.w < g.y + g.w) shown = c;
        }
        ASSERT_TRUE(shown);
        eng::vec4 r = shown->node().get_component<eng::ui::RectTransform>()->pixel_rect();
        glm::vec3 cell = tapped.mean(int(r.x + r.z * 0.5f) - 4, int(r.y + r.w * 0.5f) - 4, 8, 8);
        glm::vec3 gap = tapped.mean(int(r.x) - 6, int(r.y + r.w * 0.5f) - 4, 3, 8);
        EXPECT_GT(cell.r + cell.g + cell.b, gap.r + gap.g + gap.b + 30.0f);
    }
}

} // namespace
