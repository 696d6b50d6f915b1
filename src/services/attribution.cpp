/*
 * Logs rich events and, in the file variant, keeps a single install record at a given path. Start
 * first asks read_install_record; only when that returns nothing does it build a new record and
 * pass it to write_whole. A damaged record looks the same as an absent one, so it is replaced and
 * the install gets a new id.
 */
#include "services/attribution.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "services/installed.h"

namespace services {

namespace {

void log_event(const std::string& name, const std::map<std::string, std::string>& values) {
    std::string line = "attribution event " + name;
    for (const auto& [k, v] : values) line += " " + k + "=" + v;
    eng::log(line);
}

class LogOnly final : public Attribution {
public:
    void Start(const AttributionStart&) override { eng::log("attribution: no service installed"); }
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
        log_event(name, values);
    }
};
using Slot = Installed<Attribution, LogOnly>;

// Whole or not at all: a crash mid-write leaves the old file or none, never half of one.
bool write_whole(const std::string& path, const std::string& text) {
    // The temporary file sits beside the target, so the rename stays within one file system and
    // can replace the old file in one step.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << text;
        // Flushing here brings a write error, such as a full disk, into the stream's state before
        // it is tested. The stream is closed at the end of the block, before the rename.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

class FileAttribution final : public Attribution {
public:
    explicit FileAttribution(std::string path) : path_(std::move(path)) {}

    void Start(const AttributionStart& s) override {
        if (s.dev_key.empty()) eng::log("attribution: no developer key in settings.json");
        // A readable record wins over the values in s: a device or application id that has changed
        // since is not written into it.
        if (auto kept = read_install_record(path_)) {
            eng::log("attribution: install " + kept->install_id + " since " + kept->first_run);
            return;
        }
        // The values are matched to the fields of InstallRecord by position, and all are text, so
        // two swapped ones would still compile.
        InstallRecord r{eng::system_random_id(), eng::world().wall.now_text(), s.device_id, s.app_id};
        nlohmann::json j = {{"install_id", r.install_id}, {"first_run", r.first_run}, {"device_id", r.device_id},
                            {"app_id", r.app_id}};
        if (!write_whole(path_, j.dump(2) + "\n")) {
            eng::log_error("attribution: the install record " + path_ + " cannot be written; play goes on");
            return;
        }
        eng::log("attribution: new install " + r.install_id);
    }
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
        log_event(name, values);
    }

private:
    std::string path_;
};

} // namespace

Attribution& attribution() { return Slot::get(); }
void install_attribution(std::unique_ptr<Attribution> a) { Slot::install(std::move(a)); }

std::unique_ptr<Attribution> make_file_attribution(const std::string& path) {
    return std::make_unique<FileAttribution>(path);
}

std::optional<InstallRecord> read_install_record(const std::string& path) {
    auto text = eng::read_file(path);
    if (!text) return std::nullopt;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    // A missing key or a value that is not text becomes an empty string instead of an exception.
    auto str = [&](const char* k) { return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : std::string(); };
    InstallRecord r{str("install_id"), str("first_run"), str("device_id"), str("app_id")};
    // Only these two fields are required. A record with install_id "a1" and a first_run but no
    // device_id is accepted with that field empty, while one whose install_id is the number 7 is
    // refused.
    if (r.install_id.empty() || r.first_run.empty()) return std::nullopt;
    return r;
}

} // namespace services
