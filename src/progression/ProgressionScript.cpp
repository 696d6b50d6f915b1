// Scripted runs (debug only) reach the overlord the way the upgrade screen will, prices and all:
//   T add-gold N        gold through PlayerDataManager.ChangeGold
//   T overlord-up       the next overlord level, paying its price
//   T project-up ID     the next level of an opened project, paying its price
// A purchase that cannot be paid is refused with one line and changes nothing. The report has
// the overlord ("overlord") and the collection ("galaxy").
#include <string>
#include <vector>

#include "core/PlayerDataManager.h"
#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "progression/GalaxyMapManage.h"
#include "progression/OverlordDataManage.h"
#include "tables/ProgressionTables.h"
#include "tables/table_reader.h"

namespace {

// Accepts 0 and refuses negative numbers, so a script cannot take gold away with this action.
// args[0] is read without a size check, so at least one argument must be present.
bool validate_gold(const std::vector<std::string>& args, std::string* why) {
    auto n = tables::parse_i64(args[0]);
    if (n && *n >= 0) return true;
    *why = "add-gold takes a whole number >= 0";
    return false;
}

// Checks only that the ID is an integer. Whether the project is open, and whether it can be paid
// for, is decided by BuyProjectLevel when the purchase is tried.
bool validate_project(const std::vector<std::string>& args, std::string* why) {
    if (tables::parse_i32(args[0])) return true;
    *why = "project-up takes a project ID (an integer)";
    return false;
}

// The instance is set in awake() but the saved state arrives in start(), so the pointer alone is
// not enough: between the two, a purchase would be refused as not loaded.
bool overlord_loaded() { return OverlordDataManage::_instance && OverlordDataManage::_instance->loaded(); }

// Null keeps "no price" apart from a price of 0. Both branches are wrapped as json because the
// conditional needs a common type.
nlohmann::json or_null(const std::optional<int64_t>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); }

nlohmann::json overlord_report() {
    auto* o = OverlordDataManage::_instance;
    if (!o) return nullptr;
    nlohmann::json projects = nlohmann::json::array();
    for (const auto& [id, level] : o->GetAllOverLordData()) {
        nlohmann::json p{{"id", id}, {"level", level}, {"price", or_null(o->ProjectPrice(id))}};
        // entries the table does not know stay in the save file; say why they buy nothing
        const auto* row = ReadOverlordProjectData::_instance ? ReadOverlordProjectData::_instance->GetDataByID(id) : nullptr;
        // A level equal to the number of steps is a finished ladder and gets no note: with 5
        // steps, level 5 passes and level 6 is noted. The sign is tested first because a negative
        // level cast to size_t would become huge.
        if (!row) p["note"] = "not in the project table";
        else if (level < 0 || size_t(level) > row->_buff_list.size())
            p["note"] = "level outside the table's " + std::to_string(row->_buff_list.size());
        projects.push_back(std::move(p));
    }
    // Worked out against the player's current gold, or against 0 while there is no player.
    auto hint = o->GetOverLordUpData();
    // At the top the next price is written as null; GetOverLordGold would give its largest 64-bit
    // value there, which a reader could take for a real price.
    return {{"level", o->_save_data.Overlord_Level},
            {"next_level_price", o->AtTopLevel() ? nlohmann::json(nullptr) : nlohmann::json(o->GetOverLordGold())},
            {"projects", std::move(projects)},
            {"affordable", {{"state", hint[0]}, {"id", hint[1]}, {"count", hint[2]}}}};
}

nlohmann::json galaxy_report() {
    auto* g = GalaxyMapManage::_instance;
    if (!g) return nullptr;
    nlohmann::json constellations = nullptr; // none reached yet, not even the first
    // Null means the map has never been derived, while an empty object means it was derived and no
    // constellation was reached, as with a negative fragment count.
    if (const auto* reached = g->GetGalaxyMapData()) {
        constellations = nlohmann::json::object();
        // JSON object keys are text, and this json type sorts them as text, so "10" comes before
        // "2" and the table order is not kept.
        for (const auto& [id, count] : *reached) constellations[std::to_string(id)] = count;
    }
    nlohmann::json airships = nlohmann::json::object();
    for (const auto& [key, state] : g->_save_data._airShip_list) airships[std::to_string(key)] = state;
    return {{"fragments", g->_save_data.GalaxyMapNumber},
            {"constellations", std::move(constellations)},
            {"planets", g->_save_data._planet_list},
            {"airships", std::move(airships)}};
}

// The lambda runs during static initialization, which is what registers the actions and report
// fields without a call from elsewhere. Nothing reads the bool itself.
[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "add-gold", {1, 1, true, validate_gold,
                     [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                         // The optional is dereferenced without a test, which relies on
                         // validate_gold having accepted this same argument. The number is then
                         // captured by value, so the inner lambda does not depend on the action
                         // object.
                         int64_t n = *tables::parse_i64(a.args[0]);
                         diag::when_ready(a, s, "player state", [] { return PlayerDataManager::_instance != nullptr; },
                                          [n] { PlayerDataManager::_instance->ChangeGold(n); });
                     },
                     "T add-gold N"});
    diag::register_script_action(
        "overlord-up", {0, 0, true, nullptr,
                        [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                            diag::when_ready(a, s, "overlord", overlord_loaded, [] {
                                std::string why;
                                if (!OverlordDataManage::_instance->BuyOverLordLevel(&why))
                                    eng::log_error("overlord-up refused: " + why);
                            });
                        },
                        "T overlord-up"});
    diag::register_script_action(
        "project-up", {1, 1, true, validate_project,
                       [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                           int id = *tables::parse_i32(a.args[0]);
                           // Uses overlord_loaded as its condition, like overlord-up, because
                           // BuyProjectLevel needs the projects from the save file. A refusal is
                           // only logged.
                           diag::when_ready(a, s, "overlord", overlord_loaded, [id] {
                               std::string why;
                               if (!OverlordDataManage::_instance->BuyProjectLevel(id, &why))
                                   eng::log_error("project-up refused: " + why);
                           });
                       },
                       "T project-up ID"});
    // The functions are passed, not their results: no manager has gone through awake() yet, so the
    // state has to be read when a report is made.
    diag::add_report_field("overlord", overlord_report);
    diag::add_report_field("galaxy", galaxy_report);
    return true;
}();

} // namespace
