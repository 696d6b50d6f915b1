/*
 * Hands each request for a rewarded video to the installed front, which by default looks up the
 * scene's CAdsManager at the moment of the call and keeps no pointer to it. Request types are
 * compared through same_type, and the counters live in the one record behind ad_stats.
 */
#include "services/ads.h"

#include <cctype>

#include "engine/signal.h"
#include "services/CAdsManager.h"
#include "services/installed.h"

namespace services {

namespace {
class ToManager final : public Ads {
public:
    void ClickVideoAds(const std::string& type, VideoAdsCallBack callback, int adsType) override {
        if (CAdsManager* m = CAdsManager::instance) {
            m->ClickVideoAds(type, std::move(callback), adsType);
            return;
        }
        // Without a manager the request still counts, and the callback gets code 2 before this
        // call returns.
        ++ad_stats().requests;
        ++ad_stats().no_video;
        if (callback) callback(2, type);
    }
};
using Slot = Installed<Ads, ToManager>;
} // namespace

Ads& ads() { return Slot::get(); }
void install_ads(std::unique_ptr<Ads> a) { Slot::install(std::move(a)); }

bool same_type(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

AdStats& ad_stats() {
    static AdStats stats;
    static uint64_t generation = 0;
    // The reset is lazy: the first call after the world's generation changed clears the counters
    // in place, so references taken earlier stay valid.
    if (generation != eng::world_generation()) {
        generation = eng::world_generation();
        stats = {};
    }
    return stats;
}

} // namespace services
