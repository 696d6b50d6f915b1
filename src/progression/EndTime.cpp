/*
 * Parses stored local texts through WallClock and compares whole seconds; at the end second itself
 * seconds_left already gives 0 while passed still answers false.
 */
#include "progression/EndTime.h"

#include "engine/clock.h"

namespace endtime {

bool passed(const std::string& end_text, int64_t now) {
    auto end = eng::WallClock::parse_local(end_text);
    return !end || now > *end;
}

int64_t seconds_left(const std::string& end_text, int64_t now) {
    auto end = eng::WallClock::parse_local(end_text);
    if (!end || now > *end) return 0;
    return *end - now;
}

std::string after(int64_t now, int64_t seconds) { return eng::WallClock::format_local(now + seconds); }

} // namespace endtime
