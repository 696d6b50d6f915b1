// Scripted runs (debug only): "T grant-chest ID" grants a chest of that row the way a kill
// does (AddCommonChest: income rows replace the running multiplier, upgrade rows offer a
// missile, a fragment row with nothing left to give grants nothing). The report lists the held
// chests ("chests"), what this run granted by kind ("chests_granted") and the running income
// factor ("income_multiplier").
#include <string>
#include <vector>

#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "progression/ReadChestManage.h"
#include "tables/table_reader.h"

namespace {

bool validate_id(const std::vector<std::string>& args, std::string* why) {
    if (tables::parse_i32(args[0])) return true;
    *why = "grant-chest takes a chest ID (an integer)";
    return false;
}

bool chests_loaded() { return ReadChestManage::_instance && ReadChestManage::_instance->loaded(); }

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "grant-chest", {1, 1, true, validate_id,
                        [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                            int id = *tables::parse_i32(a.args[0]);
                            diag::when_ready(a, s, "chest manager", chests_loaded, [id] {
                                if (!ReadChestManage::_instance->AddCommonChest(id))
                                    eng::log("grant-chest " + std::to_string(id) + ": nothing granted");
                            });
                        },
                        "T grant-chest ID"});
    diag::add_report_field("chests", [] {
        nlohmann::json list = nlohmann::json::array();
        if (auto* m = ReadChestManage::_instance)
            for (const auto& c : m->GetALlChestData())
                list.push_back({{"once_id", c.OnceID},
                                {"id", c.chest_ID},
                                {"type", c.chest_type},
                                {"remaining_seconds", c.RemainingTime()}});
        return list;
    });
    diag::add_report_field("chests_granted", [] {
        nlohmann::json by_kind = nlohmann::json::object();
        if (auto* m = ReadChestManage::_instance)
            for (const auto& [kind, n] : m->granted_by_kind) by_kind[std::to_string(kind)] = n;
        return by_kind;
    });
    diag::add_report_field("income_multiplier", [] {
        return ReadChestManage::_instance ? ReadChestManage::_instance->IncomeMultiplier() : 1.0f;
    });
    return true;
}();

} // namespace
