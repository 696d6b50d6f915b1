#pragma once
// Deployment settings of the app, read once at start from "settings.json" in the assets folder.
// The save key may be overridden by the environment variable ORBITSTRIKE_SAVE_KEY (a non-empty
// value wins). The key goes straight to RSAEncryption::key and is kept nowhere else; no log line,
// error text or report ever contains it.
//
// settings.json (every member optional except that some save key must come from somewhere):
//   { "save_key": "<32 ASCII characters>",
//     "ads": { "AndroidBannerID": "", "AndroidInterstitialID": "", "AndroidVideoID": [""],
//              "iOSBannerID": "", "iOSInterstitialID": "", "iOSVideoID": [""],
//              "OffAutoRequest": false, "Repeatime": 30, "TimeOut": 10, "AppID": "",
//              "LoadTime": 2, "FillRate": {"<unit>": 1}, "VideoLength": 15, "RewardPoint": 10 },
//     "sdk": { "Channel": "GooglePlay", "AnalyticsAppKey": "", "AttributionDevKey": "",
//              "AttributionAppID": "", "StoreURL": "" } }
#include <string>
#include <string_view>
#include <vector>

#include "services/ad_settings.h"

// The "ads" block (services/ad_settings.h). Unlike the rest it never stops the start: a block
// that does not fit turns the ads off for the run, with the reason in `problem`. The variable
// ORBITSTRIKE_ADS may hold a JSON object merged over the file's block (tests, scripted runs).
using AdSettings = services::AdManagerSettings;
inline constexpr const char* kAdsEnv = "ORBITSTRIKE_ADS";

// Analytics, attribution and store settings.
struct SdkSettings {
    std::string Channel = "GooglePlay";
    std::string AnalyticsAppKey;
    std::string AttributionDevKey;
    std::string AttributionAppID;
    std::string StoreURL;
};

struct AppSettings {
    AdSettings ads;
    SdkSettings sdk;
};

inline constexpr const char* kSaveKeyEnv = "ORBITSTRIKE_SAVE_KEY";

// Reads eng::assets_dir() + "/settings.json" (the file may be absent when the environment gives
// the key). False with one line in *error when the file is unreadable or not valid settings, or
// when no valid key is found; the app then exits with code 2.
bool load_settings(std::string* error);
// The same from an explicit file.
bool load_settings_from(const std::string& path, std::string* error);
// The same from text already in hand (tests); `source` names it in error lines.
bool load_settings_text(std::string_view json_text, std::string_view source, std::string* error);

bool settings_loaded();
const AppSettings& app_settings();
// Back to nothing loaded, the key cleared (between tests).
void reset_settings();

// Exactly 32 printable ASCII characters.
bool valid_save_key(std::string_view key);
