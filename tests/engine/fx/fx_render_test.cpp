// Trails and blasts through the real renderer: they add light where they are, and only there.
#include <gtest/gtest.h>

#include "engine/fx/fx.h"
#include "engine/node.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "engine/render/gl_fixture.h"

namespace {

// Draws blasts and trails with the real renderer and measures how bright the picture is where they
// should and should not be. SetUp builds a new world with one camera on a black background, so the
// light in a shot comes from the effect under test. A test moves time with step_frame, then shot()
// collects the world's draw data and renders it.
class FxRender : public orbit_test::GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so this one has to stop by
        // itself before using the screen.
        if (IsSkipped()) return;
        eng::World& w = eng::reset_world();
        w.set_screen_size(width, height);
        eng::Node* cam = w.create_node("Camera");
        cam->set_position(eng::vec3(0, 0, -10));
        cam->add_component<eng::Camera>()->background = eng::vec4(0, 0, 0, 1);
    }
    void TearDown() override {
        eng::reset_world();
        GlFixture::TearDown();
    }
    Shot shot() {
        eng::FrameDraw f = frame();
        eng::world().build_frame(f);
        f.clear_color = eng::vec4(0, 0, 0, 1);
        return draw(f);
    }
    float brightness(const Shot& s, int x, int y) {
        // Averages an 8 by 8 square around the point and adds the three channels, so 300 means 100
        // per channel. The point must lie at least 4 pixels inside the picture.
        glm::vec3 m = s.mean(x - 4, y - 4, 8, 8);
        return m.r + m.g + m.b;
    }
};

TEST_F(FxRender, BlastLightsItsCentreAndFadesAway) {
    eng::World& w = eng::world();
    eng::Node* n = w.create_node("Blast");
    auto* b = n->add_component<eng::fx::FxBurst>();
    b->duration = 0.5f;
    b->flash_color = eng::vec4(1.0f, 0.6f, 0.2f, 1.0f);
    w.step_frame(0.05f);
    Shot on = shot();
    EXPECT_GT(brightness(on, width / 2, height / 2), 300.0f) << "a bright flash in the middle";
    EXPECT_LT(brightness(on, 5, 5), 5.0f) << "the corner stays dark";
    EXPECT_GE(on.at(width / 2, height / 2).r, on.at(width / 2, height / 2).b) << "the flash has its colour";
    // Twelve more steps of 0.05 s bring the total to 0.65 s, past the 0.5 s duration.
    for (int i = 0; i < 12; ++i) w.step_frame(0.05f);
    Shot off = shot();
    EXPECT_LT(brightness(off, width / 2, height / 2), 5.0f) << "nothing once it is over";
}

TEST_F(FxRender, TrailGlowsAlongThePathBehindItsNode) {
    eng::World& w = eng::world();
    eng::Node* n = w.create_node("Mover");
    auto* t = n->add_component<eng::fx::FxTrail>();
    t->offset = eng::vec3(0.0f);
    t->seconds = 5.0f;
    t->width = 0.3f;
    // The node goes from x = -2 to 2 and passes -1 at i = 5, about 0.3 s before the end, so with a
    // 5 s trail that spot must still glow.
    for (int i = 0; i <= 20; ++i) {
        n->set_position(eng::vec3(-2.0f + 0.2f * float(i), 0.0f, 0.0f));
        w.step_frame(0.02f);
        shot();
    }
    Shot s = shot();
    glm::vec3 left = glm::vec3(eng::world().main_camera()->world_to_screen(eng::vec3(-1.0f, 0, 0)));
    glm::vec3 above = glm::vec3(eng::world().main_camera()->world_to_screen(eng::vec3(-1.0f, 1.5f, 0)));
    EXPECT_GT(brightness(s, int(left.x), int(left.y)), 60.0f) << "the path it came along glows";
    EXPECT_LT(brightness(s, int(above.x), int(above.y)), 5.0f) << "off the path it is dark";
}

} // namespace
