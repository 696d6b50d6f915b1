/*
 * Answers from the environment, the data folder and a helper process. The id is sought in
 * id_cache, then in its file, and drawn from /dev/urandom only when neither has one; the language
 * and URL calls don't touch it.
 */
#include "engine/device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/random.h"

extern char** environ;

namespace eng {

std::string Device::language_from_locale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An unset, empty or plain C/POSIX variable passes the choice on to the next one.
        if (!v || !*v || std::string(v) == "C" || std::string(v) == "POSIX") continue;
        std::string s(v);
        // "zh_TW.UTF-8" is cut to "zh_TW", becomes "zh-tw" and gives "zh-hant"; "pt_BR.UTF-8" ends
        // as "pt".
        s = s.substr(0, s.find('.'));
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return c == '_' ? '-' : std::tolower(c); });
        if (s == "zh-tw" || s == "zh-hk" || s == "zh-mo") return "zh-hant";
        if (s.rfind("zh", 0) == 0) return "zh-hans";
        return s.substr(0, s.find('-'));
    }
    return "en";
}

std::string system_random_id() {
    std::ifstream ur("/dev/urandom", std::ios::binary);
    unsigned char b[16] = {};
    ur.read(reinterpret_cast<char*>(b), sizeof b);
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (unsigned char c : b) {
        id += hex[c >> 4];
        id += hex[c & 15];
    }
    return id;
}

std::string Device::unique_id() {
    if (!id_cache.empty()) return id_cache;
    if (data_dir().empty()) return id_cache = system_random_id(); // nowhere to keep it (tests)
    std::string path = data_path("device_id");
    // A file under 16 bytes counts as absent and is overwritten below; otherwise its first line is
    // the id.
    if (auto s = read_file(path); s && s->size() >= 16) {
        id_cache = s->substr(0, s->find('\n'));
        return id_cache;
    }
    // Not a secret: only needs to differ between installs.
    id_cache = system_random_id();
    std::ofstream(path) << id_cache << "\n";
    return id_cache;
}

bool Device::open_url(const std::string& url) {
    log("open url: " + url);
    // With URLs off the caller sees success, whatever the scheme.
    if (!urls_enabled) return true;
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    // Zero means the helper was started, not that a page opened.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    return true;
}

} // namespace eng
