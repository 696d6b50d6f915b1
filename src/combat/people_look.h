#pragma once
// What a figure of the planet population looks like: a little low-poly person (a spacesuit
// colonist, a big-headed alien, a robot or a crystal being) whose legs and arms swing while its
// animation controller plays "Walk", who stands and looks about in "Idle", and who flails once the
// controller is switched off (thrown by a blast).
//
// Every figure of a world goes into one mesh a frame, built when the frame is drawn (a headless
// run builds nothing): two hundred figures cost one draw, not a thousand. Figures on the far side
// of their planet are left out.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace eng::ui {
class Animator;
}

class AlienLook : public eng::Component {
public:
    std::string kind = "suit";       // suit | alien | robot | crystal
    std::vector<eng::vec4> colors;   // body colours, handed out to the figures in turn
    eng::vec4 skin{0.95f, 0.8f, 0.65f, 1.0f}; // head (the helmet of a suit)
    eng::vec4 accent{0.2f, 0.22f, 0.3f, 1.0f}; // visor, belt, backpack, joints
    eng::vec4 glow{0.4f, 0.9f, 1.0f, 1.0f};   // eyes, antenna tips (drawn unlit)
    float height = 0.1f;             // head top above the feet, in the figure's own units

    // Body colour this figure got.
    const eng::vec4& body_color() const;
    // How the figure moves now (what the batch draws): 0 idle, 1 walking, 2 thrown.
    int pose() const;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    eng::ui::Animator* animator_ = nullptr;
    size_t color_index_ = 0;
    float phase_seed_ = 0.0f;
    float walk_cycle_ = 0.62f;
    friend struct PeopleBatch;
};

namespace people_look {
// Figures drawn in the last built frame (tests, diagnostics).
int last_drawn();
} // namespace people_look
