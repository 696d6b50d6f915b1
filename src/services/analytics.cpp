#include "services/analytics.h"

#include "engine/log.h"

namespace services {

namespace {
// A run shows what would have been sent.
class LogOnly final : public Analytics {
public:
    void LogEvent(const std::string& event, const std::map<std::string, std::string>& params) override {
        std::string line = "analytics " + event;
        for (const auto& [k, v] : params) line += " " + k + "=" + v;
        eng::log(line);
    }
    void StartLevel(const std::string& level) override { eng::log("StartLevel " + level); }
    void OutLevel(const std::string& level, int) override { eng::log("OutLevel " + level); }
};
std::unique_ptr<Analytics>& installed() {
    static std::unique_ptr<Analytics> a = std::make_unique<LogOnly>();
    return a;
}
} // namespace

Analytics& analytics() { return *installed(); }
void install_analytics(std::unique_ptr<Analytics> a) { installed() = a ? std::move(a) : std::make_unique<LogOnly>(); }

} // namespace services
