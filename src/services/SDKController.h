#pragma once
// Starts the social service (with the app-activation event) and the install attribution.
// Kept across scene loads.
#include <map>
#include <string>

#include "engine/component.h"

class SDKController : public eng::Component {
public:
    static SDKController* instance;

    void trackRichEvent(const std::string& eventName, const std::map<std::string, std::string>& values);
    static void SendSocialEvent(); // the service's completed-tutorial event, at activation
    void InitAttribution();

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
