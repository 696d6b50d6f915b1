#pragma once
// The keyboard of a desktop player: Space or Enter is a finger on the planet's centre (held, it
// charges a volley as a finger would), the number keys 1 to 7 press the skill slots in the
// order the skill bar shows them. Escape stays with the window stacks (the front pop-up); with
// no pop-up open it opens the settings.
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {
class Node;
}

class DesktopKeys : public eng::Component {
public:
    void update(float dt) override;

    // Where a key's tap lands: the planet's centre on the window, or the window's centre.
    static eng::vec2 PlanetPoint();
    // The skill bar's slot n (1 first, left to right) and its skill; null / 0 when none shows.
    static eng::Node* SlotNode(int n);
    static int SkillOfSlot(int n);
    // A window open, or asked to open or close, on any stack.
    static bool any_window_open();

private:
    std::string held_; // the key standing in for a finger now
    eng::vec2 at_{0.0f};
    bool window_was_open_ = false;
};
