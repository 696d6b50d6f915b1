#pragma once
// The saved state of one skill: its level and its cooldown clock.
//
// A cooldown is measured on the wall clock, so it keeps running while the game is closed; the
// cooldown buff in force at each query speeds up the whole stretch since the previous query.
#include <chrono>
#include <optional>
#include <string>

#include "core/json_map.h"
#include "tables/DataStruct_skill.h"

namespace skills {

// A local date and time to the millisecond, as the save file keeps it.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

// The engine wall clock's now, as local time.
LocalTime LocalNow();
// "YYYY-MM-DD HH:MM:SS" (the engine's date-time text) as local time; nothing when it is not one.
std::optional<LocalTime> ParseLocal(const std::string& text);

} // namespace skills

class SkillSaveData {
public:
    DataStruct::Skill_Type _type = DataStruct::Skill_Type::NULL_;
    int _level = 0;                 // 0: locked
    std::string _start_time = "0";  // last use, as date-time text; "0": never used
    float _cd_time = 0;             // the row's CDTime at the last query (informative)
    double _past_times = 0;         // buffed milliseconds of cooling since the last use
    double _past_pro = 1.0;         // cooldown buff factor of the last query
    skills::LocalTime _past_time_str = skills::LocalNow(); // when _past_times was brought up to date
    bool is_show_time = false;      // show-time runs and this is not show-time itself

    // Starts the cooldown from used_time (the engine's date-time text).
    void UsedSkill(const std::string& used_time);
    // 0 just after use, 1 or more when ready; brings the clock up to date. A skill never used
    // is ready; so is one whose level has no table row (it cannot be used either).
    float GetSkillTime();
    // The buff chain for SKILL_CD_TIME: overlord, galaxy map, then timed buffs.
    float ComputeCDTime(float cd) const;
};
ORBIT_JSON_RECORD(SkillSaveData, _type, _level, _start_time, _cd_time, _past_times, _past_pro, _past_time_str,
                  is_show_time)
