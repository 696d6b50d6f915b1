#pragma once
// One primary pointer (mouse button 1 or the first finger) and key presses, per frame.
// The window, the headless script and tests feed the same queue.
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

class Input {
public:
    // Feeding (window events, script actions, tests). Positions in window pixels.
    void press(vec2 pos);
    void move(vec2 pos);
    void release(vec2 pos);
    void key(const std::string& name);         // pressed
    void key_release(const std::string& name);
    // Text typed (UTF-8, committed by the keyboard or an input method) and the input method's
    // text still being composed, with its cursor in bytes; empty text ends a composition.
    void text(const std::string& utf8);
    void composition(const std::string& utf8, int cursor);

    // Called by the frame loop before any hook: moves queued events into this frame's state.
    void begin_frame();

    bool pointer_down() const { return down_; }       // pressed this frame
    bool pointer_held() const { return held_; }       // down now (including the press frame)
    bool pointer_up() const { return up_; }           // released this frame
    vec2 pointer_position() const { return pos_; }    // last known position
    int touch_count() const { return held_ || up_ ? 1 : 0; }
    bool key_pressed(const std::string& name) const { return keys_.count(name) > 0; }  // this frame
    bool key_released(const std::string& name) const { return keys_up_.count(name) > 0; }
    bool key_held(const std::string& name) const { return keys_held_.count(name) > 0; }
    const std::string& text_typed() const { return text_; }       // this frame
    const std::string& composing() const { return composing_; }   // now
    int composing_cursor() const { return composing_cursor_; }

    // Whoever takes text asks for it while it is shown (one ask each; the window turns the
    // keyboard's text input and input methods on while any ask stands). `area` is where the
    // text sits, in window pixels, for the input method's candidate list.
    void want_text(bool on);
    bool text_wanted() const { return text_wanted_ > 0; }
    void set_text_area(vec4 area) { text_area_ = area; }
    vec4 text_area() const { return text_area_; }

    void reset();

private:
    struct Event {
        int kind; // 0 press, 1 move, 2 release
        vec2 pos;
    };
    std::vector<Event> queue_;
    std::vector<std::pair<std::string, bool>> key_queue_; // name, pressed (else released)
    std::set<std::string> keys_, keys_up_, keys_held_;
    std::string text_queue_, text_, composing_;
    int composing_cursor_ = 0;
    int text_wanted_ = 0;
    vec4 text_area_{0.0f};
    vec2 pos_{0.0f};
    bool down_ = false, held_ = false, up_ = false;
};

} // namespace eng
