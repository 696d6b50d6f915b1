// Scripted runs (debug only): "T spawn-ship KIND [ID]" calls up a ship at once, so screenshots and
// runs can show a group, a warship or a capsule wave without waiting for the timers.
// KIND: single ID | group | warship | transport | capsule ID | guide. "T hit-ships DAMAGE" hits every
// ship on screen (landed ones too) once as a manual missile would.
#include <string>
#include <vector>

#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "core/Kinds.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"
#include "tables/table_reader.h"

namespace {

// Reads args[0] without testing the size, so it needs at least one argument. A refusal must fill
// why, the text that explains it.
bool validate(const std::vector<std::string>& args, std::string* why) {
    const std::string& k = args[0];
    bool needs_id = k == "single" || k == "capsule";
    bool known = needs_id || k == "group" || k == "warship" || k == "transport" || k == "guide";
    if (!known) {
        *why = "spawn-ship takes single ID | group | warship | transport | capsule ID | guide";
        return false;
    }
    // Only these two kinds use the ID: "capsule 1001" passes, while "capsule" and "capsule x" are
    // refused. For the others a second word is not checked, so "group 5" runs as "group".
    if (needs_id && (args.size() < 2 || !tables::parse_i32(args[1]))) {
        *why = "spawn-ship " + k + " needs an airship row ID";
        return false;
    }
    return true;
}

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "spawn-ship", {1, 2, true, validate,
                       [](const diag::ScriptAction& a, diag::ScriptHost&) {
                           auto* c = AirShipController::_instance;
                           if (!c) {
                               eng::log_error("spawn-ship: no airship scheduler in this scene");
                               return;
                           }
                           const std::string& k = a.args[0];
                           int id = a.args.size() > 1 ? tables::parse_i32(a.args[1]).value_or(0) : 0;
                           if (k == "single") c->CreateOneShip(id);
                           else if (k == "group") c->CreateAirShipGroup();
                           else if (k == "warship") c->CreateWarShip();
                           else if (k == "transport") c->CreateTransportShip();
                           else if (k == "capsule") c->CreateEscapeCapsule(id);
                           else if (k == "guide") c->CreateGuideTransportShip();
                       },
                       "T spawn-ship single ID | group | warship | transport | capsule ID | guide"});
    diag::register_script_action(
        "hit-ships", {1, 1, true,
                      [](const std::vector<std::string>& args, std::string* why) {
                          if (tables::parse_f32(args[0])) return true;
                          *why = "hit-ships takes the damage (a number)";
                          return false;
                      },
                      [](const diag::ScriptAction& a, diag::ScriptHost&) {
                          float damage = *tables::parse_f32(a.args[0]);
                          for (AirShipView* v : AirShipView::OnScreen())
                              if (!v->node().destroying()) v->changeBloodNum(-damage, DamageKind::ManualMissile, v->node().position(), false);
                      },
                      "T hit-ships DAMAGE"});
    return true;
}();

} // namespace
