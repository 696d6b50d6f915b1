// The sound front over the effect-sound manager and the background track: kinds played by name
// on fresh sources, the stored volumes on new and live sources, the sweep of silent sources,
// loops stopped by kind, the track held around cues, bad names and missing clips, the counts.
#include "engine/audio/audio_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "services/BackGroundMusic.h"
#include "services/EffectSoundManager.h"
#include "services/recording_sound.h"
#include "services/sound.h"

namespace orbit_test {
namespace {

using services::AudioGroup;

class SoundTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        services::install_sound(services::make_mixer_sound());
        write_asset("Sound/garbled.ogg", "OggS and then nothing a decoder could use");
        ASSERT_TRUE(eng::world().add_scene_text(R"(<scene>
          <node name="SoundManager">
            <c type="EffectSoundManager" backGroundMusic="./BackGroundMusic"
               effectAudioStuct="EFFECTGETGOLD Sound/tone; EFFECTBUTTONONE Sound/blip;
                                 MUSICOCCUPY Sound/long; MUSICBIGWARPSHIP Sound/long; MUSICNEWSTAR Sound/tone;
                                 EFFECTGETDIMEMDE Sound/absent; EFFECTBOXOPEN Sound/garbled"/>
            <node name="BackGroundMusic">
              <c type="AudioSource" group="music" loop="true"/>
              <c type="BackGroundMusic" music="long"/>
            </node>
          </node>
        </scene>)"));
        manager = EffectSoundManager::_EffectSoundManager;
        track = BackGroundMusic::_instence;
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(track, nullptr);
    }
    void TearDown() override {
        services::install_sound(nullptr);
        AudioFixture::TearDown();
    }
    static services::Sound& sound() { return services::sound(); }
    static eng::Prefs& prefs() { return eng::world().prefs(); }

    // Mixer volumes (0..128) of the channels sounding now, lowest channel first.
    static std::vector<int> live_volumes() {
        std::vector<int> v;
        for (int ch = 0; ch < eng::Audio::kVoices; ++ch)
            if (Mix_Playing(ch)) v.push_back(Mix_Volume(ch, -1));
        return v;
    }
    eng::AudioSource* track_source() const { return track->audioSource.get(); }
    int live_sources() const {
        std::vector<eng::AudioSource*> all;
        manager->node().get_components(all);
        return int(std::count_if(all.begin(), all.end(), [](auto* s) { return !s->removed(); }));
    }
    // Game seconds on a frame clock; the mixer's real time goes on beside it.
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) frame();
    }

    EffectSoundManager* manager = nullptr;
    BackGroundMusic* track = nullptr;
};

TEST_F(SoundTest, KindsPlayTheirListedClipsOnFreshSourcesAndEveryRequestIsCounted) {
    frame(); // first frames: the list becomes the dictionary, the track starts
    ASSERT_NE(track_source(), nullptr);
    EXPECT_TRUE(track->Playing());
    EXPECT_EQ(track_source()->clip, "Sound/long");
    EXPECT_EQ(track_source()->group, eng::AudioGroup::Music);

    sound().play("EFFECTGETGOLD");
    sound().play("EFFECTBUTTONONE");
    sound().play_loop("MUSICOCCUPY");
    sound().play("EFFECTGETGOLD", AudioGroup::Music);
    EXPECT_EQ(audio().playing_count(), 5); // four and the track
    EXPECT_EQ(live_sources(), 4);
    ASSERT_EQ(manager->audioAource.size(), 4u);
    EXPECT_EQ(manager->audioAource[3].channel, EffectSoundManager::kMusicChannel);
    EXPECT_EQ(manager->audioAource[3].source->group, eng::AudioGroup::Music);
    EXPECT_EQ(manager->audioAource[0].channel, EffectSoundManager::kEffectChannel);
    // only loops keep their clip on the source
    EXPECT_TRUE(manager->audioAource[0].source->clip.empty());
    EXPECT_EQ(manager->audioAource[2].source->clip, "Sound/long");
    EXPECT_TRUE(manager->audioAource[2].source->loop);

    EXPECT_EQ(sound().plays().at("EFFECTGETGOLD"), 2);
    EXPECT_EQ(sound().plays().at("MUSICOCCUPY"), 1);
    EXPECT_NEAR(sound().length("EFFECTGETGOLD"), 0.25, 0.001);
    EXPECT_EQ(sound().length("EFFECTUPGRADE"), 0.0); // not in the list
    EXPECT_TRUE(errors().empty());
}

TEST_F(SoundTest, BadNamesAndMissingClipsAreSilentWithOneLineEachAndChangeNothing) {
    frame();
    for (int i = 0; i < 3; ++i) {
        sound().play("EFFECTGETDIMEMDE"); // listed, but its file is missing
        sound().play("EFFECTBOXOPEN");    // listed, but its file is no sound
        sound().play("EFFECTUPGRADE");    // a kind the list leaves out
        sound().play("NOSUCHSOUND");      // no kind at all
    }
    sound().play_loop("EFFECTGETDIMEMDE");
    sound().stop("EFFECTGETDIMEMDE");
    sound().stop("NOSUCHSOUND");
    EXPECT_EQ(count_lines("error: audio: no clip Sound/absent"), 1);
    EXPECT_EQ(count_containing("error: audio: cannot read Sound/garbled: "), 1);
    EXPECT_EQ(count_lines("error: sound: no clip for EFFECTUPGRADE"), 1);
    EXPECT_EQ(count_lines("error: sound: no sound kind NOSUCHSOUND"), 1);
    EXPECT_EQ(errors().size(), 4u);
    EXPECT_EQ(live_sources(), 0);
    EXPECT_TRUE(manager->audioAource.empty());
    EXPECT_EQ(audio().playing_count(), 1); // the track alone
    EXPECT_FALSE(prefs().has("effect")) << "a sound that cannot play stores no volume";
    EXPECT_EQ(sound().plays().at("EFFECTGETDIMEMDE"), 4); // asked for, even though nothing sounded
}

TEST_F(SoundTest, StoredVolumesReachNewSourcesLiveSourcesAndTheTrack) {
    frame();
    EXPECT_EQ(live_volumes(), (std::vector<int>{64})) << "the track at 0.5 while nothing is stored";
    // a first effect with nothing stored stores 0.5 and plays at it
    sound().play("EFFECTGETGOLD");
    EXPECT_EQ(prefs().get_string("effect"), "0.5");
    EXPECT_FALSE(prefs().has("music"));
    sound().play_loop("MUSICOCCUPY", AudioGroup::Music);
    EXPECT_EQ(prefs().get_string("music"), "0.5");
    EXPECT_EQ(live_volumes(), (std::vector<int>{64, 64, 64}));

    // the settings' sliders: stored as decimal text, and what sounds now follows its group
    sound().set_volume(AudioGroup::Effect, 0.25f);
    EXPECT_EQ(prefs().get_string("effect"), "0.25");
    EXPECT_EQ(live_volumes(), (std::vector<int>{64, 32, 64}));
    sound().set_volume(AudioGroup::Music, 1.0f);
    EXPECT_EQ(live_volumes(), (std::vector<int>{128, 32, 128}));
    sound().play("EFFECTBUTTONONE");
    EXPECT_EQ(live_volumes().back(), 32);
    sound().set_volume(AudioGroup::Effect, 7.0f);
    EXPECT_EQ(prefs().get_string("effect"), "1");
}

TEST_F(SoundTest, AStoredVolumeThatIsNotANumberCountsAsHalf) {
    struct Case {
        const char* stored;
        float volume;
    } cases[] = {{"0.8", 0.8f}, {"", 0.5f}, {"loud", 0.5f}, {"0.3x", 0.5f}, {"nan", 0.5f},
                 {"inf", 0.5f}, {"1e9", 1.0f}, {"-2", 0.0f}, {"0", 0.0f}};
    frame();
    sound().play_loop("MUSICBIGWARPSHIP");
    for (const Case& c : cases) {
        prefs().set_string("effect", c.stored);
        prefs().set_string("music", c.stored);
        EXPECT_FLOAT_EQ(sound().volume(AudioGroup::Effect), c.volume) << c.stored;
        manager->UpdateSound();
        EXPECT_FLOAT_EQ(manager->audioAource.back().source->volume, c.volume) << c.stored;
        EXPECT_FLOAT_EQ(track_source()->volume, c.volume) << c.stored;
    }
    // an unreadable value is read as 0.5, not written over
    EXPECT_EQ(prefs().get_string("effect"), "0");
    prefs().set_string("effect", "loud");
    sound().play("EFFECTGETGOLD");
    EXPECT_EQ(prefs().get_string("effect"), "loud");
    EXPECT_FLOAT_EQ(manager->audioAource.back().source->volume, 0.5f);
}

TEST_F(SoundTest, SilentSourcesAreSweptOneAtATimeAndLoopsStayUntilStopped) {
    frame();
    sound().play_loop("MUSICBIGWARPSHIP");
    sound().play("EFFECTBUTTONONE");
    sound().play("EFFECTBUTTONONE");
    EXPECT_EQ(live_sources(), 3);
    // the 30 ms clips end on the mixer's thread (no frame runs, so no sweep); a sweep removes
    // at most one
    ASSERT_TRUE(wait_for([&] {
        audio().drain();
        return audio().playing_count() == 2;
    }));
    EXPECT_EQ(manager->audioAource.size(), 3u);
    manager->DeletAudioSound();
    EXPECT_EQ(manager->audioAource.size(), 2u);
    manager->DeletAudioSound();
    EXPECT_EQ(manager->audioAource.size(), 1u);
    manager->DeletAudioSound(); // the loop is still sounding
    EXPECT_EQ(manager->audioAource.size(), 1u);
    frame();
    EXPECT_EQ(live_sources(), 1);
    // and the repeating sweep does the same on its own within a few of its 0.05 s periods
    sound().play("EFFECTBUTTONONE");
    sound().play("EFFECTBUTTONONE");
    ASSERT_TRUE(wait_for([&] {
        run(0.1);
        return manager->audioAource.size() == 1;
    }));
}

TEST_F(SoundTest, StopEndsTheLatestLoopOfThatKindAndLeavesEverythingElse) {
    frame();
    sound().stop("MUSICBIGWARPSHIP"); // nothing of it playing: nothing happens
    sound().play_loop("MUSICOCCUPY");
    sound().play_loop("MUSICOCCUPY");
    sound().play_loop("MUSICBIGWARPSHIP"); // the same clip under another kind
    sound().play("EFFECTGETGOLD");
    ASSERT_EQ(audio().playing_count(), 5);
    eng::AudioSource* second = manager->audioAource[1].source.get();
    struct Step {
        const char* kind;
        int left;
    } steps[] = {{"MUSICOCCUPY", 4}, {"MUSICOCCUPY", 3}, {"MUSICOCCUPY", 3}, {"EFFECTGETGOLD", 3},
                 {"MUSICBIGWARPSHIP", 2}};
    for (const Step& s : steps) {
        sound().stop(s.kind);
        EXPECT_EQ(audio().playing_count(), s.left) << s.kind;
    }
    EXPECT_TRUE(second->removed()) << "the latest went first";
    frame();
    EXPECT_EQ(live_sources(), 1); // the one-shot, until it is swept
    EXPECT_TRUE(track->Playing());
}

TEST_F(SoundTest, TheTrackIsHeldByCuesAndByTheBackgroundApart) {
    frame();
    auto paused = [] {
        int n = 0;
        for (int ch = 0; ch < eng::Audio::kVoices; ++ch) n += Mix_Playing(ch) && Mix_Paused(ch) ? 1 : 0;
        return n;
    };
    sound().play_loop("MUSICOCCUPY");
    struct Step {
        const char* what;
        std::function<void()> act;
        bool track_playing;
        int paused;
    } steps[] = {
        {"a cue holds the track", [] { sound().pause_music(true); }, false, 1},
        {"held twice", [] { sound().pause_music(true); }, false, 1},
        {"app to the background", [] { eng::world().set_background(true); }, false, 2},
        {"back in front: the track stays held", [] { eng::world().set_background(false); }, false, 1},
        {"a resume under a looping music cue", [] { sound().pause_music(false); }, false, 1},
        {"the cue is over", [] { sound().stop("MUSICOCCUPY"); sound().pause_music(false); }, true, 0},
        {"resumed twice", [] { sound().pause_music(false); }, true, 0},
        {"stopped", [] { sound().stop_music(); }, false, 0},
        {"a stopped track is not started by a resume", [] { sound().pause_music(false); }, false, 0},
        {"started again", [] { sound().start_music("long"); }, true, 0},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(track->Playing(), s.track_playing) << s.what;
        EXPECT_EQ(paused(), s.paused) << s.what;
    }
    sound().start_music("long"); // the same track playing: it goes on
    EXPECT_EQ(audio().playing_count(), 1);
    sound().start_music("tone"); // another one replaces it
    EXPECT_EQ(track_source()->clip, "Sound/tone");
    EXPECT_EQ(audio().playing_count(), 1);
}

TEST_F(SoundTest, AJingleOnTheMusicGroupHoldsTheTrackForItsLengthOfGameTime) {
    frame();
    sound().play("MUSICNEWSTAR", AudioGroup::Music); // 0.25 s
    sound().pause_music(true);
    struct Step {
        const char* what;
        double seconds;
        bool track_playing;
    } steps[] = {
        {"a resume at once (a war ship leaving)", 0.0, false},
        {"within the jingle", 0.2, false},
        {"at its end", 0.1, true},
    };
    for (const Step& s : steps) {
        run(s.seconds);
        sound().pause_music(false);
        EXPECT_EQ(track->Playing(), s.track_playing) << s.what;
    }
    // the same kind on the effect group holds nothing
    sound().play("MUSICNEWSTAR");
    sound().pause_music(true);
    sound().pause_music(false);
    EXPECT_TRUE(track->Playing());
}

TEST_F(SoundTest, AnEngineResetStartsTheCountsAgain) {
    frame();
    sound().play("EFFECTGETGOLD");
    ASSERT_EQ(sound().plays().size(), 1u);
    eng::reset_world();
    audio().use_driver("dummy");
    EXPECT_TRUE(sound().plays().empty());
    EXPECT_EQ(EffectSoundManager::_EffectSoundManager, nullptr);
    sound().play("EFFECTGETGOLD"); // no manager in the new engine: silent, still counted
    EXPECT_EQ(audio().playing_count(), 0);
    EXPECT_EQ(sound().plays().at("EFFECTGETGOLD"), 1);
}

TEST(SoundFront, ARecordingStandInHearsEveryCallAndTheFrontStillCountsAndStores) {
    eng::reset_world();
    ScopedRecordingSound rec;
    services::sound().play("EFFECTBUTTONONE");
    services::sound().play_loop("MUSICOCCUPY", AudioGroup::Music);
    services::sound().pause_music(true);
    services::sound().stop("MUSICOCCUPY");
    services::sound().set_volume(AudioGroup::Effect, 0.5f);
    EXPECT_EQ(rec->calls, (std::vector<SoundCall>{
                              {"play", "EFFECTBUTTONONE", AudioGroup::Effect},
                              {"loop", "MUSICOCCUPY", AudioGroup::Music},
                              {"pause_music", "", AudioGroup::Music},
                              {"stop", "MUSICOCCUPY", AudioGroup::Effect},
                              {"volume", "", AudioGroup::Effect},
                          }));
    EXPECT_EQ(services::sound().plays().size(), 2u);
    EXPECT_EQ(eng::world().prefs().get_string("effect"), "0.5");
}

} // namespace
} // namespace orbit_test
