/*
 * Scrolls a content rect behind a viewport by drag, fling, spring, glide, wheel or direct call.
 * Both are measured as boxes in the viewport's own units; a motion becomes a delta between them,
 * which move_content turns into a new anchored position and notify reports if the result changed.
 * A drag runs through begin_drag, drag_to and end_drag and leaves a velocity behind, which update
 * then spends frame by frame. Boxes go stale once the content moves, so they are measured again
 * before reporting. Setting a position or offset ends any fling or glide first.
 */
#include "engine/ui/scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace eng::ui {

namespace {

// How far content dragged `over` units past an end shows: less and less the further it goes.
float rubber(float over, float view) {
    if (view <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / view + 1.0f)) * view * (over < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring towards target that never passes it.
float spring_to(float current, float target, float& speed, float seconds, float dt) {
    seconds = std::max(seconds, 1e-4f);
    const float omega = 2.0f / seconds;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step has crossed the target from either side; it then lands exactly there with
    // no speed left.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        speed = 0.0f;
    }
    return out;
}

float canvas_scale(const Node& n) {
    const Canvas* cv = canvas_of(&n);
    return cv ? cv->scale_factor() : 1.0f;
}

struct Bounds {
    vec2 min, max;
};

// A node's rect as an axis-aligned box in the space of `into` (window pixels mapped back).
Bounds box_in(Node& n, const Affine& into_inv) {
    LocalRect r;
    // A node without a rect keeps the zero rect and shrinks to a point at its origin.
    if (auto* rt = n.get_component<RectTransform>()) r = rt->rect();
    Affine m = into_inv * pixel_affine_of(n);
    vec2 p[4] = {m.apply(r.min), m.apply(vec2(r.max.x, r.min.y)), m.apply(r.max), m.apply(vec2(r.min.x, r.max.y))};
    Bounds b{p[0], p[0]};
    for (auto& q : p) {
        b.min = glm::min(b.min, q);
        b.max = glm::max(b.max, q);
    }
    return b;
}

} // namespace

// Drag, velocity and glide state start fresh in the copy, and listeners connected to the scrolled
// signal stay with the source.
ScrollView::ScrollView(const ScrollView& o)
    : Component(o), content(o.content), viewport(o.viewport), horizontal(o.horizontal), vertical(o.vertical),
      movement(o.movement), elasticity(o.elasticity), inertia(o.inertia), deceleration(o.deceleration),
      dead_zone(o.dead_zone), clip(o.clip), on_scrolled(o.on_scrolled) {}

void ScrollView::awake() {
    Node* v = view_node();
    if (clip && !v->get_component<UiMask>()) v->add_component<UiMask>();
    // presses in the gaps between items land on the viewport
    if (!v->get_component<Graphic>()) v->add_component<Image>()->color = vec4(1.0f, 1.0f, 1.0f, 0.0f);
    if (!content.get()) log_error("scroll view " + node().path() + " has no content");
}

void ScrollView::on_disable() {
    dragging_ = false;
    gliding_ = false;
    velocity_ = vec2(0.0f);
}

Node* ScrollView::view_node() const {
    Node* v = viewport.get();
    return v ? v : &node();
}

ScrollView::Box ScrollView::view_box() const {
    Box b;
    if (auto* r = view_node()->get_component<RectTransform>()) {
        LocalRect lr = r->rect();
        b.min = lr.min;
        b.max = lr.max;
    }
    return b;
}

// Without content, or when the viewport's transform cannot be inverted, the view's own box comes
// back, so nothing counts as hidden and there is no overshoot.
ScrollView::Box ScrollView::content_box() {
    Box v = view_box();
    Node* c = content.get();
    if (!c) return v;
    // The layout's size, once a frame and again when items come, go, show or hide: drawing
    // arranges too, and a long list is not cheap to arrange.
    if (auto* l = c->get_component<ListLayout>(); l && l->enabled()) {
        const uint64_t frame = world().clock.frame;
        size_t shown = 0;
        for (size_t i = 0; i < c->child_count(); ++i) shown += c->child(i)->active_self() ? 1 : 0;
        if (frame != arranged_frame_ || shown != arranged_children_) {
            l->arrange();
            arranged_frame_ = frame;
            arranged_children_ = shown;
        }
    }
    Affine inv;
    if (!pixel_affine_of(*view_node()).invert(inv)) return v;
    Bounds cb = box_in(*c, inv);
    Box b{cb.min, cb.max};
    // shorter than the view: it keeps the edge its pivot names
    vec2 pivot = pivot_of(c);
    for (int a = 0; a < 2; ++a) {
        float excess = v.size()[a] - b.size()[a];
        // Only the measured box grows, not the rect. Content 400 tall in a 600 view with pivot y 1
        // gets all 200 spare units below it, so it rests against the top.
        if (excess > 0.0f) {
            b.min[a] -= excess * pivot[a];
            b.max[a] += excess * (1.0f - pivot[a]);
        }
    }
    return b;
}

// For a view from -300 to 300 and content from -700 to 300, a delta of -50 puts the content's top
// at 250 and the result is +50. Content boxes are at least as large as the view, so an axis cannot
// have a gap at both ends. The small tolerance keeps rounding from counting as a gap.
vec2 ScrollView::overshoot(const Box& c, const Box& v, vec2 delta) const {
    vec2 off(0.0f);
    for (int a = 0; a < 2; ++a) {
        if (axes()[a] == 0.0f) continue;
        float lo = v.min[a] - (c.min[a] + delta[a]);
        float hi = v.max[a] - (c.max[a] + delta[a]);
        if (lo < -0.001f) off[a] = lo;      // a gap below (left of) the content
        else if (hi > 0.001f) off[a] = hi;  // a gap above (right of) it
    }
    return off;
}

vec2 ScrollView::clamp_target(vec2 delta) {
    Box c = content_box(), v = view_box();
    return delta + overshoot(c, v, delta);
}

vec2 ScrollView::pointer_local(vec2 px) const {
    Affine inv;
    if (!pixel_affine_of(*view_node()).invert(inv)) return vec2(0.0f);
    return inv.apply(px);
}

void ScrollView::move_content(vec2 delta) {
    Node* c = content.get();
    if (!c || (delta.x == 0.0f && delta.y == 0.0f)) return;
    auto* r = c->get_component<RectTransform>();
    Node* parent = c->parent();
    if (!r || !parent) return;
    Affine pinv;
    if (!pixel_affine_of(*parent).invert(pinv)) return;
    // The delta goes from view units through pixels into the content parent's space, where
    // anchored positions live. Only directions are mapped, so the translations drop out. When the
    // parent is the viewport itself, the two maps cancel.
    vec2 d = pinv.apply_dir(pixel_affine_of(*view_node()).apply_dir(delta));
    r->set_anchored_position(r->get_anchored_position() + d);
}

// A zone of 12 units at a canvas scale of 2 is 24 pixels. Scales on nodes between the canvas and
// this one are not counted.
float ScrollView::dead_zone_pixels() const { return dead_zone * canvas_scale(node()); }

bool ScrollView::moving() const {
    // A drift below 30 units per second on both axes counts as standing still, so a press then
    // does not report that it caught a moving list.
    return gliding_ || std::abs(velocity_.x) >= 30.0f || std::abs(velocity_.y) >= 30.0f;
}

void ScrollView::stop() {
    gliding_ = false;
    velocity_ = vec2(0.0f);
}

// ---------------------------------------------------------------- position

namespace {
// A template because Box is private to ScrollView: a free function cannot name it but can deduce
// it.
template <class B>
vec2 normalized_of(const B& c, const B& v) {
    vec2 hidden = c.size() - v.size();
    vec2 n(0.0f, 1.0f); // nothing to scroll: at the start
    for (int a = 0; a < 2; ++a)
        if (hidden[a] > 0.001f) n[a] = (v.min[a] - c.min[a]) / hidden[a];
    return n;
}
template <class B>
vec2 offset_of(const B& c, const B& v) { return vec2(v.min.x - c.min.x, c.max.y - v.max.y); }
} // namespace

vec2 ScrollView::normalized_position() { return normalized_of(content_box(), view_box()); }

void ScrollView::set_normalized_position(vec2 p) {
    stop();
    Box c = content_box(), v = view_box();
    vec2 hidden = c.size() - v.size();
    vec2 delta(0.0f);
    for (int a = 0; a < 2; ++a)
        if (hidden[a] > 0.001f) delta[a] = (v.min[a] - clamp01(p[a]) * hidden[a]) - c.min[a];
    move_content(delta);
    notify();
}

// The other axis is sent its present value, which also brings it back if it was past an end.
void ScrollView::set_horizontal_position(float x) { set_normalized_position(vec2(x, normalized_position().y)); }
void ScrollView::set_vertical_position(float y) { set_normalized_position(vec2(normalized_position().x, y)); }

vec2 ScrollView::offset() { return offset_of(content_box(), view_box()); }

vec2 ScrollView::max_offset() {
    Box c = content_box(), v = view_box();
    return glm::max(c.size() - v.size(), vec2(0.0f));
}

void ScrollView::set_offset(vec2 o) {
    stop();
    Box c = content_box(), v = view_box();
    vec2 most = glm::max(c.size() - v.size(), vec2(0.0f));
    o = glm::clamp(o, vec2(0.0f), most);
    // A larger y offset raises the content: with the view's top at 300, an offset of 100 puts the
    // content's top at 400 and shows what lies further down.
    move_content(vec2((v.min.x - o.x) - c.min.x, (v.max.y + o.y) - c.max.y));
    notify();
}

vec2 ScrollView::pixel_offset() { return offset() * canvas_scale(node()); }
void ScrollView::set_pixel_offset(vec2 px) { set_offset(px / canvas_scale(node())); }

void ScrollView::scroll_to(Node& item, float seconds) {
    Box c = content_box(), v = view_box();
    Affine inv;
    if (!pixel_affine_of(*view_node()).invert(inv)) return;
    Bounds ib = box_in(item, inv);
    vec2 delta(0.0f);
    for (int a = 0; a < 2; ++a) {
        if (axes()[a] == 0.0f) continue;
        float size = ib.max[a] - ib.min[a];
        // An item larger than the view cannot fit, so its left or top edge is lined up instead.
        // Otherwise the nearer edge decides: an item from -420 to -340 under a view that starts at
        // -300 moves up by 120.
        if (size > v.size()[a]) delta[a] = a == 0 ? v.min.x - ib.min.x : v.max.y - ib.max.y; // its start
        else if (ib.min[a] < v.min[a]) delta[a] = v.min[a] - ib.min[a];
        else if (ib.max[a] > v.max[a]) delta[a] = v.max[a] - ib.max[a];
    }
    // Items near an end may ask for more travel than there is; this trims the move so that no gap
    // opens.
    delta += overshoot(c, v, delta);
    // Must come before the glide is set up, since it clears the gliding flag.
    stop();
    if (seconds > 0.0f) {
        gliding_ = true;
        glide_t_ = 0.0f;
        glide_len_ = seconds;
        glide_from_ = c.min;
        glide_to_ = c.min + delta;
        return;
    }
    move_content(delta);
    notify();
}

void ScrollView::scroll_to_index(size_t child, float seconds) {
    Node* c = content.get();
    if (Node* item = c ? c->child(child) : nullptr) scroll_to(*item, seconds);
}

// ---------------------------------------------------------------- drag and motion

bool ScrollView::press(vec2) {
    bool was = moving();
    stop();
    return was;
}

void ScrollView::begin_drag(vec2 px) {
    stop();
    dragging_ = true;
    drag_pointer_ = pointer_local(px);
    // The whole drag is worked out from these two starting points rather than from step to step,
    // so small errors do not add up and the content follows the finger back the same way.
    drag_content_ = content_box().min;
    last_min_ = drag_content_;
}

void ScrollView::drag_to(vec2 px) {
    if (!dragging_) return;
    Box c = content_box(), v = view_box();
    vec2 want = drag_content_ + (pointer_local(px) - drag_pointer_) * axes();
    vec2 delta = want - c.min;
    vec2 off = overshoot(c, v, delta);
    for (int a = 0; a < 2; ++a) {
        if (off[a] == 0.0f) continue;
        delta[a] += off[a];
        // The line above has put the content exactly at the end; this lets it past again by the
        // damped amount. A pull 100 units too far in a 600 view leaves it about 50 beyond.
        if (elastic()) delta[a] -= rubber(off[a], v.size()[a]);
    }
    move_content(delta);
    vec2 now = c.min + delta;
    float dt = world().clock.unscaled_delta;
    if (dt > 0.0f) {
        // the speed of the last moments counts most: a finger that stops before lifting flings nothing
        vec2 step = (now - last_min_) / dt;
        // At 60 frames a second each step replaces about a sixth of the old velocity. The cap
        // makes a frame of 0.1 seconds or more replace it entirely instead of overshooting.
        velocity_ += (step - velocity_) * std::min(dt * 10.0f, 1.0f);
    }
    last_min_ = now;
    notify();
}

void ScrollView::end_drag() {
    dragging_ = false;
    // With inertia the velocity stays, and update carries on from it.
    if (!inertia) velocity_ = vec2(0.0f);
}

void ScrollView::update(float) {
    if (!content.get()) return;
    const float dt = world().clock.unscaled_delta; // lists move on real time, paused game or not
    Box c = content_box(), v = view_box();
    if (dragging_ || dt <= 0.0f) {
        notify(c, v); // the content may have grown or shrunk
        return;
    }
    if (gliding_) {
        glide_t_ += dt;
        float k = glide_len_ > 0.0f ? std::min(glide_t_ / glide_len_, 1.0f) : 1.0f;
        // Cubic ease-out: halfway through the time, 0.875 of the way is done. The glide is held as
        // absolute positions, so the present minimum is subtracted to get this frame's delta.
        float ease = 1.0f - (1.0f - k) * (1.0f - k) * (1.0f - k);
        move_content(glide_from_ + (glide_to_ - glide_from_) * ease - c.min);
        if (k >= 1.0f) gliding_ = false;
        notify();
        return;
    }
    vec2 off = overshoot(c, v, vec2(0.0f));
    if (off == vec2(0.0f) && velocity_ == vec2(0.0f)) {
        notify(c, v); // at rest
        return;
    }
    vec2 delta(0.0f);
    for (int a = 0; a < 2; ++a) {
        if (axes()[a] == 0.0f) {
            velocity_[a] = 0.0f;
            continue;
        }
        // Past an end the spring takes over from the fling and inherits its velocity, so a fast
        // fling runs on outwards a little before it turns back.
        if (elastic() && off[a] != 0.0f) {
            float target = c.min[a] + off[a];
            float speed = velocity_[a];
            float at = spring_to(c.min[a], target, speed, elasticity, dt);
            if (std::abs(target - at) < 0.5f && std::abs(speed) < 5.0f) {
                at = target; // settled: exactly at the end
                speed = 0.0f;
            }
            delta[a] = at - c.min[a];
            velocity_[a] = speed;
        } else if (inertia && velocity_[a] != 0.0f) {
            // Raising to the power dt makes the slowdown independent of frame rate: at 0.135, a
            // speed of 1000 is 135 after one second however many frames that took. Such a decay
            // never reaches zero, hence the cut below 1.
            velocity_[a] *= std::pow(deceleration, dt);
            if (std::abs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
            delta[a] = velocity_[a] * dt;
        } else {
            velocity_[a] = 0.0f;
        }
    }
    // In clamped movement the end is enforced on the finished delta. This also brings content that
    // shrank out of place back in a single step.
    if (!elastic()) {
        vec2 back = overshoot(c, v, delta);
        for (int a = 0; a < 2; ++a)
            if (back[a] != 0.0f) {
                delta[a] += back[a];
                velocity_[a] = 0.0f; // stopped by the end
            }
    }
    move_content(delta);
    notify();
}

void ScrollView::notify() { notify(content_box(), view_box()); }

void ScrollView::notify(const Box& c, const Box& v) {
    vec2 n = normalized_of(c, v), o = offset_of(c, v);
    // The first call only records a baseline, so listeners do not hear about the initial layout.
    if (!notified_) {
        notified_ = true;
        last_norm_ = n;
        last_offset_ = o;
        return;
    }
    // Both values are compared because content that grows while scrolled down keeps its offset but
    // changes its normalized position.
    if (n == last_norm_ && o == last_offset_) return;
    // Stored before anyone is told, so a listener that scrolls again is compared with the new
    // values and an unchanged position ends the recursion.
    last_norm_ = n;
    last_offset_ = o;
    Ref<Node> self = node().ref();
    scrolled.emit(n);
    for (auto& call : on_scrolled)
        if (Node* me = self.get()) call.fire(*me, std::any(n));
}

// ---------------------------------------------------------------- registration

static TypeBuilder<ScrollView> reg_scroll("ScrollView", [](auto& t) {
    // "movement" is plain text, and anything but "clamped" behaves as elastic.
    t.field("content", &ScrollView::content)
        .field("viewport", &ScrollView::viewport)
        .field("horizontal", &ScrollView::horizontal)
        .field("vertical", &ScrollView::vertical)
        .field("movement", &ScrollView::movement)
        .field("elasticity", &ScrollView::elasticity)
        .field("inertia", &ScrollView::inertia)
        .field("deceleration", &ScrollView::deceleration)
        .field("dead_zone", &ScrollView::dead_zone)
        .field("clip", &ScrollView::clip)
        .field("on_scrolled", &ScrollView::on_scrolled)
        .method("stop", &ScrollView::stop)
        .method("set_vertical_position", &ScrollView::set_vertical_position)
        .method("set_horizontal_position", &ScrollView::set_horizontal_position);
});

// Tries the hits in the order raycast gives them and climbs from each to the first view with
// hidden content on a usable axis. Room is judged by total hidden length, not by the present
// position, so a list already at its end still takes the wheel and an outer list does not move.
bool scroll_wheel(vec2 px, float notches) {
    if (notches == 0.0f) return false;
    for (const UiHit& hit : raycast(px))
        for (Node* n = hit.node; n; n = n->parent()) {
            auto* view = n->get_component<ScrollView>();
            if (!view || !view->active_and_enabled()) continue;
            vec2 max = view->max_offset();
            // a vertical list takes the wheel; a list that only goes sideways takes it too
            bool along_y = view->vertical && max.y > 0.0f;
            bool along_x = !along_y && view->horizontal && max.x > 0.0f;
            if (!along_y && !along_x) continue;
            vec2 o = view->offset();
            // A positive notch lowers the offset: from 100 it goes to 10, and the next one would
            // give -80, which set_offset clamps to 0.
            vec2 step = along_y ? vec2(0.0f, -notches * ScrollView::kWheelStep) : vec2(-notches * ScrollView::kWheelStep, 0.0f);
            view->stop();
            view->set_offset(o + step);
            return true;
        }
    return false;
}

} // namespace eng::ui
