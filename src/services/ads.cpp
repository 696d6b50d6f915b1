#include "services/ads.h"

namespace services {

namespace {
class NoVideos final : public Ads {
public:
    void ClickVideoAds(const std::string& type, VideoAdsCallBack callback, int) override {
        if (callback) callback(2, type);
    }
};
std::unique_ptr<Ads>& installed() {
    static std::unique_ptr<Ads> a = std::make_unique<NoVideos>();
    return a;
}
} // namespace

Ads& ads() { return *installed(); }
void install_ads(std::unique_ptr<Ads> a) { installed() = a ? std::move(a) : std::make_unique<NoVideos>(); }

} // namespace services
