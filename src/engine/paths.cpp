/*
 * Holds the data folder and the assets folder in two file-level strings and builds paths from
 * them. Both start empty, so set_data_dir has to run before data_path, and locate_assets or
 * set_assets_dir before resource lookups. Text resources go through resource_file, which picks an
 * existing file, and then read_file, which returns its bytes.
 */
#include "engine/paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace eng {
namespace {
std::string g_data_dir;
std::string g_assets_dir;
} // namespace

std::string default_data_dir() {
    // A variable that is set but empty counts as unset.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/orbitstrike";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/orbitstrike";
}

void set_data_dir(const std::string& dir) {
    // With an error code, a failed creation does not throw; dir is stored either way.
    std::error_code ec;
    fs::create_directories(dir, ec);
    g_data_dir = dir;
}
const std::string& data_dir() { return g_data_dir; }
std::string data_path(const std::string& name) { return g_data_dir + "/" + name; }

bool locate_assets(const std::string& exe_path, std::string* looked_in) {
    std::vector<std::string> tries;
    if (const char* e = std::getenv("ORBITSTRIKE_ASSETS"); e && *e) tries.emplace_back(e);
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(exe_path), ec);
    if (!exe.empty()) {
        // For /opt/x/bin/game these two lines add /opt/x/bin/assets and
        // /opt/x/share/orbitstrike/assets.
        tries.push_back((exe.parent_path() / "assets").string());
        tries.push_back((exe.parent_path().parent_path() / "share/orbitstrike/assets").string());
    }
#ifdef ORBIT_SOURCE_ASSETS
    // A build run from its tree finds the tree's assets; tests can turn that off.
    if (!std::getenv("ORBITSTRIKE_NO_SOURCE_ASSETS")) tries.emplace_back(ORBIT_SOURCE_ASSETS);
#endif
    // The first folder with an Xml directory inside wins, so the environment variable goes ahead
    // of the rest. If none fits, g_assets_dir keeps its value.
    for (auto& t : tries) {
        if (fs::is_directory(fs::path(t) / "Xml", ec)) {
            g_assets_dir = t;
            return true;
        }
    }
    if (looked_in) {
        looked_in->clear();
        for (auto& t : tries) *looked_in += (looked_in->empty() ? "" : ", ") + t;
    }
    return false;
}
void set_assets_dir(const std::string& dir) { g_assets_dir = dir; }
const std::string& assets_dir() { return g_assets_dir; }

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::string> resource_file(const std::string& path) {
    return resource_file(path, {"", ".xml", ".json", ".txt"});
}

std::optional<std::string> resource_file(const std::string& path, std::initializer_list<const char*> extensions) {
    // Keeps lookups from climbing out through a parent folder; a name such as "a..b" is refused
    // too.
    if (path.empty() || path.find("..") != std::string::npos) return std::nullopt;
    std::error_code ec;
    for (const char* ext : extensions) {
        fs::path p = fs::path(g_assets_dir) / (path + ext);
        // Only regular files count, so a folder named Xml/a does not hide Xml/a.xml.
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

std::optional<std::string> load_text_resource(const std::string& path) {
    auto f = resource_file(path);
    if (!f) return std::nullopt;
    return read_file(*f);
}

} // namespace eng
