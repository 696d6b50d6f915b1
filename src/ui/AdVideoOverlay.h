#pragma once
// Plays the network's rewarded videos: our own house advert, full screen above everything,
// drawn from the scene data's elements and moved here as a pure function of the video's
// time. While it shows, game time and the music stand still; the video runs on unscaled
// frame time (a headless run's virtual frames). The close button comes after `close_after`
// seconds; closing before the reward point earns nothing.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace services {
struct AdNotice;
}

class AdVideoOverlay : public eng::Component {
public:
    static AdVideoOverlay* _instance;

    eng::Ref<eng::Node> Screen, PlanetA, PlanetB, CloseButton, CloseHint, Countdown, CountdownRing;
    eng::Ref<eng::Node> tx_label, tx_title, tx_tagline;
    std::vector<eng::Ref<eng::Node>> Missiles, Blasts, Ships;
    float close_after = 3.0f;

    bool Showing() const { return playing_; }
    const std::string& ShowingUnit() const { return unit_; }
    double Seconds() const { return t_; }
    bool Rewarded() const { return rewarded_; } // the reward point has passed
    // Ends the showing video at once (its close button, `ad-close`); false when none shows.
    bool Close();

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    void Play(const services::AdNotice& n);
    void Pose(double t);
    void Restore();

    bool playing_ = false;
    bool rewarded_ = false;
    std::string unit_;
    double t_ = 0, length_ = 0, reward_point_ = 0;
    float saved_time_scale_ = 1.0f;
    int shown_count_ = -1;
    std::string reward_in_text_, earned_text_;
};
