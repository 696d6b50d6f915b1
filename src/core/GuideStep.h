#pragma once
// The tutorial as every other system sees it: the step it has reached (preference "guide") and
// the numbered events they report to it (`Guide.StartGuide`). Reporting is always safe: each
// handler of the tutorial acts only at the step it expects.
#include "engine/signal.h"

namespace eng {
class Node;
}

namespace guide {

// The step a finished tutorial stores; also what a missing or unreadable step counts as, so a
// player without a tutorial record is never held back by it.
inline constexpr int kFinished = 30;
int step();

// Event number and the object it concerns (may be null); the tutorial listens.
extern eng::Signal<int, eng::Node*> event;
inline void report(int number, eng::Node* about = nullptr) { event.emit(number, about); }

} // namespace guide
