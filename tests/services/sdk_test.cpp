// The social login's paths, rating and invitation through SDKFuc, the chest events' names,
// the level lines, and the services started with the fronts.
#include <gtest/gtest.h>

#include <map>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/world.h"
#include "scratch_fixture.h"
#include "services/SDKContent.h"
#include "services/SDKController.h"
#include "services/SDKFuc.h"
#include "services/analytics.h"
#include "services/social.h"

namespace {

using orbit_test::ScratchFixture;

struct Recorded {
    std::vector<std::string> calls;
    services::SocialLoginResult login;
    services::SocialProfile profile;
};

// A social service that answers as told and notes what it was asked.
class FakeSocial final : public services::Social {
public:
    explicit FakeSocial(Recorded& r) : r_(r) {}
    // Reporting false gives the controller a reason to call Init, which the start-up test expects
    // to see.
    bool IsInitialized() const override { return false; }
    void Init(InitDone done, Visibility) override {
        r_.calls.push_back("init");
        // Answers before Init returns, so whatever the caller does on completion is recorded
        // straight after "init".
        done(true);
    }
    void ActivateApp() override { r_.calls.push_back("activate"); }
    void LogAppEvent(const std::string& name, const std::map<std::string, std::string>&) override {
        r_.calls.push_back("event " + name);
    }
    void LogIn(const std::vector<std::string>& perms, std::function<void(const services::SocialLoginResult&)> result) override {
        // Only the number of permissions is noted: "login 2" means that two were asked for.
        r_.calls.push_back("login " + std::to_string(perms.size()));
        result(r_.login);
    }
    void Request(const std::string& path, std::function<void(const services::SocialProfile&)> result) override {
        r_.calls.push_back("request " + path);
        result(r_.profile);
    }
    void ShareText(const std::string& text) override { r_.calls.push_back("share " + text); }

private:
    Recorded& r_;
};

class Sdk : public ScratchFixture {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown, so the world is in place for as long as
        // the fake service and the spawned component are used.
        ScratchFixture::SetUp();
        services::install_social(std::make_unique<FakeSocial>(rec));
        SDKContent::Values v;
        v.StoreURL = "https://example.org/orbitstrike";
        SDKContent::Configure(v);
        eng::world().device().urls_enabled = false; // the device only says what it would open
        sdk = spawn<SDKFuc>("SDKManager");
    }
    void TearDown() override {
        // Removes the fake while rec, which it refers to, still exists.
        services::install_social(nullptr);
        SDKContent::Configure({});
        ScratchFixture::TearDown();
    }
    void login() {
        sdk->ClickSocialLogin([this](int code, const std::string& msg) { callbacks.push_back({code, msg}); });
    }
    Recorded rec;
    SDKFuc* sdk = nullptr;
    std::vector<std::pair<int, std::string>> callbacks;
};

TEST_F(Sdk, OnlyAProfileWithANameLogsInAndCallsBack) {
    using K = services::SocialProfile::Kind;
    struct Case {
        const char* name;
        services::SocialProfile profile;
        std::vector<std::string> lines;
        bool logged_in;
    };
    // The login itself succeeds in all rows; only the profile's answer differs. The "named" row
    // must stay last, because the checks after the loop read the user data and callback it leaves
    // behind.
    const Case cases[] = {
        {"nothing", {K::Nothing, "", ""}, {"Null Response"}, false},
        {"error", {K::Error, "boom", ""}, {"Error - Check log for details", "Error Response:\nboom"}, false},
        {"cancelled", {K::Cancelled, "", "{}"}, {"Cancelled - Check log for details", "Cancelled Response:\n{}"}, false},
        {"empty", {K::Done, "", ""}, {"Empty Response\n"}, false},
        {"not json", {K::Done, "", "name=x"}, {"Success Response:\nname=x"}, false},
        {"no name", {K::Done, "", R"({"id":"7"})"}, {"Success Response:\n{\"id\":\"7\"}"}, false},
        {"named", {K::Done, "", R"({"id":"7","name":"司令官 Mo"})"}, {"Success - Check log for details"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::log_clear_captured();
        callbacks.clear();
        // The same component serves all rows, so its earlier user data is cleared or a later row
        // could pass on it.
        sdk->userData.reset();
        rec.login = {true, "7", {"public_profile", "email"}, "logged in"};
        rec.profile = c.profile;
        login();
        for (const auto& l : c.lines) EXPECT_EQ(count_lines(l), 1) << l;
        EXPECT_EQ(count_lines("granted permission: email"), 1);
        EXPECT_EQ(callbacks.size(), c.logged_in ? 1u : 0u);
        EXPECT_EQ(sdk->userData.has_value(), c.logged_in);
    }
    ASSERT_TRUE(sdk->userData);
    EXPECT_EQ(sdk->userData->nickname, "司令官 Mo");
    EXPECT_EQ(callbacks[0], (std::pair<int, std::string>{1, ""}));
}

TEST_F(Sdk, ACancelledLoginIsOneLineAndNoCallback) {
    // An empty result is what stands for a cancelled login.
    rec.login = {};
    login();
    EXPECT_EQ(count_lines("User cancelled login"), 1);
    EXPECT_TRUE(callbacks.empty());
    // The exact list also shows that no "request" entry follows the login.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"login 2"})) << "no profile is asked for";
}

TEST_F(Sdk, WithTheServiceRequestClosedLoginRatingAndSharingDoNothing) {
    // It is the value false that holds the calls back.
    sdk->bCloseServiceRequest = false;
    login();
    sdk->Comment();
    sdk->InviteFriend();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FALSE(eng::log_contains("open url"));
    EXPECT_TRUE(sdk->_login_callback) << "the callback is still kept";
}

TEST_F(Sdk, RatingOpensOnlyAWebAddress) {
    struct Case {
        const char* url;
        bool opened;
    };
    for (const Case& c : {Case{"https://example.org/orbitstrike", true}, Case{"http://example.org/x", true},
                          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"https://", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.url);
        eng::log_clear_captured();
        SDKContent::Values v;
        v.StoreURL = c.url;
        SDKContent::Configure(v);
        sdk->Comment();
        // Opening is seen through the log, since the device has its URLs switched off. For the
        // empty address the text looked for is just the prefix, so no opening of any kind may be
        // logged.
        EXPECT_EQ(eng::log_contains(std::string("open url: ") + c.url), c.opened);
        EXPECT_EQ(eng::log_contains("not an http(s) address"), !c.opened);
    }
}

TEST_F(Sdk, InvitationSharesTheStorePage) {
    sdk->InviteFriend();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"share https://example.org/orbitstrike"}));

    // the device-local service: on the clipboard, and said
    services::install_social(nullptr);
    sdk->InviteFriend();
    EXPECT_EQ(eng::world().device().clipboard, "https://example.org/orbitstrike");
    EXPECT_TRUE(eng::world().device().clipboard_pending);
    EXPECT_TRUE(eng::log_contains("ShareText: https://example.org/orbitstrike"));
}

TEST_F(Sdk, TheControllerStartsTheSocialServiceWithTheActivationEvent) {
    spawn<SDKController>("SDKController");
    // The whole list is compared, so the order counts as well as the calls.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"init", "activate", "event CompletedTutorial"}));
}

TEST_F(Sdk, ChestEventsNameTheTypeAndNothingForOthers) {
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
    struct Rec final : services::Analytics {
        std::vector<std::pair<std::string, std::map<std::string, std::string>>>& out;
        // Holds a reference to the test's own list, which is why the service is uninstalled at the
        // end, before that list goes away.
        explicit Rec(decltype(out) o) : out(o) {}
        void LogEvent(const std::string& e, const std::map<std::string, std::string>& p) override { out.push_back({e, p}); }
        void StartLevel(const std::string& l) override { out.push_back({"start", {{"level", l}}}); }
        // The code becomes part of the event's name, so a level left with 0 is noted as "out0".
        void OutLevel(const std::string& l, int code) override { out.push_back({"out" + std::to_string(code), {{"level", l}}}); }
    };
    services::install_analytics(std::make_unique<Rec>(events));
    // Types 1 to 7 have names. The values just outside that range, 0 and 8, and two further ones
    // have none, yet they still send the second event, with an empty name.
    const std::map<int, std::string> names = {{1, "Gold"},        {2, "Diamond"},     {3, "Fragment"}, {4, "DoubleTime"},
                                              {5, "Triple"},      {6, "Illustrated"}, {7, "Upgrade"},  {0, ""},
                                              {8, ""},            {9, ""},            {-1, ""}};
    for (const auto& [type, name] : names) {
        events.clear();
        SDKFuc::LogBoxAppear(type);
        ASSERT_EQ(events.size(), 2u);
        // This first event is the same whatever the type; only the second one carries the name.
        EXPECT_EQ(events[0], (std::pair<std::string, std::map<std::string, std::string>>{"BoxAppear", {{"BoxAppear", "Appear"}}}));
        EXPECT_EQ(events[1].second, (std::map<std::string, std::string>{{"BoxAnyAppear", name}})) << "type " << type;
    }
    events.clear();
    SDKFuc::StartLevel("1003");
    SDKFuc::OutLevel("1003", 0);
    EXPECT_EQ(count_lines("StartLevel-SDK:1003"), 1);
    EXPECT_EQ(count_lines("OutLevel-SDK:1003"), 1);
    EXPECT_EQ(events.size(), 2u);
    services::install_analytics(nullptr);
}

} // namespace
