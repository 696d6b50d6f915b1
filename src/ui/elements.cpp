/*
 * Nearly every helper here resolves an element's handle to its node, then to the component it
 * needs, and changes nothing when either is missing, so a screen may call it on an element the
 * scene left unwired. Text calls go through text_of and window calls through window_of. The two
 * callback helpers tie a function to an owner component, so it stops running once that owner is
 * gone.
 */
#include "ui/elements.h"

#include <filesystem>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/ui/controls.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "engine/ui/window_stack.h"

namespace ui_elements {

eng::ui::Text* text_of(eng::Node* n) {
    if (!n) return nullptr;
    if (auto* t = n->get_component<eng::ui::Text>()) return t;
    // Only the first child is tried, never deeper, so a button's caption must be its child 0 to be
    // found.
    if (n->child_count() > 0) return n->child(0)->get_component<eng::ui::Text>();
    return nullptr;
}

void set_text(const eng::Ref<eng::Node>& n, const std::string& s) {
    if (auto* t = text_of(n.get())) t->set_text(s);
}

void set_active(const eng::Ref<eng::Node>& n, bool on) {
    if (eng::Node* p = n.get()) p->set_active(on);
}

void set_sprite(const eng::Ref<eng::Node>& n, const std::string& sprite) {
    if (eng::Node* p = n.get())
        if (auto* i = p->get_component<eng::ui::Image>(); i && !sprite.empty()) i->set_sprite(sprite);
}

void set_text_color(const eng::Ref<eng::Node>& n, const eng::vec4& c) {
    if (auto* t = text_of(n.get())) t->set_color(c);
}

void set_pressable(const eng::Ref<eng::Node>& n, bool on) {
    if (eng::Node* p = n.get())
        if (auto* b = p->get_component<eng::ui::Button>()) b->set_interactable(on);
}

void set_position(const eng::Ref<eng::Node>& n, eng::vec2 pos) {
    if (eng::Node* p = n.get())
        if (auto* r = p->get_component<eng::ui::RectTransform>()) r->set_anchored_position(pos);
}

void play(const eng::Ref<eng::Node>& n, const char* state, int layer) {
    eng::Node* p = n.get();
    auto* a = p ? p->get_component<eng::ui::Animator>() : nullptr;
    if (!a) return;
    // An Animator that names a controller but has no data for it yet gets it set here, so that
    // play has states to work with.
    if (!a->controller_data() && !a->controller.empty()) a->set_controller(a->controller);
    a->play(state, layer);
}

void set_localized_sprite(const eng::Ref<eng::Node>& n, const std::string& path) {
    eng::Node* node = n.get();
    auto* img = node ? node->get_component<eng::ui::Image>() : nullptr;
    if (!img) return;
    namespace fs = std::filesystem;
    // The extension serves only to test for a shipped file; set_sprite takes the path without it.
    // With neither file there, the current picture stays.
    for (const char* ext : {".svg", ".png"})
        if (fs::exists(fs::path(eng::assets_dir()) / (path + ext))) {
            img->set_sprite(path);
            return;
        }
}

eng::ui::UiWindow* window_of(const eng::Ref<eng::Node>& n) {
    eng::Node* p = n.get();
    return p ? p->get_component<eng::ui::UiWindow>() : nullptr;
}

void open_window(const eng::Ref<eng::Node>& n) {
    // A window that belongs to no stack has nobody to apply the request, so it is shown directly.
    if (auto* w = window_of(n); w && w->owner()) w->open();
    else set_active(n, true);
}

void close_window(const eng::Ref<eng::Node>& n) {
    if (auto* w = window_of(n); w && w->owner()) w->close();
    else set_active(n, false);
}

void on_window_closing(const eng::Ref<eng::Node>& n, eng::Component& owner, std::function<void()> fn) {
    auto* w = window_of(n);
    eng::ui::WindowStack* stack = w ? w->owner() : nullptr;
    if (!stack) return;
    // The signal belongs to the stack and reports whichever window is closing, so the handler
    // compares it with its own. The stack must already own the window at this call, or nothing is
    // connected.
    stack->closing_started.connect(owner, [w = w->ref_as<eng::ui::UiWindow>(), fn = std::move(fn)](eng::ui::UiWindow& closing) {
        if (w.get() == &closing) fn();
    });
}

void on_click(const eng::Ref<eng::Node>& button, eng::Component& owner, std::function<void()> fn) {
    eng::Node* p = button.get();
    auto* b = p ? p->get_component<eng::ui::Button>() : nullptr;
    if (!b) return;
    // add_listener is given no owner, so each click checks the captured handle before running fn.
    b->add_listener([alive = owner.ref(), fn = std::move(fn)] {
        if (alive.get()) fn();
    });
}

} // namespace ui_elements
