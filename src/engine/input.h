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

    void reset();

private:
    struct Event {
        int kind; // 0 press, 1 move, 2 release
        vec2 pos;
    };
    std::vector<Event> queue_;
    std::vector<std::pair<std::string, bool>> key_queue_; // name, pressed (else released)
    std::set<std::string> keys_, keys_up_, keys_held_;
    vec2 pos_{0.0f};
    bool down_ = false, held_ = false, up_ = false;
};

} // namespace eng
