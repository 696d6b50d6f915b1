/*
 * Gives a node its own sounds on top of the shared Audio engine. The voice of the last play() sits
 * in main_ and one-shots gather in shots_; stop, pause and volume changes reach both. Whether a
 * voice still sounds is always asked of Audio, so handles left over from finished sounds are
 * harmless here.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/registry.h"
#include "engine/world.h"

namespace eng {

static TypeBuilder<AudioSource> reg("AudioSource", [](auto& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("group", &AudioSource::group)
        .field("play_on_start", &AudioSource::play_on_start);
});

AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), volume(o.volume), loop(o.loop), group(o.group), play_on_start(o.play_on_start) {}

void AudioSource::start() {
    if (play_on_start) play();
}

// The previous sound is stopped first, so an empty or missing clip leaves the source without a
// main sound.
void AudioSource::play() {
    Audio& a = world().audio();
    a.stop(main_);
    main_ = {};
    paused_ = false;
    if (const AudioClip* c = clip.empty() ? nullptr : a.clip(clip)) main_ = a.play(*c, group, volume, loop);
}

void AudioSource::play_one_shot(const std::string& resource) {
    Audio& a = world().audio();
    // Finished one-shots are dropped here, which keeps the list from growing with each shot fired.
    std::erase_if(shots_, [&](Voice v) { return !a.playing(v); });
    const AudioClip* c = a.clip(resource);
    if (!c) return;
    Voice v = a.play(*c, group, volume, false);
    if (!v) return;
    // A one-shot on a paused source takes its channel but waits until set_paused(false).
    if (paused_) a.set_paused(v, true);
    shots_.push_back(v);
}

void AudioSource::stop() {
    Audio& a = world().audio();
    a.stop(main_);
    main_ = {};
    for (Voice v : shots_) a.stop(v);
    shots_.clear();
    paused_ = false;
}

void AudioSource::set_paused(bool paused) {
    Audio& a = world().audio();
    paused_ = paused;
    a.set_paused(main_, paused);
    for (Voice v : shots_) a.set_paused(v, paused);
}

void AudioSource::set_volume(float v) {
    Audio& a = world().audio();
    volume = v;
    a.set_volume(main_, v);
    for (Voice s : shots_) a.set_volume(s, v);
}

bool AudioSource::is_playing() const {
    const Audio& a = world().audio();
    return a.playing(main_) || std::any_of(shots_.begin(), shots_.end(), [&](Voice v) { return a.playing(v); });
}

double AudioSource::clip_seconds() const {
    const AudioClip* c = clip.empty() ? nullptr : world().audio().clip(clip);
    return c ? c->seconds() : 0.0;
}

} // namespace eng
