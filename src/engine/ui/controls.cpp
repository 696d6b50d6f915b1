/*
 * Runs the press and value logic behind buttons and sliders, and turns scene text into calls on
 * nodes. A button click goes to the listeners added in code, then to the calls bound in scene
 * data, then to the bounce animation and last to the UI system's hook. A slider change is clamped
 * and optionally rounded, then written to the anchors of the fill and handle, and listeners hear
 * of it only if the stored value differs. Handlers may destroy or rewire the control that called
 * them, so click() works on copies and looks its node up again between steps.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphics.h"
#include "engine/ui/looks.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace eng {

// Splits at the last colon: "@Panel/List:Refresh" gives the reference "@Panel/List" and the method
// "Refresh", while a bare "Refresh" targets the owner itself. Empty text, a missing method after
// the colon and an unresolved reference all return false.
bool FieldCodec<ui::UiCall>::parse(const std::string& text, ui::UiCall& v, LoadContext& ctx) {
    std::string s = trim(text);
    if (s.empty()) return false;
    size_t colon = s.rfind(':');
    // Without a leading '@' or '.' the text must be a plain method name, so "Panel:Open" is
    // rejected instead of being kept as a method nobody has.
    if (s[0] != '@' && s[0] != '.') {
        if (colon != std::string::npos) return false;
        v.self = true;
        v.method = s;
        return true;
    }
    if (colon == std::string::npos || colon + 1 >= s.size()) return false;
    v.self = false;
    v.method = s.substr(colon + 1);
    return resolve_node_ref(s.substr(0, colon), v.target, ctx);
}

} // namespace eng

namespace eng::ui {

void UiCall::fire(Node& owner, const std::any& arg) const {
    if (method.empty()) return; // an item the loader could not read (already logged)
    Node* n = self ? &owner : target.get();
    if (!n) {
        log_error("UI call " + method + " from " + owner.path() + ": its target is gone");
        return;
    }
    // send() returning 0 means no component took the call, which is logged because a mistyped
    // method name would otherwise do nothing silently.
    if (n->send(method, arg) == 0) log_error("UI call " + method + " from " + owner.path() + ": nobody on " + n->path() + " has it");
}

namespace {
// Walks up from the node itself; one enabled group with interactable off is enough to block input.
// The group test comes before the canvas test, so a group on the canvas node still counts, while
// those above it do not.
bool groups_allow(const Node& n) {
    for (const Node* p = &n; p; p = p->parent()) {
        if (auto* g = p->get_component<UiGroup>(); g && g->enabled() && !g->interactable) return false;
        if (p->get_component<Canvas>()) break;
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------- button

Button::Button(const Button& o)
    : Component(o), interactable(o.interactable), on_click(o.on_click), target_graphic(o.target_graphic),
      normal_color(o.normal_color), pressed_color(o.pressed_color), disabled_color(o.disabled_color) {}

// Clears the pressed state so that a button hidden in mid-press does not come back in its pressed
// colour.
void Button::on_disable() { set_pressed(false); }

int Button::add_listener(std::function<void()> fn) {
    // Ids only count up and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    int id = next_id_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void Button::remove_listener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

void Button::remove_all_listeners() { listeners_.clear(); }

void Button::set_interactable(bool on) {
    interactable = on;
    refresh_tint();
}

bool Button::is_interactable() const { return interactable && active_and_enabled() && groups_allow(node()); }

Graphic* Button::graphic() const {
    Node* n = target_graphic.get();
    if (!n) n = &node();
    return n->get_component<Graphic>();
}

void Button::refresh_tint() {
    Graphic* g = graphic();
    if (!g) return;
    // a disabled look draws the whole button, its own graphic included
    bool look = !interactable && node().get_component<DisabledLook>();
    // Not interactable wins over pressed. Only the button's own flag is read here, so a blocking
    // group above does not change the tint.
    g->tint = look ? normal_color : !interactable ? disabled_color : (pressed_ ? pressed_color : normal_color);
}

void Button::set_pressed(bool on) {
    pressed_ = on;
    refresh_tint();
}

// Does not test is_interactable() itself; a caller that must respect it has to check first.
void Button::click() {
    Ref<Node> self = node().ref();
    // copies: a listener may rewire the button
    auto ls = listeners_;
    for (auto& l : ls)
        if (l.fn) l.fn();
    // A listener may have destroyed the node and this button with it, so the check must come
    // before on_click or any other member is read.
    if (!self) return;
    auto calls = on_click;
    for (auto& c : calls)
        if (Node* n = self.get()) c.fire(*n);
    if (Node* n = self.get())
        if (auto* b = n->get_component<ButtonBounce>()) b->play();
    if (Node* n = self.get()) {
        World* w = n->world();
        if (auto s = system_if_any(w ? *w : eng::world()); s && s->on_any_click) s->on_any_click(*this);
    }
}

void ButtonBounce::play() {
    if (Animator* a = Animator::ensure_on(node(), controller)) a->play(state);
}

// ---------------------------------------------------------------- slider

Slider::Slider(const Slider& o)
    : Component(o), value(o.value), min_value(o.min_value), max_value(o.max_value), whole_numbers(o.whole_numbers),
      direction(o.direction), interactable(o.interactable), fill_rect(o.fill_rect), handle_rect(o.handle_rect),
      on_value_changed(o.on_value_changed) {}

// Brings the loaded value into range and places the fill and handle, without telling listeners.
void Slider::start() {
    set_value_without_notify(value);
}

float Slider::normalized() const {
    float span = max_value - min_value;
    // An empty range gives 0 instead of dividing by zero. A reversed range works too: min 10, max
    // 0 and value 7.5 give -2.5 / -10 = 0.25.
    return span != 0.0f ? clamp01((value - min_value) / span) : 0.0f;
}

void Slider::set_value_without_notify(float v) {
    // std::clamp needs its low bound first, so the limits are sorted in case min_value is above
    // max_value.
    float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    v = std::clamp(v, lo, hi);
    if (whole_numbers) v = std::round(v);
    value = v;
    apply_visuals();
}

void Slider::set_value(float v) {
    float before = value;
    set_value_without_notify(v);
    // Compares after clamping: on a 0 to 1 slider already at 1, setting 1.4 stores 1 again and
    // notifies nobody.
    if (value == before) return;
    // A copy, so every handler gets the same number even if one of them sets the slider again.
    float now = value;
    auto ls = listeners_;
    for (auto& l : ls)
        if (l.fn) l.fn(now);
    Ref<Node> self = node().ref();
    for (auto& c : on_value_changed)
        if (Node* n = self.get()) c.fire(*n, std::any(now));
}

int Slider::add_listener(std::function<void(float)> fn) {
    int id = next_id_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void Slider::remove_all_listeners() { listeners_.clear(); }

bool Slider::is_interactable() const { return interactable && active_and_enabled() && groups_allow(node()); }

void Slider::apply_visuals() {
    float t = normalized();
    bool vertical = direction >= 2;
    bool reverse = direction == 1 || direction == 3;
    int axis = vertical ? 1 : 0;
    if (Node* f = fill_rect.get())
        if (auto* r = f->get_component<RectTransform>()) {
            // A reversed fill grows from the far end: t = 0.25 spans 0.75 to 1 instead of 0 to
            // 0.25. Only the sliding axis is written.
            if (reverse) {
                r->anchor_min[axis] = 1.0f - t;
                r->anchor_max[axis] = 1.0f;
            } else {
                r->anchor_min[axis] = 0.0f;
                r->anchor_max[axis] = t;
            }
        }
    if (Node* h = handle_rect.get())
        if (auto* r = h->get_component<RectTransform>()) {
            float at = reverse ? 1.0f - t : t;
            r->anchor_min[axis] = at;
            r->anchor_max[axis] = at;
        }
}

// Maps the pixel into the track's local space and takes its share of the track's length. With a
// track from -100 to 100, local 50 gives 150 / 200 = 0.75, or 0.25 when the direction is reversed.
void Slider::drag_to(vec2 px) {
    Node* track = &node();
    // The fill's own rect changes with the value, so the drag is measured against its parent,
    // which the fill's anchors are relative to.
    if (Node* f = fill_rect.get())
        if (f->parent() && f->parent()->get_component<RectTransform>()) track = f->parent();
    auto* r = track->get_component<RectTransform>();
    if (!r) return;
    Affine inv;
    // A track whose transform cannot be inverted, such as one scaled to zero, ignores the drag.
    if (!pixel_affine_of(*track).invert(inv)) return;
    vec2 local = inv.apply(px);
    LocalRect lr = r->rect();
    int axis = direction >= 2 ? 1 : 0;
    float span = lr.max[axis] - lr.min[axis];
    if (span <= 0) return;
    float t = clamp01((local[axis] - lr.min[axis]) / span);
    if (direction == 1 || direction == 3) t = 1.0f - t;
    // Goes through set_value(), so dragging clamps, rounds and notifies like any other change.
    set_normalized(t);
}

// ---------------------------------------------------------------- registration

static TypeBuilder<Button> reg_button("Button", [](auto& t) {
    t.field("interactable", &Button::interactable)
        .field("on_click", &Button::on_click)
        .field("target_graphic", &Button::target_graphic)
        .field("normal_color", &Button::normal_color)
        .field("pressed_color", &Button::pressed_color)
        .field("disabled_color", &Button::disabled_color)
        .method("click", &Button::click);
});

static TypeBuilder<ButtonBounce> reg_bounce("ButtonBounce", [](auto& t) {
    t.field("controller", &ButtonBounce::controller).field("state", &ButtonBounce::state);
});

static TypeBuilder<Slider> reg_slider("Slider", [](auto& t) {
    t.field("value", &Slider::value)
        .field("min_value", &Slider::min_value)
        .field("max_value", &Slider::max_value)
        .field("whole_numbers", &Slider::whole_numbers)
        .field("direction", &Slider::direction)
        .field("interactable", &Slider::interactable)
        .field("fill_rect", &Slider::fill_rect)
        .field("handle_rect", &Slider::handle_rect)
        .field("on_value_changed", &Slider::on_value_changed);
});

} // namespace eng::ui
