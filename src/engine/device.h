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

    // What the game put on the clipboard; the window hands it to the system (`clipboard_pending`).
    void set_clipboard(const std::string& text) {
        clipboard = text;
        clipboard_pending = true;
    }
    std::string clipboard;
    bool clipboard_pending = false;

    std::string id_cache;
    bool urls_enabled = true; // headless runs only log
};

// 32 hexadecimal characters from the system's entropy (not the game's seeded random source).
std::string system_random_id();

} // namespace eng
