/*
 * Joins the game to the analytics, social and store services from one object kept across scenes.
 * start() makes sure an ad manager sits on this node and then starts analytics. Login runs in two
 * steps: ClickSocialLogin stores the callback and asks for permissions, then OnLoggedIn fetches
 * the profile, and only a readable one reaches the callback. Login, Comment and InviteFriend all
 * do nothing while bCloseServiceRequest is false.
 */
#include "services/SDKFuc.h"

#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "services/SDKContent.h"
#include "services/analytics.h"
#include "services/social.h"

SDKFuc* SDKFuc::instance = nullptr;

static eng::TypeBuilder<SDKFuc> reg("SDKFuc", [](auto& t) {
    t.method("Comment", &SDKFuc::Comment).method("InviteFriend", &SDKFuc::InviteFriend);
});

bool is_web_address(const std::string& url) {
    for (const char* scheme : {"https://", "http://"}) {
        std::string s(scheme);
        if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) return true;
    }
    return false;
}

void SDKFuc::LogEvent(const std::string& eventId, const std::map<std::string, std::string>& lable) {
    services::analytics().LogEvent(eventId, lable);
}

void SDKFuc::StartLevel(const std::string& level) {
    eng::log("StartLevel-SDK:" + level);
    services::analytics().StartLevel(level);
}

void SDKFuc::OutLevel(const std::string& level, int code) {
    eng::log("OutLevel-SDK:" + level);
    services::analytics().OutLevel(level, code);
}

// Chest types count from 1: 1 gives "Gold", 7 gives "Upgrade", and 0 or 8 gives an empty string.
std::string SDKFuc::BoxTypeName(int chestType) {
    static const char* names[] = {"Gold", "Diamond", "Fragment", "DoubleTime", "Triple", "Illustrated", "Upgrade"};
    return chestType >= 1 && chestType <= 7 ? names[chestType - 1] : "";
}

// Sends two events for one box: a plain count of appearances, and one that carries the box's type
// name.
void SDKFuc::LogBoxAppear(int chestType) {
    LogEvent("BoxAppear", {{"BoxAppear", "Appear"}});
    LogEvent("BoxAnyAppear", {{"BoxAnyAppear", BoxTypeName(chestType)}});
}

void SDKFuc::awake() {
    instance = this;
    // Reads the other way round from its name: true lets the requests through.
    bCloseServiceRequest = true;
    node().keep_across_scenes();
}

void SDKFuc::on_destroy() {
    if (instance == this) instance = nullptr;
}

void SDKFuc::start() {
    // the ad front lives on this object once it is part of the game
    if (!eng::Registry::get().find("CAdsManager")) return InitAnalytics();
    bool has = false;
    // Looks only at this node. A manager on another node does not stop one being added here;
    // CAdsManager itself lets only the first one listen.
    for (const auto& c : node().components()) has = has || c->type_name() == "CAdsManager";
    if (!has) node().add_component_by_type("CAdsManager");
    InitAnalytics();
}

void SDKFuc::InitAnalytics() { services::analytics().Start(SDKContent::GetAnalyticsAppKey(), SDKContent::GetChannel()); }

void SDKFuc::ClickSocialLogin(SocialLoginCallBack callback) {
    // Stored before the check below, so a new call replaces the earlier callback even when no
    // login is sent.
    _login_callback = std::move(callback);
    if (!bCloseServiceRequest) return;
    // The answer may come after this object is gone. The handlers hold a reference and test it
    // before touching any member.
    eng::Ref<SDKFuc> self = eng::Ref<SDKFuc>::from(this, ref().token());
    services::social().LogIn({"public_profile", "email"}, [self](const services::SocialLoginResult& r) {
        if (!self) return;
        // A cancelled login is only logged; the callback is not called, so a caller must not wait
        // on it for a refusal.
        if (!r.logged_in) {
            eng::log("User cancelled login");
            return;
        }
        eng::log(r.text);
        eng::log("user id: " + r.user_id);
        for (const auto& p : r.granted) eng::log("granted permission: " + p);
        self->OnLoggedIn();
    });
}

void SDKFuc::OnLoggedIn() {
    eng::Ref<SDKFuc> self = eng::Ref<SDKFuc>::from(this, ref().token());
    services::social().Request("/me", [self](const services::SocialProfile& p) {
        if (!self) return;
        using K = services::SocialProfile::Kind;
        // Only Done goes on to the profile. The other outcomes log and return, leaving userData as
        // it was.
        switch (p.kind) {
        case K::Nothing: eng::log("Null Response"); return;
        case K::Error:
            eng::log("Error - Check log for details");
            eng::log("Error Response:\n" + p.error);
            return;
        case K::Cancelled:
            eng::log("Cancelled - Check log for details");
            eng::log("Cancelled Response:\n" + p.raw);
            return;
        case K::Done: break;
        }
        if (p.raw.empty()) {
            eng::log("Empty Response\n");
            return;
        }
        eng::log("Success - Check log for details");
        eng::log("Success Response:\n" + p.raw);
        // With exceptions turned off, bad JSON comes back as a discarded value, which the
        // is_object() test below rejects.
        auto j = nlohmann::json::parse(p.raw, nullptr, false);
        // a profile we cannot read is no login: the callback waits for a good one
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
            eng::log_warning("social: the profile has no name; not logged in");
            return;
        }
        UserDataStruct user;
        user.nickname = j["name"].get<std::string>();
        // Set before the callback runs, so the handler can already read the nickname. 1 is the
        // only code it is ever given here.
        self->userData = std::move(user);
        if (self->_login_callback) self->_login_callback(1, "");
    });
}

void SDKFuc::Comment() {
    if (!bCloseServiceRequest) return;
    const std::string& url = SDKContent::GetStoreURL();
    if (!is_web_address(url)) {
        eng::log_warning("store page: \"StoreURL\" in settings.json is not an http(s) address; nothing opened");
        return;
    }
    if (!eng::world().device().open_url(url)) eng::log_warning("store page: the device could not open " + url);
}

// Unlike Comment, this takes any non-empty StoreURL, since the text is shared and not opened.
void SDKFuc::InviteFriend() {
    if (!bCloseServiceRequest) return;
    const std::string& url = SDKContent::GetStoreURL();
    if (url.empty()) {
        eng::log_warning("invitation: no \"StoreURL\" in settings.json; nothing shared");
        return;
    }
    services::social().ShareText(url);
}
