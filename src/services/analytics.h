#pragma once
// The analytics service below `SDKFuc`: custom events with text parameters, level start and
// finish. Game code reports through SDKFuc (services/SDKFuc.h), never here directly.
// Until something is installed each event is a log line.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace services {

class Analytics {
public:
    virtual ~Analytics() = default;
    // The service is told who is reporting; the key itself is never written anywhere.
    virtual void Start(const std::string& app_key, const std::string& channel) { (void)app_key, (void)channel; }
    // One custom event with its parameters, all text.
    virtual void LogEvent(const std::string& event, const std::map<std::string, std::string>& params) = 0;
    virtual void StartLevel(const std::string& level) = 0;
    // code 0: the level was finished; anything else: it failed.
    virtual void OutLevel(const std::string& level, int code) = 0;
};

// The installed analytics; one that logs each event until something is installed.
Analytics& analytics();
void install_analytics(std::unique_ptr<Analytics> a);

// Record names of the level events in the analytics file (custom events keep their own).
inline constexpr const char* kLevelStartEvent = "StartLevel";
inline constexpr const char* kLevelFinishEvent = "FinishLevel";
inline constexpr const char* kLevelFailEvent = "FailLevel";
inline constexpr const char* kLevelParam = "level";

inline constexpr const char* kAnalyticsFileName = "analytics.jsonl"; // in the data folder
inline constexpr uint64_t kAnalyticsFileLimit = 1u << 20;

// Appends every event to `path` as one JSON object a line:
//   {"time":"2026-12-24 23:10:00","event":"ClickMenu","params":{"ClickTime":"1"}}
// with the local wall-clock time; past `limit` bytes the file becomes "<path>.1". A file that
// cannot be written is said in one log line (again only after it worked once more) and the
// event is dropped; nothing else changes.
std::unique_ptr<Analytics> make_file_analytics(const std::string& path, uint64_t limit = kAnalyticsFileLimit);

// How many records of `event` the analytics file at `path` and its previous one hold (lines
// that are not records are skipped).
int64_t count_recorded(const std::string& path, const std::string& event);

// An application key as the service issues it: 24 hexadecimal characters.
bool valid_analytics_key(const std::string& key);

} // namespace services
