#pragma once
// A rewarded-video service that answers every request at once with one result code and keeps
// the request types it was asked for.
#include <memory>
#include <string>
#include <vector>

#include "services/ads.h"

namespace orbit_test {

class AnsweringAds final : public services::Ads {
public:
    explicit AnsweringAds(int code) : code_(code) {}
    void ClickVideoAds(const std::string& type, VideoAdsCallBack callback, int) override {
        asked.push_back(type);
        if (callback) callback(code_, type);
    }
    // Installs one answering with `code`; the caller puts the default back (install_ads(nullptr)).
    static AnsweringAds* install(int code) {
        auto a = std::make_unique<AnsweringAds>(code);
        AnsweringAds* raw = a.get();
        services::install_ads(std::move(a));
        return raw;
    }
    std::vector<std::string> asked;

private:
    int code_;
};

} // namespace orbit_test
