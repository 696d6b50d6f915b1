#pragma once
// A sound source on a node: a clip, a volume, a loop flag and a volume group, set in scene data
//   <c type="AudioSource" clip="Sound/Theme" group="music" loop="true" play_on_start="true"/>
// or added at run time. Removing the component or destroying its node ends its sounds.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/component.h"
#include "engine/field_codec.h"

namespace eng {

class AudioSource : public Component {
public:
    std::string clip;        // resource path of what play() plays ("Sound/Name")
    float volume = 1.0f;     // 0..1, times the group's volume
    bool loop = false;
    AudioGroup group = AudioGroup::Effect;
    bool play_on_start = false;

    AudioSource() = default;
    AudioSource(const AudioSource& o); // a copy shares none of the original's sounds

    void play();                                  // `clip` from its start; replaces the last play()
    void play_one_shot(const std::string& resource); // once, beside the rest; `clip` stays as it is
    void stop();                                  // every sound of this source
    void set_paused(bool paused);
    void set_volume(float v);                     // also the sounds playing now
    // Some sound of this source holds a channel (paused ones too).
    bool is_playing() const;
    bool paused() const { return paused_; }
    double clip_seconds() const;                  // of `clip`; 0 when it is missing

    void start() override;
    void on_destroy() override { stop(); }
    bool wants_update() const override { return false; }

private:
    Voice main_;
    std::vector<Voice> shots_;
    bool paused_ = false;
};

template <>
struct FieldCodec<AudioGroup> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, AudioGroup& v, LoadContext&) {
        auto t = trim(s);
        if (t == "music") v = AudioGroup::Music;
        else if (t == "effect") v = AudioGroup::Effect;
        else return false;
        return true;
    }
};

} // namespace eng
