/*
 * Keeps a single looping AudioSource on this node as the background track. The calls that change
 * playback first go through source(), which finds or makes that source, while the two state
 * queries read only the cached reference and answer false before it exists. The first start goes
 * through the sound front; PlayTrack drives the source directly.
 */
#include "services/BackGroundMusic.h"

#include "engine/node.h"
#include "engine/registry.h"
#include "services/sound.h"

BackGroundMusic* BackGroundMusic::_instence = nullptr;

static eng::TypeBuilder<BackGroundMusic> reg("BackGroundMusic", [](auto& t) {
    t.field("music", &BackGroundMusic::music)
        .method("PlayOnMusic", &BackGroundMusic::PlayOnMusic)
        .method("PauseMusic", &BackGroundMusic::PauseMusic)
        .method("StopMusic", &BackGroundMusic::StopMusic);
});

void BackGroundMusic::awake() { _instence = this; }

void BackGroundMusic::on_destroy() {
    if (_instence == this) _instence = nullptr;
}

void BackGroundMusic::start() {
    source();
    // like every sound, through the front: a test's stand-in hears it and nothing is decoded
    if (!music.empty()) services::sound().start_music(music);
}

// Tries the cached reference, then the node's own source, then adds one. Only an added source gets
// loop set here; one from the scene keeps its setting, but both are put in the music group.
eng::AudioSource* BackGroundMusic::source() {
    if (auto* s = audioSource.get()) return s;
    auto* s = node().get_component<eng::AudioSource>();
    if (!s) {
        s = node().add_component<eng::AudioSource>();
        s->loop = true;
    }
    s->group = eng::AudioGroup::Music;
    audioSource = s->ref_as<eng::AudioSource>();
    return s;
}

void BackGroundMusic::PlayTrack(const std::string& name) {
    eng::AudioSource* s = source();
    std::string clip = "Sound/" + name;
    if (s->clip == clip && s->is_playing()) return;
    s->clip = std::move(clip);
    s->loop = true;
    s->volume = services::Sound::stored_volume(eng::AudioGroup::Music);
    s->play();
}

void BackGroundMusic::PlayOnMusic() {
    eng::AudioSource* s = source();
    // A held source still reports is_playing, so paused() has to tell held from sounding. A
    // stopped one restarts only if it has a clip.
    if (s->paused() && s->is_playing()) s->set_paused(false);
    else if (!s->is_playing() && !s->clip.empty()) s->play();
}

void BackGroundMusic::PauseMusic() {
    eng::AudioSource* s = source();
    if (s->is_playing()) s->set_paused(true);
}

void BackGroundMusic::StopMusic() { source()->stop(); }

bool BackGroundMusic::Playing() const {
    auto* s = audioSource.get();
    return s && s->is_playing() && !s->paused();
}

bool BackGroundMusic::Paused() const {
    auto* s = audioSource.get();
    return s && s->is_playing() && s->paused();
}
