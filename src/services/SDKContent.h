#pragma once
// The deployment settings of the analytics, attribution, store and ad services, published by
// the settings loader (core/settings.cpp) from "settings.json". The keys are handed to the
// services and never written to a log line, a file or the report.
#include <string>

class SDKContent {
public:
    struct Values {
        std::string Channel = "GooglePlay";
        std::string AnalyticsAppKey;
        std::string AttributionDevKey;
        std::string AttributionAppID;
        std::string StoreURL;
        std::string AdsAppID;
    };

    static const std::string& GetChannel() { return values().Channel; }
    static const std::string& GetAnalyticsAppKey() { return values().AnalyticsAppKey; }
    static const std::string& GetAttributionDevKey() { return values().AttributionDevKey; }
    static const std::string& GetAttributionAppID() { return values().AttributionAppID; }
    static const std::string& GetStoreURL() { return values().StoreURL; }
    static const std::string& GetAdsAppID() { return values().AdsAppID; }

    static void Configure(Values v) { values() = std::move(v); }

private:
    static Values& values() {
        static Values v;
        return v;
    }
};
