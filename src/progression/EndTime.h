#pragma once
// Stored end times (timed buffs, chests): local date-time texts read against the wall clock's
// now, in seconds since 1970. A text that does not parse counts as already passed, so a damaged
// entry never runs for ever.
#include <cstdint>
#include <string>

namespace endtime {

// True once now is later than the end; the end second itself still runs.
bool passed(const std::string& end_text, int64_t now);
// Seconds left; 0 once passed.
int64_t seconds_left(const std::string& end_text, int64_t now);
// The end `seconds` from now, as stored.
std::string after(int64_t now, int64_t seconds);

} // namespace endtime
