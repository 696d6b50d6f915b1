/*
 * Turns requests to open and close windows into changes of an ordered stack, with animator states
 * and a dim mask to go along. Opening or closing only adds to pending_; apply_pending later moves
 * windows on or off stack_, starts their states, emits the signals and fits the mask to the new
 * front window. A window whose close state takes time waits in closing_ while update counts it
 * down, and update fades the mask too. Windows are held by Ref and looked up again after a signal,
 * since a listener may have destroyed them.
 */
#include "engine/ui/window_stack.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/animator.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace eng::ui {

namespace {

bool within(const Node& n, const Node& root) { return &n == &root || n.is_descendant_of(&root); }

// Destroyed, or on its way out at the end of this frame.
bool gone(const Ref<UiWindow>& w) {
    if (!w.alive()) return true;
    // destroy() marks only the node it is given, so a window below a doomed parent shows it
    // nowhere but further up the tree.
    for (const Node* p = &w->node(); p; p = p->parent())
        if (p->destroying()) return true;
    return false;
}

// Seconds a state takes to play once; 0 for a state without a clip.
float state_seconds(const Animator& a, int layer, const std::string& state) {
    const AnimController* c = a.controller_data();
    const AnimLayer* l = c ? c->layer(layer) : nullptr;
    const AnimState* s = l ? l->find(state) : nullptr;
    // Zero tells do_close that there is nothing to wait for. A speed of zero or less counts as no
    // clip, which also keeps the division below sound.
    if (!s || !s->clip || s->speed <= 0.0f) return 0.0f;
    // A clip of 0.5 s at speed 2 takes 0.25 s.
    return s->clip->length / s->speed;
}

// system() makes the UI system when the world has none yet, so on_destroy goes through
// system_if_any instead.
UiSystem& system_of(const Component& c) {
    World* w = c.node().world();
    return system(w ? *w : eng::world());
}

} // namespace

// ---------------------------------------------------------------- window

UiWindow::UiWindow(const UiWindow& o)
    : Component(o), stack(o.stack), animator(o.animator), layer(o.layer), close_layer(o.close_layer), open_state(o.open_state),
      close_state(o.close_state), dim(o.dim), modal(o.modal), close_by_mask(o.close_by_mask),
      hide_on_close(o.hide_on_close) {}

// The named node counts only while it is alive and carries a WindowStack; otherwise the search
// starts from the window's own node.
WindowStack* UiWindow::owner() const {
    if (Node* s = stack.get())
        if (auto* ws = s->get_component<WindowStack>()) return ws;
    return WindowStack::of(node());
}

void UiWindow::open() {
    if (WindowStack* s = owner()) s->open(*this);
    else log_error("window " + node().path() + " has no window stack to open on");
}

void UiWindow::close() {
    if (WindowStack* s = owner()) s->close(*this);
}

bool UiWindow::is_open() const {
    WindowStack* s = owner();
    return s && s->is_open(*this);
}

// ---------------------------------------------------------------- stack

WindowStack::WindowStack(const WindowStack& o)
    : Component(o), animator(o.animator), layer(o.layer), open_state(o.open_state), close_state(o.close_state),
      mask(o.mask), mask_color(o.mask_color), mask_fade(o.mask_fade), close_key(o.close_key) {}

// Starts at n itself, so a stack on the same node is found first. During teardown there may be no
// UI system any more, and then the answer is null.
WindowStack* WindowStack::of(const Node& n) {
    for (const Node* p = &n; p; p = p->parent())
        if (auto* s = p->get_component<WindowStack>()) return s;
    World* w = n.world();
    auto sys = system_if_any(w ? *w : eng::world());
    if (!sys) return nullptr;
    for (WindowStack* s : sys->stacks())
        if (!s->removed()) return s;
    return nullptr;
}

// Registered at awake, not at start, so WindowStack::of can find this stack for requests made
// before its first frame.
void WindowStack::awake() { system_of(*this).add_stack(this); }

void WindowStack::start() {
    // an authored mask waits for a window
    if (Node* m = mask.get(); m && !top() && !has_pending()) m->set_active(false);
}

// The UI system keeps plain pointers to its stacks, so this one has to leave the list before it is
// freed.
void WindowStack::on_destroy() {
    World* w = node().world();
    if (auto s = system_if_any(w ? *w : eng::world())) s->remove_stack(this);
}

bool WindowStack::on_stack(const UiWindow& w) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](const Ref<UiWindow>& r) { return r.get() == &w; });
}

// A request takes back an opposite one still waiting for the same window, so an open and a
// close asked for before the next pass leave no trace.
void WindowStack::open(UiWindow& w) {
    std::erase_if(pending_, [&](const Request& r) { return !r.open && r.window.get() == &w; });
    // Only open requests can be left for this window after the erase, so a second open adds
    // nothing. A window already on the stack is queued all the same: do_open then brings it to the
    // front.
    bool waiting = std::any_of(pending_.begin(), pending_.end(), [&](const Request& r) { return r.window.get() == &w; });
    if (!waiting) pending_.push_back({true, w.ref_as<UiWindow>()});
}

void WindowStack::open(Node& n) {
    UiWindow* w = n.get_component<UiWindow>();
    if (!w) {
        // A node without a UiWindow gets one with the default settings, tied to this stack so that
        // its own close() comes back here.
        w = n.add_component<UiWindow>();
        w->stack = node().ref();
    }
    open(*w);
}

void WindowStack::close(UiWindow& w) {
    std::erase_if(pending_, [&](const Request& r) { return r.open && r.window.get() == &w; });
    bool waiting = std::any_of(pending_.begin(), pending_.end(), [&](const Request& r) { return r.window.get() == &w; });
    // Only a window on the applied stack needs a close request. For one that was just asked to
    // open, dropping that request above is enough.
    if (!waiting && on_stack(w)) pending_.push_back({false, w.ref_as<UiWindow>()});
}

void WindowStack::close(Node& n) {
    if (auto* w = n.get_component<UiWindow>()) close(*w);
}

// top() reads the applied stack, so two calls before the next pass close one window, not two.
void WindowStack::close_top() {
    if (UiWindow* w = top()) close(*w);
}

void WindowStack::close_all() {
    // Windows still waiting to open are called off here; the loop then asks the open ones to
    // close, front first.
    std::erase_if(pending_, [](const Request& r) { return r.open; });
    for (size_t i = stack_.size(); i-- > 0;)
        if (UiWindow* w = stack_[i].get()) close(*w);
}

bool WindowStack::is_open(const UiWindow& w) const {
    bool open = on_stack(w);
    // The request, when there is one, outweighs the applied state.
    for (const Request& r : pending_)
        if (r.window.get() == &w) open = r.open;
    return open;
}

// Replays the requests on a copy of the stack. With A open and requests to close A and open B, the
// copy ends as B alone and the answer is true.
bool WindowStack::any_open() const {
    std::vector<const UiWindow*> after;
    for (auto& r : stack_)
        if (r.get()) after.push_back(r.get());
    for (const Request& r : pending_) {
        const UiWindow* w = r.window.get();
        if (!w) continue;
        auto it = std::find(after.begin(), after.end(), w);
        if (r.open && it == after.end()) after.push_back(w);
        else if (!r.open && it != after.end()) after.erase(it);
    }
    return !after.empty();
}

// Entries whose window has been destroyed are skipped, so the answer holds between two calls of
// prune.
UiWindow* WindowStack::top() const {
    for (size_t i = stack_.size(); i-- > 0;)
        if (UiWindow* w = stack_[i].get()) return w;
    return nullptr;
}

size_t WindowStack::depth() const {
    return size_t(std::count_if(stack_.begin(), stack_.end(), [](const Ref<UiWindow>& r) { return r.alive(); }));
}

UiWindow* WindowStack::at(size_t i) const {
    for (auto& r : stack_)
        if (UiWindow* w = r.get()) {
            // The index counts living windows only; one past the last gives null.
            if (i == 0) return w;
            --i;
        }
    return nullptr;
}

bool WindowStack::closing(const UiWindow& w) const {
    return std::any_of(closing_.begin(), closing_.end(), [&](const Closing& c) { return c.window.get() == &w; });
}

// Windows dropped here emit no closed signal; that is kept for windows closed by request.
void WindowStack::prune() {
    std::erase_if(stack_, gone);
    std::erase_if(closing_, [](const Closing& c) { return gone(c.window); });
}

// The window's own node comes first, then the stack's setting, then the stack's node. A chosen
// node without an Animator gives null and the search does not go on.
Animator* WindowStack::animator_for(const UiWindow& w) const {
    Node* n = w.animator.get();
    if (!n) n = animator.get();
    if (!n) n = &node();
    return n->get_component<Animator>();
}

int WindowStack::layer_for(const UiWindow& w) const { return w.layer >= 0 ? w.layer : layer; }
// The window's open layer comes before the stack's: with layer 2 and close_layer -1 the close
// state plays on layer 2.
int WindowStack::close_layer_for(const UiWindow& w) const { return w.close_layer >= 0 ? w.close_layer : layer_for(w); }
const std::string& WindowStack::open_for(const UiWindow& w) const { return w.open_state.empty() ? open_state : w.open_state; }
const std::string& WindowStack::close_for(const UiWindow& w) const { return w.close_state.empty() ? close_state : w.close_state; }

void WindowStack::apply_pending() {
    prune();
    if (pending_.empty()) {
        // a front window destroyed outright takes the mask along
        if (mask_for_.get() != top() || (mask_wanted_ && !top())) refresh_mask();
        return;
    }
    // Requests made by the listeners called here wait for the next pass.
    auto requests = std::exchange(pending_, {});
    // Each window is looked up when its turn comes, because a listener of an earlier request may
    // have destroyed it.
    for (auto& r : requests)
        if (UiWindow* w = r.window.get()) r.open ? do_open(*w) : do_close(*w);
    // Once for the whole batch, so the mask is fitted to the final front window and not to one
    // that a later request closes.
    refresh_mask();
}

void WindowStack::do_open(UiWindow& w) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const Ref<UiWindow>& r) { return r.get() == &w; });
    // Only the order changes for an open window: its state is not replayed and opened is not
    // emitted.
    if (it != stack_.end()) {
        // already open: it comes to the front as it is
        Ref<UiWindow> keep = *it;
        stack_.erase(it);
        stack_.push_back(keep);
        return;
    }
    // Left in closing_, its countdown would run out and hide the window that has just been
    // reopened.
    std::erase_if(closing_, [&](const Closing& c) { return c.window.get() == &w; }); // opened again mid-close
    Ref<UiWindow> self = w.ref_as<UiWindow>();
    stack_.push_back(self);
    mask_used_ = false; // a new opening
    w.node().set_active(true);
    if (Animator* a = animator_for(w)) a->play(open_for(w), layer_for(w));
    opened.emit(w);
    // The stack's listeners hear first, then the window's own if it survived them.
    if (UiWindow* still = self.get()) still->opened.emit(*still);
}

void WindowStack::do_close(UiWindow& w) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const Ref<UiWindow>& r) { return r.get() == &w; });
    if (it == stack_.end()) return; // closed, closing or never opened: nothing to do
    // Taken off before the check for shared layers, so the window does not find itself, and
    // listeners already see the next window as top().
    stack_.erase(it);
    Animator* a = animator_for(w);
    const int l = close_layer_for(w);
    // A state on a layer that a window still open plays too would move that window as well:
    // then this one just goes.
    bool shared = std::any_of(stack_.begin(), stack_.end(), [&](const Ref<UiWindow>& r) {
        UiWindow* o = r.get();
        return o && animator_for(*o) == a && (layer_for(*o) == l || close_layer_for(*o) == l);
    });
    float seconds = 0.0f;
    // Without an animator, with a shared layer or when play fails, seconds stays 0 and the window
    // is finished in this same call.
    if (a && !shared && a->play(close_for(w), l)) seconds = state_seconds(*a, l, close_for(w));
    Ref<UiWindow> self = w.ref_as<UiWindow>();
    closing_started.emit(w);
    UiWindow* still = self.get();
    if (!still) return;
    // The countdown has to use the same clock as the animator, or the window would vanish too
    // early or too late while game time is scaled.
    if (seconds > 0.0f) closing_.push_back({self, seconds, a && a->unscaled_time});
    else finish_close(*still);
}

void WindowStack::finish_close(UiWindow& w) {
    Ref<UiWindow> self = w.ref_as<UiWindow>();
    // Hidden before the signals, so listeners of closed find the window already inactive.
    if (w.hide_on_close) w.node().set_active(false);
    closed.emit(w);
    if (UiWindow* still = self.get()) still->closed.emit(*still);
}

void WindowStack::update(float dt) {
    // The first UI pass of the frame applies the requests, whichever of us or a canvas runs first.
    UiSystem& sys = system_of(*this);
    sys.route_input();
    const float real = world().clock.unscaled_delta;
    // This frame's UI pass is already over here, so the window starts to close in the next one.
    if (!close_key.empty() && world().input().key_pressed(close_key)) close_top();
    for (size_t i = 0; i < closing_.size();) {
        Closing& c = closing_[i];
        if (!c.window.alive()) {
            closing_.erase(closing_.begin() + long(i));
            continue;
        }
        // With 0.25 s left and steps of 0.1 s the window is finished on the third update.
        c.left -= c.unscaled ? real : dt;
        if (c.left > 0.0f) {
            ++i;
            continue;
        }
        Ref<UiWindow> w = c.window;
        // The entry goes before the signals are emitted, so closing() already says false to the
        // listeners. The index stays put because the next entry has moved into this place.
        closing_.erase(closing_.begin() + long(i));
        finish_close(*w);
    }
    // Real time, so the mask also fades while the game is paused by a time scale of 0.
    step_mask(real);
}

bool WindowStack::captures_input() const {
    UiWindow* w = top();
    return w && w->modal;
}

bool WindowStack::lets_through(const Node& hit) const {
    // A window playing its close state takes no more presses, even when no modal window is in
    // front.
    for (const Closing& c : closing_)
        if (UiWindow* w = c.window.get(); w && within(hit, w->node())) return false;
    UiWindow* front = top();
    if (!front || !front->modal) return true;
    if (within(hit, front->node())) return true;
    if (Node* m = mask.get(); m && within(hit, *m)) return true;
    // canvases drawn above the window's own (overlays, the tutorial) keep their input
    Canvas* hc = canvas_of(&hit);
    Canvas* wc = canvas_of(&front->node());
    // Strictly above: with the window's canvas at 10, a node on a canvas at 20 gets the press, one
    // on another canvas at 10 or 5 does not.
    return hc && wc && hc != wc && hc->sort_order > wc->sort_order;
}

// ---------------------------------------------------------------- the mask

Node* WindowStack::ensure_mask(Node& parent) {
    Node* m = mask.get();
    if (!m) {
        m = world().create_node("WindowMask", &parent);
        auto* r = m->add_component<RectTransform>();
        // Anchors from 0 to 1 with no extra size stretch the mask over its whole parent.
        r->anchor_min = vec2(0.0f);
        r->anchor_max = vec2(1.0f);
        r->size_delta = vec2(0.0f);
        m->add_component<Image>()->color = mask_color;
        auto* b = m->add_component<Button>();
        b->pressed_color = b->normal_color; // the dim stays as it is under the finger
        mask = m->ref();
    }
    // Runs once per mask node. Without this check each refresh would add another listener; a mask
    // put in place of the old one gets its own.
    if (!(mask_hooked_ == mask)) {
        if (!m->get_component<Graphic>()) m->add_component<Image>()->color = mask_color;
        Button* b = m->get_component<Button>();
        if (!b) b = m->add_component<Button>();
        // The listener holds a Ref because the mask node may outlive the stack.
        Ref<WindowStack> self = ref_as<WindowStack>();
        b->add_listener([self] {
            if (WindowStack* s = self.get()) s->on_mask_press();
        });
        // The group carries the fade and the blocking of presses; it starts invisible so that
        // step_mask can fade it in.
        if (!m->get_component<UiGroup>()) m->add_component<UiGroup>()->alpha = 0.0f;
        mask_hooked_ = mask;
    }
    return m;
}

void WindowStack::refresh_mask() {
    UiWindow* front = top();
    // A new front window may be dismissed by the mask again, even if the last one used up its
    // press.
    if (!(mask_for_.get() == front)) {
        mask_for_ = front ? front->ref_as<UiWindow>() : Ref<UiWindow>();
        mask_used_ = false;
    }
    Node* parent = front ? front->node().parent() : nullptr;
    if (front && parent) {
        // the front window draws over the other open ones beside it
        size_t last = 0;
        bool any = false;
        for (auto& r : stack_)
            if (UiWindow* o = r.get(); o && o != front && o->node().parent() == parent) {
                last = std::max(last, o->node().sibling_index());
                any = true;
            }
        if (any && front->node().sibling_index() < last) front->node().set_sibling_index(last);
    }
    // A window without a parent gets no mask, since the mask has to be its sibling.
    mask_wanted_ = front && front->dim && parent;
    if (mask_wanted_) {
        Node* m = ensure_mask(*parent);
        if (m->parent() != parent) m->set_parent(parent, false);
        // just below the front window
        size_t f = front->node().sibling_index(), at = m->sibling_index();
        // Taking the mask out from below moves the window down by one. Mask at 1 and window at 4
        // gives 3, with the window back at 4; mask at 6 gives 4, and the window moves up to 5.
        size_t want = at < f ? f - 1 : f;
        if (at != want) m->set_sibling_index(want);
        auto* g = m->get_component<UiGroup>();
        // Only a hidden mask starts from zero. One still fading out, or passed on from another
        // window, goes on from its present alpha.
        if (!m->active_self()) {
            if (g) g->alpha = mask_fade > 0.0f ? 0.0f : 1.0f;
            m->set_active(true);
        }
        if (g) g->blocks_raycasts = true;
    } else if (Node* m = mask.get()) {
        if (auto* g = m->get_component<UiGroup>()) g->blocks_raycasts = false; // no presses while it fades
    }
}

void WindowStack::step_mask(float dt) {
    Node* m = mask.get();
    if (!m || !m->active_self()) return;
    auto* g = m->get_component<UiGroup>();
    float target = mask_wanted_ ? 1.0f : 0.0f;
    if (g) {
        // With mask_fade 0.15 and frames of 0.03 s each step is 0.2, so a full fade takes five
        // frames. A fade of 0 jumps there in one step.
        float step = mask_fade > 0.0f ? dt / mask_fade : 1.0f;
        g->alpha = g->alpha < target ? std::min(target, g->alpha + step) : std::max(target, g->alpha - step);
    }
    // The mask stays active until it has faded out; without a group there is no fade to wait for.
    if (!mask_wanted_ && (!g || g->alpha <= 0.0f)) m->set_active(false);
}

void WindowStack::on_mask_press() {
    UiWindow* front = top();
    if (!front || !front->dim || mask_used_) return;
    // Set before the signals, so further presses on the same opening are ignored while the window
    // closes.
    mask_used_ = true;
    Ref<UiWindow> w = front->ref_as<UiWindow>();
    mask_pressed.emit(*front);
    if (UiWindow* still = w.get()) still->mask_pressed.emit(*still);
    // close_by_mask is read after the listeners, so one of them can still keep the window open for
    // this press.
    if (UiWindow* still = w.get(); still && still->close_by_mask) close(*still);
}

// ---------------------------------------------------------------- registration

static TypeBuilder<UiWindow> reg_window("UiWindow", [](auto& t) {
    // Scene files use these strings as attribute names, and the method names let a button's
    // on_click call the window. Renaming one breaks the scenes that use it.
    t.field("stack", &UiWindow::stack)
        .field("animator", &UiWindow::animator)
        .field("layer", &UiWindow::layer)
        .field("close_layer", &UiWindow::close_layer)
        .field("open_state", &UiWindow::open_state)
        .field("close_state", &UiWindow::close_state)
        .field("dim", &UiWindow::dim)
        .field("modal", &UiWindow::modal)
        .field("close_by_mask", &UiWindow::close_by_mask)
        .field("hide_on_close", &UiWindow::hide_on_close)
        .method("open", &UiWindow::open)
        .method("close", &UiWindow::close);
});

static TypeBuilder<WindowStack> reg_stack("WindowStack", [](auto& t) {
    // Only the two close calls without arguments can be reached by name; open and close need a
    // window.
    t.field("animator", &WindowStack::animator)
        .field("layer", &WindowStack::layer)
        .field("open_state", &WindowStack::open_state)
        .field("close_state", &WindowStack::close_state)
        .field("mask", &WindowStack::mask)
        .field("mask_color", &WindowStack::mask_color)
        .field("mask_fade", &WindowStack::mask_fade)
        .field("close_key", &WindowStack::close_key)
        .method("close_top", &WindowStack::close_top)
        .method("close_all", &WindowStack::close_all);
});

} // namespace eng::ui
