/*
 * Keeps a skill's cooldown as a running sum of elapsed wall-clock milliseconds, scaled by the buff
 * factor, instead of a fixed end time. UsedSkill zeroes the sum and sets the time mark; a
 * GetSkillTime call that finds a table row adds the stretch since that mark and moves the mark
 * forward. Asking for progress therefore changes the record. Both take the time as civil local
 * time from the engine's clock.
 */
#include "skills/SkillSaveData.h"

#include <cstdio>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "tables/ReadSkillData.h"

namespace skills {

std::optional<LocalTime> ParseLocal(const std::string& text) {
    // The engine's reader refuses dates that do not exist; the fields are then the civil reading.
    if (!eng::WallClock::parse_local(text)) return std::nullopt;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return std::nullopt;
    using namespace std::chrono;
    local_days date{year{y} / month{unsigned(mo)} / day{unsigned(d)}};
    return LocalTime(date) + hours(h) + minutes(mi) + seconds(s);
}

LocalTime LocalNow() {
    const eng::WallClock& wall = eng::world().wall;
    int64_t ms = wall.now_millis();
    // Rounds down before the epoch too, so the millisecond remainder stays within 0..999: -1 ms
    // gives second -1 and remainder 999.
    int64_t secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    auto civil = ParseLocal(eng::WallClock::format_local(secs));
    if (!civil) return LocalTime{};
    return *civil + std::chrono::milliseconds(ms - secs * 1000);
}

} // namespace skills

void SkillSaveData::UsedSkill(const std::string& used_time) {
    _start_time = used_time;
    if (auto t = skills::ParseLocal(used_time)) {
        _past_time_str = *t;
    } else {
        eng::log_error("skill " + std::string(DataStruct::SkillTypeName(_type)) + ": use time \"" + used_time +
                       "\" is not a date-time; the cooldown counts from now");
        _past_time_str = skills::LocalNow();
    }
    _past_times = 0;
}

float SkillSaveData::ComputeCDTime(float cd) const { return BuffChain::SkillCdSpeed(cd); }

float SkillSaveData::GetSkillTime() {
    if (_start_time == "0") return 1.0f;
    const auto* table = ReadSkillData::_instance;
    const auto* row = table ? table->GetPlayableData(_type, _level) : nullptr;
    if (!row) return 1.0f;
    _cd_time = row->CDTime;
    _past_pro = ComputeCDTime(1.0f);
    skills::LocalTime now = skills::LocalNow();
    // A clock set back makes this negative: readiness is delayed, as it should be.
    _past_times += static_cast<double>((now - _past_time_str).count()) * _past_pro;
    // Moves together with the sum; otherwise the next query would count this stretch again.
    _past_time_str = now;
    // CDTime acts as progress per second: 0.05 gives a divisor of 20000, so 20 buffed seconds
    // reach 1. With is_show_time set, one buffed second is enough.
    float divisor = is_show_time ? 1000.0f : (1.0f / row->CDTime) * 1000.0f;
    return static_cast<float>(_past_times / static_cast<double>(divisor));
}
