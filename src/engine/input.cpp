#include "engine/input.h"

#include <algorithm>

namespace eng {

void Input::press(vec2 p) { queue_.push_back({0, p}); }
void Input::move(vec2 p) { queue_.push_back({1, p}); }
void Input::release(vec2 p) { queue_.push_back({2, p}); }
void Input::key(const std::string& name) { key_queue_.emplace_back(name, true); }
void Input::key_release(const std::string& name) { key_queue_.emplace_back(name, false); }
void Input::text(const std::string& utf8) {
    text_queue_ += utf8;
    composing_.clear(); // what was composed has been committed
    composing_cursor_ = 0;
}
void Input::composition(const std::string& utf8, int cursor) {
    composing_ = utf8;
    composing_cursor_ = cursor;
}
void Input::want_text(bool on) { text_wanted_ = std::max(0, text_wanted_ + (on ? 1 : -1)); }

void Input::begin_frame() {
    down_ = false;
    up_ = false;
    keys_.clear();
    keys_up_.clear();
    // A press and its release in one frame are both seen; the release of a key never held is not.
    for (auto& [k, pressed] : key_queue_) {
        if (pressed) {
            keys_.insert(k);
            keys_held_.insert(k);
        } else if (keys_held_.erase(k) > 0) {
            keys_up_.insert(k);
        }
    }
    key_queue_.clear();
    text_ = std::move(text_queue_);
    text_queue_.clear();
    // A press and a release in the same frame still count as one tap: down and up both seen.
    size_t consumed = 0;
    for (; consumed < queue_.size(); ++consumed) {
        auto& e = queue_[consumed];
        if (e.kind == 0) {
            if (up_ || down_) break; // a second press waits for the next frame
            down_ = true;
            held_ = true;
        } else if (e.kind == 2) {
            if (!held_) continue;
            if (up_) break;
            up_ = true;
            held_ = false;
        }
        pos_ = e.pos;
    }
    queue_.erase(queue_.begin(), queue_.begin() + long(consumed));
}

void Input::reset() { *this = Input(); }

} // namespace eng
