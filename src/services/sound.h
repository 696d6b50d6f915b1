#pragma once
// The one way game code makes a sound. Sounds are named by the game's sound kinds
// ("EFFECTGETGOLD"); what plays them is installed below the game: in the app, the effect-sound
// manager and the background-music track of the main scene; in tests, a recording stand-in.
//
// Game code calls the public operations; an implementation fills in the on_ ones. Every play
// request is counted by name here, whatever is installed, for the run's report.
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

    // The settings' sliders: stores the volume (0..1) and what sounds now follows.
    void set_volume(AudioGroup group, float volume);
    float volume(AudioGroup group) const { return stored_volume(group); }
    double length(std::string_view clip); // seconds; 0 when there is no such clip

    // play and play_loop requests by name since the engine was last reset.
    const std::map<std::string, int64_t, std::less<>>& plays() const;

    // The stored volume of a group: the "music" or "effect" preference, 0.5 when it is absent,
    // empty or not a number.
    static float stored_volume(AudioGroup group);
    static const char* volume_key(AudioGroup group);

protected:
    virtual void on_play(std::string_view clip, AudioGroup group, bool loop) = 0;
    virtual void on_stop(std::string_view clip) = 0;
    virtual void on_start_music(std::string_view clip) = 0;
    virtual void on_stop_music() = 0;
    virtual void on_pause_music(bool paused) = 0;
    virtual void on_set_volume(AudioGroup group, float volume) = 0; // already stored
    virtual double on_length(std::string_view clip) = 0;
    // The engine was reset since the last call: its sounds are gone.
    virtual void on_engine_reset() {}

private:
    void sync();
    bool current() const;
    uint64_t generation_ = 0;
    std::map<std::string, int64_t, std::less<>> plays_;
};

// The installed sound; a silent one until something is installed.
Sound& sound();
void install_sound(std::unique_ptr<Sound> s); // null: the silent one again

// Plays through the scene's EffectSoundManager (the kinds) and BackGroundMusic (the track) on
// the engine's mixer; silent while they are not there. A name that is no sound kind is silent,
// with one log line per name; a kind whose clip is missing, likewise (the engine logs the path).
std::unique_ptr<Sound> make_mixer_sound();

} // namespace services
