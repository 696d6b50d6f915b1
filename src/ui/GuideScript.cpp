// Scripted runs: "T guide-tap" taps where a player following the tutorial would: the centre of
// the blocker's hole, else the hand's target, else the success screen's next button, else the
// planet. The report gives the step ("guide") and whether the tutorial is over ("guide_done").
#include "core/GuideStep.h"
#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/world.h"
#include "ui/Guide.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "guide-tap", {0, 0, false, nullptr,
                      [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                          diag::when_ready(a, s, "the tutorial", [] { return Guide::_instence != nullptr; }, [&s] {
                              eng::vec2 p = Guide::_instence->TapPoint();
                              eng::world().input().press(p);
                              eng::world().queue_gui_event({eng::GuiEvent::Type::Press, p});
                              s.schedule(eng::world().clock.run_time + 1e-6, [p] {
                                  eng::world().input().release(p);
                                  eng::world().queue_gui_event({eng::GuiEvent::Type::Release, p});
                              });
                          });
                      },
                      "T guide-tap"});
    diag::add_report_field("guide", [] { return guide::step(); });
    diag::add_report_field("guide_done", [] { return guide::step() >= guide::kFinished; });
    return true;
}();

} // namespace
