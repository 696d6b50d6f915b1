#include "core/settings.h"

#include <cstdlib>
#include <filesystem>

#include "core/RSAEncryption.h"
#include "core/json_map.h"
#include "engine/paths.h"
#include "services/SDKContent.h"

ORBIT_JSON_RECORD(AdSettings, AndroidBannerID, AndroidInterstitialID, AndroidVideoID, iOSBannerID,
                  iOSInterstitialID, iOSVideoID, OffAutoRequest, Repeatime, TimeOut, AppID)
ORBIT_JSON_RECORD(SdkSettings, Channel, AnalyticsAppKey, AttributionDevKey, AttributionAppID, StoreURL)

namespace {

struct SettingsFile {
    std::string save_key;
    AdSettings ads;
    SdkSettings sdk;
};
ORBIT_JSON_RECORD(SettingsFile, save_key, ads, sdk)

AppSettings g_settings;
bool g_loaded = false;

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Picks the key and publishes everything, or refuses with a line that names where the key came
// from but never shows it.
bool finish(SettingsFile& file, std::string_view source, std::string* error) {
    std::string key = std::move(file.save_key);
    std::string from = "\"save_key\" in " + std::string(source);
    if (const char* env = std::getenv(kSaveKeyEnv); env && *env) {
        key = env;
        from = kSaveKeyEnv;
    }
    if (key.empty())
        return fail(error,
                    "no save key: put \"save_key\" in " + std::string(source) + " or set " + kSaveKeyEnv);
    if (!valid_save_key(key))
        return fail(error, "the save key from " + from +
                               " must be exactly 32 printable ASCII characters (it has " +
                               std::to_string(key.size()) + " bytes)");
    RSAEncryption::key = std::move(key);
    g_settings = AppSettings{std::move(file.ads), std::move(file.sdk)};
    const SdkSettings& sdk = g_settings.sdk;
    SDKContent::Configure({sdk.Channel, sdk.AnalyticsAppKey, sdk.AttributionDevKey, sdk.AttributionAppID, sdk.StoreURL,
                           g_settings.ads.AppID});
    g_loaded = true;
    return true;
}

} // namespace

bool valid_save_key(std::string_view key) {
    if (key.size() != 32) return false;
    for (char c : key)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

bool load_settings_text(std::string_view json_text, std::string_view source, std::string* error) {
    jsonmap::Json j;
    try {
        j = jsonmap::Json::parse(json_text.begin(), json_text.end());
    } catch (const jsonmap::Json::parse_error& e) {
        // nlohmann's message quotes the text near the fault, which may be the key: give the place only.
        return fail(error,
                    std::string(source) + " is not valid JSON (near byte " + std::to_string(e.byte) + ")");
    }
    if (!j.is_object()) return fail(error, std::string(source) + " must hold one JSON object");
    SettingsFile file;
    jsonmap::ReadContext ctx;
    jsonmap::detail::read(j, file, ctx);
    if (!ctx.ok()) return fail(error, std::string(source) + ": " + ctx.summary());
    return finish(file, source, error);
}

bool load_settings_from(const std::string& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // Without the file the environment must give the key; the rest stays at its defaults.
        SettingsFile none;
        return finish(none, path, error);
    }
    auto text = eng::read_file(path);
    if (!text) return fail(error, "cannot read " + path);
    return load_settings_text(*text, path, error);
}

bool load_settings(std::string* error) {
    std::string dir = eng::assets_dir();
    return load_settings_from((dir.empty() ? std::string(".") : dir) + "/settings.json", error);
}

bool settings_loaded() {
    return g_loaded;
}
const AppSettings& app_settings() {
    return g_settings;
}

void reset_settings() {
    g_settings = AppSettings{};
    SDKContent::Configure({});
    g_loaded = false;
    RSAEncryption::key.clear();
}
