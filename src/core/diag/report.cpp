/*
 * Gathers named callbacks and counters in function-local statics and merges them into one JSON
 * object when a report is built.
 */
#include "core/diag/report.h"

#include <map>
#include <vector>

namespace diag {
namespace {
std::vector<std::pair<std::string, std::function<nlohmann::json()>>>& fields() {
    static std::vector<std::pair<std::string, std::function<nlohmann::json()>>> f;
    return f;
}
std::map<std::string, int64_t>& counters() {
    static std::map<std::string, int64_t> c;
    return c;
}
} // namespace

void add_report_field(const std::string& key, std::function<nlohmann::json()> value) {
    // Adding a key again swaps its callback in place, so the list holds one entry per key.
    for (auto& f : fields())
        if (f.first == key) {
            f.second = std::move(value);
            return;
        }
    fields().emplace_back(key, std::move(value));
}

// A new key starts at 0; the reference stays valid while other keys are added, until
// reset_report_counters.
int64_t& report_counter(const std::string& key) { return counters()[key]; }
void reset_report_counters() { counters().clear(); }

nlohmann::json build_report() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : counters()) j[k] = v;
    // Runs after the counters, so a field with a counter's name overwrites it.
    for (auto& [k, fn] : fields()) j[k] = fn();
    return j;
}

} // namespace diag
