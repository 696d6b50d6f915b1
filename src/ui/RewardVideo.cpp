/*
 * Passes a video request to the ad service with a callback that first checks whether the asking
 * component is still there.
 */
#include "ui/RewardVideo.h"

#include "engine/component.h"
#include "engine/log.h"
#include "engine/node.h"
#include "services/ads.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/Toast.h"

namespace rewards_ui {

void RequestVideo(const std::string& type, eng::Component& owner, std::function<void(int, const std::string&)> fn) {
    eng::Ref<eng::Node> alive = owner.node().ref();
    eng::Component* who = &owner;
    services::ads().ClickVideoAds(
        type,
        [alive, who, fn = std::move(fn)](int code, const std::string& t) {
            eng::Node* n = alive.get();
            if (!n) return;
            bool lives = false;
            // The node can outlive the component, so the saved pointer is compared with the
            // components present and not dereferenced.
            for (const auto& c : n->components()) lives = lives || c.get() == who;
            if (!lives) return;
            // Code 2 shows the notice and still goes on to fn.
            if (code == 2) Toast::Show(ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::ad_no_video));
            fn(code, t);
        },
        0);
}

} // namespace rewards_ui
