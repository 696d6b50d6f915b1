#pragma once
// Arranges the active rect children of its node in a column, a row or a grid (lists that game
// code fills by cloning items at local zero). Runs before every draw and ray cast; arrange()
// runs it at once.
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace eng::ui {

class ListLayout : public Component {
public:
    std::string axis = "vertical"; // vertical (top down) | horizontal (left to right) | grid (rows, top down)
    vec2 spacing{0.0f};
    vec4 padding{0.0f};            // left top right bottom
    vec2 cell_size{100.0f, 100.0f}; // grid: every child gets this size
    int columns = 0;               // grid: 0 = as many as fit the width
    bool fit_content = false;      // grow or shrink the node along the axis to hold its children

    bool wants_update() const override { return false; }
    void arrange();
    vec2 content_size() const { return content_; } // after the last arrange

private:
    vec2 content_{0.0f};
};

} // namespace eng::ui
