#include "services/sound.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/signal.h"
#include "engine/world.h"
#include "services/BackGroundMusic.h"
#include "services/EffectSoundManager.h"

namespace services {

// ---------------------------------------------------------------- the front

// Counts belong to one engine: a reset starts them again, like the sounds.
bool Sound::current() const { return generation_ == eng::world_generation(); }

void Sound::sync() {
    if (current()) return;
    generation_ = eng::world_generation();
    plays_.clear();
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
    volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, volume);
    eng::world().prefs().set_string(volume_key(group), std::string_view(text, size_t(r.ptr - text)));
    on_set_volume(group, volume);
}

const char* Sound::volume_key(AudioGroup group) { return group == AudioGroup::Music ? "music" : "effect"; }

float Sound::stored_volume(AudioGroup group) {
    std::string text = eng::world().prefs().get_string(volume_key(group));
    float v = 0.0f;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return 0.5f;
    return std::clamp(v, 0.0f, 1.0f);
}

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

// The scene's manager and track do the playing; this only finds them and names the kinds.
class MixerSound final : public Sound {
protected:
    void on_play(std::string_view clip, AudioGroup group, bool loop) override {
        auto kind = kind_of(clip);
        if (!kind) return;
        auto* m = EffectSoundManager::_EffectSoundManager;
        if (!m) return;
        m->PlayMusic(*kind, group == AudioGroup::Music ? EffectSoundManager::kMusicChannel
                                                       : EffectSoundManager::kEffectChannel, loop);
        // a jingle on the music group holds the track for its length of game time, so that
        // nothing but the call its caller schedules for the jingle's end brings the track back
        if (group == AudioGroup::Music && !loop && EffectSoundTypeName(*kind).starts_with("MUSIC"))
            cue_until_ = std::max(cue_until_, eng::world().clock.time + on_length(clip));
    }
    void on_stop(std::string_view clip) override {
        auto kind = kind_of(clip);
        if (auto* m = EffectSoundManager::_EffectSoundManager; m && kind) m->StopAudioSound(*kind);
    }
    void on_start_music(std::string_view clip) override {
        auto* b = BackGroundMusic::_instence;
        if (!b) return;
        b->PlayTrack(std::string(clip));
        if (cue_holds_track()) b->PauseMusic();
    }
    void on_stop_music() override {
        if (auto* b = BackGroundMusic::_instence) b->StopMusic();
    }
    void on_pause_music(bool paused) override {
        auto* b = BackGroundMusic::_instence;
        if (!b) return;
        if (paused) b->PauseMusic();
        // a stopped track stays stopped, and one under a music cue stays held: a war ship that
        // leaves while the victory loop or the new-planet jingle plays must not bring it in under it
        else if (b->Paused() && !cue_holds_track()) b->PlayOnMusic();
    }
    void on_set_volume(AudioGroup, float) override {
        if (auto* m = EffectSoundManager::_EffectSoundManager) m->UpdateSound();
    }
    double on_length(std::string_view clip) override {
        auto kind = kind_of(clip);
        auto* m = EffectSoundManager::_EffectSoundManager;
        const std::string* path = m && kind ? m->clip_of(*kind) : nullptr;
        const eng::AudioClip* c = path ? eng::world().audio().clip(*path) : nullptr;
        return c ? c->seconds() : 0.0;
    }
    void on_engine_reset() override {
        told_.clear();
        cue_until_ = 0.0;
    }

private:
    bool cue_holds_track() const {
        auto* m = EffectSoundManager::_EffectSoundManager;
        // the slack of the engine's timers: the call due at the jingle's end is not held
        return (m && m->MusicCueLooping()) || eng::world().clock.time < cue_until_ - 1e-3;
    }
    std::optional<EffectSoundType> kind_of(std::string_view clip) {
        auto kind = EffectSoundTypeByName(clip);
        if (!kind && told_.emplace(clip).second) eng::log_error("sound: no sound kind " + std::string(clip));
        return kind;
    }
    std::set<std::string, std::less<>> told_;
    double cue_until_ = 0.0; // game time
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
