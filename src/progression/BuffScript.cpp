// Scripted runs: "T add-buff ID" starts a timed buff (debug runs only); the report lists the
// running ones and the launcher factors, so a run can show a buff's effect.
#include <string>
#include <vector>

#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "progression/BuffChain.h"
#include "progression/EventDataManage.h"
#include "tables/table_reader.h"

namespace {

bool validate_id(const std::vector<std::string>& args, std::string* why) {
    if (!tables::parse_i32(args[0])) {
        *why = "add-buff takes a buff ID (an integer)";
        return false;
    }
    return true;
}

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "add-buff", {1, 1, true, validate_id,
                     [](const diag::ScriptAction& a, diag::ScriptHost&) {
                         auto* events = EventDataManage::_instance;
                         if (!events) {
                             eng::log_error("add-buff: no timed-buff manager in this scene");
                             return;
                         }
                         events->AddEventBuff(*tables::parse_i32(a.args[0]));
                     },
                     "T add-buff ID"});
    diag::add_report_field("buffs", [] {
        nlohmann::json list = nlohmann::json::array();
        if (auto* events = EventDataManage::_instance)
            for (const auto& e : events->_save_list)
                list.push_back({{"buff_id", e.buff_id}, {"remaining_seconds", e.RemainingTime()}});
        return list;
    });
    // The launcher factors as the chain gives them now, so a run shows what a buff changed.
    diag::add_report_field("buff_factors", [] {
        return nlohmann::json{{"missile_damage", BuffChain::MissileDamageFactor()},
                              {"missile_range", BuffChain::MissileRangeFactor()},
                              {"missile_frequency", BuffChain::MissileFrequencyFactor()},
                              {"skill_cd_speed", BuffChain::SkillCdSpeed()}};
    });
    return true;
}();

} // namespace
