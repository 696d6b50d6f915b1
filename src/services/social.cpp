/*
 * Plays the social service on the device itself: LogIn asks for a nickname through the AskNickname
 * signal, and the name given becomes the account while this object lives. Init stores the
 * visibility callback with which LogIn hides the game behind an open dialog and shows it again.
 * Request builds the "/me" profile from the stored nickname, so it answers with an error until a
 * login has succeeded.
 */
#include "services/social.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/world.h"
#include "services/installed.h"

namespace services {

eng::Signal<NicknameAsk&> Social::AskNickname;

namespace {

// The account lives on this device, for this run: the player's nickname and the device's id.
class LocalSocial final : public Social {
public:
    bool IsInitialized() const override { return initialized_; }
    void Init(InitDone done, Visibility shown) override {
        initialized_ = true;
        shown_ = std::move(shown);
        // Called before Init returns, but after both members are set, so the callback may go
        // straight on to LogIn.
        if (done) done(true);
    }
    void ActivateApp() override { eng::log("social: app activated"); }
    void LogAppEvent(const std::string& name, const std::map<std::string, std::string>& params) override {
        std::string line = "social event " + name;
        for (const auto& [k, v] : params) line += " " + k + "=" + v;
        eng::log(line);
    }

    void LogIn(const std::vector<std::string>& permissions, std::function<void(const SocialLoginResult&)> result) override {
        struct State {
            bool answered = false;
            bool hid_game = false;
        };
        // Shared by all copies of the reply, which a listener may keep after LogIn has returned.
        // The first answer counts and later ones do nothing.
        auto state = std::make_shared<State>();
        // Expires together with this object. The reply tests it before touching a member, so a
        // dialog answered after another service was installed does nothing.
        std::weak_ptr<char> alive = alive_;
        NicknameAsk ask;
        ask.reply = [this, alive, state, permissions, result](std::optional<std::string> name) {
            if (state->answered || alive.expired()) return;
            state->answered = true;
            if (state->hid_game) show_game(true);
            SocialLoginResult r;
            if (name && !name->empty()) {
                nickname_ = *name;
                r.logged_in = true;
                r.user_id = eng::world().device().unique_id();
                r.granted = permissions;
                r.text = "social: logged in";
            }
            if (result) result(r);
        };
        // Copied before the emit, because listeners get ask by reference and may move the reply
        // out of it.
        auto reply = ask.reply;
        AskNickname.emit(ask);
        // Three outcomes. If nobody took the question, the empty reply ends the login through the
        // usual path, so the result callback still runs. If a listener answered during the emit,
        // the game is not hidden, since no later answer would show it again. Otherwise it is
        // hidden until the reply comes.
        if (!ask.taken) {
            eng::log_warning("social: nothing here can ask for a nickname now");
            reply(std::nullopt);
        } else if (!state->answered) {
            // the dialog is the service's screen: the game waits behind it
            state->hid_game = true;
            show_game(false);
        }
    }

    void Request(const std::string& path, std::function<void(const SocialProfile&)> result) override {
        SocialProfile p;
        if (path != "/me") {
            p.kind = SocialProfile::Kind::Error;
            p.error = "unknown path " + path;
        } else if (nickname_.empty()) {
            p.kind = SocialProfile::Kind::Error;
            p.error = "not logged in";
        } else {
            p.kind = SocialProfile::Kind::Done;
            // The nickname is typed text: with the default handler, invalid UTF-8 in it would make
            // dump throw.
            p.raw = nlohmann::json{{"id", eng::world().device().unique_id()}, {"name", nickname_}}.dump(
                -1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        if (result) result(p);
    }

    void ShareText(const std::string& text) override {
        eng::world().device().set_clipboard(text);
        eng::log("ShareText: " + text + " (on the clipboard)");
    }

private:
    void show_game(bool on) {
        if (shown_) shown_(on);
    }
    bool initialized_ = false;
    Visibility shown_;
    std::string nickname_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

using Slot = Installed<Social, LocalSocial>;

} // namespace

Social& social() { return Slot::get(); }
void install_social(std::unique_ptr<Social> s) { Slot::install(std::move(s)); }

} // namespace services
