#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "engine/log.h"
#include "engine/paths.h"

namespace eng {

// The mixer calls back on its own thread (or inside a halt on ours) with only a channel
// number. Each channel's current serial is published here before its play starts, so a note
// names the play that ended even when the main thread has already reused the channel.
struct Audio::Notes {
    std::mutex mu;
    std::vector<std::pair<int, uint64_t>> items;
    std::atomic<bool> any{false};
    std::array<std::atomic<uint64_t>, kVoices + 1> serial{}; // the last: the stream
};

namespace {

// The mixer's callback carries no user pointer, so it finds the queue of the open engine through
// this global.
std::atomic<Audio::Notes*> g_notes{nullptr};
const Audio* g_owner = nullptr;   // one engine holds the mixer at a time
// Incremented before use, so the first play gets 1 and 0 stays free to mean an empty voice or a
// free slot.
std::atomic<uint64_t> g_serial{0};

void SDLCALL channel_done(int channel) {
    Audio::Notes* n = g_notes.load(std::memory_order_acquire);
    if (!n || channel < 0 || channel >= Audio::kVoices) return;
    std::lock_guard lock(n->mu);
    n->items.emplace_back(channel, n->serial[static_cast<size_t>(channel)].load(std::memory_order_acquire));
    n->any.store(true, std::memory_order_release);
}

void SDLCALL stream_done() {
    Audio::Notes* n = g_notes.load(std::memory_order_acquire);
    if (!n) return;
    std::lock_guard lock(n->mu);
    n->items.emplace_back(Audio::kStream, n->serial[static_cast<size_t>(Audio::kStream)].load(std::memory_order_acquire));
    n->any.store(true, std::memory_order_release);
}

// NaN and infinities become 0 first, since clamp would let a NaN through to the rounding in
// apply_volume.
float unit(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

} // namespace

Audio::Audio() : notes_(std::make_unique<Notes>()) {}

Audio::~Audio() { close(); }

// Only the Untried state does any work. A failure leaves Silent behind, so later plays neither
// retry the device nor log again.
bool Audio::open() {
    if (state_ == State::Untried) {
        std::string why;
        if (try_open(driver_, &why)) {
            state_ = State::Open;
        } else {
            log_error("audio: no sound device (" + why + "); playing silently");
            std::string ignored;
            // When the dummy driver was the one asked for, it has just failed and is not tried a
            // second time.
            state_ = driver_ != "dummy" && try_open("dummy", &ignored) ? State::Open : State::Silent;
        }
    }
    return state_ == State::Open;
}

bool Audio::try_open(const std::string& driver, std::string* why) {
    if (g_owner) {
        *why = "another engine holds the mixer";
        return false;
    }
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
        *why = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG); // WAV needs nothing; without Vorbis only OGG clips fail, each logged
    if (Mix_OpenAudioDevice(want_frequency_, AUDIO_S16SYS, want_channels_, 1024, nullptr, 0) != 0) {
        *why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kVoices);
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channels_);
    sample_bytes_ = SDL_AUDIO_BITSIZE(format) / 8;
    g_notes.store(notes_.get(), std::memory_order_release);
    Mix_ChannelFinished(&channel_done);
    Mix_HookMusicFinished(&stream_done);
    g_owner = this;
    return true;
}

void Audio::close() {
    if (state_ == State::Open) {
        Mix_ChannelFinished(nullptr); // no notes from here on: nobody will drain them
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, c] : clips_)
            if (c && c->music_) Mix_FreeMusic(c->music_);
        Mix_CloseAudio();             // joins the mixer's thread
        for (auto& [path, c] : clips_)
            if (c && c->chunk_) Mix_FreeChunk(c->chunk_);
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_notes.store(nullptr, std::memory_order_release);
        g_owner = nullptr;
    }
    clips_.clear();
    slots_ = {};
    state_ = State::Untried;
}

const AudioClip* Audio::clip(std::string_view resource) {
    if (auto it = clips_.find(resource); it != clips_.end()) return it->second.get();
    std::string path(resource);
    std::unique_ptr<AudioClip> c;
    auto file = resource_file(path, {"", ".ogg", ".wav"});
    if (!file) {
        log_error("audio: no clip " + path);
    } else if (!open()) {
        c = std::make_unique<AudioClip>(); // known to exist; plays nothing without a mixer
        c->resource_ = path;
    } else if (std::error_code ec; file->size() > 4 && file->compare(file->size() - 4, 4, ".ogg") == 0 &&
                                   std::filesystem::file_size(*file, ec) > kStreamBytes && !ec) {
        if (Mix_Music* music = Mix_LoadMUS(file->c_str())) {
            c = std::make_unique<AudioClip>();
            c->resource_ = path;
            c->music_ = music;
            c->seconds_ = std::max(0.0, Mix_MusicDuration(music));
        } else {
            log_error("audio: cannot read " + path + ": " + Mix_GetError());
        }
    } else if (Mix_Chunk* chunk = Mix_LoadWAV(file->c_str())) {
        c = std::make_unique<AudioClip>();
        c->resource_ = path;
        c->chunk_ = chunk;
        double bytes_per_second = double(frequency_) * channels_ * sample_bytes_;
        c->seconds_ = bytes_per_second > 0 ? double(chunk->alen) / bytes_per_second : 0.0;
    } else {
        log_error("audio: cannot read " + path + ": " + Mix_GetError());
    }
    return clips_.emplace(std::move(path), std::move(c)).first->second.get();
}

// Serials only grow, so the smallest one marks the oldest play. With all channels taken by serials
// 5 to 36 and 5 being a loop, 6 is halted. The result is -1 when every channel holds a loop.
int Audio::free_channel() {
    int oldest = -1;
    for (int ch = 0; ch < kVoices; ++ch) {
        const Slot& s = slots_[static_cast<size_t>(ch)];
        if (s.serial == 0) return ch;
        if (!s.loop && (oldest < 0 || s.serial < slots_[static_cast<size_t>(oldest)].serial)) oldest = ch;
    }
    if (oldest >= 0) {
        Mix_HaltChannel(oldest); // its note is queued here and now, under its own serial
        slots_[static_cast<size_t>(oldest)] = {};
    }
    return oldest;
}

Voice Audio::play(const AudioClip& clip, AudioGroup group, float volume, bool loop) {
    if (clip.music_ && open()) {
        constexpr size_t k = kStream;
        if (slots_[k].serial) halt(kStream); // one stream at a time: its note is queued now
        slots_[k] = {};
        uint64_t serial = ++g_serial;
        notes_->serial[k].store(serial, std::memory_order_release);
        slots_[k] = Slot{serial, group, unit(volume), loop, false};
        apply_volume(kStream);
        if (Mix_PlayMusic(clip.music_, loop ? -1 : 1) < 0) {
            slots_[k] = {};
            return {};
        }
        if (background_) Mix_PauseMusic();
        return Voice{kStream, serial};
    }
    if (!clip.chunk_ || !open()) return {};
    int ch = free_channel();
    if (ch < 0) return {};
    uint64_t serial = ++g_serial;
    notes_->serial[static_cast<size_t>(ch)].store(serial, std::memory_order_release);
    slots_[static_cast<size_t>(ch)] = Slot{serial, group, unit(volume), loop, false};
    apply_volume(ch);
    if (Mix_PlayChannel(ch, clip.chunk_, loop ? -1 : 0) < 0) {
        slots_[static_cast<size_t>(ch)] = {};
        return {};
    }
    if (background_) Mix_Pause(ch);
    return Voice{ch, serial};
}

Audio::Slot* Audio::slot_of(Voice v) {
    if (!v || v.channel < 0 || v.channel > kStream) return nullptr;
    Slot& s = slots_[static_cast<size_t>(v.channel)];
    return s.serial == v.serial ? &s : nullptr;
}
const Audio::Slot* Audio::slot_of(Voice v) const { return const_cast<Audio*>(this)->slot_of(v); }

void Audio::stop(Voice v) {
    if (Slot* s = slot_of(v)) {
        halt(v.channel);
        *s = {};
    }
}

void Audio::stop_all() {
    for (int ch = 0; ch <= kStream; ++ch)
        if (slots_[static_cast<size_t>(ch)].serial) stop(Voice{ch, slots_[static_cast<size_t>(ch)].serial});
}

void Audio::set_paused(Voice v, bool paused) {
    Slot* s = slot_of(v);
    if (!s) return;
    s->held = paused;
    if (paused) pause(v.channel);
    else if (!background_) resume(v.channel);
}

void Audio::set_volume(Voice v, float volume) {
    if (Slot* s = slot_of(v)) {
        s->volume = unit(volume);
        apply_volume(v.channel);
    }
}

bool Audio::playing(Voice v) const { return slot_of(v) != nullptr; }
bool Audio::paused(Voice v) const {
    const Slot* s = slot_of(v);
    return s && s->held;
}

int Audio::playing_count() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.serial != 0; }));
}

void Audio::apply_volume(int ch) {
    const Slot& s = slots_[static_cast<size_t>(ch)];
    float v = s.volume * group_volume_[static_cast<int>(s.group)];
    int level = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
    if (ch == kStream) Mix_VolumeMusic(level);
    else Mix_Volume(ch, level);
}

void Audio::set_group_volume(AudioGroup g, float volume) {
    group_volume_[static_cast<int>(g)] = unit(volume);
    for (int ch = 0; ch <= kStream; ++ch) {
        const Slot& s = slots_[static_cast<size_t>(ch)];
        if (s.serial && s.group == g) apply_volume(ch);
    }
}

void Audio::set_background(bool background) {
    if (background == background_) return;
    background_ = background;
    for (int ch = 0; ch <= kStream; ++ch) {
        const Slot& s = slots_[static_cast<size_t>(ch)];
        if (!s.serial) continue;
        if (background) pause(ch);
        else if (!s.held) resume(ch);
    }
}

void Audio::halt(int ch) {
    if (ch == kStream) Mix_HaltMusic();
    else Mix_HaltChannel(ch);
}
void Audio::pause(int ch) {
    if (ch == kStream) Mix_PauseMusic();
    else Mix_Pause(ch);
}
void Audio::resume(int ch) {
    if (ch == kStream) Mix_ResumeMusic();
    else Mix_Resume(ch);
}

void Audio::drain() {
    if (!notes_->any.load(std::memory_order_acquire)) return; // a quiet frame: one load
    drained_.clear();
    {
        std::lock_guard lock(notes_->mu);
        // Notes are taken out under the lock and handled after it. A listener of ended may stop
        // another voice, and that halt runs channel_done on this thread, which would block on a
        // mutex still held here.
        std::swap(drained_, notes_->items);
        notes_->any.store(false, std::memory_order_relaxed);
    }
    for (auto [ch, serial] : drained_) {
        Slot& s = slots_[static_cast<size_t>(ch)];
        // The slot is freed only if it still belongs to the play that ended. If channel 3 finished
        // serial 7 and now plays serial 9, the slot stays, yet ended still goes out for 7.
        if (s.serial == serial) s = {};
        ended.emit(Voice{ch, serial});
    }
}

} // namespace eng
