/*
 * Turns script text into a list of actions ordered by time. Each line is cut into words, its time
 * is parsed, and its verb is looked up among the registered actions, whose spec then judges the
 * arguments; so actions must be registered before parsing.
 */
#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace orbit {

bool parse_number_arg(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    // from_chars takes no leading plus sign, so it is skipped here.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, s.data() + s.size(), out);
    // The whole word must be used up, which refuses "1.5s"; isfinite refuses "inf" and "nan".
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool parse_script(const std::string& text, bool debug, std::vector<ScriptAction>& out, std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "script line " + std::to_string(n) + ": " + why + ": " + raw;
        return false;
    };
    while (std::getline(in, raw)) {
        ++n;
        // Without a '#', find gives npos and substr keeps the whole line.
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        ScriptAction a;
        a.line = n;
        if (!parse_number_arg(w[0], a.at) || a.at < 0) return fail("the time is not a number of seconds");
        if (w.size() < 2) return fail("no action");
        a.verb = w[1];
        // "2 tap 10 20" gives at 2, verb "tap" and args "10", "20".
        a.args.assign(w.begin() + 2, w.end());
        auto it = diag::script_actions().find(a.verb);
        if (it == diag::script_actions().end()) return fail("unknown action \"" + a.verb + "\"");
        const diag::ActionSpec& plan = it->second;
        if (plan.debug_only && !debug) return fail("\"" + a.verb + "\" needs --debug");
        if (a.args.size() < plan.min_args || a.args.size() > plan.max_args)
            return fail("wrong number of arguments (" + plan.usage + ")");
        std::string why;
        if (plan.validate && !plan.validate(a.args, &why)) return fail(why.empty() ? plan.usage : why);
        out.push_back(std::move(a));
    }
    // A stable sort keeps actions with equal times in the order they were written.
    std::stable_sort(out.begin(), out.end(), [](const ScriptAction& a, const ScriptAction& b) { return a.at < b.at; });
    return true;
}

} // namespace orbit
