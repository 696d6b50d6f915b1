/*
 * Holds the single shared instance of each battle signal.
 */
#include "combat/BattleSignals.h"

eng::Signal<int64_t, int64_t> BattleSignals::PeopleShown;
eng::Signal<int64_t, bool> BattleSignals::PeopleLost;
eng::Signal<const eng::vec3&, int64_t, bool, int> BattleSignals::GoldWon;
