/*
 * Does the untemplated work behind the record mapping: it gathers read problems with their paths,
 * converts ISO 8601 text to and from epoch seconds, and wraps JSON parsing and dumping. The
 * templates push and pop path parts on a ReadContext as they descend, so a problem must be
 * reported before its part is popped.
 */
#include "core/json_map.h"

#include <cstdio>

namespace jsonmap {

namespace {
constexpr size_t kKeptProblems = 5;
}

// Indexes attach without a dot: the parts "list", "[2]" and "id" become "list[2].id".
std::string ReadContext::where() const {
    std::string w;
    for (const auto& p : path_) {
        if (!w.empty() && p.front() != '[') w += '.';
        w += p;
    }
    return w.empty() ? "top level" : w;
}

void ReadContext::mismatch(std::string_view expected, const Json& got) {
    problem("expected " + std::string(expected) + ", got " + got.type_name());
}

void ReadContext::problem(std::string_view what) {
    // Counts problems past the kept five too, since ok() and the record reader's before-and-after
    // comparison rely on the count.
    ++count_;
    if (problems_.size() < kKeptProblems) problems_.push_back(where() + ": " + std::string(what));
}

std::string ReadContext::summary() const {
    std::string s;
    for (const auto& p : problems_)
        s += (s.empty() ? "" : "; ") + p;
    // With seven problems, five are spelled out and the line ends in "; and 2 more".
    if (count_ > problems_.size()) s += "; and " + std::to_string(count_ - problems_.size()) + " more";
    return s;
}

namespace detail {

std::string format_iso(int64_t seconds, int64_t nanos, int digits) {
    using namespace std::chrono;
    // Rounds towards the earlier day, because plain division would leave a negative time of day
    // before 1970. For -1 second this gives day -1 and 86399 seconds into it, 23:59:59.
    int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t in_day = seconds - day * 86400;
    year_month_day ymd{sys_days{days{day}}};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(in_day / 3600), int(in_day / 60 % 60), int(in_day % 60));
    std::string s = buf;
    if (digits > 0 && nanos > 0) {
        char frac[32];
        // Pads to nine digits so that leading zeros survive the cut to `digits`, which must not
        // exceed nine. 120000000 ns at three digits gives "120", then "12" once the zero is
        // trimmed.
        std::snprintf(frac, sizeof frac, "%09lld", static_cast<long long>(nanos % 1000000000));
        std::string f(frac, static_cast<size_t>(digits));
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        if (!f.empty()) s += "." + f;
    }
    return s;
}

namespace {
// Writes *out only when all n characters are digits; a field running past the end is refused.
bool digits_at(std::string_view t, size_t pos, size_t n, int* out) {
    if (pos + n > t.size()) return false;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = t[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}
} // namespace

// The outputs are set only on success. The seconds are the clock reading as written, with the
// offset returned separately for the caller to apply.
bool parse_iso(std::string_view t, int64_t* seconds, int64_t* nanos, int* offset_seconds, bool* has_zone) {
    using namespace std::chrono;
    int y, mo, d, h, mi, s;
    if (t.size() < 19 || !digits_at(t, 0, 4, &y) || t[4] != '-' || !digits_at(t, 5, 2, &mo) || t[7] != '-' ||
        !digits_at(t, 8, 2, &d) || (t[10] != 'T' && t[10] != ' ') || !digits_at(t, 11, 2, &h) ||
        t[13] != ':' || !digits_at(t, 14, 2, &mi) || t[16] != ':' || !digits_at(t, 17, 2, &s))
        return false;
    year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // ok() refuses days such as 30 February; a leap second written as 60 is refused too.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return false;

    size_t pos = 19;
    int64_t ns = 0;
    if (pos < t.size() && t[pos] == '.') {
        ++pos;
        size_t start = pos, used = 0;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
            // Digits after the ninth are consumed but dropped without rounding; shorter fractions
            // are scaled up below, so ".5" becomes 500000000.
            if (used < 9) {
                ns = ns * 10 + (t[pos] - '0');
                ++used;
            }
            ++pos;
        }
        if (pos == start) return false;
        for (; used < 9; ++used)
            ns *= 10;
    }
    int offset = 0;
    bool zone = false;
    if (pos < t.size()) {
        if (t[pos] == 'Z') {
            zone = true;
            ++pos;
        } else if (t[pos] == '+' || t[pos] == '-') {
            int oh, om;
            // Takes both "+05:30" and "+0530": the colon moves the minutes by one and makes the
            // suffix six characters instead of five. Both give 19800 seconds.
            bool colon = pos + 3 < t.size() && t[pos + 3] == ':';
            if (!digits_at(t, pos + 1, 2, &oh) || !digits_at(t, pos + (colon ? 4 : 3), 2, &om) || oh > 23 ||
                om > 59)
                return false;
            offset = (oh * 3600 + om * 60) * (t[pos] == '-' ? -1 : 1);
            zone = true;
            pos += colon ? 6 : 5;
        }
    }
    if (pos != t.size()) return false;

    int64_t day_count = sys_days{ymd}.time_since_epoch().count();
    *seconds = day_count * 86400 + h * 3600 + mi * 60 + s;
    *nanos = ns;
    *offset_seconds = offset;
    *has_zone = zone;
    return true;
}

double float_as_double(float f) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, r.ptr, d);
    return d;
}

std::string dump(const Json& j) {
    // Invalid UTF-8 in a string becomes U+FFFD instead of an exception in the middle of a save.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// On failure *out keeps its value, as the parser throws before the assignment; on success *why is
// left alone.
bool parse(std::string_view text, Json* out, std::string* why) {
    try {
        *out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& e) {
        if (why) *why = std::string("not JSON: ") + e.what();
        return false;
    }
}

} // namespace detail
} // namespace jsonmap
