/*
 * Holds the installed ads front; the default calls back with code 2 before ClickVideoAds returns,
 * so no request is left waiting.
 */
#include "services/ads.h"

#include "services/installed.h"

namespace services {

namespace {
class NoVideos final : public Ads {
public:
    void ClickVideoAds(const std::string& type, VideoAdsCallBack callback, int) override {
        if (callback) callback(2, type);
    }
};
using Slot = Installed<Ads, NoVideos>;
} // namespace

Ads& ads() { return Slot::get(); }
void install_ads(std::unique_ptr<Ads> a) { Slot::install(std::move(a)); }

} // namespace services
