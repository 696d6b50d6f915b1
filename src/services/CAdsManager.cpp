#include "services/CAdsManager.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "services/AdNetworkController.h"

CAdsManager* CAdsManager::instance = nullptr;

static eng::TypeBuilder<CAdsManager> reg("CAdsManager", [](auto&) {});

void CAdsManager::start() {
    // The analytics front brings one along and the main scene has one: only the first listens,
    // else every reward and close would be paid and counted twice.
    if (instance && instance != this) {
        eng::log("CAdsManager: another one already serves the rewarded videos; this one stays idle");
        return;
    }
    instance = this;
    AdNetworkController::onRewardedVideoReceivedRewardEvent.connect(
        *this, [this](const std::string& unit, const std::string& label, int amount) {
            OnRewardedVideoReceivedRewardEvent(unit, label, amount);
        });
    AdNetworkController::onRewardedVideoClosedEvent.connect(
        *this, [this](const std::string& unit) { OnRewardedVideoClosedEvent(unit); });
}

void CAdsManager::on_destroy() {
    if (instance == this) instance = nullptr;
}

void CAdsManager::ClickVideoAds(const std::string& type, VideoAdsCallBack incallback, int) {
    ++services::ad_stats().requests;
    Type = type;
    videoAdsCallBack = std::move(incallback);
    AdNetworkController* c = AdNetworkController::instance;
    if (c && c->IsVideoReady()) {
        c->ShowVideo();
        return;
    }
    if (c) c->LoadVideo();
    ++services::ad_stats().no_video;
    Answer(2);
}

void CAdsManager::OnRewardedVideoReceivedRewardEvent(const std::string&, const std::string&, int) {
    ++services::ad_stats().rewarded;
    Answer(1);
}

void CAdsManager::OnRewardedVideoClosedEvent(const std::string&) {
    ++services::ad_stats().closed;
    Answer(3);
}

void CAdsManager::Answer(int code) {
    eng::log("video ad " + Type + ": code " + std::to_string(code));
    // a copy: the handler may start the next request, which replaces the stored one
    if (VideoAdsCallBack cb = videoAdsCallBack) cb(code, Type);
}
