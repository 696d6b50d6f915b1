/*
 * Schedules its own node for destruction once the delay in lifetime has passed.
 */
#include "combat/LuckEffect.h"

#include "engine/registry.h"
#include "engine/world.h"

static eng::TypeBuilder<LuckEffect> reg("LuckEffect", [](auto& t) { t.field("lifetime", &LuckEffect::lifetime); });

void LuckEffect::start() { world().destroy(&node(), lifetime); }
