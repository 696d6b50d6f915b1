/*
 * Brings up the social service in awake() and install attribution in start(). Activation is
 * reached either at once, when the service is already running, or from its init callback, and both
 * ways end in activate(). The instance pointer goes to whichever copy woke or started last.
 */
#include "services/SDKController.h"

#include "engine/device.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "services/SDKContent.h"
#include "services/attribution.h"
#include "services/social.h"

SDKController* SDKController::instance = nullptr;

static eng::TypeBuilder<SDKController> reg("SDKController", [](auto&) {});

namespace {
// Activation first, then the event, in the same order on both paths.
void activate() {
    services::social().ActivateApp();
    SDKController::SendSocialEvent();
}
} // namespace

void SDKController::awake() {
    instance = this;
    auto& social = services::social();
    if (social.IsInitialized()) {
        activate();
        return;
    }
    // Neither callback captures this, so they stay valid if the component is destroyed before the
    // service answers.
    social.Init(
        [](bool ok) {
            if (ok) activate();
            else eng::log_warning("social service: it did not start");
        },
        // while the service's own screen covers the game, the game stands still
        [](bool game_shown) { eng::world().clock.time_scale = game_shown ? 1.0f : 0.0f; });
}

void SDKController::start() {
    instance = this;
    node().keep_across_scenes();
    InitAttribution();
}

// Clears the pointer only if it is still this one, so a copy that goes away does not unset its
// successor.
void SDKController::on_destroy() {
    if (instance == this) instance = nullptr;
}

// Reads the keys from SDKContent, so the settings must have been configured before the first
// frame.
void SDKController::InitAttribution() {
    services::attribution().Start(
        {SDKContent::GetAttributionDevKey(), SDKContent::GetAttributionAppID(), eng::world().device().unique_id()});
}

void SDKController::SendSocialEvent() {
    services::social().LogAppEvent("CompletedTutorial", {{"content_id", "tutorial_step_1"},
                                                         {"description", "First step in the tutorial, clicking the first button!"},
                                                         {"success", "1"}});
}

void SDKController::trackRichEvent(const std::string& eventName, const std::map<std::string, std::string>& values) {
    services::attribution().TrackEvent(eventName, values);
}
