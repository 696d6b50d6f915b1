// Camera projections in the left-handed world: x right, y up, z away from the viewer;
// screen pixels from the top-left corner.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/world.h"

namespace {

using eng::vec2;
using eng::vec3;

class EngineCamera : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
        w().set_screen_size(540, 960);
        eng::Node* n = w().create_node("Main Camera");
        n->set_position(vec3(0, 0, -30));
        cam = n->add_component<eng::Camera>();
    }
    void TearDown() override {
        eng::reset_world();
        eng::log_capture(false);
        eng::log_clear_captured();
    }
    eng::World& w() { return eng::world(); }
    eng::Camera* cam = nullptr;
};

TEST_F(EngineCamera, TheLookAtPointIsTheScreenCentre) {
    EXPECT_EQ(w().main_camera(), cam);
    vec3 s = cam->world_to_screen(vec3(0));
    EXPECT_NEAR(s.x, 270.0f, 1e-3f);
    EXPECT_NEAR(s.y, 480.0f, 1e-3f);
    EXPECT_NEAR(s.z, 30.0f, 1e-4f) << "distance along the view";

    vec3 right = cam->world_to_screen(vec3(5, 0, 0));
    vec3 up = cam->world_to_screen(vec3(0, 5, 0));
    EXPECT_GT(right.x, 270.0f) << "+x is to the right";
    EXPECT_NEAR(right.y, 480.0f, 1e-3f);
    EXPECT_LT(up.y, 480.0f) << "+y is up, and screen y grows downwards";
    EXPECT_NEAR(up.x, 270.0f, 1e-3f);
    // vertical field of view 60: the top edge is tan(30) * distance above the centre
    vec3 top = cam->world_to_screen(vec3(0, std::tan(glm::radians(30.0f)) * 30.0f, 0));
    EXPECT_NEAR(top.y, 0.0f, 1e-2f);
    EXPECT_LT(cam->world_to_screen(vec3(0, 0, -40)).z, 0.0f) << "behind the camera";

    // a turned camera still centres its look-at point
    cam->node().set_position(vec3(10, 5, 0));
    cam->node().look_at(vec3(0, 0, 0));
    vec3 c = cam->world_to_screen(vec3(0));
    EXPECT_NEAR(c.x, 270.0f, 1e-2f);
    EXPECT_NEAR(c.y, 480.0f, 1e-2f);
}

TEST_F(EngineCamera, AScreenRayThroughTheCentreHitsTheBodyAtTheOrigin) {
    eng::Node* planet = w().create_node("Planet");
    planet->layer = 10;
    planet->add_component<eng::SphereCollider>()->radius = 5.0f;
    eng::Ray r = cam->screen_to_ray(vec2(270, 480));
    EXPECT_NEAR(r.dir.x, 0.0f, 1e-4f);
    EXPECT_NEAR(r.dir.y, 0.0f, 1e-4f);
    EXPECT_NEAR(r.dir.z, 1.0f, 1e-4f);
    eng::RayHit hit;
    ASSERT_TRUE(w().physics().raycast(r.origin, r.dir, 1000, eng::layer_bit(10), hit));
    EXPECT_NEAR(hit.point.z, -5.0f, 1e-3f);
    EXPECT_EQ(&hit.collider->node(), planet);

    // a corner ray misses it; the ray through a projected point passes through that point
    EXPECT_FALSE(w().physics().raycast(cam->screen_to_ray(vec2(0, 0)).origin, cam->screen_to_ray(vec2(0, 0)).dir, 1000,
                                       eng::kAllLayers, hit));
    vec3 p(3, -4, 8);
    vec3 s = cam->world_to_screen(p);
    eng::Ray through = cam->screen_to_ray(vec2(s.x, s.y));
    vec3 to_p = p - through.origin;
    float along = glm::dot(to_p, through.dir);
    EXPECT_NEAR(glm::length(to_p - through.dir * along), 0.0f, 1e-3f);
    // and a screen point at a depth lands back on it
    vec3 back = cam->screen_to_world(vec2(s.x, s.y), s.z);
    EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
}

TEST_F(EngineCamera, TheLowestDepthActiveCameraIsTheMainOne) {
    eng::Node* second = w().create_node("Viewer Camera");
    auto* viewer = second->add_component<eng::Camera>();
    viewer->depth = -1.0f;
    EXPECT_EQ(w().main_camera(), viewer);
    second->set_active(false);
    EXPECT_EQ(w().main_camera(), cam);
    w().destroy_now(&cam->node());
    EXPECT_EQ(w().main_camera(), nullptr);
    EXPECT_TRUE(w().cameras.size() == 1u) << "the destroyed camera left the list";
}

} // namespace
