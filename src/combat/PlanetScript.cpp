// Scripted runs (debug only): "T destroy-planet" brings the planet in play down to one person
// and lands a manual hit on it, so its fall runs the way a tap's would (gold, the success
// screen, the collection) without minutes of tapping. Refused on a planet already down and on
// the last planet kept for gold.
#include "combat/PlanetView.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"

namespace {

bool planet_ready() { return PlanetView::_Instance != nullptr && PlayerDataManager::_instance != nullptr; }

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "destroy-planet", {0, 0, true, nullptr,
                           [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                               diag::when_ready(a, s, "planet", planet_ready, [] {
                                   auto* planet = PlanetView::_Instance;
                                   auto* player = PlayerDataManager::_instance;
                                   if (planet->isMove || planet->Is_Game_Over || player->CurrentPlanetHP <= 0) {
                                       eng::log_error("destroy-planet refused: the planet is already down");
                                       return;
                                   }
                                   player->UpdatePlanetHP(1 - player->CurrentPlanetHP);
                                   planet->SetPlanetBloodNum(); // the HUD shows the one left
                                   planet->UpdateBloodNum(30.0f, DamageKind::ManualMissile, planet->UpdateDF_TargetPosition(), false);
                               });
                           },
                           "T destroy-planet"});
    return true;
}();

} // namespace
