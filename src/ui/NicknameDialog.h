#pragma once
// The nickname a social login asks for: a text field that takes the keyboard's text and the
// input method's (Chinese, Japanese, Korean), with OK and cancel. It answers the local social
// service's question; cancelling, closing or escape is the login's cancel.
#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

class NicknameDialog : public eng::Component {
public:
    static NicknameDialog* _instance;
    static constexpr size_t kMaxChars = 16; // code points

    eng::Ref<eng::Node> NicknamePlane, Field, Value, Composing, Caret, Placeholder;
    eng::Ref<eng::Node> OkButton, CancelButton;
    eng::Ref<eng::Node> tx_title, tx_hint, tx_ok, tx_cancel;

    bool is_open() const { return static_cast<bool>(reply_); }
    const std::string& typed() const { return text_; }
    // The name as it would be sent: spaces at either end dropped.
    std::string nickname() const;

    void Open(std::function<void(std::optional<std::string>)> reply);
    void Confirm();
    void Cancel();

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    void answer(std::optional<std::string> name);
    void take_input();
    void show();
    void debug_keys(); // "n" in a --debug window: the login
    std::function<void(std::optional<std::string>)> reply_;
    std::string text_;
    float blink_ = 0.0f;
};

// Editing the field's text (UTF-8), also for tests.
namespace nickname_text {
// Appends typed text without control characters, up to `max_chars` code points in all.
void append(std::string& text, const std::string& typed, size_t max_chars);
// Removes the last code point.
void erase_last(std::string& text);
size_t code_points(const std::string& text);
std::string trimmed(const std::string& text);
} // namespace nickname_text
