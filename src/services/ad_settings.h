#pragma once
// The ad layer's settings: "ads" in settings.json, read once at start (see core/settings.h).
// One shared record, filled by the settings loader before any scene starts.
#include <map>
#include <string>
#include <vector>

namespace services {

struct AdManagerSettings {
    // Ad units; no defaults for the identifiers. Phones pick their own lists, every other
    // platform takes the Android ones.
    std::string AndroidBannerID;
    std::string AndroidInterstitialID;
    std::vector<std::string> AndroidVideoID; // rewarded units, in order of preference
    std::string iOSBannerID;
    std::string iOSInterstitialID;
    std::vector<std::string> iOSVideoID;
    bool OffAutoRequest = false;
    float Repeatime = 30;
    int TimeOut = 10;
    std::string AppID; // the ad network's application id

    // How our own network behaves: seconds from a request to its answer, the chance a
    // request for a unit is filled (units not listed always fill), the video's length and the
    // second of it at which the reward is earned.
    double LoadTime = 2;
    std::map<std::string, double> FillRate;
    double VideoLength = 15;
    double RewardPoint = 10;

    // Why the ad layer is off for this run (a setting that is not a number, say); empty when
    // the settings are sound. The controller logs it once and answers every request with 2.
    std::string problem;

    static AdManagerSettings& Instance();
};

} // namespace services
