/*
 * Moves nodes along curves and shakes them, a little further with each step call. move and shake
 * only queue an item; step counts down its delay, fixes the start position, samples the curve or
 * the jitter, writes the node's position and gathers callbacks to run at the end. An item ends by
 * having its node handle reset, whether finished, replaced or stopped, and step erases such items
 * after its loop, so count() can include ended ones until then.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/component.h"
#include "engine/node.h"

namespace eng {

float apply_ease(Ease e, float t) {
    t = clamp01(t);
    constexpr float pi = 3.14159265358979f;
    switch (e) {
    case Ease::Linear: return t;
    case Ease::OutSine: return std::sin(t * pi * 0.5f);
    case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1.0f) * 0.5f;
    }
    return t;
}

// out is left untouched for an unknown name, so a caller can preset a default.
bool parse_ease(const std::string& s, Ease& out) {
    static const std::map<std::string, Ease, std::less<>> names = {
        {"linear", Ease::Linear}, {"outSine", Ease::OutSine}, {"inCirc", Ease::InCirc},
        {"outQuad", Ease::OutQuad}, {"inOutSine", Ease::InOutSine}};
    auto it = names.find(s);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

// The pointer leads into the map: clear() ends it, and set() on the same name changes the list
// behind it.
const std::vector<vec3>* PathLibrary::get(const std::string& name) const {
    auto it = paths_.find(name);
    return it == paths_.end() ? nullptr : &it->second;
}

namespace {
// Centripetal Catmull-Rom (knots spaced by the square root of the chord): unlike the uniform
// form it never loops or turns back between points spaced unevenly, e.g. three in a line.
vec3 catmull(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& p3, float u) {
    // The 1e-4 floor keeps knots apart when two points coincide; the divisions below would
    // otherwise be by zero.
    auto knot = [](const vec3& a, const vec3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); };
    float t0 = 0.0f, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    float t = t1 + (t2 - t1) * u;
    // Repeated linear blends take four points to three, two and then one; u = 0 gives p1 and u = 1
    // gives p2.
    vec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
    vec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
    vec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
    vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
    vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
    return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}
vec3 segment_point(const std::vector<vec3>& pts, size_t i, float t) {
    size_t n = pts.size();
    const vec3& p1 = pts[i];
    const vec3& p2 = pts[std::min(i + 1, n - 1)];
    // A missing neighbour is the mirrored end: a first segment from 0 to 10 gets p0 = -10.
    vec3 p0 = i > 0 ? pts[i - 1] : p1 + (p1 - p2);
    vec3 p3 = i + 2 < n ? pts[i + 2] : p2 + (p2 - p1);
    return catmull(p0, p1, p2, p3, t);
}
} // namespace

void PathCurve::build(std::vector<vec3> points) {
    pts = std::move(points);
    acc.clear();
    // With fewer than two points acc stays empty; at() answers those cases before reading it.
    if (pts.size() < 2) return;
    // Arc-length table so the object moves at constant speed along the curve.
    size_t segs = pts.size() - 1;
    acc.reserve(segs * per_seg + 1);
    acc.push_back(0.0f);
    vec3 prev = pts[0];
    for (size_t s = 0; s < segs; ++s)
        for (int k = 1; k <= per_seg; ++k) {
            vec3 p = segment_point(pts, s, float(k) / per_seg);
            acc.push_back(acc.back() + glm::length(p - prev));
            prev = p;
        }
}

vec3 sample_path(const std::vector<vec3>& pts, float u) {
    PathCurve c;
    c.build(pts);
    return c.at(u);
}

vec3 PathCurve::at(float u) const {
    if (pts.empty()) return vec3(0.0f);
    if (pts.size() == 1) return pts[0];
    u = clamp01(u);
    size_t segs = pts.size() - 1;
    float target = u * acc.back();
    auto it = std::lower_bound(acc.begin(), acc.end(), target);
    // At u = 0 the search lands on entry 0; raising it to 1 keeps acc[idx - 1] in range.
    size_t idx = size_t(std::max<long>(1, long(it - acc.begin())));
    if (idx >= acc.size()) return pts.back();
    float a = acc[idx - 1], b = acc[idx];
    float f = b > a ? (target - a) / (b - a) : 0.0f;
    // Goes back from table position to curve parameter: idx 20 with f 0.5 is 19.5 / 16 = 1.21875,
    // so segment 1 at 0.21875. The min below keeps the very end in the last segment.
    float global = (float(idx - 1) + f) / per_seg;
    size_t seg = std::min(size_t(global), segs - 1);
    return segment_point(pts, seg, global - float(seg));
}

uint64_t Tweens::move(Node& node, TweenSpec plan) {
    for (auto& it : items_)
        if (!it.is_shake && it.node.get() == &node) it.node.reset(); // replaced
    Item item;
    item.id = next_id_++;
    item.node = node.ref();
    item.plan = std::move(plan);
    items_.push_back(std::move(item));
    return items_.back().id;
}

uint64_t Tweens::shake(Node& node, const vec3& amount, float duration, float delay) {
    // A new shake replaces a running one after putting the node back, so overlapping shakes
    // (one per impact) never leave the node displaced.
    for (auto& it : items_)
        if (it.is_shake && it.node.get() == &node) {
            // shake_base is only recorded once the shake has started, so a delayed one has nothing
            // to put back.
            if (it.started) node.set_local_position(it.shake_base);
            it.node.reset();
        }
    Item item;
    item.id = next_id_++;
    item.node = node.ref();
    item.is_shake = true;
    item.plan.duration = duration;
    item.plan.delay = delay;
    item.shake_amount = amount;
    item.seed = uint32_t(item.id * 2654435761u);
    items_.push_back(std::move(item));
    return items_.back().id;
}

// A running move leaves the node where it is, while a started shake puts it back.
void Tweens::stop(Node& node) {
    for (auto& it : items_)
        if (it.node.get() == &node) {
            if (it.is_shake && it.started) node.set_local_position(it.shake_base);
            it.node.reset();
        }
}

bool Tweens::moving(const Node& node) const {
    for (auto& it : items_)
        if (!it.is_shake && it.node.get() == &node) return true;
    return false;
}

void Tweens::step(float dt) {
    // Callbacks may start new tweens: collect them and run after the loop.
    std::vector<std::function<void()>> calls;
    size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
        // This reference is why callbacks wait: a push_back into items_ during the loop could
        // reallocate and leave it dangling.
        Item& it = items_[i];
        Node* node = it.node.get();
        if (!node) continue;
        float step_dt = dt;
        if (it.plan.delay > 0) {
            it.plan.delay -= step_dt;
            if (it.plan.delay > 0) continue;
            // The overshoot of the delay is spent on the movement: 0.05 left and a dt of 0.1 gives
            // 0.05 of motion.
            step_dt = -it.plan.delay;
            it.plan.delay = 0;
        }
        if (!it.started) {
            it.started = true;
            if (it.is_shake) it.shake_base = node->local_position();
            else {
                // The position is read at the first running step, not in move(), so a delayed
                // tween starts from where the node has got to by then.
                if (it.plan.from_current || it.plan.points.size() == 1)
                    it.plan.points.insert(it.plan.points.begin(), it.plan.local ? node->local_position() : node->position());
                if (!it.plan.on_start.empty() && it.plan.callback_target) {
                    auto target = it.plan.callback_target;
                    auto name = it.plan.on_start;
                    // The handle is checked again at call time, because an earlier callback may
                    // have destroyed the target.
                    calls.push_back([target, name] {
                        if (auto* c = target.get()) c->call(name);
                    });
                }
            }
        }
        it.time += step_dt;
        // time in double with a little slack: 100 steps of 0.02 end a 2 s move on the 100th
        float t = it.plan.duration > 0 && it.time < double(it.plan.duration) - 1e-5
                      ? clamp01(float(it.time / it.plan.duration))
                      : 1.0f;
        if (it.is_shake) {
            if (t >= 1.0f) {
                node->set_local_position(it.shake_base);
                it.node.reset();
                continue;
            }
            it.seed = it.seed * 1664525u + 1013904223u;
            float fade = 1.0f - t;
            // Each component maps ten bits to -1..1: 0 gives -1 and 1023 gives 1023 / 511.5 - 1 =
            // 1.
            vec3 r(float((it.seed >> 8) & 1023) / 511.5f - 1.0f, float((it.seed >> 18) & 1023) / 511.5f - 1.0f,
                   float(((it.seed >> 4) ^ (it.seed >> 20)) & 1023) / 511.5f - 1.0f);
            node->set_local_position(it.shake_base + r * it.shake_amount * fade);
            continue;
        }
        if (it.curve.pts.empty()) it.curve.build(it.plan.points);
        float e = apply_ease(it.plan.ease, t);
        // the end is the authored point, exactly
        vec3 p = t >= 1.0f && !it.curve.pts.empty() ? it.curve.pts.back() : it.curve.at(e);
        if (it.plan.local) node->set_local_position(p);
        else node->set_position(p);
        if (it.plan.facing == Facing::AlongPath) {
            vec3 ahead = it.curve.at(std::min(1.0f, e + 0.01f));
            vec3 d = ahead - p;
            // At the end there is nothing ahead, so the direction comes from the curve just
            // behind.
            if (glm::length(d) < 1e-5f && e > 0.0f) d = p - it.curve.at(e - 0.01f);
            if (glm::length(d) > 1e-5f) node->set_rotation(look_rotation(d));
        } else if (it.plan.facing == Facing::LookAtPoint) {
            node->look_at(it.plan.look_point);
        }
        if (t >= 1.0f) {
            auto plan = std::move(it.plan);
            it.node.reset();
            if (plan.on_complete_fn) calls.push_back(std::move(plan.on_complete_fn));
            if (!plan.on_complete.empty() && plan.callback_target) {
                auto target = plan.callback_target;
                auto name = plan.on_complete;
                calls.push_back([target, name] {
                    if (auto* c = target.get()) c->call(name);
                });
            }
        }
    }
    // Sweeps before the callbacks, so finished items are already gone from count() when those run.
    // Items whose node was destroyed go too, without a completion call. Tweens a callback adds get
    // their first step in the next call.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& x) { return !x.node.alive(); }), items_.end());
    for (auto& c : calls) c();
}

} // namespace eng
