#pragma once
// The one way game code asks for a rewarded video (`CAdsManager.ClickVideoAds`). The callback
// gets the result code (1 reward earned, 2 no video available, 3 video closed) and the request
// type; a handler compares types with same_type (letter case does not count). Unless a
// stand-in is installed, requests go to the main scene's CAdsManager, and without one no video
// is available.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace services {

class Ads {
public:
    using VideoAdsCallBack = std::function<void(int code, const std::string& type)>;
    virtual ~Ads() = default;
    virtual void ClickVideoAds(const std::string& type, VideoAdsCallBack callback, int adsType) = 0;
};

Ads& ads();
void install_ads(std::unique_ptr<Ads> a); // null: back to the manager

// Request types compared as the handlers do: both sides upper-cased.
bool same_type(std::string_view a, std::string_view b);

// What the ad layer did since the engine was last reset, for the run's report.
struct AdStats {
    int64_t requests = 0, no_video = 0, shown = 0, rewarded = 0, closed = 0, load_failed = 0, timeouts = 0;
};
AdStats& ad_stats();

} // namespace services
