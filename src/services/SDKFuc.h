#pragma once
// The game's one front for analytics, level events and the social service: login, rating
// and invitation. Kept across scene loads. Events and level reports go through the static
// operations, which work before the front exists (tests, the first frames).
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/component.h"
#include "services/UserDataStruct.h"

// code 1: logged in. Only a successful login calls it.
using SocialLoginCallBack = std::function<void(int code, const std::string& msg)>;

class SDKFuc : public eng::Component {
public:
    static SDKFuc* instance;

    // Social, rating and invitation do nothing while false; the creation hook sets it.
    bool bCloseServiceRequest = false;
    std::optional<UserDataStruct> userData;
    SocialLoginCallBack _login_callback;

    static void LogEvent(const std::string& eventId, const std::map<std::string, std::string>& lable);
    static void StartLevel(const std::string& level);
    static void OutLevel(const std::string& level, int code);
    static int GetDeviceType() { return 0; }
    // The two events of a chest being created: "BoxAppear" and "BoxAnyAppear" with the name
    // of chest types 1 to 7 ("" for any other type).
    static void LogBoxAppear(int chestType);
    static std::string BoxTypeName(int chestType);

    void ClickSocialLogin(SocialLoginCallBack callback);
    void Comment();
    void InviteFriend();
    void InitAnalytics();

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    void OnLoggedIn();
};

// "http://" or "https://" and something after it: the only addresses handed to the device.
bool is_web_address(const std::string& url);
