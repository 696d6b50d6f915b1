#pragma once
// The one way game code reports to analytics (`SDKFuc.LogEvent`, `StartLevel`, `OutLevel`).
// What sends the events is installed below the game; until then each one is a log line.
#include <map>
#include <memory>
#include <string>

namespace services {

class Analytics {
public:
    virtual ~Analytics() = default;
    // One custom event with its parameters, all text.
    virtual void LogEvent(const std::string& event, const std::map<std::string, std::string>& params) = 0;
    virtual void StartLevel(const std::string& level) = 0;
    // code 0: the level was finished; anything else: it failed.
    virtual void OutLevel(const std::string& level, int code) = 0;
};

// The installed analytics; one that logs each event until something is installed.
Analytics& analytics();
void install_analytics(std::unique_ptr<Analytics> a);

} // namespace services
