// Scripted runs: "T next-planet" presses the success screen's next-planet button when it is
// shown; the report tells how many planets fell, the look in play and whether the screen is up.
#include "combat/PlanetCycle.h"
#include "combat/PlanetView.h"
#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/controls.h"
#include "ui/SuccessScreen.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "next-planet", {0, 0, false, nullptr,
                        [](const diag::ScriptAction&, diag::ScriptHost&) {
                            auto* screen = SuccessScreen::_instance;
                            if (!screen || !screen->next_button_shown()) {
                                eng::log("next-planet: no next-planet button on screen");
                                return;
                            }
                            if (auto* b = screen->NextButton.get()->get_component<eng::ui::Button>()) b->click();
                            else screen->NextPlanet();
                        },
                        "T next-planet"});
    diag::add_report_field("planets_destroyed",
                           [] { return PlanetCycle::_instance ? PlanetCycle::_instance->planets_destroyed : 0; });
    diag::add_report_field("current_look", [] {
        return PlanetView::_Instance ? PlanetView::_Instance->CurrentPlanetSkinID : std::string();
    });
    diag::add_report_field("success_screen_open",
                            [] { return SuccessScreen::_instance ? SuccessScreen::_instance->success_open : false; });
    return true;
}();

} // namespace
