/*
 * Parses the stored tutorial step afresh on each call, keeping no cached copy, and defines the
 * signal that carries tutorial events.
 */
#include "core/GuideStep.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "core/PrefKeys.h"
#include "engine/prefs.h"
#include "engine/world.h"

namespace guide {

eng::Signal<int, eng::Node*> event;

int step() {
    std::string g = eng::world().prefs().get_string(PrefKeys::guide);
    if (g.empty()) return kFinished;
    char* end = nullptr;
    long v = std::strtol(g.c_str(), &end, 10);
    // Trailing characters disqualify the whole text: "12x" gives kFinished, not 12.
    if (end == g.c_str() || *end != '\0') return kFinished;
    return int(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

} // namespace guide
