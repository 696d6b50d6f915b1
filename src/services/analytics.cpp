/*
 * Passes game reports to the installed analytics front, whose default writes each one as a log
 * line instead of sending it.
 */
#include "services/analytics.h"

#include "engine/log.h"
#include "services/installed.h"

namespace services {

namespace {
// A run shows what would have been sent.
class LogOnly final : public Analytics {
public:
    void LogEvent(const std::string& event, const std::map<std::string, std::string>& params) override {
        std::string line = "analytics " + event;
        // The map is ordered, so parameters come out by key: event E with b=2 and a=1 logs
        // "analytics E a=1 b=2".
        for (const auto& [k, v] : params) line += " " + k + "=" + v;
        eng::log(line);
    }
    void StartLevel(const std::string& level) override { eng::log("StartLevel " + level); }
    void OutLevel(const std::string& level, int) override { eng::log("OutLevel " + level); }
};
using Slot = Installed<Analytics, LogOnly>;
} // namespace

Analytics& analytics() { return Slot::get(); }
void install_analytics(std::unique_ptr<Analytics> a) { Slot::install(std::move(a)); }

} // namespace services
