#pragma once
// Immediate helpers for screen text and flat panels in window pixels (origin top-left).
#include <string>

#include "engine/math.h"

namespace eng {

struct FrameDraw;

// align: 0 left, 1 centre, 2 right of pos.x; pos.y is the top of the first line.
void draw_text(FrameDraw& out, const std::string& utf8, vec2 pos, float px, vec4 color, int align = 0,
               bool rich = false);
vec2 measure_text(const std::string& utf8, float px, bool rich = false);
// x, y, w, h with rounded corners.
void draw_panel(FrameDraw& out, vec4 rect, vec4 color, float corner = 10.0f);

} // namespace eng
