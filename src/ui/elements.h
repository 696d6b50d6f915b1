#pragma once
// What a screen does to the elements the scene data wires to it.
#include <functional>
#include <string>

#include "engine/handle.h"
#include "engine/math.h"

namespace eng {
class Component;
class Node;
namespace ui {
class Text;
class UiWindow;
}
} // namespace eng

namespace ui_elements {

// The Text component on an element (or its first child); null when there is none.
eng::ui::Text* text_of(eng::Node* n);
void set_text(const eng::Ref<eng::Node>& n, const std::string& s);
void set_active(const eng::Ref<eng::Node>& n, bool on);
// The picture of the element's Image (an empty name keeps the one it has).
void set_sprite(const eng::Ref<eng::Node>& n, const std::string& sprite);
// The colour of the element's text (see text_of).
void set_text_color(const eng::Ref<eng::Node>& n, const eng::vec4& c);
// Whether the element's button takes presses.
void set_pressable(const eng::Ref<eng::Node>& n, bool on);
// The element's anchored position (nothing without a RectTransform).
void set_position(const eng::Ref<eng::Node>& n, eng::vec2 p);
// Plays a state on the element's own Animator, also while the element is still hidden.
void play(const eng::Ref<eng::Node>& n, const char* state, int layer);
// A picture named by a localized text: shown only where the art for the language is shipped.
void set_localized_sprite(const eng::Ref<eng::Node>& n, const std::string& path);
// A pop-up on the HUD's window stack (a UiWindow on the element): opening and closing are
// requests the stack applies at its next pass, with the window's states. An element without
// a window is just shown or hidden.
eng::ui::UiWindow* window_of(const eng::Ref<eng::Node>& n);
void open_window(const eng::Ref<eng::Node>& n);
void close_window(const eng::Ref<eng::Node>& n);
// Runs fn when the element's window starts to close, whoever asked (the screen itself, the
// escape key, a close of the whole stack), for as long as `owner` lives.
void on_window_closing(const eng::Ref<eng::Node>& n, eng::Component& owner, std::function<void()> fn);
// Runs fn on the button's clicks for as long as `owner` lives.
void on_click(const eng::Ref<eng::Node>& button, eng::Component& owner, std::function<void()> fn);

} // namespace ui_elements
