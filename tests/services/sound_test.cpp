// The sound service: named clips from "Sound/", silent misses with one line per name, loops
// stopped by name, the background track around cues and the background, group volumes, the
// play counts, and a recording stand-in for tests of game code.
#include "engine/audio/audio_fixture.h"
#include "services/recording_sound.h"
#include "services/sound.h"

namespace orbit_test {
namespace {

using services::AudioGroup;

class SoundTest : public AudioFixture {
protected:
    // The mixer sound is installed after the audio fixture is up and removed before it goes down,
    // so it does not outlive the engine audio it plays on.
    void SetUp() override {
        AudioFixture::SetUp();
        services::install_sound(services::make_mixer_sound());
    }
    void TearDown() override {
        services::install_sound(nullptr);
        AudioFixture::TearDown();
    }
    static services::Sound& sound() { return services::sound(); }

    // Mixer volumes of the channels sounding now, lowest channel first.
    static std::vector<int> live_volumes() {
        std::vector<int> v;
        // A volume of -1 asks SDL_mixer for the current value without changing it. Full volume is
        // 128.
        for (int ch = 0; ch < eng::Audio::kVoices; ++ch)
            if (Mix_Playing(ch)) v.push_back(Mix_Volume(ch, -1));
        return v;
    }
    static int live_paused() {
        int n = 0;
        // SDL_mixer still reports a paused channel as playing, so a held sound meets both
        // conditions and also stays in playing_count().
        for (int ch = 0; ch < eng::Audio::kVoices; ++ch) n += Mix_Playing(ch) && Mix_Paused(ch) ? 1 : 0;
        return n;
    }
};

TEST_F(SoundTest, NamedClipsPlayFromTheSoundFolderAndEveryRequestIsCounted) {
    sound().play("tone");
    sound().play_loop("blip");
    sound().play("tone", AudioGroup::Music);
    EXPECT_EQ(audio().playing_count(), 3);
    EXPECT_EQ(sound().plays().at("tone"), 2);
    EXPECT_EQ(sound().plays().at("blip"), 1);
    EXPECT_NEAR(sound().length("tone"), 0.25, 0.001);
    EXPECT_EQ(sound().length("absent"), 0.0);
    // Only the length query for "absent" logs a line. The size is tested first so that index 0 is
    // not read from an empty list.
    EXPECT_TRUE(errors().size() == 1 && errors()[0] == "error: audio: no clip Sound/absent");
}

// Three plays and one loop of the same missing name give one log line but a count of 4; the stop
// adds neither. With the two other names that makes three lines in all.
TEST_F(SoundTest, AMissingClipIsSilentWithOneLinePerName) {
    for (int i = 0; i < 3; ++i) sound().play("EFFECTGETGOLD");
    sound().play_loop("EFFECTGETGOLD");
    sound().stop("EFFECTGETGOLD");
    sound().play("MUSICNEWSTAR", AudioGroup::Music);
    sound().start_music("BackgroundTheme");
    EXPECT_EQ(audio().playing_count(), 0);
    EXPECT_EQ(count_lines("error: audio: no clip Sound/EFFECTGETGOLD"), 1);
    EXPECT_EQ(count_lines("error: audio: no clip Sound/MUSICNEWSTAR"), 1);
    EXPECT_EQ(count_lines("error: audio: no clip Sound/BackgroundTheme"), 1);
    EXPECT_EQ(errors().size(), 3u);
    EXPECT_EQ(sound().plays().at("EFFECTGETGOLD"), 4); // asked for, even though nothing sounded
}

TEST_F(SoundTest, StopEndsTheLatestLoopOfThatClipAndLeavesOneShots) {
    sound().play_loop("long");
    sound().play_loop("long");
    sound().play("long");
    sound().play_loop("tone");
    ASSERT_EQ(audio().playing_count(), 4);
    // Four sounds start. The first two stops of "long" each end one loop, the third finds only the
    // one-shot and leaves it, "absent" does nothing, and "tone" loses its loop, which leaves one.
    struct Step {
        const char* clip;
        int left;
    } steps[] = {{"long", 3}, {"long", 2}, {"long", 2}, {"absent", 2}, {"tone", 1}};
    for (const Step& s : steps) {
        sound().stop(s.clip);
        EXPECT_EQ(audio().playing_count(), s.left) << s.clip;
    }
    EXPECT_EQ(live_volumes().size(), 1u); // the one-shot of "long"
}

TEST_F(SoundTest, TheBackgroundTrackIsHeldByTheGameAndByTheBackgroundApart) {
    // The pause must not be remembered: the track started next has to sound, as the zero paused
    // channels below show.
    sound().pause_music(true); // nothing to hold yet
    sound().start_music("long");
    sound().play_loop("tone");
    ASSERT_EQ(audio().playing_count(), 2);
    EXPECT_EQ(live_paused(), 0);

    // The steps build on each other, so their order matters. One paused channel means only the
    // track is held by a cue; two means the background also holds the "tone" loop.
    struct Step {
        const char* what;
        std::function<void()> act;
        int paused;
    } steps[] = {
        {"music cue holds the track", [] { sound().pause_music(true); }, 1},
        {"app to the background", [] { eng::world().set_background(true); }, 2},
        {"back in front: the track stays held", [] { eng::world().set_background(false); }, 1},
        {"cue over", [] { sound().pause_music(false); }, 0},
        {"held while away", [] {
             eng::world().set_background(true);
             // The cue begins and ends while the app is away. Its release must not wake the track,
             // so both channels stay paused until the app is back in front.
             sound().pause_music(true);
             sound().pause_music(false);
         }, 2},
        {"back in front", [] { eng::world().set_background(false); }, 0},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(live_paused(), s.paused) << s.what;
    }

    sound().start_music("blip"); // a new track replaces the old one
    // Still two: the "tone" loop and "blip", which took the place of "long".
    EXPECT_EQ(audio().playing_count(), 2);
    sound().stop_music();
    EXPECT_EQ(audio().playing_count(), 1);
    sound().stop("tone");
    EXPECT_EQ(audio().playing_count(), 0);
}

TEST_F(SoundTest, GroupVolumesReachWhatPlaysNowAndWhatPlaysLater) {
    sound().play("long");
    sound().start_music("long");
    sound().set_volume(AudioGroup::Effect, 0.25f);
    // The list runs by channel: the effect at 0.25 × 128 = 32, then the music, still at 128.
    EXPECT_EQ(live_volumes(), (std::vector<int>{32, 128}));
    sound().set_volume(AudioGroup::Music, 0.5f);
    sound().play("long");
    // Music drops to 0.5 × 128 = 64, and the effect started after the change begins at 32.
    EXPECT_EQ(live_volumes(), (std::vector<int>{32, 64, 32}));
    EXPECT_EQ(sound().volume(AudioGroup::Effect), 0.25f);
    // A value above the range is cut to 1.0, not stored as given.
    sound().set_volume(AudioGroup::Effect, 3.0f);
    EXPECT_EQ(sound().volume(AudioGroup::Effect), 1.0f);
}

TEST_F(SoundTest, AnEngineResetStartsCountsVolumesAndLoopsAgain) {
    sound().play_loop("long");
    sound().start_music("long");
    sound().set_volume(AudioGroup::Music, 0.5f);
    // One entry, because start_music is not counted among the plays.
    ASSERT_EQ(sound().plays().size(), 1u);
    // The sound object installed in SetUp stays in place across the reset, so it has to let go of
    // its counts, volumes and loops by itself.
    eng::reset_world();
    audio().use_driver("dummy");
    EXPECT_TRUE(sound().plays().empty());
    EXPECT_EQ(sound().volume(AudioGroup::Music), 1.0f);
    sound().start_music("long");
    EXPECT_EQ(live_volumes(), (std::vector<int>{128}));
    sound().stop("long"); // the loop of the old engine is gone: nothing of the new one stops
    EXPECT_EQ(audio().playing_count(), 1);
}

// Uses no audio fixture, since the recorder needs no mixer. The counts and volumes checked at the
// end come from the service's front, which keeps them whichever sound is installed.
TEST(SoundFront, ARecordingStandInHearsEveryCallAndTheFrontStillCounts) {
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
    // One play and one play_loop, under two names; the pause, stop and volume calls add nothing.
    EXPECT_EQ(services::sound().plays().size(), 2u);
    EXPECT_EQ(services::sound().volume(AudioGroup::Effect), 0.5f);
}

} // namespace
} // namespace orbit_test
