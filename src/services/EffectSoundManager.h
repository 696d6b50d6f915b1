#pragma once
// Sound effects and short music cues by kind, each on a fresh AudioSource on the manager's node
// that a sweep removes once it is silent. Every live source is kept with its channel (1 music,
// 2 effect) so that a volume change reaches what sounds now.
//
// Game code does not call this directly: it asks services::sound() by the kind's name, and the
// app's sound front turns that into PlayMusic / StopAudioSound here.
//   <c type="EffectSoundManager" backGroundMusic="./BackGroundMusic"
//      effectAudioStuct="EFFECTGETGOLD Sound/EFFECTGETGOLD; ..."/>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/field_codec.h"

enum class EffectSoundType : int {
    None,
    PEOPLESOUNDONE, PEOPLESOUNDTWO, PEOPLESOUNDTHREE, PEOPLESOUNDFOUR, PEOPLESOUNDFIVE, PEOPLESOUNDSIX,
    PEOPLESOUNDSEVEN,
    MUSICOCCUPY, MUSICSTARTGAME, MUSICBIGWARPSHIP, MUSICNEWSTAR, MUSICESCAPESUPPLY,
    EFFECTUPGRADE, EFFECTBOXADDCARD, EFFECTBOXDROP, EFFECTBOXOPEN,
    EFFECTSKILLSNAP, EFFECTSKILLNUCLEARGO, EFFECTSKILLNUCLEARBOOM, EFFECTSKILLMETEOR, EFFECTSKILLLASERTEAM,
    EFFECTSKILLLASERGO, EFFECTSKILLLSPACECRAFE, EFFECTSKILLLSPACECRAFETEAM,
    EFFECTBUTTONONE, EFFECTBUTTONTWO, EFFECTBUTTONGLAXY,
    EFFECTMOREBOOMSMALL, EFFECTMOREBOOMBIG,
    EFFECTMISSILEMANUAL,
    EFFECTMISSILEAUTOMATICONE, EFFECTMISSILEAUTOMATICTWO, EFFECTMISSILEAUTOMATICTHREE,
    EFFECTMISSILEAUTOMATICFOURE, EFFECTMISSILEAUTOMATICFIVE,
    EFFECTBOOMBOSS, EFFECTBOOMMIDDILEONE, EFFECTBOOMMIDDILETWO, EFFECTBOOMBIGONE, EFFECTBOOMBIGTWO,
    EFFECTBOOMSMALLONE, EFFECTBOOMSMALLTWO,
    EFFECTLAYERCOME, EFFECTGETGOLD, EFFECTGETDIMEMDE, EFFECTTURNBIG, EFFECTTURNSMALL, EFFECTGOLDDOUBLE,
    EFFECTGOLDDOUBLEFINISH, EFFECTLUCKYTURN, EFFESHOWSPARK, EVENTTIPS,
};
inline constexpr int kEffectSoundTypes = static_cast<int>(EffectSoundType::EVENTTIPS) + 1;

std::string_view EffectSoundTypeName(EffectSoundType t);
std::optional<EffectSoundType> EffectSoundTypeByName(std::string_view name);

// The clip of one kind: a resource path ("Sound/EFFECTGETGOLD").
struct EffectAudioStuct {
    EffectSoundType ClipType = EffectSoundType::None;
    std::string audioClip;
};

class EffectSoundManager : public eng::Component {
public:
    static constexpr int kMusicChannel = 1;
    static constexpr int kEffectChannel = 2;
    static constexpr double kSweepSeconds = 0.05;

    static EffectSoundManager* _EffectSoundManager;

    std::vector<EffectAudioStuct> effectAudioStuct;            // scene data
    std::map<EffectSoundType, EffectAudioStuct> EffectSoundDic; // built at the first frame
    // A live source, its channel and what it plays.
    struct LiveSource {
        eng::Ref<eng::AudioSource> source;
        int channel = kEffectChannel;
        EffectSoundType kind = EffectSoundType::None;
    };
    std::vector<LiveSource> audioAource; // oldest first
    eng::Ref<eng::Node> backGroundMusic; // its AudioSource's volume follows "music"

    void PlayMusic(EffectSoundType SoundType, int type, bool is_playLoop);
    void StopAudioSound(EffectSoundType SoundType);
    void DeletAudioSound();
    // Every registered source gets its channel's stored volume, the background track "music".
    void UpdateSound();

    // The clip resource of a kind; null when the list has none.
    const std::string* clip_of(EffectSoundType t) const;
    // A music cue (a MUSIC kind) loops now: the background track stays held under it.
    bool MusicCueLooping() const;
    // The kinds looping now, oldest first.
    std::vector<EffectSoundType> Looping() const;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    void build_dictionary();
    bool built_ = false;
    std::array<bool, kEffectSoundTypes> told_missing_{};
};

namespace eng {
// "KIND Sound/Path": a kind's name and its clip.
template <>
struct FieldCodec<EffectAudioStuct> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, EffectAudioStuct& v, LoadContext&) {
        auto t = trim(s);
        auto gap = t.find_first_of(" \t\n");
        if (gap == std::string::npos) return false;
        auto kind = EffectSoundTypeByName(t.substr(0, gap));
        std::string clip = trim(t.substr(gap));
        if (!kind || clip.empty()) return false;
        v = {*kind, std::move(clip)};
        return true;
    }
};
} // namespace eng
