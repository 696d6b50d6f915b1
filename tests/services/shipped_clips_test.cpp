// The shipped clips as the mixer decodes them: every sound kind listed once with a file of its
// own, lengths that suit what each kind is, peaks that neither vanish nor clip, one-shots that
// start at once and end quiet, loops that join without a gap or a jump, and explosions that
// grow with the ship.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/node.h"
#include "game_fixture.h"
#include "services/BackGroundMusic.h"
#include "services/EffectSoundManager.h"

namespace {

// Measures decoded audio against limits set per family of sounds. The fixture opens the mixer on
// the dummy driver in one fixed format, instantiates the sound manager's prefab and takes the clip
// names from its components; decode() then turns a named file into a Clip, whose methods reduce
// the samples to the few numbers the tests compare. The families table supplies the limits, and
// is_loop() decides how a clip's end is judged. The device has to be open before anything is
// decoded, because the mixer converts to the device's format while loading.
constexpr int kRate = 44100;

// One decoded clip, mono floats.
struct Clip {
    std::vector<float> s;
    double seconds() const { return double(s.size()) / kRate; }
    float peak() const {
        float p = 0;
        for (float v : s) p = std::max(p, std::abs(v));
        return p;
    }
    // RMS of [from, to) in seconds, negative `from` counting from the end.
    double rms(double from, double to) const {
        // Turns a time into a sample index, clamped to the clip: -0.1 in a 2 s clip means 1.9 s,
        // about sample 83790, and a window reaching past either end is cut short.
        auto at = [&](double t) { return size_t(std::clamp(t < 0 ? seconds() + t : t, 0.0, seconds()) * kRate); };
        // The range spans at least one sample, so the division below can't be by zero. On an empty
        // clip the loop adds nothing and the result is 0.
        size_t a = at(from), b = std::max(at(to), a + 1);
        double sum = 0;
        for (size_t i = a; i < b && i < s.size(); ++i) sum += double(s[i]) * s[i];
        return std::sqrt(sum / double(b - a));
    }
    double loudest_window_rms(double window) const {
        double best = 0;
        // Windows overlap by half, so a burst split by the edge of one window lies further inside
        // the next. A clip shorter than the window gives 0, which db() turns into -180.
        for (double t = 0; t + window <= seconds(); t += window / 2) best = std::max(best, rms(t, t + window));
        return best;
    }
    // Seconds until the clip first reaches `level`.
    double first_reaching(float level) const {
        for (size_t i = 0; i < s.size(); ++i)
            if (std::abs(s[i]) >= level) return double(i) / kRate;
        return seconds();
    }
    float largest_step() const {
        float d = 0;
        for (size_t i = 1; i < s.size(); ++i) d = std::max(d, std::abs(s[i] - s[i - 1]));
        return d;
    }
    int full_scale_samples() const {
        return int(std::count_if(s.begin(), s.end(), [](float v) { return std::abs(v) >= 32766.0f / 32768.0f; }));
    }
};

// Amplitude to decibels relative to full scale: 0.5 gives about -6. The floor of 1e-9 keeps
// silence at -180 instead of minus infinity, so differences of two levels stay finite.
double db(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

class ShippedClips : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // the mixer converts every file to this, whatever it was written as
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        // Allowing no changes (the last 0) makes the mixer convert to exactly 16-bit mono at
        // kRate, which decode() relies on when it reads the samples.
        ASSERT_EQ(Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, 1024, nullptr, 0), 0) << Mix_GetError();
        eng::Node* n = eng::world().instantiate("Prefab/Sound/SoundManager");
        ASSERT_NE(n, nullptr);
        manager = n->get_component<EffectSoundManager>();
        ASSERT_NE(manager, nullptr);
        auto* track = n->find_child("BackGroundMusic")->get_component<BackGroundMusic>();
        ASSERT_NE(track, nullptr);
        // The track stores its name without the folder, while the manager's entries carry it; the
        // prefix puts both in the form decode() takes and lets the two be compared.
        track_clip = "Sound/" + track->music;
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GameFixture::TearDown();
    }
    static Clip decode(const std::string& resource) {
        Clip c;
        std::string path = std::string(ORBIT_SOURCE_ASSETS) + "/" + resource + ".ogg";
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        EXPECT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        if (!chunk) return c;
        const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
        c.s.resize(chunk->alen / sizeof(int16_t));
        for (size_t i = 0; i < c.s.size(); ++i) c.s[i] = float(pcm[i]) / 32768.0f;
        Mix_FreeChunk(chunk);
        return c;
    }
    EffectSoundManager* manager = nullptr;
    std::string track_clip;
};

// What each kind is, and so how long it may last.
struct Family {
    const char* name;
    double min_s, max_s;
    bool punchy; // half its peak within 5 ms
    std::vector<EffectSoundType> kinds;
};

using T = EffectSoundType;
// Each kind needs a row here: the first test fails on a kind that has none, and the second walks
// only these rows, so a kind left out would have its clip unmeasured.
const std::vector<Family>& families() {
    static const std::vector<Family> f = {
        {"UI ticks and clicks", 0.02, 0.4, true, {T::EFFECTBUTTONONE, T::EFFECTBUTTONTWO, T::EFFECTBUTTONGLAXY, T::EFFECTLUCKYTURN}},
        {"missile hits", 0.2, 0.8, true,
         {T::EFFECTMISSILEMANUAL, T::EFFECTMISSILEAUTOMATICONE, T::EFFECTMISSILEAUTOMATICTWO, T::EFFECTMISSILEAUTOMATICTHREE,
          T::EFFECTMISSILEAUTOMATICFOURE, T::EFFECTMISSILEAUTOMATICFIVE, T::EFFECTSKILLMETEOR}},
        {"small blasts", 0.3, 1.2, true, {T::EFFECTBOOMSMALLONE, T::EFFECTBOOMSMALLTWO}},
        {"middle blasts", 0.8, 2.0, true, {T::EFFECTBOOMMIDDILEONE, T::EFFECTBOOMMIDDILETWO}},
        {"big blasts", 1.5, 3.0, true, {T::EFFECTBOOMBIGONE, T::EFFECTBOOMBIGTWO}},
        {"boss and nuclear blasts", 2.5, 6.0, true, {T::EFFECTBOOMBOSS, T::EFFECTSKILLNUCLEARBOOM}},
        {"breaking-up runs", 2.0, 5.0, false, {T::EFFECTMOREBOOMSMALL, T::EFFECTMOREBOOMBIG}},
        {"people", 0.3, 1.2, false,
         {T::PEOPLESOUNDONE, T::PEOPLESOUNDTWO, T::PEOPLESOUNDTHREE, T::PEOPLESOUNDFOUR, T::PEOPLESOUNDFIVE, T::PEOPLESOUNDSIX,
          T::PEOPLESOUNDSEVEN}},
        {"rewards and chests", 0.3, 2.5, false,
         {T::EFFECTUPGRADE, T::EFFECTBOXADDCARD, T::EFFECTBOXDROP, T::EFFECTBOXOPEN, T::EFFECTGETGOLD, T::EFFECTGETDIMEMDE,
          T::EFFECTGOLDDOUBLE, T::EFFECTGOLDDOUBLEFINISH, T::EFFECTTURNSMALL, T::EFFECTLAYERCOME, T::EVENTTIPS}},
        {"skills", 1.0, 3.5, false,
         {T::EFFECTSKILLSNAP, T::EFFECTSKILLNUCLEARGO, T::EFFECTSKILLLASERGO, T::EFFECTSKILLLSPACECRAFE,
          T::EFFECTSKILLLSPACECRAFETEAM}},
        {"jingles", 2.0, 5.0, false, {T::MUSICSTARTGAME, T::MUSICNEWSTAR, T::MUSICESCAPESUPPLY, T::EFFECTTURNBIG}},
        {"loops", 1.0, 12.0, false, {T::MUSICOCCUPY, T::MUSICBIGWARPSHIP, T::EFFESHOWSPARK, T::EFFECTSKILLLASERTEAM}},
    };
    return f;
}

// Repeats the last row of families() and has to change with it. A kind added to that row alone
// would be judged as a one-shot and have to end below -40 dB.
bool is_loop(EffectSoundType t) {
    return t == T::MUSICOCCUPY || t == T::MUSICBIGWARPSHIP || t == T::EFFESHOWSPARK || t == T::EFFECTSKILLLASERTEAM;
}

TEST_F(ShippedClips, EveryKindHasOneClipOfItsOwnAndEveryFamilyIsCovered) {
    std::map<EffectSoundType, int> listed;
    std::set<std::string> files;
    for (const EffectAudioStuct& e : manager->effectAudioStuct) {
        ++listed[e.ClipType];
        files.insert(e.audioClip);
    }
    std::set<EffectSoundType> in_families;
    for (const Family& f : families()) in_families.insert(f.kinds.begin(), f.kinds.end());
    for (int i = 1; i < kEffectSoundTypes; ++i) {
        auto t = static_cast<EffectSoundType>(i);
        // operator[] creates a zero for a kind that isn't listed, so a missing kind and a doubled
        // one both fail the comparison with 1.
        EXPECT_EQ(listed[t], 1) << EffectSoundTypeName(t);
        EXPECT_TRUE(in_families.count(t)) << EffectSoundTypeName(t) << " has no family in this test";
    }
    EXPECT_EQ(listed.count(T::None), 0u);
    // The set drops repeats: three entries naming two files would give 2 against 3.
    EXPECT_EQ(files.size(), manager->effectAudioStuct.size()) << "two kinds share a file";
    EXPECT_FALSE(files.count(track_clip)) << "the track is no kind's clip";
}

TEST_F(ShippedClips, LengthsAndLevelsAreSane) {
    std::map<EffectSoundType, double> length;
    std::map<std::vector<float>, std::string> seen;
    for (const Family& f : families()) {
        for (EffectSoundType t : f.kinds) {
            const std::string* resource = nullptr;
            for (const EffectAudioStuct& e : manager->effectAudioStuct)
                if (e.ClipType == t) resource = &e.audioClip;
            ASSERT_NE(resource, nullptr) << EffectSoundTypeName(t);
            Clip c = decode(*resource);
            std::string what = std::string(EffectSoundTypeName(t)) + " (" + f.name + ")";
            ASSERT_FALSE(c.s.empty()) << what;
            length[t] = c.seconds();
            EXPECT_GE(c.seconds(), f.min_s) << what;
            EXPECT_LE(c.seconds(), f.max_s) << what;
            // audible next to the rest, with headroom, and never flat against full scale
            EXPECT_GE(db(c.peak()), -14.0) << what;
            EXPECT_LE(db(c.peak()), -0.5) << what;
            EXPECT_EQ(c.full_scale_samples(), 0) << what;
            // A single sample at 0.5 passes the peak checks, yet over 30 ms (1323 samples) its RMS
            // is 0.5 / 36.4, about 0.014 or -37 dB, and it fails here.
            EXPECT_GE(db(c.loudest_window_rms(0.03)), -30.0) << what << ": a lone spike, not a sound";
            // no silence before it (a charge or a fly-over may swell in); a hit is at half its peak
            // within a few milliseconds
            EXPECT_LE(c.first_reaching(0.03f), 0.15) << what;
            if (f.punchy) EXPECT_LE(c.first_reaching(c.peak() / 2), 0.005) << what;
            if (is_loop(t)) {
                // the join: no fade at either end, no jump larger than the sound makes itself
                double whole = c.rms(0, c.seconds());
                EXPECT_GE(db(c.rms(-0.1, c.seconds())) - db(whole), -12.0) << what << " fades out before its join";
                EXPECT_GE(db(c.rms(0, 0.1)) - db(whole), -12.0) << what << " fades in after its join";
                // When the clip repeats, the first sample follows the last, so that step is
                // compared with the largest one between neighbours inside the clip.
                EXPECT_LE(std::abs(c.s.front() - c.s.back()), c.largest_step()) << what;
            } else {
                EXPECT_LE(db(c.rms(-0.005, c.seconds())), -40.0) << what << " is cut off while it sounds";
            }
            // The samples are moved into the map, so the measurements have to come before this
            // line. On a repeat the map keeps the earlier entry, which names the twin in the
            // message.
            auto [it, fresh] = seen.emplace(std::move(c.s), what);
            EXPECT_TRUE(fresh) << what << " sounds exactly like " << it->second;
        }
    }
    // the bigger the ship, the longer it takes to burn out
    auto longest = [&](std::initializer_list<T> ks) {
        double m = 0;
        for (T k : ks) m = std::max(m, length[k]);
        return m;
    };
    auto shortest = [&](std::initializer_list<T> ks) {
        double m = 1e9;
        for (T k : ks) m = std::min(m, length[k]);
        return m;
    };
    // The families' length ranges overlap, so this is a check of its own: a small blast of 1.0 s
    // and a middle one of 0.9 s both fit their ranges but fail here.
    EXPECT_LT(longest({T::EFFECTBOOMSMALLONE, T::EFFECTBOOMSMALLTWO}), shortest({T::EFFECTBOOMMIDDILEONE, T::EFFECTBOOMMIDDILETWO}));
    EXPECT_LT(longest({T::EFFECTBOOMMIDDILEONE, T::EFFECTBOOMMIDDILETWO}), shortest({T::EFFECTBOOMBIGONE, T::EFFECTBOOMBIGTWO}));
    EXPECT_LT(longest({T::EFFECTBOOMBIGONE, T::EFFECTBOOMBIGTWO}), length[T::EFFECTBOOMBOSS]);
}

TEST_F(ShippedClips, TheBackgroundTrackIsLongAndLoopsWithoutAGap) {
    Clip c = decode(track_clip);
    ASSERT_FALSE(c.s.empty());
    EXPECT_GE(c.seconds(), 90.0) << "ten minutes of play should hear it only a few times";
    EXPECT_LE(c.seconds(), 240.0);
    EXPECT_GE(db(c.peak()), -6.0);
    EXPECT_LE(db(c.peak()), -0.5);
    EXPECT_EQ(c.full_scale_samples(), 0);
    double whole = c.rms(0, c.seconds());
    // A looser bound over a longer stretch than for the short loops: the last half second may lie
    // 15 dB under the whole, about 0.18 of its RMS.
    EXPECT_GE(db(c.rms(-0.5, c.seconds())) - db(whole), -15.0) << "a fade before the join";
    EXPECT_GE(db(c.rms(0, 0.5)) - db(whole), -15.0) << "a fade after the join";
    EXPECT_LE(std::abs(c.s.front() - c.s.back()), c.largest_step());
    // no stretch of it falls silent
    for (double t = 0; t + 2.0 <= c.seconds(); t += 1.0) EXPECT_GE(db(c.rms(t, t + 2.0)), -40.0) << "at " << t << " s";
}

} // namespace
