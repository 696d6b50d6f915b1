#pragma once
// The one request for a rewarded video at a time: asks the controller for a video, shows it
// when one is cached, and reports the outcome to the caller with the caller's type. Game code
// reaches it through services::ads().
#include <string>

#include "engine/component.h"
#include "services/ads.h"

class CAdsManager : public eng::Component {
public:
    using VideoAdsCallBack = services::Ads::VideoAdsCallBack;

    static CAdsManager* instance;

    std::string Type;
    VideoAdsCallBack videoAdsCallBack; // a new request replaces it; nothing clears it

    // adsType is always 0 and changes nothing.
    void ClickVideoAds(const std::string& type, VideoAdsCallBack incallback, int adsType);
    void OnRewardedVideoReceivedRewardEvent(const std::string& unit, const std::string& label, int amount);
    void OnRewardedVideoClosedEvent(const std::string& unit);

    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    void Answer(int code);
};
