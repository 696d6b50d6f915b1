/*
 * Counts play requests and keeps the group volumes in the public operations, then hands the work
 * to the on_ hooks of the installed implementation. Each non-const operation first calls sync(),
 * which notices a new engine generation and drops what belonged to the old one. The const readers
 * cannot do that, so they answer with defaults while the state is stale. The mixer implementation
 * keeps voice handles for loops and music, so that it can stop them later.
 */
#include "services/sound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/signal.h"
#include "engine/world.h"

namespace services {

// ---------------------------------------------------------------- the front

// Counts and volumes belong to one engine: a reset starts them again, like the voices.
bool Sound::current() const { return generation_ == eng::world_generation(); }

// Has to come before an operation's own work: counts, volumes and, through on_engine_reset(), the
// implementation's voice handles are dropped together, so no old handle is used on the new engine.
void Sound::sync() {
    if (current()) return;
    generation_ = eng::world_generation();
    plays_.clear();
    std::fill(std::begin(volume_), std::end(volume_), 1.0f);
    on_engine_reset();
}

void Sound::play(std::string_view clip, AudioGroup group) {
    sync();
    // Counted before the hook runs, so a clip that is missing or played silently still shows in
    // plays().
    ++plays_[std::string(clip)];
    on_play(clip, group, false);
}

void Sound::play_loop(std::string_view clip, AudioGroup group) {
    sync();
    ++plays_[std::string(clip)];
    on_play(clip, group, true);
}

void Sound::stop(std::string_view clip) {
    sync();
    on_stop(clip);
}

void Sound::start_music(std::string_view clip) {
    sync();
    on_start_music(clip);
}

void Sound::stop_music() {
    sync();
    on_stop_music();
}

void Sound::pause_music(bool paused) {
    sync();
    on_pause_music(paused);
}

void Sound::set_volume(AudioGroup group, float volume) {
    sync();
    // NaN and the infinities become 0, since clamp alone would let NaN through; 1.7 becomes 1 and
    // -0.2 becomes 0.
    volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    volume_[static_cast<int>(group)] = volume;
    on_set_volume(group, volume);
}

// After a reset this gives 1, the value the next sync() will store.
float Sound::volume(AudioGroup group) const { return current() ? volume_[static_cast<int>(group)] : 1.0f; }

double Sound::length(std::string_view clip) {
    sync();
    return on_length(clip);
}

const std::map<std::string, int64_t, std::less<>>& Sound::plays() const {
    // Stands in for stale counts until the next sync() clears them.
    static const std::map<std::string, int64_t, std::less<>> none;
    return current() ? plays_ : none;
}

// ---------------------------------------------------------------- implementations

namespace {

class Silent final : public Sound {
protected:
    void on_play(std::string_view, AudioGroup, bool) override {}
    void on_stop(std::string_view) override {}
    void on_start_music(std::string_view) override {}
    void on_stop_music() override {}
    void on_pause_music(bool) override {}
    void on_set_volume(AudioGroup, float) override {}
    double on_length(std::string_view) override { return 0.0; }
};

class MixerSound final : public Sound {
protected:
    void on_play(std::string_view clip, AudioGroup group, bool loop) override {
        const eng::AudioClip* c = find(clip);
        if (!c) return;
        eng::Voice v = audio().play(*c, group, 1.0f, loop);
        if (!loop || !v) return;
        auto& list = loops_[std::string(clip)];
        // Voices that ended by themselves are dropped here, so the list does not grow with each
        // new loop. One-shots never enter it, so stop() cannot end them.
        std::erase_if(list, [this](eng::Voice x) { return !audio().playing(x); });
        list.push_back(v);
    }
    void on_stop(std::string_view clip) override {
        auto it = loops_.find(clip);
        if (it == loops_.end()) return;
        auto& list = it->second;
        // Works from the newest back: with A, B and C started in that order and C already ended, C
        // is dropped, B is stopped and A plays on.
        while (!list.empty()) {
            eng::Voice v = list.back();
            list.pop_back();
            if (audio().playing(v)) {
                audio().stop(v);
                return;
            }
        }
    }
    void on_start_music(std::string_view clip) override {
        // The old track stops even when the new clip is missing; music_ then stays empty.
        audio().stop(music_);
        music_ = {};
        if (const eng::AudioClip* c = find(clip)) music_ = audio().play(*c, AudioGroup::Music, 1.0f, true);
    }
    void on_stop_music() override {
        audio().stop(music_);
        music_ = {};
    }
    void on_pause_music(bool paused) override { audio().set_paused(music_, paused); }
    void on_set_volume(AudioGroup group, float volume) override { audio().set_group_volume(group, volume); }
    double on_length(std::string_view clip) override {
        const eng::AudioClip* c = find(clip);
        return c ? c->seconds() : 0.0;
    }
    void on_engine_reset() override {
        // The handles are only forgotten, not stopped, because their voices went with the old
        // engine.
        loops_.clear();
        music_ = {};
    }

private:
    static eng::Audio& audio() { return eng::world().audio(); }
    // The engine logs a missing path once and remembers it, so a missing clip costs one lookup.
    static const eng::AudioClip* find(std::string_view clip) {
        std::string path = "Sound/";
        path += clip;
        return audio().clip(path);
    }

    std::map<std::string, std::vector<eng::Voice>, std::less<>> loops_;
    eng::Voice music_;
};

std::unique_ptr<Sound>& installed() {
    static std::unique_ptr<Sound> s = std::make_unique<Silent>();
    return s;
}

} // namespace

Sound& sound() { return *installed(); }
// The replaced object goes with its counts and volumes, so a reference from sound() must not be
// kept across this call.
void install_sound(std::unique_ptr<Sound> s) { installed() = s ? std::move(s) : std::make_unique<Silent>(); }
std::unique_ptr<Sound> make_mixer_sound() { return std::make_unique<MixerSound>(); }

} // namespace services
