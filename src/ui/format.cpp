/*
 * Turns numbers, times and escaped text into display strings; the functions are independent and
 * keep no state.
 */
#include "ui/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log.h"

namespace ui_format {

namespace {
// The platform's general float form: up to 7 significant digits, no trailing zeros.
std::string general_float(float x) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g", double(x));
    std::string s(buf);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}
} // namespace

std::string UnitConversion(float x) {
    // Written as a negation so that NaN also takes the plain path. Exactly 1000 stays "1000", and
    // negative numbers are never shortened.
    if (!(x > 1000.0f)) return general_float(x);
    float q;
    const char* unit;
    if (x < 1e6f) {
        q = x / 1000.0f;
        unit = "K";
    } else if (x < 1e9f) {
        q = x / 1e6f;
        unit = "M";
    } else if (x < 1e12f) {
        q = x / 1e9f;
        unit = "B";
    } else {
        q = x / 1e12f;
        unit = "T";
    }
    std::string s = general_float(q);
    // Cuts characters, so 999999 becomes 999.999 and then "999.9K", not "1000K"; 1234567 gives
    // "1.234M".
    if (s.size() > 5) s.resize(5);
    return s + unit;
}

std::string ToDate(float seconds, int form) {
    // NaN and infinity count as 0, since converting them to an integer is undefined.
    double s = std::isfinite(seconds) ? std::max(0.0, double(seconds)) : 0.0;
    long long whole = static_cast<long long>(s);
    // Whole days drop out: 93784 seconds are 26:03:04, shown as "02:03:04", "02:03" or "03:04" by
    // form.
    int hh = int((whole / 3600) % 24), mm = int((whole / 60) % 60), ss = int(whole % 60);
    char buf[16];
    switch (form) {
    case 1: std::snprintf(buf, sizeof buf, "%02d:%02d", hh, mm); break;
    case 2: std::snprintf(buf, sizeof buf, "%02d:%02d", mm, ss); break;
    default:
        if (form != 0) eng::log_error("类型错误");
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hh, mm, ss);
        break;
    }
    return buf;
}

float ToSeconds(std::chrono::duration<double> span) {
    // 2.5 gives 2 and 3.5 gives 4 in the default rounding mode.
    return static_cast<float>(std::nearbyint(span.count())); // halves to even
}

std::string StrLineFeed(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            // Skips the 'n' as well; a lone backslash at the end is copied unchanged.
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace ui_format
