#include "engine/clock.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <cstdio>
#include <ctime>

namespace eng {

void WallClock::read_system_time() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto whole = std::chrono::floor<std::chrono::seconds>(since);
    base_ = whole.count();
    base_fraction_ = std::chrono::duration<double>(since - whole).count();
    elapsed_ = 0;
}

void WallClock::use_system_time() {
    system_ = true;
    read_system_time();
}

void WallClock::refresh() {
    if (system_) read_system_time();
}

std::string WallClock::format_local(int64_t unix_seconds) {
    std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[80]; // room for any int fields, so the text is never cut
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

namespace {

std::optional<int64_t> parse_local_uncached(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
    if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime rolls "02-31" over into March: a date that does not exist is refused instead
    if (tm.tm_year != y - 1900 || tm.tm_mon != mo - 1 || tm.tm_mday != d) return std::nullopt;
    return static_cast<int64_t>(t);
}

} // namespace

// End times are read every frame for countdowns and every income for running chests, and
// mktime looks at the zone file each time: the last few answers are kept, by text and zone.
std::optional<int64_t> WallClock::parse_local(const std::string& text) {
    struct Entry {
        std::string text, zone;
        std::optional<int64_t> value;
    };
    thread_local std::array<Entry, 16> cache;
    thread_local size_t next = 0;
    const char* tz = std::getenv("TZ");
    const std::string_view zone = tz ? tz : "";
    for (const Entry& e : cache)
        if (!e.text.empty() && e.text == text && e.zone == zone) return e.value;
    Entry& e = cache[next++ % cache.size()];
    e.text = text;
    e.zone = std::string(zone);
    e.value = parse_local_uncached(text);
    return e.value;
}

int64_t WallClock::local_days(int64_t unix_seconds) {
    std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    // days from the civil date, independent of the zone offset
    int y = tm.tm_year + 1900, m = tm.tm_mon + 1, d = tm.tm_mday;
    // Years are counted from March, so a leap day falls at the end of its year. For 1970-01-01, y
    // is 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 gives day 0.
    y -= m <= 2;
    int era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

} // namespace eng
