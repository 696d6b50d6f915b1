#pragma once
// The install-attribution service below `SDKController`: records the install once per data
// folder and takes rich events. Until something is installed it only logs.
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace services {

struct AttributionStart {
    std::string dev_key;          // never written anywhere
    std::string app_id;
    std::string device_id;        // the device's unique id
};

// What the install record holds.
struct InstallRecord {
    std::string install_id;
    std::string first_run;        // local date-time text
    std::string device_id;
    std::string app_id;
};

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void Start(const AttributionStart& start) = 0;
    virtual void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

Attribution& attribution();
void install_attribution(std::unique_ptr<Attribution> a);

// Keeps the install in `path` (JSON): written at the first start with a fresh install id and
// the wall-clock time, read back and left alone at every later one. Rich events are log lines.
std::unique_ptr<Attribution> make_file_attribution(const std::string& path);

// The record in `path`, if it is there and readable.
std::optional<InstallRecord> read_install_record(const std::string& path);

} // namespace services
