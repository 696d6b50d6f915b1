/*
 * Plays each sound on an AudioSource of its own and keeps the live ones in audioAource, which
 * every later step works from. PlayMusic looks the kind up in a dictionary built once from the
 * scene list, adds the source and records it with its channel and kind. Loops end through
 * StopAudioSound; finished sounds are collected by a repeating sweep. UpdateSound carries the
 * stored volumes to the recorded sources and to the background track.
 */
#include "services/EffectSoundManager.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "services/sound.h"

EffectSoundManager* EffectSoundManager::_EffectSoundManager = nullptr;

static eng::TypeBuilder<EffectSoundManager> reg("EffectSoundManager", [](auto& t) {
    t.field("effectAudioStuct", &EffectSoundManager::effectAudioStuct)
        .field("backGroundMusic", &EffectSoundManager::backGroundMusic)
        .method("DeletAudioSound", &EffectSoundManager::DeletAudioSound)
        .method("UpdateSound", &EffectSoundManager::UpdateSound);
});

namespace {

// Indexed by the enum's value, so the order must match EffectSoundType exactly: MUSICOCCUPY is
// value 8 and its name stands at index 8. A name added in only one of the two places shifts those
// after it, and scene entries would then resolve to the wrong kind.
constexpr std::string_view kNames[kEffectSoundTypes] = {
    "None",
    "PEOPLESOUNDONE", "PEOPLESOUNDTWO", "PEOPLESOUNDTHREE", "PEOPLESOUNDFOUR", "PEOPLESOUNDFIVE", "PEOPLESOUNDSIX",
    "PEOPLESOUNDSEVEN",
    "MUSICOCCUPY", "MUSICSTARTGAME", "MUSICBIGWARPSHIP", "MUSICNEWSTAR", "MUSICESCAPESUPPLY",
    "EFFECTUPGRADE", "EFFECTBOXADDCARD", "EFFECTBOXDROP", "EFFECTBOXOPEN",
    "EFFECTSKILLSNAP", "EFFECTSKILLNUCLEARGO", "EFFECTSKILLNUCLEARBOOM", "EFFECTSKILLMETEOR", "EFFECTSKILLLASERTEAM",
    "EFFECTSKILLLASERGO", "EFFECTSKILLLSPACECRAFE", "EFFECTSKILLLSPACECRAFETEAM",
    "EFFECTBUTTONONE", "EFFECTBUTTONTWO", "EFFECTBUTTONGLAXY",
    "EFFECTMOREBOOMSMALL", "EFFECTMOREBOOMBIG",
    "EFFECTMISSILEMANUAL",
    "EFFECTMISSILEAUTOMATICONE", "EFFECTMISSILEAUTOMATICTWO", "EFFECTMISSILEAUTOMATICTHREE",
    "EFFECTMISSILEAUTOMATICFOURE", "EFFECTMISSILEAUTOMATICFIVE",
    "EFFECTBOOMBOSS", "EFFECTBOOMMIDDILEONE", "EFFECTBOOMMIDDILETWO", "EFFECTBOOMBIGONE", "EFFECTBOOMBIGTWO",
    "EFFECTBOOMSMALLONE", "EFFECTBOOMSMALLTWO",
    "EFFECTLAYERCOME", "EFFECTGETGOLD", "EFFECTGETDIMEMDE", "EFFECTTURNBIG", "EFFECTTURNSMALL", "EFFECTGOLDDOUBLE",
    "EFFECTGOLDDOUBLEFINISH", "EFFECTLUCKYTURN", "EFFESHOWSPARK", "EVENTTIPS",
};

services::AudioGroup group_of(int channel) {
    return channel == EffectSoundManager::kMusicChannel ? services::AudioGroup::Music : services::AudioGroup::Effect;
}

bool has_volume(int channel) {
    return channel == EffectSoundManager::kMusicChannel || channel == EffectSoundManager::kEffectChannel;
}

} // namespace

// A value outside the enum gives an empty view instead of reading past the table.
std::string_view EffectSoundTypeName(EffectSoundType t) {
    int i = static_cast<int>(t);
    return i >= 0 && i < kEffectSoundTypes ? kNames[i] : std::string_view();
}

// Exact, case-sensitive match. An unknown name gives nullopt, which makes the scene entry's parse
// fail.
std::optional<EffectSoundType> EffectSoundTypeByName(std::string_view name) {
    for (int i = 0; i < kEffectSoundTypes; ++i)
        if (kNames[i] == name) return static_cast<EffectSoundType>(i);
    return std::nullopt;
}

void EffectSoundManager::awake() { _EffectSoundManager = this; }

void EffectSoundManager::on_destroy() {
    if (_EffectSoundManager == this) _EffectSoundManager = nullptr;
}

void EffectSoundManager::start() {
    build_dictionary();
    // The sweep is named by a string, which must stay equal to the name registered above.
    invoke_repeating("DeletAudioSound", kSweepSeconds, kSweepSeconds);
    UpdateSound();
}

// Runs once, from start() or from an earlier PlayMusic, whichever comes first. Changes made to
// effectAudioStuct after that are not picked up. emplace leaves an existing entry alone, so for a
// kind listed twice the first clip stays.
void EffectSoundManager::build_dictionary() {
    if (built_) return;
    built_ = true;
    EffectSoundDic.clear();
    for (const EffectAudioStuct& e : effectAudioStuct)
        if (!EffectSoundDic.emplace(e.ClipType, e).second)
            eng::log_error("sound: " + std::string(EffectSoundTypeName(e.ClipType)) + " is listed twice; the first clip plays");
}

// The pointer leads into EffectSoundDic and holds only while that entry exists.
const std::string* EffectSoundManager::clip_of(EffectSoundType t) const {
    auto it = EffectSoundDic.find(t);
    return it == EffectSoundDic.end() ? nullptr : &it->second.audioClip;
}

std::vector<EffectSoundType> EffectSoundManager::Looping() const {
    std::vector<EffectSoundType> out;
    for (const LiveSource& e : audioAource)
        if (const eng::AudioSource* s = e.source.get(); s && !s->removed() && s->loop && s->is_playing())
            out.push_back(e.kind);
    return out;
}

// Goes by the name's prefix, so a looping MUSICNEWSTAR counts and a looping EFFECTGETGOLD does
// not, whatever channel they play on.
bool EffectSoundManager::MusicCueLooping() const {
    for (EffectSoundType t : Looping())
        if (EffectSoundTypeName(t).starts_with("MUSIC")) return true;
    return false;
}

// Both lookups come before the source is added, so a kind without a clip or a file that cannot be
// loaded leaves nothing on the node to sweep.
void EffectSoundManager::PlayMusic(EffectSoundType SoundType, int type, bool is_playLoop) {
    build_dictionary(); // a play may come before this manager's first frame
    const std::string* clip = clip_of(SoundType);
    if (!clip) {
        // One flag per kind keeps a sound that is asked for again and again from filling the log.
        // The kind is the index, so it must be a real enum value.
        auto& told = told_missing_[static_cast<size_t>(SoundType)];
        if (!told) eng::log_error("sound: no clip for " + std::string(EffectSoundTypeName(SoundType)));
        told = true;
        return;
    }
    // a missing or unreadable file is logged once by the engine and plays nothing
    if (!world().audio().clip(*clip)) return;

    auto* source = node().add_component<eng::AudioSource>();
    if (has_volume(type)) {
        services::AudioGroup g = group_of(type);
        const char* key = services::Sound::volume_key(g);
        // On first use the preference is written before stored_volume is asked for it, so the
        // group has a stored value of 0.5 from then on.
        if (!world().prefs().has_value(key)) world().prefs().set_string(key, "0.5");
        source->group = g;
        source->volume = services::Sound::stored_volume(g);
    }
    // other channels keep the default volume; every source is swept when silent
    audioAource.push_back({source->ref_as<eng::AudioSource>(), type, SoundType});
    // Only a looped play sets loop, the flag that StopAudioSound and Looping go by. A one-shot
    // cannot be stopped by kind; it runs out and the sweep takes it.
    if (is_playLoop) {
        source->clip = *clip;
        source->loop = true;
        source->play();
    } else {
        source->play_one_shot(*clip);
    }
}

// Goes from newest to oldest and ends one loop per call, so a kind started twice needs two stops.
// With no loop of that kind nothing happens.
void EffectSoundManager::StopAudioSound(EffectSoundType SoundType) {
    for (auto it = audioAource.rbegin(); it != audioAource.rend(); ++it) {
        eng::AudioSource* s = it->source.get();
        // by kind, not by clip: two kinds may share a clip
        if (!s || it->kind != SoundType || !s->loop) continue;
        s->loop = false;
        s->stop();
        node().remove_component(s);
        // A reverse iterator's base() is one past its element, so the next one's base() is the
        // element itself: with three entries and it on the last, this erases index 2. Erasing
        // invalidates the iterators, hence the return straight after.
        audioAource.erase(std::next(it).base());
        return;
    }
}

void EffectSoundManager::DeletAudioSound() {
    // Drops entries whose source is gone or already removed. The loop below uses the pointer
    // without a null check and relies on this.
    std::erase_if(audioAource, [](const LiveSource& e) { return !e.source.alive() || e.source->removed(); });
    for (auto it = audioAource.rbegin(); it != audioAource.rend(); ++it) {
        eng::AudioSource* s = it->source.get();
        if (s->is_playing()) continue;
        node().remove_component(s);
        audioAource.erase(std::next(it).base());
        // At one source per 0.05 s, ten that fall silent together take about half a second to
        // clear.
        return; // one a sweep
    }
}

// Sources on channels other than music and effect are passed over and keep the volume they started
// with.
void EffectSoundManager::UpdateSound() {
    for (const LiveSource& e : audioAource)
        if (eng::AudioSource* s = e.source.get(); s && has_volume(e.channel))
            s->set_volume(services::Sound::stored_volume(group_of(e.channel)));
    if (eng::Node* n = backGroundMusic.get())
        if (auto* s = n->get_component<eng::AudioSource>())
            s->set_volume(services::Sound::stored_volume(services::AudioGroup::Music));
}
