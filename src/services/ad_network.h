#pragma once
// The rewarded-video network below AdNetworkController: initialise, request a unit's video,
// ask whether a unit has one, show it. Its answers (notices) are made on the network's own
// thread and handed to the main thread at the frame's first step (World::drain_threads); the
// notice signal fires there, so listeners never see the thread.
//
// A video is played by a surface of the game (the full-screen overlay): `present` asks for
// one when a show begins, and the surface reports the reward point and the close back to the
// network, which answers with the reward and closed notices like any network would.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/signal.h"
#include "services/ad_settings.h"

namespace services {

struct AdNotice {
    enum class Kind { Initialised, Loaded, LoadFailed, Opened, Reward, Closed };
    Kind kind = Kind::Loaded;
    std::string unit;
    std::string error;    // LoadFailed
    std::string label;    // Reward
    int amount = 0;       // Reward
    double length = 0;       // Opened: seconds of the video
    double reward_point = 0; // Opened: second at which it pays
};

const char* notice_name(AdNotice::Kind k);

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialise(const std::string& first_unit) = 0;
    virtual void RequestVideo(const std::string& unit) = 0;
    virtual bool HasVideo(const std::string& unit) const = 0;
    virtual void ShowVideo(const std::string& unit) = 0;
    // From the surface playing the video.
    virtual void ReachedRewardPoint(const std::string& unit) = 0;
    virtual void CloseVideo(const std::string& unit) = 0;
    // Tuning for scripted runs and tests: 0 never fills, 1 always.
    virtual void SetFillRate(const std::string& unit, double rate) = 0;

    // Every notice but Opened, on the main thread.
    eng::Signal<const AdNotice&> notice;
    // A video starts (an Opened notice): a surface that plays it sets the answer. Nobody
    // answering means it could not play, and it closes at once without a reward.
    eng::Signal<const AdNotice&, bool&> present;
};

AdNetwork& ad_network();
// Null puts back the default, which never has a video (loads wait until they time out).
void install_ad_network(std::unique_ptr<AdNetwork> n);

// Our own network: house videos, with the load time, fill rates, video length and reward
// point of the settings; fills are drawn from `seed`, so a seeded run repeats exactly.
std::unique_ptr<AdNetwork> make_house_ad_network(const AdManagerSettings& settings, uint64_t seed);

} // namespace services
