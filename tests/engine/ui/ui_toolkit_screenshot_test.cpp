// The toolkit demo drawn through the GL renderer: the dim behind a pop-up, the list clipped
// to its viewport, a disabled button in grey and the badges. Writes PNGs for a person to see
// (ORBIT_SHOT_DIR picks the folder, default the test temp dir).
#include "engine/input.h"
#include "engine/ui/ui_shot_fixture.h"

namespace {

class EngineUiToolkitScreenshot : public orbit_test::UiShotFixture {
protected:
    void SetUp() override {
        UiShotFixture::SetUp();
        if (IsSkipped()) return;
        load("UiToolkitDemo");
    }
    Shot shoot(const std::string& file) { return shoot_world(file); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::world().step_frame(0.016f);
    }
    eng::vec4 rect(const std::string& path) {
        return eng::world().find_path("ToolkitCanvas/" + path)->get_component<eng::ui::RectTransform>()->pixel_rect();
    }
    glm::vec3 mean_at(const Shot& s, eng::vec4 r, float u, float v, int half = 3) {
        return s.mean(int(r.x + r.z * u) - half, int(r.y + r.w * v) - half, 2 * half, 2 * half);
    }
};

TEST_F(EngineUiToolkitScreenshot, PopUpOverTheDimmedScreenWithAClippedList) {
    Shot before = shoot("ui_toolkit_main_540x960.png");
    // the disabled shop button is grey where the chest button is blue
    glm::vec3 shop = mean_at(before, rect("Buttons/Shop"), 0.5f, 0.8f);
    glm::vec3 chests = mean_at(before, rect("Buttons/Upgrade"), 0.5f, 0.8f);
    EXPECT_LT(std::abs(shop.r - shop.b), 12.0f);
    EXPECT_LT(std::abs(shop.r - shop.g), 12.0f);
    EXPECT_GT(chests.b, chests.r + 40.0f);
    // the count badge is red
    glm::vec3 badge = mean_at(before, rect("Buttons/Upgrade/Badge"), 0.5f, 0.8f, 2);
    EXPECT_GT(badge.r, 150.0f);
    EXPECT_LT(badge.g, 90.0f);

    // the chest button opens the pop-up through the stack
    eng::vec4 up = rect("Buttons/Upgrade");
    eng::vec2 at(up.x + up.z * 0.5f, up.y + up.w * 0.5f);
    eng::world().input().press(at);
    eng::world().input().release(at);
    frames(40);
    auto* list = eng::world().find_path("ToolkitCanvas/Popups/Chests/Pages/Owned/List")->get_component<eng::ui::ScrollView>();
    list->set_offset({0, 150});
    frames(1);
    Shot after = shoot("ui_toolkit_popup_540x960.png");
    // the main screen is dimmed behind the pop-up
    glm::vec3 dimmed = mean_at(after, rect("Buttons/Shop"), 0.5f, 0.8f);
    EXPECT_LT(dimmed.g, shop.g * 0.6f);
    // just below the list's viewport the panel shows, not a row poking out
    eng::vec4 view = rect("Popups/Chests/Pages/Owned/List");
    glm::vec3 below = after.mean(int(view.x + view.z * 0.3f), int(view.y + view.w) + 8, 8, 4);
    glm::vec3 beside = after.mean(int(rect("Popups/Chests").x) + 16, int(view.y + view.w) + 8, 8, 4);
    EXPECT_LT(glm::length(below - beside), 30.0f);
    // and rows show inside it
    glm::vec3 inside = mean_at(after, view, 0.3f, 0.5f);
    EXPECT_GT(glm::length(inside - below), 20.0f);
}

} // namespace
