#pragma once
// Where a screen's captions are drawn, for tests of fit and overlap.
#include <vector>

#include "engine/node.h"
#include "engine/ui/ui.h"

namespace orbit_test {

// Window-pixel rect of a caption's laid-out text inside its box.
inline eng::vec4 ink_rect(eng::Node& n) {
    auto* t = n.get_component<eng::ui::Text>();
    auto* r = n.get_component<eng::ui::RectTransform>();
    eng::ui::Canvas* cv = eng::ui::canvas_of(&n);
    eng::vec4 box = r->pixel_rect();
    eng::vec2 ink = t->preferred_size() * (cv ? cv->scale_factor() : 1.0f);
    float x = t->align == 1 ? box.x + (box.z - ink.x) * 0.5f : t->align == 2 ? box.x + box.z - ink.x : box.x;
    float y = t->valign == 1 ? box.y + (box.w - ink.y) * 0.5f : t->valign == 2 ? box.y + box.w - ink.y : box.y;
    return eng::vec4(x, y, ink.x, ink.y);
}

// The shown nodes below n (n included) with a non-empty caption.
inline void shown_captions(eng::Node& n, std::vector<eng::Node*>& out) {
    if (!n.active_self()) return;
    if (auto* t = n.get_component<eng::ui::Text>(); t && !t->text.empty()) out.push_back(&n);
    for (size_t i = 0; i < n.child_count(); ++i) shown_captions(*n.child(i), out);
}

} // namespace orbit_test
