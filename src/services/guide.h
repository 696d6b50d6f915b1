#pragma once
// The tutorial as every other system sees it: the step it has reached and the numbered events
// they report to it (`Guide.StartGuide`). Reporting is always safe: each handler of the tutorial
// acts only at the step it expects.
#include <optional>

#include "engine/signal.h"

namespace eng {
class Node;
}

namespace services {

// Event number and the object it concerns (may be null); the tutorial listens.
extern eng::Signal<int, eng::Node*> guide_event;
inline void guide(int step, eng::Node* about = nullptr) { guide_event.emit(step, about); }

} // namespace services
