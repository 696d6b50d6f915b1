/*
 * Defines the one signal through which guide() reports tutorial steps.
 */
#include "services/guide.h"

namespace services {

eng::Signal<int, eng::Node*> guide_event;

} // namespace services
