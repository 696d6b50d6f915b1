// Scripted runs: "T add-buff ID" starts a timed buff (debug runs only); the report lists the
// running ones, the launcher factors and what each buff source holds, so a run can show a buff's
// effect.
#include <string>
#include <vector>

#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "progression/BuffChain.h"
#include "progression/EventActionDataManage.h"
#include "progression/EventDataManage.h"
#include "progression/GalaxyMapManage.h"
#include "progression/OverlordDataManage.h"
#include "tables/table_reader.h"

namespace {

bool validate_id(const std::vector<std::string>& args, std::string* why) {
    if (!tables::parse_i32(args[0])) {
        *why = "add-buff takes a buff ID (an integer)";
        return false;
    }
    return true;
}

nlohmann::json by_kind(const BuffMap* map) {
    if (!map) return nullptr;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [kind, v] : *map) j[BuffChain::KindName(kind)] = v;
    return j;
}

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "add-buff", {1, 1, true, validate_id,
                     [](const diag::ScriptAction& a, diag::ScriptHost&) {
                         auto* timed = EventDataManage::_instance;
                         if (!timed) {
                             eng::log_error("add-buff: no timed-buff manager in this scene");
                             return;
                         }
                         // a pop-up buff goes through the pop-up, whose countdown is what ends it
                         const int id = *tables::parse_i32(a.args[0]);
                         bool granted = false;
                         if (*::events::BuffRequestType(id)) EventActionDataManage::GrantBuff.emit(::events::BuffRequestType(id), granted);
                         if (!granted) timed->AddEventBuff(id);
                     },
                     "T add-buff ID"});
    diag::add_report_field("buffs", [] {
        nlohmann::json list = nlohmann::json::array();
        if (auto* events = EventDataManage::_instance)
            for (const auto& e : events->_save_list)
                list.push_back({{"buff_id", e.buff_id}, {"remaining_seconds", e.RemainingTime()}});
        return list;
    });
    // The launcher factors as the chain gives them now, so a run shows what a buff changed, and
    // what each source holds by kind (the galaxy map's is null until its first fragment).
    diag::add_report_field("buff_factors", [] {
        return nlohmann::json{{"missile_damage", BuffChain::MissileDamageFactor()},
                              {"missile_range", BuffChain::MissileRangeFactor()},
                              {"missile_frequency", BuffChain::MissileFrequencyFactor()},
                              {"skill_cd_speed", BuffChain::SkillCdSpeed()},
                              {"sources",
                               {{"overlord", by_kind(OverlordDataManage::_instance ? &OverlordDataManage::_instance->_buff_list : nullptr)},
                                {"galaxy", by_kind(GalaxyMapManage::_instance ? GalaxyMapManage::_instance->buffs() : nullptr)},
                                {"timed", by_kind(EventDataManage::_instance ? &EventDataManage::_instance->_buff_list : nullptr)}}}};
    });
    return true;
}();

} // namespace
