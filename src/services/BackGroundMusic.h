#pragma once
// The background track: the AudioSource on this node, looping on the music group, started at
// the first frame through the sound front and held around the music cues.
//   <node name="BackGroundMusic">
//     <c type="AudioSource" group="music" loop="true"/>
//     <c type="BackGroundMusic" music="BackGroundMusic"/>
//   </node>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/component.h"

class BackGroundMusic : public eng::Component {
public:
    static BackGroundMusic* _instence;

    std::string music;                 // scene data: the track's name under "Sound/"
    eng::Ref<eng::AudioSource> audioSource;

    void PlayOnMusic(); // plays the track, or goes on where it was held
    void PauseMusic();
    void StopMusic();
    // Plays `name` instead from its start (nothing changes when it is the track already playing).
    void PlayTrack(const std::string& name);
    bool Playing() const;
    bool Paused() const;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    eng::AudioSource* source();
};
