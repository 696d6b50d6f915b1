// Scripted runs (debug only) reach the planet-event offers the way the event screen will:
//   T event-offer ID     makes an offer of that action, as a completed event would
//   T event-accept ID    accepts a pending offer (pays, then grants; a video button asks for one)
//   T event-discard ID   drops a pending offer
// A refused acceptance changes nothing and says why in one line. The report has "events".
#include <string>
#include <vector>

#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "progression/EventActionDataManage.h"
#include "tables/table_reader.h"

namespace {

bool ready() { return EventActionDataManage::_instance != nullptr; }

diag::ActionSpec offer_action(const std::string& verb, void (*act)(EventActionDataManage&, int)) {
    return {1, 1, true,
            [verb](const std::vector<std::string>& args, std::string* why) {
                if (tables::parse_i32(args[0])) return true;
                *why = verb + " takes an event action ID (an integer)";
                return false;
            },
            [act](const diag::ScriptAction& a, diag::ScriptHost& s) {
                int id = *tables::parse_i32(a.args[0]);
                diag::when_ready(a, s, "planet events", ready, [act, id] { act(*EventActionDataManage::_instance, id); });
            },
            "T " + verb + " ID"};
}

nlohmann::json events_report() {
    auto* m = EventActionDataManage::_instance;
    if (!m) return nullptr;
    nlohmann::json in_progress = nlohmann::json::array();
    for (const auto& e : m->_eventLogDataList)
        if (!e.is_complete) in_progress.push_back({{"id", e.ID}, {"count", e.complete_number}});
    nlohmann::json offers = nlohmann::json::array();
    for (const auto& a : m->_eventActionDataList) {
        if (a.IsExpired()) continue;
        // no expiry: null rather than a count that means nothing
        offers.push_back({{"id", a.ID}, {"remaining_seconds", a.duration == 0 ? nlohmann::json(nullptr) : nlohmann::json(a.GetRemainingTime())}});
    }
    return {{"in_progress", std::move(in_progress)}, {"offers", std::move(offers)}, {"completed", m->_completeLogData}};
}

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action("event-offer", offer_action("event-offer", [](EventActionDataManage& m, int id) {
                                     m.AddEventActionData(id);
                                 }));
    diag::register_script_action("event-accept", offer_action("event-accept", [](EventActionDataManage& m, int id) {
                                     std::string why;
                                     if (!m.AcceptEventAction(id, &why, [id](int code) {
                                             eng::log("event-accept " + std::to_string(id) + ": video result " + std::to_string(code));
                                         }))
                                         eng::log_error("event-accept refused: " + why);
                                 }));
    diag::register_script_action("event-discard", offer_action("event-discard", [](EventActionDataManage& m, int id) {
                                     m.RemoveEventActionData(id);
                                 }));
    diag::add_report_field("events", events_report);
    return true;
}();

} // namespace
