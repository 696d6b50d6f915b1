#pragma once
// Keeps the rewarded ad units, caches their videos in the background, shows a cached one and
// turns the network's notices into events. Kept across scene loads; the first one made is
// the one (a later copy stays idle).
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/signal.h"
#include "services/ad_network.h"

class AdNetworkController : public eng::Component {
public:
    static AdNetworkController* instance;

    std::map<std::string, bool> _adUnitToLoadedMapping;
    std::map<std::string, bool> _adUnitToShownMapping;
    std::vector<std::string> _bannerAdUnits, _interstitialAdUnits, _rewardedVideoAdUnits;
    int VideoSerial = -1;
    int Countdown_Time = 0;
    int TimeOut = 0;
    bool OffAutoRequest = false;
    float Repeatime = 0;
    std::string VideoId;

    // Rewarded-video events, on the main thread.
    static eng::Signal<const std::string& /*unit*/, const std::string& /*label*/, int /*amount*/>
        onRewardedVideoReceivedRewardEvent;
    static eng::Signal<const std::string&> onRewardedVideoClosedEvent;
    static eng::Signal<const std::string&> onRewardedVideoLoadedEvent;
    static eng::Signal<const std::string&> onRewardedVideoCacheLoadedEvent;
    static eng::Signal<const std::string& /*unit*/, const std::string& /*error*/> onRewardedVideoFailedEvent;

    bool IsVideoReady();
    void ShowVideo();
    void LoadVideo();
    void AutoCache();

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    eng::Routine CountDown();
    void OnNotice(const services::AdNotice& n);
    bool known(const std::string& unit) const;
    void RequestUnit(const std::string& unit);
};
