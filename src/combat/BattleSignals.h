#pragma once
// What the battle shows on the HUD: the planet's people and what each hit costs them, and the
// gold a kill wins at its blast point. The HUD's counters listen.
#include <cstdint>

#include "engine/math.h"
#include "engine/signal.h"

struct BattleSignals {
    // The planet's full and current people (`UIManagerData.startNumberInit`).
    static eng::Signal<int64_t, int64_t> PeopleShown;
    // People lost to one hit; `skill` for skill damage (`LowerNumber`).
    static eng::Signal<int64_t, bool> PeopleLost;
    // Gold won at a world point, split over `count` floating texts (`GetRewards`).
    static eng::Signal<const eng::vec3&, int64_t, bool, int> GoldWon;
};
