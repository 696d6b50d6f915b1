// Scripted runs and the report reach the rewarded videos the way a player and a caller would:
//   T ad-close            the showing video's close, at once (before its button shows, too)
//   T ad-fill UNIT RATE   (debug) the network's fill rate of a unit, 0..1
//   T ad-request TYPE     (debug) a caller's request; each answer is logged with its code
// The report's "ads" counts requests, code-2 answers, videos shown, rewards (code 1), closes
// (code 3), failed loads and time-outs.
#include <string>
#include <vector>

#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "services/CAdsManager.h"
#include "services/ad_network.h"
#include "services/ads.h"
#include "tables/table_reader.h"
#include "ui/AdVideoOverlay.h"

namespace {

bool validate_fill(const std::vector<std::string>& args, std::string* why) {
    auto r = tables::parse_f32(args[1]);
    if (r && *r >= 0 && *r <= 1) return true;
    *why = "ad-fill takes a unit and a rate from 0 to 1";
    return false;
}

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "ad-close", {0, 0, false, nullptr,
                     [](const diag::ScriptAction&, diag::ScriptHost&) {
                         if (!AdVideoOverlay::_instance || !AdVideoOverlay::_instance->Close())
                             eng::log_warning("ad-close: no video is showing");
                     },
                     "T ad-close"});
    diag::register_script_action(
        "ad-fill", {2, 2, true, validate_fill,
                    [](const diag::ScriptAction& a, diag::ScriptHost&) {
                        services::ad_network().SetFillRate(a.args[0], *tables::parse_f32(a.args[1]));
                        eng::log("ad-fill " + a.args[0] + " " + a.args[1]);
                    },
                    "T ad-fill UNIT RATE"});
    diag::register_script_action(
        "ad-request", {1, 1, true, nullptr,
                       [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                           diag::when_ready(a, s, "ads manager", [] { return CAdsManager::instance != nullptr; },
                                            [type = a.args[0]] {
                                                services::ads().ClickVideoAds(
                                                    type,
                                                    [](int code, const std::string& t) {
                                                        eng::log("ad-request " + t + " answered " + std::to_string(code));
                                                    },
                                                    0);
                                            });
                       },
                       "T ad-request TYPE"});
    diag::add_report_field("ads", [] {
        const auto& s = services::ad_stats();
        return nlohmann::json{{"requests", s.requests}, {"no_video", s.no_video}, {"shown", s.shown},
                              {"rewarded", s.rewarded}, {"closed", s.closed},   {"load_failed", s.load_failed},
                              {"timeouts", s.timeouts}};
    });
    return true;
}();

} // namespace
