/*
 * Runs a text field that asks the player for a nickname and hands the result to a waiting
 * callback. A request comes in through the AskNickname signal; Open stores its reply and takes the
 * keyboard, update turns input into text_ and redraws, and answer sends either the trimmed name or
 * nothing. The stored reply_ doubles as the open flag, so opening, closing and the per-frame work
 * hang on whether it is set. While it is empty, update only looks for a debug key, which starts
 * the same login as the script action registered near the end.
 */
#include "ui/NicknameDialog.h"

#include <cmath>

#include "combat/UnlockDFManager.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/SDKFuc.h"
#include "services/social.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/elements.h"

NicknameDialog* NicknameDialog::_instance = nullptr;

static eng::TypeBuilder<NicknameDialog> reg("NicknameDialog", [](auto& t) {
    t.field("NicknamePlane", &NicknameDialog::NicknamePlane)
        .field("Field", &NicknameDialog::Field)
        .field("Value", &NicknameDialog::Value)
        .field("Composing", &NicknameDialog::Composing)
        .field("Caret", &NicknameDialog::Caret)
        .field("Placeholder", &NicknameDialog::Placeholder)
        .field("OkButton", &NicknameDialog::OkButton)
        .field("CancelButton", &NicknameDialog::CancelButton)
        .field("tx_title", &NicknameDialog::tx_title)
        .field("tx_hint", &NicknameDialog::tx_hint)
        .field("tx_ok", &NicknameDialog::tx_ok)
        .field("tx_cancel", &NicknameDialog::tx_cancel)
        .method("Confirm", &NicknameDialog::Confirm)
        .method("Cancel", &NicknameDialog::Cancel)
        .order(StartOrder::HudElements);
});

namespace nickname_text {

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits alone tell them from lead
// bytes and ASCII.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
} // namespace

// Counts the bytes that start a character: "é" is C3 A9 and counts once. A combining mark is a
// code point of its own and counts separately.
size_t code_points(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += continuation(c) ? 0 : 1;
    return n;
}

// Bytes of the UTF-8 sequence at i; 0 when it is not a whole, well-formed one.
size_t sequence_at(const std::string& s, size_t i) {
    unsigned char lead = static_cast<unsigned char>(s[i]);
    // The high bits of the lead give the length: 0xC3 >> 5 is 0x6, so 2 bytes; 0xE4 >> 4 is 0xE,
    // so 3. A continuation byte in lead position matches no case and gives 0.
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // The size test has to come before the loop: it keeps s[i + k] inside the string when a
    // sequence is cut off at the end.
    if (len == 0 || i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k)
        if (!continuation(static_cast<unsigned char>(s[i + k]))) return 0;
    return len;
}

// The limit covers what text already holds. With 15 code points present and a limit of 16, typing
// "ab" adds the "a" and returns at the "b".
void append(std::string& text, const std::string& typed, size_t max_chars) {
    size_t have = code_points(text);
    for (size_t i = 0; i < typed.size();) {
        size_t len = sequence_at(typed, i);
        if (len == 0) { // a broken byte is dropped alone
            ++i;
            continue;
        }
        unsigned char lead = static_cast<unsigned char>(typed[i]);
        // Control characters are skipped before the limit is looked at and do not count towards
        // it. Testing the lead is enough, since the lead of a longer sequence is above 0x7f.
        if (lead >= 0x20 && lead != 0x7f) {
            if (have >= max_chars) return;
            // The whole sequence goes in at once, so the limit can't split a character.
            text.append(typed, i, len);
            ++have;
        }
        i += len;
    }
}

// Pops bytes from the end until one that is not a continuation byte has gone. For "aé" (61 C3 A9)
// it removes A9, then C3, and leaves "a"; empty text stays empty.
void erase_last(std::string& text) {
    while (!text.empty()) {
        unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if (!continuation(c)) return;
    }
}

// Only the space character is cut. "  Bo " gives a = 2 and b = 3, so two characters from index 2;
// text of nothing but spaces gives an empty string, which Confirm refuses.
std::string trimmed(const std::string& text) {
    size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}

} // namespace nickname_text

using ui_elements::set_active;
using ui_elements::set_text;

void NicknameDialog::awake() {
    _instance = this;
    set_active(NicknamePlane, false);
    services::Social::AskNickname.connect(*this, [this](services::NicknameAsk& ask) {
        // A request that is already taken, or that comes while another is being answered, is left
        // untouched, so the waiting reply_ is not overwritten.
        if (ask.taken || is_open()) return;
        ask.taken = true;
        Open(ask.reply);
    });
}

void NicknameDialog::start() {
    ui_elements::on_click(OkButton, *this, [this] { Confirm(); });
    ui_elements::on_click(CancelButton, *this, [this] { Cancel(); });
    // escape, the dim or anyone closing the window: the login is cancelled
    ui_elements::on_window_closing(NicknamePlane, *this, [this] {
        // answer closes the window itself, but has emptied reply_ by then; this test keeps that
        // close from producing a second reply.
        if (is_open()) answer(std::nullopt);
    });
    auto T = [](const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); };
    namespace ui = text_ids::ui;
    set_text(tx_title, T(ui::nickname_title));
    set_text(tx_hint, T(ui::nickname_hint));
    set_text(Placeholder, T(ui::nickname_placeholder));
    set_text(tx_ok, T(ui::comfirm));
    set_text(tx_cancel, T(ui::cancel));
}

// Does the hand-over of answer without its call to close_window. A login still waiting gets its
// reply even when the scene ends.
void NicknameDialog::on_destroy() {
    // going with the scene: the login is cancelled, the window goes with us
    if (auto reply = std::move(reply_)) {
        reply_ = nullptr;
        world().input().want_text(false);
        reply(std::nullopt);
    }
    // Another instance may have put itself here in the meantime; only our own entry is cleared.
    if (_instance == this) _instance = nullptr;
}

std::string NicknameDialog::nickname() const { return nickname_text::trimmed(text_); }

// Any earlier reply is replaced without being called, so check is_open first, as the signal
// handler does. The closing show() draws the empty field at once instead of at the next update.
void NicknameDialog::Open(std::function<void(std::optional<std::string>)> reply) {
    reply_ = std::move(reply);
    text_.clear();
    blink_ = 0.0f;
    world().input().want_text(true);
    ui_elements::open_window(NicknamePlane);
    eng::log("nickname dialog open");
    show();
}

void NicknameDialog::Confirm() {
    // The return key gets here whatever the state of the OK button, so the empty name has to be
    // refused here too; the dialog then stays open.
    if (!is_open() || nickname().empty()) return;
    answer(nickname());
}

void NicknameDialog::Cancel() {
    if (is_open()) answer(std::nullopt);
}

// Once per opening: the reply goes, the keyboard is given back, the window closes.
void NicknameDialog::answer(std::optional<std::string> name) {
    auto reply = std::move(reply_);
    // A moved-from std::function has an unspecified state, and is_open reads this member, so it is
    // emptied explicitly.
    reply_ = nullptr;
    world().input().want_text(false);
    eng::log(name ? "nickname chosen: " + *name : std::string("nickname dialog cancelled"));
    ui_elements::close_window(NicknamePlane);
    // Called last, from the local copy: a callback that opens the dialog again finds it closed,
    // and nothing after it undoes the new opening.
    if (reply) reply(std::move(name));
}

void NicknameDialog::take_input() {
    auto& in = world().input();
    // Text goes in before the keys are read, so characters that arrive in the same frame as return
    // are part of the confirmed name.
    nickname_text::append(text_, in.text_typed(), kMaxChars);
    // while an input method composes, the keys are its own
    if (in.composing().empty() && in.key_pressed("backspace")) nickname_text::erase_last(text_);
    if (in.composing().empty() && (in.key_pressed("return") || in.key_pressed("keypad enter"))) Confirm();
}

void NicknameDialog::update(float) {
    if (!is_open()) return debug_keys();
    take_input();
    // take_input may have confirmed and closed the dialog; drawing now would also hand a text area
    // to the input after it was released.
    if (!is_open()) return;
    // the game may stand still behind the dialog: the caret keeps real time
    blink_ += world().clock.unscaled_delta;
    show();
}

void NicknameDialog::show() {
    auto& in = world().input();
    set_text(Value, text_);
    set_text(Composing, in.composing());
    set_active(Composing, !in.composing().empty());
    set_active(Placeholder, text_.empty() && in.composing().empty());
    if (auto* ok = OkButton ? OkButton->get_component<eng::ui::Button>() : nullptr) ok->set_interactable(!nickname().empty());
    // the composition and the caret follow the typed text
    float x = 0.0f;
    // x runs along the line from left to right. With Value at 10, typed text 80 wide and a
    // composition 30 wide, the composition starts at 90 and the caret stands at 122.
    if (auto* r = Value ? Value->get_component<eng::ui::RectTransform>() : nullptr) x = r->get_anchored_position().x;
    if (auto* t = ui_elements::text_of(Value.get()); t && !text_.empty()) x += t->preferred_size().x;
    if (auto* r = Composing ? Composing->get_component<eng::ui::RectTransform>() : nullptr)
        r->set_anchored_position({x, r->get_anchored_position().y});
    if (auto* t = ui_elements::text_of(Composing.get()); t && !in.composing().empty()) {
        float w = t->preferred_size().x;
        x += w;
        // the rect hugs the composed text, so its underline does too
        if (auto* r = Composing->get_component<eng::ui::RectTransform>()) r->set_size({w, r->size().y});
    }
    if (auto* r = Caret ? Caret->get_component<eng::ui::RectTransform>() : nullptr)
        r->set_anchored_position({x + 2.0f, r->get_anchored_position().y});
    // Visible for the first 0.55 s of each second: at 2.3 the remainder 0.3 shows it, at 2.7 it is
    // hidden. Open sets blink_ to 0, so the caret starts visible.
    set_active(Caret, std::fmod(blink_, 1.0f) < 0.55f);
    if (auto* r = Field ? Field->get_component<eng::ui::RectTransform>() : nullptr) in.set_text_area(r->pixel_rect());
}

namespace {

// What the friends section will do, for debug runs and scripts until it is on screen.
void debug_login() {
    auto* sdk = SDKFuc::instance;
    if (!sdk) {
        eng::log_warning("social-login: no SDKFuc in this run");
        return;
    }
    sdk->ClickSocialLogin([](int code, const std::string&) {
        // Looked up again instead of capturing sdk, because the reply may come long after this
        // call, once the player has typed a name.
        auto* s = SDKFuc::instance;
        eng::log("social login: code " + std::to_string(code) + ", nickname " +
                 (s && s->userData ? s->userData->nickname : std::string("(none)")));
    });
}

// when_ready holds fn back until SDKFuc::instance is set, which is why the actions below can use
// it without a test. fn is a plain function pointer, so a lambda passed here can't capture
// anything.
void social_action(const char* verb, const char* usage, void (*fn)()) {
    diag::register_script_action(verb, {0, 0, true, nullptr,
                                        [verb, fn](const diag::ScriptAction& a, diag::ScriptHost& s) {
                                            diag::when_ready(a, s, verb, [] { return SDKFuc::instance != nullptr; }, fn);
                                        },
                                        usage});
}

// The registrations run as a side effect of initialising this constant; its value is not read.
[[maybe_unused]] const bool registered = [] {
    social_action("social-login", "T social-login (asks for the nickname; type it with \"type\")", debug_login);
    social_action("social-invite", "T social-invite (the store page address to the clipboard)",
                  [] { SDKFuc::instance->InviteFriend(); });
    social_action("social-rate", "T social-rate (opens the store page)", [] { SDKFuc::instance->Comment(); });
    diag::add_report_field("social_nickname", [] {
        auto* s = SDKFuc::instance;
        return s && s->userData ? s->userData->nickname : std::string();
    });
    return true;
}();

} // namespace

// Called from update while the dialog is closed, so an "n" typed into a name does not start
// another login.
void NicknameDialog::debug_keys() {
    if (!UnlockDFManager::debug_enabled || is_open()) return;
    if (world().input().key_pressed("n")) debug_login();
}
