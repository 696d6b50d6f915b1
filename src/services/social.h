#pragma once
// The social login and sharing service below `SDKFuc`. Ours keeps the account on the device:
// logging in asks the player for a nickname (whoever shows the dialog answers `AskNickname`),
// the profile "/me" is that nickname, sharing puts the text on the clipboard.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/signal.h"

namespace services {

struct SocialLoginResult {
    bool logged_in = false;
    std::string user_id;
    std::vector<std::string> granted; // permissions
    std::string text;                 // the result as the service tells it, for the log
};

struct SocialProfile {
    enum class Kind { Nothing, Error, Cancelled, Done } kind = Kind::Nothing;
    std::string error;
    std::string raw; // the profile as JSON text
};

// A nickname question: `reply` gets the name, or nothing when the player cancelled. Whoever
// answers sets `taken`; nobody answering is a cancel.
struct NicknameAsk {
    std::function<void(std::optional<std::string>)> reply;
    bool taken = false;
};

class Social {
public:
    using InitDone = std::function<void(bool ok)>;
    using Visibility = std::function<void(bool game_shown)>;

    virtual ~Social() = default;
    virtual bool IsInitialized() const = 0;
    // `shown` hears when the service's overlay hides the game (false) and gives it back (true).
    virtual void Init(InitDone done, Visibility shown) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, const std::map<std::string, std::string>& params) = 0;
    virtual void LogIn(const std::vector<std::string>& permissions, std::function<void(const SocialLoginResult&)> result) = 0;
    virtual void Request(const std::string& path, std::function<void(const SocialProfile&)> result) = 0;
    virtual void ShareText(const std::string& text) = 0;

    // Asked by the device-local service at every login.
    static eng::Signal<NicknameAsk&> AskNickname;
};

Social& social();
void install_social(std::unique_ptr<Social> s);

} // namespace services
