/*
 * Turns analytics calls into log lines by default, or into one JSON object a line once the file
 * variant is installed. There custom events and level events all pass through record, which opens
 * the file on first use and appends to it. count_recorded reads the same lines back, so the
 * "event" key and the ".1" suffix have to stay the same on both sides.
 */
#include "services/analytics.h"

#include <cctype>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/capped_file.h"
#include "engine/log.h"
#include "engine/world.h"
#include "services/installed.h"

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
using Slot = Installed<Analytics, LogOnly>;

class FileAnalytics final : public Analytics {
public:
    FileAnalytics(std::string path, uint64_t limit) : path_(std::move(path)), limit_(limit) {}

    void Start(const std::string& app_key, const std::string& channel) override {
        // A bad key changes only the log. Start neither opens the file nor sets a flag, so events
        // are recorded even if it was not called.
        if (!valid_analytics_key(app_key))
            eng::log("analytics: the application key in settings.json is missing or not 24 hexadecimal "
                     "characters; events are still recorded here");
        eng::log("analytics started for channel " + channel + ", recording to " + path_);
    }
    void LogEvent(const std::string& event, const std::map<std::string, std::string>& params) override {
        nlohmann::ordered_json p = nlohmann::ordered_json::object();
        for (const auto& [k, v] : params) p[k] = v;
        record(event, std::move(p));
    }
    void StartLevel(const std::string& level) override { record(kLevelStartEvent, {{kLevelParam, level}}); }
    void OutLevel(const std::string& level, int code) override {
        // Only zero or not zero survives: OutLevel("12", 0) records FinishLevel and OutLevel("12",
        // 3) records FailLevel, both with level 12, and the 3 itself is not kept.
        record(code == 0 ? kLevelFinishEvent : kLevelFailEvent, {{kLevelParam, level}});
    }

private:
    // Time, event, parameters: in that order on every line.
    void record(const std::string& event, nlohmann::ordered_json params) {
        nlohmann::ordered_json line = {{"time", eng::world().wall.now_text()}, {"event", event}, {"params", std::move(params)}};
        // Invalid UTF-8 in a parameter must not cost the event: it is written replaced.
        std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        // Opening is tried again at each event while the file is not open, so recording can resume
        // by itself after a failure. The event that met the failure is not queued.
        if (!file_.is_open() && !file_.open(path_, limit_)) return trouble("cannot be opened");
        if (!file_.append(text)) return trouble("cannot be written");
        said_ = false;
    }
    void trouble(const char* what) {
        if (said_) return;
        said_ = true;
        eng::log_error("the analytics file " + path_ + " " + what + " (" + std::strerror(file_.error()) +
                       "); its events are dropped, play goes on");
    }

    std::string path_;
    uint64_t limit_;
    eng::CappedFile file_;
    bool said_ = false;
};
} // namespace

Analytics& analytics() { return Slot::get(); }
void install_analytics(std::unique_ptr<Analytics> a) { Slot::install(std::move(a)); }

std::unique_ptr<Analytics> make_file_analytics(const std::string& path, uint64_t limit) {
    return std::make_unique<FileAnalytics>(path, limit);
}

int64_t count_recorded(const std::string& path, const std::string& event) {
    // The name in its JSON form, quotes included: a search for Click does not stop at a line whose
    // only match is "ClickMenu". The text may still turn up as a parameter, so a hit is parsed and
    // its event field compared.
    const std::string needle = nlohmann::json(event).dump();
    int64_t n = 0;
    // A file that does not exist gives a stream that yields no lines, so it adds nothing to the
    // count.
    for (const std::string& file : {path + ".1", path}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.find(needle) == std::string::npos) continue; // most lines: no parse
            // With exceptions off, a line cut short parses to a discarded value, which is not an
            // object and is skipped.
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("event") && j["event"] == event) ++n;
        }
    }
    return n;
}

bool valid_analytics_key(const std::string& key) {
    if (key.size() != 24) return false;
    for (unsigned char c : key)
        if (!std::isxdigit(c)) return false;
    return true;
}

} // namespace services
