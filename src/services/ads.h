#pragma once
// The one way game code asks for a rewarded video (`CAdsManager.ClickVideoAds`). The callback
// gets the result code (1 reward earned, 2 no video available, 3 video closed) and the request
// type. What shows the videos is installed below the game; until then no video is available.
#include <functional>
#include <memory>
#include <string>

namespace services {

class Ads {
public:
    using VideoAdsCallBack = std::function<void(int code, const std::string& type)>;
    virtual ~Ads() = default;
    virtual void ClickVideoAds(const std::string& type, VideoAdsCallBack callback, int adsType) = 0;
};

Ads& ads();
void install_ads(std::unique_ptr<Ads> a);

} // namespace services
