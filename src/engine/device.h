#pragma once
// What the game asks of the device: language, platform, screen, a stable id, opening a URL.
#include <string>

namespace eng {

enum class DevicePlatform { IPhone, Android, Other };

struct Device {
    // System language as a lower-case code: "zh", "zh-hans", "zh-hant", "en", "ja", "ko", ...
    std::string language = "en";
    DevicePlatform platform = DevicePlatform::Other;
    int screen_width = 540;
    int screen_height = 960;

    // From the environment's locale (LC_ALL, LC_MESSAGES, LANG); "en" when none.
    static std::string language_from_locale();
    // Stored in the data folder at first use.
    std::string unique_id();
    // Passes the URL to xdg-open as one argument (no shell). False when it can't start.
    bool open_url(const std::string& url);

    std::string id_cache;
    bool urls_enabled = true; // headless runs only log
};

} // namespace eng
