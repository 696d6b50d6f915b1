#pragma once
// Sound on SDL2_mixer: clips decoded once per resource path and shared, voices on a fixed set
// of mixer channels in two volume groups, the app's background pause, and the ends of plays
// handed from the mixer's thread to the main thread. Reached as eng::world().audio().
//
// The device opens at the first clip or play, so an engine that never sounds costs nothing.
// No device at all: one log line, then the dummy driver (silent, same timing); if even that
// fails, plays return empty voices.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_group.h"
#include "engine/signal.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace eng {

// One decoded sound, shared by every voice that plays it; lives as long as its engine.
class AudioClip {
public:
    const std::string& resource() const { return resource_; }
    double seconds() const { return seconds_; } // 0 when no mixer could be opened

private:
    friend class Audio;
    std::string resource_;
    Mix_Chunk* chunk_ = nullptr;
    _Mix_Music* music_ = nullptr; // a long track, streamed from its file instead of decoded
    double seconds_ = 0.0;
};

// One play of a clip: its mixer channel and the serial of that play. Serials never repeat in a
// process, so a handle kept after its sound ended never reaches a later sound on the channel.
struct Voice {
    int channel = -1;
    uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
    bool operator==(const Voice&) const = default;
};

class Audio {
public:
    // Mixer channels. When all are taken the oldest one-shot gives way; loops never do.
    static constexpr int kVoices = 32;
    // The voice of a streamed track (one at a time), past the mixer channels.
    static constexpr int kStream = kVoices;
    // Ogg files larger than this stream (the background track: 20 MB decoded at 44.1 kHz).
    static constexpr uintmax_t kStreamBytes = 256 * 1024;

    Audio();
    ~Audio(); // stops everything, frees the clips, closes the device
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The SDL audio driver to open ("dummy" for headless runs); empty: SDL's own choice, which
    // honours SDL_AUDIODRIVER. Takes effect at the first sound.
    void use_driver(std::string driver) { driver_ = std::move(driver); }
    // The mixer's rate and channels; clips are decoded to it, so a run nobody hears (the dummy
    // driver of headless runs) keeps them small at a low rate.
    void use_format(int frequency, int channels) {
        want_frequency_ = frequency;
        want_channels_ = channels;
    }
    // Opens the device if that has not been tried yet. False: no mixer, every play is silent.
    bool open();
    bool is_open() const { return state_ == State::Open; }

    // "Sound/Name" -> assets/Sound/Name(.ogg|.wav), decoded once. Null for a missing or
    // unreadable file, with one log line per path.
    const AudioClip* clip(std::string_view resource);

    // volume 0..1, multiplied by the group's. An empty voice when nothing can play.
    Voice play(const AudioClip& clip, AudioGroup group, float volume = 1.0f, bool loop = false);
    void stop(Voice v);
    void set_paused(Voice v, bool paused);
    void set_volume(Voice v, float volume);
    // From play until it runs out (seen at the next frame's drain) or is stopped; paused counts.
    bool playing(Voice v) const;
    bool paused(Voice v) const; // by the game (set_paused), not by the background
    int playing_count() const;
    void stop_all();

    void set_group_volume(AudioGroup g, float volume); // 0..1, also what plays now
    float group_volume(AudioGroup g) const { return group_volume_[static_cast<int>(g)]; }

    // A voice ended (ran out or stopped). Emitted on the main thread at the frame's drain.
    Signal<Voice> ended;

    // ---- the World's calls
    // Background: every channel holds; back in front, all but those the game paused go on.
    void set_background(bool background);
    // Once per frame: the notes the mixer's thread queued become ended voices.
    void drain();

    struct Notes; // shared with the mixer's thread (audio.cpp)

private:
    enum class State : uint8_t { Untried, Open, Silent };
    struct Slot {
        uint64_t serial = 0; // 0: free
        AudioGroup group = AudioGroup::Effect;
        float volume = 1.0f;
        bool loop = false;
        bool held = false; // paused by the game, not by the background
    };
    bool try_open(const std::string& driver, std::string* why);
    void close();
    int free_channel();
    Slot* slot_of(Voice v);
    const Slot* slot_of(Voice v) const;
    void apply_volume(int channel);
    // The mixer's calls for one voice's place: a channel, or the stream.
    static void halt(int channel);
    static void pause(int channel);
    static void resume(int channel);

    std::string driver_;
    State state_ = State::Untried;
    bool background_ = false;
    std::array<float, kAudioGroups> group_volume_{1.0f, 1.0f};
    std::array<Slot, kVoices + 1> slots_{}; // the last: the stream
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_; // null: missing
    std::unique_ptr<Notes> notes_;
    std::vector<std::pair<int, uint64_t>> drained_;
    int frequency_ = 0, channels_ = 0, sample_bytes_ = 0;
    int want_frequency_ = 44100, want_channels_ = 2;
};

} // namespace eng
