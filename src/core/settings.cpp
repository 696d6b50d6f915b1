#include "core/settings.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>

#include "core/RSAEncryption.h"
#include "core/json_map.h"
#include "engine/paths.h"
#include "services/SDKContent.h"

namespace services {
ORBIT_JSON_RECORD(AdManagerSettings, AndroidBannerID, AndroidInterstitialID, AndroidVideoID, iOSBannerID,
                  iOSInterstitialID, iOSVideoID, OffAutoRequest, Repeatime, TimeOut, AppID, LoadTime, FillRate,
                  VideoLength, RewardPoint)
}
ORBIT_JSON_RECORD(SdkSettings, Channel, AnalyticsAppKey, AttributionDevKey, AttributionAppID, StoreURL)

namespace {

struct SettingsFile {
    std::string save_key;
    jsonmap::Json ads = jsonmap::Json::object(); // read on its own terms (read_ads)
    SdkSettings sdk;
};
ORBIT_JSON_RECORD(SettingsFile, save_key, ads, sdk)

AppSettings g_settings;
// Set by finish() and cleared by reset_settings(); a later load that fails does not clear it.
bool g_loaded = false;

// The file's block with the environment's merged over it; whatever does not fit is kept as the
// reason the ads are off.
AdSettings read_ads(jsonmap::Json block, std::string_view source) {
    AdSettings ads;
    if (const char* env = std::getenv(kAdsEnv); env && *env) {
        try {
            auto over = jsonmap::Json::parse(env);
            if (!over.is_object()) throw std::runtime_error("not an object");
            if (!block.is_object()) block = jsonmap::Json::object();
            block.merge_patch(over);
        } catch (const std::exception&) {
            ads.problem = std::string(kAdsEnv) + " must hold one JSON object";
            return ads;
        }
    }
    if (!block.is_object()) {
        ads.problem = "\"ads\" in " + std::string(source) + " must be an object";
        return ads;
    }
    jsonmap::ReadContext ctx;
    jsonmap::detail::read(block, ads, ctx);
    auto bad = [](double v) { return !std::isfinite(v) || v < 0; };
    if (!ctx.ok()) ads.problem = "\"ads\" in " + std::string(source) + ": " + ctx.summary();
    else if (ads.TimeOut < 0 || bad(ads.Repeatime) || bad(ads.LoadTime) || bad(ads.VideoLength) || bad(ads.RewardPoint))
        ads.problem = "\"ads\" in " + std::string(source) + ": times must be numbers >= 0";
    else
        for (const auto& [unit, rate] : ads.FillRate)
            if (!std::isfinite(rate) || rate < 0 || rate > 1) {
                ads.problem = "\"ads\" in " + std::string(source) + ": the fill rate of " + unit + " must be 0..1";
                break;
            }
    if (!ads.problem.empty()) {
        AdSettings off;
        off.problem = std::move(ads.problem);
        return off;
    }
    return ads;
}

// Always returns false, so a caller can report and leave in one statement; a null error drops the
// text.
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
    g_settings = AppSettings{read_ads(std::move(file.ads), source), std::move(file.sdk)};
    services::AdManagerSettings::Instance() = g_settings.ads;
    const SdkSettings& sdk = g_settings.sdk;
    SDKContent::Configure({sdk.Channel, sdk.AnalyticsAppKey, sdk.AttributionDevKey, sdk.AttributionAppID, sdk.StoreURL,
                           g_settings.ads.AppID});
    g_loaded = true;
    return true;
}

} // namespace

bool valid_save_key(std::string_view key) {
    if (key.size() != 32) return false;
    // Takes space through '~'. Bytes above 0x7f fail whether char is signed or not: they are
    // either negative or over 0x7e.
    for (char c : key)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

bool load_settings_text(std::string_view json_text, std::string_view source, std::string* error) {
    jsonmap::Json j;
    try {
        // Parsed here because jsonmap's own parse helper would copy nlohmann's message into the
        // error.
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
    // One unfit member refuses the whole load; the members that did fit were applied only to the
    // local `file`.
    if (!ctx.ok()) return fail(error, std::string(source) + ": " + ctx.summary());
    return finish(file, source, error);
}

bool load_settings_from(const std::string& path, std::string* error) {
    std::error_code ec;
    // With the error_code overload a failed lookup does not throw but returns false, and so is
    // handled as a missing file.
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
    // An empty assets directory falls back to "./settings.json".
    return load_settings_from((dir.empty() ? std::string(".") : dir) + "/settings.json", error);
}

bool settings_loaded() {
    return g_loaded;
}
// The reference is to the global itself, so a holder sees the values change on a later load or
// reset.
const AppSettings& app_settings() {
    return g_settings;
}

void reset_settings() {
    g_settings = AppSettings{};
    SDKContent::Configure({});
    services::AdManagerSettings::Instance() = {};
    g_loaded = false;
    RSAEncryption::key.clear();
}
