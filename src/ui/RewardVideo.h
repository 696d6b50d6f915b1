#pragma once
// A rewarded video asked for by a reward screen. The answer may come frames later, when the
// screen is gone: it reaches `fn` only while `owner` lives. No video available shows the
// failure notice; a video closed early changes nothing.
#include <functional>
#include <string>

namespace eng {
class Component;
}

namespace rewards_ui {

void RequestVideo(const std::string& type, eng::Component& owner, std::function<void(int code, const std::string& type)> fn);

} // namespace rewards_ui
