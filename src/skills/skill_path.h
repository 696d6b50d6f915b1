#pragma once
// The skills' path mover: `moved` is placed on the path's first point and moved along it; at the
// end `owner` gets MoveCompleteOut. A missing path is a scene error: the move ends at once.
#include <string>

#include "engine/tween.h"

namespace eng {
class Component;
class Node;
} // namespace eng

namespace skills {

void FlyPath(eng::Component& owner, eng::Node& moved, const std::string& path, float seconds, eng::Ease ease,
             eng::Facing facing, const eng::vec3& look_point = eng::vec3(0.0f));

} // namespace skills
