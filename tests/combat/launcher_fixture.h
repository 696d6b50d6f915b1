#pragma once
// The main scene with its launcher, and helpers to press, hold and release the pointer and to
// put stand-in airships on screen.
#include <vector>

#include "combat/DF_28Controller.h"
#include "combat/PlanetView.h"
#include "combat/RocketView.h"
#include "core/diag/report.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "game_fixture.h"

namespace orbit_test {

class LauncherFixture : public GameFixture {
protected:
    // A frame step no charge boundary can straddle: 7 frames (0.21 s) make one step.
    static constexpr float kDt = 0.03f;
    static constexpr int kFramesPerStep = 7;

    void SetUp() override {
        GameFixture::SetUp();
        diag::reset_report_counters();
        boot_main_scene();
        launcher = DF_28Controller::_instance;
        planet = PlanetView::_Instance;
        ASSERT_NE(launcher, nullptr);
        ASSERT_NE(planet, nullptr);
        missiles_root = eng::world().find("DF_28Parent");
        ships_root = eng::world().find("AirShip_Parent");
        ASSERT_NE(missiles_root, nullptr);
        ASSERT_NE(ships_root, nullptr);
    }

    void frame(float dt = kDt) { eng::world().step_frame(dt); }
    // Holds the pointer for `held` frames (the press frame included), then releases it.
    void hold(eng::vec2 at, int held) {
        auto& in = eng::world().input();
        in.press(at);
        eng::world().queue_gui_event({eng::GuiEvent::Type::Press, at});
        for (int i = 0; i < held; ++i) frame();
        in.release(at);
        eng::world().queue_gui_event({eng::GuiEvent::Type::Release, at});
        frame();
    }
    int64_t launched() { return diag::report_counter("missiles_launched"); }

    std::vector<RocketView*> missiles() {
        std::vector<RocketView*> out;
        for (auto& c : missiles_root->children())
            if (!c->destroying())
                if (auto* rv = c->get_component<RocketView>()) out.push_back(rv);
        return out;
    }

    // A stand-in airship: tagged "AirShip", with a collider, at the world point seen at `screen`
    // on the plane `depth` units in front of the camera.
    eng::Node* airship_at_screen(eng::vec2 screen, float depth = 22.0f, bool collider = true) {
        eng::Camera* cam = eng::world().main_camera();
        eng::vec3 p = cam->screen_to_world(screen, depth);
        return airship_at(p, collider);
    }
    eng::Node* airship_at(eng::vec3 p, bool collider = true) {
        eng::Node* ship = eng::world().create_node("Ship", ships_root);
        ship->tag = "AirShip";
        ship->set_position(p);
        if (collider) ship->add_component<eng::SphereCollider>()->radius = 0.8f;
        return ship;
    }
    eng::vec2 screen_of(eng::vec3 p) {
        eng::vec3 s = eng::world().main_camera()->world_to_screen(p);
        return {s.x, s.y};
    }

    static constexpr eng::vec2 kPlanetCentre{270.0f, 480.0f};
    DF_28Controller* launcher = nullptr;
    PlanetView* planet = nullptr;
    eng::Node* missiles_root = nullptr;
    eng::Node* ships_root = nullptr;
};

} // namespace orbit_test
