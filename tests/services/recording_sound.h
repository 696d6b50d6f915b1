/*
 * Stands in for the sound service in tests: its overrides append an entry to one list, in call
 * order, instead of playing anything. The scoped holder hands a new recorder to the service and
 * keeps a plain pointer to it, through which the test reads the list. Game code goes on calling
 * services::sound() as usual. Length queries are answered from a settable number and leave no
 * entry.
 */
#pragma once
// A sound that records what game code asked of it. Installed for a test's scope:
//   ScopedRecordingSound sound;  ...  EXPECT_EQ(sound->calls[0], (SoundCall{"play", "EFFECTGETGOLD"}));
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/sound.h"

namespace orbit_test {

struct SoundCall {
    std::string what; // play, loop, stop, music, stop_music, pause_music, resume_music, volume
    std::string clip;
    services::AudioGroup group = services::AudioGroup::Effect;
    bool operator==(const SoundCall&) const = default;
};

class RecordingSound final : public services::Sound {
public:
    std::vector<SoundCall> calls;
    double clip_seconds = 1.0; // what length() answers

protected:
    void on_play(std::string_view clip, services::AudioGroup g, bool loop) override {
        calls.push_back({loop ? "loop" : "play", std::string(clip), g});
    }
    // No group is passed here, so the entry keeps the default Effect even for a clip that was
    // started as Music.
    void on_stop(std::string_view clip) override { calls.push_back({"stop", std::string(clip)}); }
    void on_start_music(std::string_view clip) override {
        calls.push_back({"music", std::string(clip), services::AudioGroup::Music});
    }
    void on_stop_music() override { calls.push_back({"stop_music", "", services::AudioGroup::Music}); }
    void on_pause_music(bool paused) override {
        calls.push_back({paused ? "pause_music" : "resume_music", "", services::AudioGroup::Music});
    }
    // The level itself is dropped; read it back from services::sound().volume().
    void on_set_volume(services::AudioGroup g, float) override { calls.push_back({"volume", "", g}); }
    double on_length(std::string_view) override { return clip_seconds; }
};

class ScopedRecordingSound {
public:
    ScopedRecordingSound() {
        auto s = std::make_unique<RecordingSound>();
        // Taken before the move below, which leaves s empty.
        sound_ = s.get();
        services::install_sound(std::move(s));
    }
    ~ScopedRecordingSound() { services::install_sound(nullptr); }
    ScopedRecordingSound(const ScopedRecordingSound&) = delete;
    ScopedRecordingSound& operator=(const ScopedRecordingSound&) = delete;
    RecordingSound* operator->() const { return sound_; }
    RecordingSound& operator*() const { return *sound_; }

private:
    RecordingSound* sound_;
};

} // namespace orbit_test
