#pragma once
// Plays animations on numbered tracks and poses a skeleton with them.
//
// Tracks are applied in order over the skeleton's base pose; a higher track overrides what
// its animation keys and leaves the rest to the tracks below (track 1 opens the chest lid
// while track 0 lets it bob). Setting an animation on a busy track blends from the old one to
// the new one over the data's mix time. Time only moves in update(dt): callers pass it in.
#include <memory>
#include <string>
#include <vector>

#include "engine/signal.h"
#include "engine/skeleton/skeleton.h"

namespace eng::skel {

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    float time = 0.0f;       // seconds played, not wrapped
    float delay = 0.0f;      // queued: seconds of the entry before it still to play
    float mix_duration = 0.0f;
    float mix_time = 0.0f;
    float time_scale = 1.0f;
    bool completed = false;  // a one-shot that has reached its end
    bool fresh = true;       // not stepped yet
    std::unique_ptr<TrackEntry> from; // blending out
    std::unique_ptr<TrackEntry> next; // queued after this one

    // Where in the animation the entry is: wrapped when looping, held at the end otherwise.
    float animation_time() const;
    float mix_alpha() const { return from && mix_duration > 0.0f ? std::min(1.0f, mix_time / mix_duration) : 1.0f; }
};

class AnimationState {
public:
    explicit AnimationState(SkeletonDataPtr data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Null (with one log line) for an animation the data does not have; the track keeps what
    // it played.
    TrackEntry* set_animation(int track, const std::string& name, bool loop);
    // After the track's last entry: `delay` seconds after that one starts, or when it ends
    // (one-shot) or completes a loop, moved by `delay` when it is 0 or less.
    TrackEntry* add_animation(int track, const std::string& name, bool loop, float delay = 0.0f);
    void clear_track(int track); // the track stops at once; the pose falls back to the tracks below
    void clear_tracks();
    TrackEntry* current(int track);
    size_t track_count() const { return tracks_.size(); }

    void update(float dt);
    // Builds the pose of every track over the base and shows it.
    void apply(Skeleton& skeleton);

    float time_scale = 1.0f;

    // Keys crossed during update(): (track, event); the ends of a play: (track, animation name).
    Signal<int, const Event&> event;
    Signal<int, const std::string&> started;
    Signal<int, const std::string&> completed; // a one-shot reached its end, or a loop wrapped
    Signal<int, const std::string&> ended;     // replaced, blended out or cleared

private:
    std::unique_ptr<TrackEntry> make(const std::string& name, bool loop);
    void begin(int track, std::unique_ptr<TrackEntry> entry);
    void advance(int track, TrackEntry& e, float dt, bool fire);
    void end_chain(int track, std::unique_ptr<TrackEntry> e);
    void apply_entry(const TrackEntry& e, const Pose& base, Pose& pose, size_t depth);

    SkeletonDataPtr data_;
    std::vector<std::unique_ptr<TrackEntry>> tracks_;
    std::vector<Pose> scratch_; // two per blend depth, kept so a frame allocates nothing
    Pose work_;
};

// Samples one animation at time t into a pose built from `base` (which must be the skeleton's
// base pose or a pose built from it): bone keys add to or scale the base values, slot keys set
// colour and attachment, draw-order keys the order. Only what the animation keys is written.
void sample(const Animation& a, float t, const Pose& base, Pose& out);

} // namespace eng::skel
