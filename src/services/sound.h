#pragma once
// The one way game code makes a sound. Clips are named by the game's sound kinds; what plays
// them (the mixer, nothing in a test) is installed below the game.
//
// Game code calls the public operations; an implementation fills in the on_ ones. Every play
// request is counted by clip name here, whatever is installed, for the run's report.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_group.h"

namespace services {

using eng::AudioGroup;

class Sound {
public:
    virtual ~Sound() = default;

    void play(std::string_view clip, AudioGroup group = AudioGroup::Effect);      // a one-shot
    void play_loop(std::string_view clip, AudioGroup group = AudioGroup::Effect); // until stopped
    void stop(std::string_view clip); // the latest loop of that clip still sounding; else nothing

    // The background track: one clip looping on the music group, held around the music cues.
    void start_music(std::string_view clip);
    void stop_music();
    void pause_music(bool paused);

    void set_volume(AudioGroup group, float volume); // 0..1; what plays now follows
    float volume(AudioGroup group) const;
    double length(std::string_view clip); // seconds; 0 when there is no such clip

    // play and play_loop requests by clip name since the engine was last reset.
    const std::map<std::string, int64_t, std::less<>>& plays() const;

protected:
    virtual void on_play(std::string_view clip, AudioGroup group, bool loop) = 0;
    virtual void on_stop(std::string_view clip) = 0;
    virtual void on_start_music(std::string_view clip) = 0;
    virtual void on_stop_music() = 0;
    virtual void on_pause_music(bool paused) = 0;
    virtual void on_set_volume(AudioGroup group, float volume) = 0;
    virtual double on_length(std::string_view clip) = 0;
    // The engine was reset since the last call: its voices and clips are gone.
    virtual void on_engine_reset() {}

private:
    void sync();
    bool current() const;
    uint64_t generation_ = 0;
    std::map<std::string, int64_t, std::less<>> plays_;
    float volume_[eng::kAudioGroups] = {1.0f, 1.0f};
};

// The installed sound; a silent one until something is installed.
Sound& sound();
void install_sound(std::unique_ptr<Sound> s); // null: the silent one again

// Plays "Sound/<clip>" resources through eng::world().audio(); a missing clip is silent, with
// one log line per name.
std::unique_ptr<Sound> make_mixer_sound();

} // namespace services
