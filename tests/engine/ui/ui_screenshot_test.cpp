// The demo screen drawn through the GL renderer: checks a few pixels of the look and writes
// PNGs for a person to see (ORBIT_SHOT_DIR picks the folder, default the test temp dir).
#include "engine/ui/ui_shot_fixture.h"

namespace {

class EngineUiScreenshot : public orbit_test::UiShotFixture {
protected:
    Shot shoot(const std::string& file) {
        load("UiDemo");
        return shoot_world(file);
    }
    // Window pixel of a node's rect at (u, v) of its size (0,0 top-left).
    glm::ivec2 at(const std::string& path, float u, float v) {
        auto* r = eng::world().find_path(path)->get_component<eng::ui::RectTransform>();
        glm::vec4 pr = r->pixel_rect();
        return {int(pr.x + pr.z * u), int(pr.y + pr.w * v)};
    }
};

TEST_F(EngineUiScreenshot, DemoScreenShowsTheKit) {
    Shot s = shoot("ui_demo_540x960.png");
    ASSERT_EQ(s.w, 540);
    // gold coin: strong red and green, little blue
    auto coin = at("DemoCanvas/CoinPlane/Icon", 0.2f, 0.5f); // the face, beside the star
    glm::vec3 c = s.mean(coin.x - 3, coin.y - 3, 6, 6);
    EXPECT_GT(c.r, 180.0f);
    EXPECT_GT(c.g, 120.0f);
    EXPECT_LT(c.b, 110.0f);
    // the diamond is cyan-blue
    auto gem = at("DemoCanvas/DiamondPlane/Icon", 0.5f, 0.55f);
    glm::vec3 d = s.mean(gem.x - 3, gem.y - 3, 6, 6);
    EXPECT_GT(d.b, d.r + 40.0f);
    // the people bar is red up to 62 % and dark after
    auto filled = at("DemoCanvas/NumberPlane", 0.15f, 0.5f);
    auto empty = at("DemoCanvas/NumberPlane", 0.85f, 0.5f);
    glm::vec3 f = s.mean(filled.x - 2, filled.y - 1, 4, 3), e = s.mean(empty.x - 2, empty.y - 1, 4, 3);
    EXPECT_GT(f.r, 150.0f);
    EXPECT_LT(e.r, 60.0f);
    // the radial ring: filled at the top right (from the top, clockwise 70 %), open at the upper left
    auto ring_on = at("DemoCanvas/NextPlanetRoot/Charge/Ring", 0.5f + 0.42f * 0.7071f, 0.5f - 0.42f * 0.7071f);
    auto ring_off = at("DemoCanvas/NextPlanetRoot/Charge/Ring", 0.5f - 0.42f * 0.7071f, 0.5f - 0.42f * 0.7071f);
    EXPECT_GT(s.mean(ring_on.x - 1, ring_on.y - 1, 3, 3).r, 180.0f);
    EXPECT_LT(s.mean(ring_off.x - 1, ring_off.y - 1, 3, 3).r, 100.0f);
    // the title has bright text pixels on the panel
    auto title = at("DemoCanvas/NextPlanetRoot/Title", 0.0f, 0.0f);
    auto title_end = at("DemoCanvas/NextPlanetRoot/Title", 1.0f, 1.0f);
    int bright = 0;
    for (int y = title.y; y < title_end.y; ++y)
        for (int x = title.x; x < title_end.x; ++x)
            if (s.at(x, y).r > 200 && s.at(x, y).g > 160) ++bright;
    EXPECT_GT(bright, 200);
}

TEST_F(EngineUiScreenshot, SameLayoutAtAnotherWindowSize) {
    width = 720;
    height = 1280;
    platform.reset();
    GlFixture::SetUp();
    if (IsSkipped()) return;
    Shot s = shoot("ui_demo_720x1280.png");
    ASSERT_EQ(s.w, 720);
    auto coin = at("DemoCanvas/CoinPlane/Icon", 0.2f, 0.5f); // the face, beside the star
    // scale 1 here: the coin's centre sits 20 + 38 canvas units from the left edge
    EXPECT_NEAR(at("DemoCanvas/CoinPlane/Icon", 0.5f, 0.5f).x, 58, 2);
    glm::vec3 c = s.mean(coin.x - 3, coin.y - 3, 6, 6);
    EXPECT_GT(c.r, 180.0f);
    EXPECT_LT(c.b, 110.0f);
}

} // namespace
