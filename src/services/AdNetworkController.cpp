/*
 * Loads and shows rewarded videos through the ad network service and turns its notices into static
 * signals for the game. Two sorts of load share VideoSerial: LoadVideo sets it to 0 and tries the
 * units one after another under a count-down, while AutoCache sets it to -1 and asks for all units
 * that lack a video. OnNotice reads it to decide which signal a loaded unit sends and whether a
 * failure moves on to the next unit. awake must have filled the unit list first, since with an
 * empty list both loads return at once.
 */
#include "services/AdNetworkController.h"

#include "engine/device.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "services/ads.h"

AdNetworkController* AdNetworkController::instance = nullptr;
eng::Signal<const std::string&, const std::string&, int> AdNetworkController::onRewardedVideoReceivedRewardEvent;
eng::Signal<const std::string&> AdNetworkController::onRewardedVideoClosedEvent;
eng::Signal<const std::string&> AdNetworkController::onRewardedVideoLoadedEvent;
eng::Signal<const std::string&> AdNetworkController::onRewardedVideoCacheLoadedEvent;
eng::Signal<const std::string&, const std::string&> AdNetworkController::onRewardedVideoFailedEvent;

static eng::TypeBuilder<AdNetworkController> reg("AdNetworkController", [](auto& t) {
    // OnNotice schedules AutoCache by this name, so the strings have to match.
    t.method("AutoCache", &AdNetworkController::AutoCache);
});

// A second instance returns before it reads the settings or connects to the notices, so the first
// one stays the only receiver.
void AdNetworkController::awake() {
    if (instance && instance != this) {
        eng::log_warning("a second AdNetworkController on " + node().name + " stays idle");
        return;
    }
    instance = this;
    const auto& s = services::AdManagerSettings::Instance();
    const bool phone = eng::world().device().platform == eng::DevicePlatform::IPhone;
    TimeOut = s.TimeOut;
    OffAutoRequest = s.OffAutoRequest;
    Repeatime = s.Repeatime;
    if (s.problem.empty()) {
        _bannerAdUnits = {phone ? s.iOSBannerID : s.AndroidBannerID};
        _interstitialAdUnits = {phone ? s.iOSInterstitialID : s.AndroidInterstitialID};
        // The order counts: LoadVideo starts with the first unit, and ShowVideo takes the earliest
        // one that is ready.
        _rewardedVideoAdUnits = phone ? s.iOSVideoID : s.AndroidVideoID;
        if (_rewardedVideoAdUnits.empty())
            eng::log_warning("ads: no rewarded ad unit is configured; every video request answers 2");
    } else {
        // nothing configured is the one state every request already handles
        eng::log_error("ads off: " + s.problem + "; every video request answers 2");
    }
    // These entries also define which units are known: OnNotice ignores a notice for a unit
    // without one.
    for (const auto& unit : _rewardedVideoAdUnits) {
        _adUnitToLoadedMapping[unit] = false;
        _adUnitToShownMapping[unit] = false;
    }
    node().keep_across_scenes();
    auto& net = services::ad_network();
    // Connected before Initialise, so that the Initialised notice finds its handler even if it
    // comes during that call.
    net.notice.connect(*this, [this](const services::AdNotice& n) { OnNotice(n); });
    if (!_rewardedVideoAdUnits.empty()) net.Initialise(_rewardedVideoAdUnits.front());
}

void AdNetworkController::on_destroy() {
    if (instance == this) instance = nullptr;
}

// Uses count because operator[] would insert the unit it is asked about and so make it known.
bool AdNetworkController::known(const std::string& unit) const { return _adUnitToLoadedMapping.count(unit) > 0; }

void AdNetworkController::RequestUnit(const std::string& unit) {
    eng::log("requesting rewarded video with AdUnit: " + unit);
    services::ad_network().RequestVideo(unit);
}

// The flag records the last Loaded notice, and HasVideo asks the network whether the video is
// still there; both must agree.
bool AdNetworkController::IsVideoReady() {
    auto& net = services::ad_network();
    for (const auto& unit : _rewardedVideoAdUnits)
        if (_adUnitToLoadedMapping[unit] && !unit.empty() && net.HasVideo(unit)) return true;
    return false;
}

void AdNetworkController::ShowVideo() {
    auto& net = services::ad_network();
    for (const auto& unit : _rewardedVideoAdUnits)
        if (_adUnitToLoadedMapping[unit] && net.HasVideo(unit)) {
            VideoId = unit;
            break;
        }
    // When the loop finds no unit, VideoId still names the one shown last, or is empty before the
    // first show. It is used only if the network holds a video for it.
    if (VideoId.empty() || !net.HasVideo(VideoId)) return;
    // Cleared before showing, so IsVideoReady does not count this unit again until its next Loaded
    // notice.
    _adUnitToLoadedMapping[VideoId] = false;
    ++services::ad_stats().shown;
    eng::log("showing rewarded video of AdUnit: " + VideoId);
    net.ShowVideo(VideoId);
}

// The count and VideoSerial are set before the request, so an immediate notice is already treated
// as part of this load. The count is not restarted for later units: TimeOut covers the whole
// chain.
void AdNetworkController::LoadVideo() {
    if (_rewardedVideoAdUnits.empty()) return;
    Countdown_Time = TimeOut;
    eng::log("Countdown_Time" + std::to_string(Countdown_Time));
    eng::log("TimeOut" + std::to_string(TimeOut));
    // one count-down at a time: a second would take the seconds off twice as fast
    stop_routine("CountDown");
    start_routine(CountDown(), "CountDown");
    VideoSerial = 0;
    RequestUnit(_rewardedVideoAdUnits.front());
}

// The test includes 0 and comes before the wait, so a TimeOut of 3 waits at 3, 2, 1 and 0 and
// reports the failure after four seconds, with the count at -1.
eng::Routine AdNetworkController::CountDown() {
    while (Countdown_Time >= 0) {
        co_await eng::wait_seconds(1.0);
        --Countdown_Time;
        eng::log("Countdown_Time !--" + std::to_string(Countdown_Time));
    }
    ++services::ad_stats().timeouts;
    onRewardedVideoFailedEvent.emit("loadFailed", "loadFailed");
    eng::log("Time Out!");
}

void AdNetworkController::AutoCache() {
    if (_rewardedVideoAdUnits.empty()) return;
    eng::log("cache video start");
    // Marks the load as a background one: a loaded unit then sends the cache event, and a failure
    // does not request another unit.
    VideoSerial = -1;
    auto& net = services::ad_network();
    for (const auto& unit : _rewardedVideoAdUnits)
        if (!net.HasVideo(unit)) RequestUnit(unit);
}

void AdNetworkController::OnNotice(const services::AdNotice& n) {
    using K = services::AdNotice::Kind;
    if (instance != this) return;
    // Handled ahead of the unit check, because this notice concerns the network as a whole and not
    // a unit.
    if (n.kind == K::Initialised) {
        eng::log("ad network initialised");
        if (OffAutoRequest) return;
        // a period of 0 would ask again every frame
        if (Repeatime > 0) invoke_repeating("AutoCache", 1.0, Repeatime);
        else invoke("AutoCache", 1.0);
        return;
    }
    if (!known(n.unit)) {
        eng::log_warning(std::string("ad notice ") + services::notice_name(n.kind) + " for unknown unit \"" + n.unit +
                         "\": ignored");
        return;
    }
    switch (n.kind) {
    case K::Loaded:
        eng::log("rewarded video loaded: " + n.unit);
        _adUnitToLoadedMapping[n.unit] = true;
        // During a player's load a video from any known unit ends the count-down, not only one
        // from the unit being tried.
        if (VideoSerial >= 0) {
            stop_routine("CountDown");
            // After a time-out the count is -1: a late video still sets its flag, but the load
            // already reported as failed is not announced as loaded.
            if (Countdown_Time >= 1) onRewardedVideoLoadedEvent.emit(n.unit);
        } else {
            onRewardedVideoCacheLoadedEvent.emit(n.unit);
        }
        break;
    case K::LoadFailed:
        ++services::ad_stats().load_failed;
        eng::log("rewarded video failed to load: " + n.unit + " (" + n.error + ")");
        // only the unit being tried moves the player's load on; a background load that fails
        // meanwhile must not skip a unit
        if (VideoSerial >= 0 && size_t(VideoSerial) < _rewardedVideoAdUnits.size() &&
            _rewardedVideoAdUnits[size_t(VideoSerial)] == n.unit) {
            // With two units, a failure of the first moves this to 1 and requests the second; a
            // failure of that one makes it 2, past the end, and the load is reported as failed.
            // The size check above then keeps further failures from indexing the list.
            ++VideoSerial;
            if (size_t(VideoSerial) < _rewardedVideoAdUnits.size()) {
                RequestUnit(_rewardedVideoAdUnits[size_t(VideoSerial)]);
            } else {
                stop_routine("CountDown");
                onRewardedVideoFailedEvent.emit("loadFailed", "loadFailed");
            }
        }
        break;
    // The reward has a notice of its own; Closed carries no word on whether the video was watched
    // to the end.
    case K::Reward:
        eng::log("rewarded video watched to the reward: " + n.unit);
        onRewardedVideoReceivedRewardEvent.emit(n.unit, "Received", n.amount);
        break;
    case K::Closed:
        eng::log("rewarded video closed: " + n.unit);
        // Listeners receive a fixed text here, not the unit ID.
        onRewardedVideoClosedEvent.emit("OnRewardedVideoClosedEvent");
        VideoSerial = -1;
        AutoCache();
        break;
    default: break;
    }
}
