// Scripted runs (debug only) reach the skills the way the skill bar and the upgrade screen will:
//   T add-diamonds N     diamonds through PlayerDataManager.ChangeDiamond
//   T skill-up TYPE      UpSkillLevel, paying the next level's diamonds
//   T use-skill TYPE     the skill button: refused while the skill is not ready
// TYPE is the skill's number (1..7) or its name (NUCLEAR_BOMB). The report lists every skill
// with its level and cooldown progress, the uses by skill type and the skill missiles released
// by kind.
#include <functional>
#include <string>
#include <vector>

#include "core/PlayerDataManager.h"
#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "engine/world.h"
#include "skills/ReadSkillManage.h"
#include "skills/SkillUse.h"
#include "tables/table_reader.h"

namespace {

bool validate_type(const std::vector<std::string>& args, std::string* why) {
    if (skills::ParseSkillType(args[0])) return true;
    *why = "the skill is 1..7 or a name such as NUCLEAR_BOMB";
    return false;
}

bool validate_count(const std::vector<std::string>& args, std::string* why) {
    auto n = tables::parse_i32(args[0]);
    if (n && *n >= 0) return true;
    *why = "add-diamonds takes a whole number >= 0";
    return false;
}

bool skills_loaded() { return ReadSkillManage::_instance && ReadSkillManage::_instance->loaded(); }

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "add-diamonds", {1, 1, true, validate_count,
                         [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                             int n = *tables::parse_i32(a.args[0]);
                             diag::when_ready(a, s, "player state", [] { return PlayerDataManager::_instance != nullptr; },
                                        [n] { PlayerDataManager::_instance->ChangeDiamond(n); });
                         },
                         "T add-diamonds N"});
    diag::register_script_action(
        "skill-up", {1, 1, true, validate_type,
                     [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                         auto type = *skills::ParseSkillType(a.args[0]);
                         diag::when_ready(a, s, "skill manager", skills_loaded, [type] {
                             std::string why;
                             if (!skills::BuySkillLevel(type, &why)) eng::log_error("skill-up refused: " + why);
                         });
                     },
                     "T skill-up TYPE"});
    diag::register_script_action(
        "use-skill", {1, 1, true, validate_type,
                      [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                          auto type = *skills::ParseSkillType(a.args[0]);
                          diag::when_ready(a, s, "skill manager", skills_loaded, [type] {
                              std::string why;
                              if (!skills::UseSkill(type, &why)) eng::log_error("use-skill refused: " + why);
                          });
                      },
                      "T use-skill TYPE"});
    diag::add_report_field("skills", [] {
        nlohmann::json list = nlohmann::json::array();
        if (auto* m = ReadSkillManage::_instance)
            for (auto& r : m->_skill_data) {
                float progress = r.GetSkillTime();
                list.push_back({{"type", static_cast<int>(r._type)},
                                {"level", r._level},
                                {"progress", progress},
                                {"ready", skills::IsReady(r)}});
            }
        return list;
    });
    diag::add_report_field("skill_uses", [] {
        const auto& s = skills::SkillStats::get();
        nlohmann::json by_type = nlohmann::json::object();
        for (int t = 1; t <= DataStruct::Skill_Type_Max; ++t) by_type[std::to_string(t)] = s.used[t];
        return by_type;
    });
    diag::add_report_field("skill_missiles_launched", [] {
        const auto& s = skills::SkillStats::get();
        return nlohmann::json{{"3", s.launched[3]}, {"4", s.launched[4]}, {"5", s.launched[5]}};
    });
    return true;
}();

} // namespace
