#pragma once
// Where the airships reach systems that come later (chests, galaxy map, planet events, sound,
// tutorial). Each hook has exactly one call site in the airship code; the later system installs
// it in its own files. Unset hooks do nothing (or answer "nothing there").
#include <functional>
#include <vector>

#include "engine/math.h"
#include "tables/DataStruct.h"

namespace AirshipSeams {

// Galaxy map: a ship of that collection ID was seen (IsFindAirShip).
inline std::function<void(int key)> IsFindAirShip;
// Galaxy map: the collection state of that ship (2: destroyed before); unset reads as 0.
inline std::function<int(int key)> AirShipState;
// Galaxy map: mark that ship destroyed (state 2, AddAirShipIllustrated).
inline std::function<void(int key)> AddAirShipIllustrated;
// Chests: an illustrated chest for a first kill of that model (AddHandbookChest(3, key)) and its
// icon flying into the chest bar from the zero position.
inline std::function<void(int key)> GrantHandbookChest;
// Chests: a common chest from a warship or transport ship (AddCommonChest); true when granted,
// then its icon flies into the chest bar from `from` (world space).
inline std::function<bool(int chest_id, const eng::vec3& from)> GrantCommonChest;
// Chests: reward_multiple of every running income chest (kinds 4 and 5, not overdue), in list order.
inline std::function<std::vector<float>()> IncomeMultipliers;
// Planet events: one more of that count.
inline std::function<void(DataStruct::Event_Type kind)> CountEvent;
// Sound: a one-shot effect, the warship loop, and the background music.
inline std::function<void(const char* name)> PlaySound;
inline std::function<void(const char* name, bool loop)> PlayLoop;
inline std::function<void(const char* name)> StopSound;
inline std::function<void(bool paused)> PauseBackMusic;
// Tutorial: an event number with the ship it concerns (step 14: the guide ship has arrived).
inline std::function<void(int step, eng::Node* ship)> StartGuide;

} // namespace AirshipSeams
