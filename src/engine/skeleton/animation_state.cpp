/*
 * Plays named animations on numbered tracks and poses a skeleton from them. Each track owns one
 * current entry, with queued entries hanging on `next` and those still blending out on `from`.
 * update moves time, fires events and lets queued entries take over; apply reads those times and
 * layers the tracks in index order over the base pose, so it shows whatever the last update left.
 * Signals are emitted in the middle of these changes, so listeners run before the calling method
 * returns.
 */
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace eng::skel {

namespace {

template <class V>
V mix_value(const V& a, const V& b, float t) {
    return a + (b - a) * t;
}

// The value of a timeline at t: held before the first key and after the last.
template <class V>
V value_at(const std::vector<Key<V>>& keys, float t) {
    // Keys must be sorted by time and not empty. The search finds the first key later than t, so a
    // t exactly on a key uses that key, and of two keys at one time the later in the list wins.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key<V>& k) { return x < k.time; });
    if (it == keys.begin()) return keys.front().value;
    if (it == keys.end()) return keys.back().value;
    const Key<V>& a = *(it - 1);
    const Key<V>& b = *it;
    float span = b.time - a.time;
    // With keys at 1 and 3, t = 1.5 gives f = 0.25, which the earlier key's curve then reshapes.
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return mix_value(a.value, b.value, a.curve.apply(f));
}

// All three poses must have the same bones and slots, since the sizes of `out` drive the loops.
void blend(const Pose& a, const Pose& b, float t, Pose& out) {
    for (size_t i = 0; i < out.bones.size(); ++i) {
        const BonePose &x = a.bones[i], &y = b.bones[i];
        BonePose& o = out.bones[i];
        o.x = x.x + (y.x - x.x) * t;
        o.y = x.y + (y.y - x.y) * t;
        o.rotation = lerp_angle_deg(x.rotation, y.rotation, t);
        o.scale_x = x.scale_x + (y.scale_x - x.scale_x) * t;
        o.scale_y = x.scale_y + (y.scale_y - x.scale_y) * t;
    }
    for (size_t i = 0; i < out.slots.size(); ++i) {
        out.slots[i].color = glm::mix(a.slots[i].color, b.slots[i].color, t);
        // a switch belongs to the animation coming in: a chest opening shows its open lid at once
        out.slots[i].attachment = b.slots[i].attachment;
    }
    out.draw_order = b.draw_order;
}

} // namespace

// Writes only what the animation has keys for, so everything else in `out` keeps the value from
// lower tracks. Bone keys are offsets from `base`, not from `out`: a higher track replaces a lower
// one's rotation instead of adding to it.
void sample(const Animation& a, float t, const Pose& base, Pose& out) {
    for (const BoneTimeline& tl : a.bones) {
        const BonePose& b = base.bones[size_t(tl.bone)];
        BonePose& o = out.bones[size_t(tl.bone)];
        if (!tl.rotate.empty()) o.rotation = b.rotation + value_at(tl.rotate, t);
        if (!tl.translate.empty()) {
            vec2 d = value_at(tl.translate, t);
            o.x = b.x + d.x;
            o.y = b.y + d.y;
        }
        if (!tl.scale.empty()) {
            vec2 s = value_at(tl.scale, t);
            o.scale_x = b.scale_x * s.x;
            o.scale_y = b.scale_y * s.y;
        }
    }
    for (const SlotTimeline& tl : a.slots) {
        SlotPose& o = out.slots[size_t(tl.slot)];
        // Slot colours are absolute and ignore the base colour.
        if (!tl.color.empty()) o.color = value_at(tl.color, t);
        if (!tl.attachment.empty()) {
            auto it = std::upper_bound(tl.attachment.begin(), tl.attachment.end(), t,
                                       [](float x, const AttachmentKey& k) { return x < k.time; });
            // Names cannot be mixed, so the last key at or before t holds; before the first key
            // the slot keeps what it had. The draw order below steps the same way.
            if (it != tl.attachment.begin()) o.attachment = (it - 1)->name;
        }
    }
    if (!a.draw_order.empty()) {
        auto it = std::upper_bound(a.draw_order.begin(), a.draw_order.end(), t,
                                   [](float x, const DrawOrderKey& k) { return x < k.time; });
        if (it != a.draw_order.begin()) out.draw_order = (it - 1)->order;
    }
}

float TrackEntry::animation_time() const {
    float d = animation ? animation->duration : 0.0f;
    // With a duration of 2, a looping time of 5 gives 1 and a time of -0.5 gives 1.5. Without
    // looping, the time stops at the end and the last pose holds.
    if (d <= 0.0f) return 0.0f;
    if (!loop) return std::min(time, d);
    float t = std::fmod(time, d);
    return t < 0.0f ? t + d : t;
}

AnimationState::AnimationState(SkeletonDataPtr data) : data_(std::move(data)) {}

std::unique_ptr<TrackEntry> AnimationState::make(const std::string& name, bool loop) {
    const Animation* a = data_->find_animation(name);
    if (!a) {
        log_warning("skeleton \"" + data_->name + "\" has no animation \"" + name + "\"");
        return nullptr;
    }
    auto e = std::make_unique<TrackEntry>();
    e->animation = a;
    e->loop = loop;
    return e;
}

TrackEntry* AnimationState::set_animation(int track, const std::string& name, bool loop) {
    if (track < 0) return nullptr;
    // The entry is made before the track is touched, so an unknown name leaves the current
    // animation playing. The returned pointer belongs to the track and dies with the entry.
    auto e = make(name, loop);
    if (!e) return nullptr;
    TrackEntry* out = e.get();
    begin(track, std::move(e));
    return out;
}

// Puts `e` on the track at once. A queue hanging on `e` itself comes along; only the one behind
// the old entry is dropped.
void AnimationState::begin(int track, std::unique_ptr<TrackEntry> e) {
    if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1);
    std::unique_ptr<TrackEntry> old = std::move(tracks_[size_t(track)]);
    if (old) {
        end_chain(track, std::move(old->next)); // what was queued behind it never plays
        e->mix_duration = data_->mix(old->animation->name, e->animation->name);
        // With a mix time the old entry lives on as `from` and reports its end when the blend is
        // over; without one it ends here.
        if (e->mix_duration > 0.0f) {
            // a blend interrupted by another blends on from where it had got to
            e->from = std::move(old);
        } else {
            end_chain(track, std::move(old));
        }
    }
    tracks_[size_t(track)] = std::move(e);
    // Emitted once the entry is in its slot, so a listener asking for the current entry gets the
    // new one.
    started.emit(track, tracks_[size_t(track)]->animation->name);
}

TrackEntry* AnimationState::add_animation(int track, const std::string& name, bool loop, float delay) {
    if (track < 0) return nullptr;
    auto e = make(name, loop);
    if (!e) return nullptr;
    TrackEntry* out = e.get();
    // On an empty track the animation starts right away and the delay is ignored.
    TrackEntry* last = current(track);
    if (!last) {
        begin(track, std::move(e));
        return out;
    }
    while (last->next) last = last->next.get();
    // A positive delay counts from the start of the entry before it; zero or less counts from that
    // entry's end. For a loop this is the end of the round it is in: duration 2 at time 5 gives 6,
    // and a delay of -0.5 makes that 5.5.
    if (delay <= 0.0f) {
        float d = last->animation->duration;
        float end = d;
        if (last->loop && d > 0.0f) end = (std::floor(std::max(last->time, 0.0f) / d) + 1.0f) * d;
        delay += end;
    }
    e->delay = std::max(delay, 0.0f);
    last->next = std::move(e);
    return out;
}

void AnimationState::end_chain(int track, std::unique_ptr<TrackEntry> e) {
    // Ends the blended-out entries first, then the entry itself, then its queue. Queued entries
    // that never played report an end too.
    while (e) {
        end_chain(track, std::move(e->from));
        ended.emit(track, e->animation->name);
        e = std::move(e->next);
    }
}

void AnimationState::clear_track(int track) {
    if (track < 0 || size_t(track) >= tracks_.size()) return;
    // The move empties the slot before `ended` is emitted, so listeners already find the track
    // clear. The slot stays, and other tracks keep their numbers.
    end_chain(track, std::move(tracks_[size_t(track)]));
}

void AnimationState::clear_tracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) clear_track(int(i));
}

TrackEntry* AnimationState::current(int track) {
    if (track < 0 || size_t(track) >= tracks_.size()) return nullptr;
    return tracks_[size_t(track)].get();
}

void AnimationState::advance(int track, TrackEntry& e, float dt, bool fire) {
    const float t0 = e.time;
    const bool fresh = e.fresh; // keys at 0 fire on the first step
    e.fresh = false;
    e.time += dt * e.time_scale;
    const float t1 = e.time;
    // An entry blending out stops here: its time has moved, but it emits nothing.
    if (!fire) return;
    const Animation& a = *e.animation;
    const float d = a.duration;
    // The step covers times after t0 up to and including t1, so a key on the border of two steps
    // fires once. When time runs backwards nothing is crossed.
    auto crossed = [&](float at) { return (fresh ? at >= t0 : at > t0) && at <= t1; };
    if (!e.loop || d <= 0.0f) {
        for (const Event& ev : a.events)
            if (crossed(ev.time)) event.emit(track, ev);
        // Time keeps growing past the end, so the flag limits this to one signal per entry.
        if (!e.completed && t1 >= d) {
            e.completed = true;
            completed.emit(track, a.name);
        }
        return;
    }
    // One pass for each round the step touches. With duration 2, a step from 1.5 to 4.5 covers
    // rounds 0 to 2: an event at 0.25 fires for 2.25 and 4.25, and `completed` is emitted twice,
    // for the ends at 2 and 4.
    const int k0 = int(std::floor(std::max(t0, 0.0f) / d)), k1 = int(std::floor(t1 / d));
    for (int k = k0; k <= k1; ++k) {
        for (const Event& ev : a.events)
            if (crossed(float(k) * d + ev.time)) event.emit(track, ev);
        if (k > k0) completed.emit(track, a.name);
    }
}

void AnimationState::update(float dt) {
    dt *= time_scale;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const int track = int(i);
        TrackEntry* e = tracks_[i].get();
        if (!e) continue;
        advance(track, *e, dt, true);
        // the one blending out keeps moving but says nothing more
        for (TrackEntry* f = e->from.get(); f; f = f->from.get()) advance(track, *f, dt, false);
        if (e->from) {
            // Blend time follows the state's time_scale but not the entry's own, so a slowed
            // animation still fades in at the normal pace.
            e->mix_time += dt;
            if (e->mix_time >= e->mix_duration) end_chain(track, std::move(e->from));
        }
        // a queued entry whose time has come takes over with what is left of the step
        while (tracks_[i] && tracks_[i]->next && tracks_[i]->time >= tracks_[i]->next->delay) {
            TrackEntry& cur = *tracks_[i];
            // If the next entry was due at 2 and this one has reached 2.1, the newcomer starts 0.1
            // in.
            float left = cur.time - cur.next->delay;
            // Taken off before begin, which would otherwise end it as part of the old entry's
            // queue.
            std::unique_ptr<TrackEntry> next = std::move(cur.next);
            begin(track, std::move(next));
            // Looked up again because begin may have destroyed the entry `cur` refers to. The loop
            // then repeats, so several short entries can pass in one step.
            TrackEntry& now = *tracks_[i];
            advance(track, now, left, true);
            if (now.from) now.mix_time += left;
        }
    }
}

// `pose` comes in holding the result of the lower tracks and goes out with this entry laid over
// it.
void AnimationState::apply_entry(const TrackEntry& e, const Pose& base, Pose& pose, size_t depth) {
    float alpha = e.mix_alpha();
    if (!e.from || alpha >= 1.0f) {
        sample(*e.animation, e.animation_time(), base, pose);
        return;
    }
    while (scratch_.size() < 2 * (depth + 1)) scratch_.emplace_back();
    // taken out of the list while a deeper blend may grow it; their buffers go back after
    Pose a = std::move(scratch_[2 * depth]), b = std::move(scratch_[2 * depth + 1]);
    // Both sides start from the lower tracks' pose, so a bone keyed on one side only fades to or
    // from its value there. Each depth has its own pair of buffers, 0 and 1 for the outermost
    // blend, 2 and 3 for the next.
    a = pose;
    apply_entry(*e.from, base, a, depth + 1);
    b = pose;
    sample(*e.animation, e.animation_time(), base, b);
    blend(a, b, alpha, pose);
    scratch_[2 * depth] = std::move(a);
    scratch_[2 * depth + 1] = std::move(b);
}

void AnimationState::apply(Skeleton& skeleton) {
    // Starting from the base pose every time keeps offsets from piling up between frames; where
    // tracks key the same thing, the higher number wins.
    work_ = skeleton.base();
    for (const auto& e : tracks_)
        if (e) apply_entry(*e, skeleton.base(), work_, 0);
    skeleton.show(work_);
}

} // namespace eng::skel
