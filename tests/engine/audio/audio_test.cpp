// The mixer layer: shared clips, one-shots and loops on channels, volume groups, the app's
// background, ends of plays handed over at the frame's drain, channel reuse, reset and no device.
#include <thread>

#include "engine/audio/audio_fixture.h"

namespace orbit_test {
namespace {

using eng::AudioGroup;
using eng::Voice;

class AudioTest : public AudioFixture {};

// Sharing is shown by comparing pointers: the second request must give back the very same clip
// object, not an equal copy. Callers name a clip by its path under the assets, without the
// extension.
TEST_F(AudioTest, ClipsAreDecodedOncePerPathAndShared) {
    const eng::AudioClip* a = audio().clip("Sound/tone");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(audio().clip("Sound/tone"), a);
    EXPECT_EQ(a->resource(), "Sound/tone");
    EXPECT_NEAR(a->seconds(), 0.25, 0.001); // the device's rate is not the file's
    // Nothing has been played yet in this test, so loading a clip is enough to find the device
    // open.
    EXPECT_TRUE(audio().is_open());
    EXPECT_TRUE(errors().empty());
}

// The three rows fail in different ways: no such file, a file that starts like a WAV but cannot be
// read, and a path that climbs out of the sound folder. The expected line for the unreadable file
// stops after the colon because the rest is the reader's own reason.
TEST_F(AudioTest, MissingOrUnreadableClipsAreNullWithOneLineEach) {
    write_asset("Sound/garbage.wav", "RIFF but not a sound at all");
    struct Case {
        const char* resource;
        const char* line;
    } cases[] = {
        {"Sound/absent", "error: audio: no clip Sound/absent"},
        {"Sound/garbage", "error: audio: cannot read Sound/garbage: "},
        {"Sound/../Xml/x", "error: audio: no clip Sound/../Xml/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(audio().clip(c.resource), nullptr) << c.resource;
        // The second request fails again but must not log again, which is why the count below is 1
        // and not 2.
        EXPECT_EQ(audio().clip(c.resource), nullptr) << c.resource;
        EXPECT_EQ(count_containing(c.line), 1) << c.resource;
    }
    EXPECT_EQ(audio().playing_count(), 0);
}

// A voice has two states that change at different times: what the mixer is doing, and what the
// engine reports to the game. The gap between them is what this test walks through.
TEST_F(AudioTest, AOneShotThatRanOutIsHandedOverAtTheNextDrainOnTheMainThread) {
    std::vector<Voice> ended;
    std::vector<std::thread::id> threads;
    audio().ended.connect([&](Voice v) {
        ended.push_back(v);
        // The thread is noted at the moment of delivery, so an end delivered straight from another
        // thread would show up as a different id.
        threads.push_back(std::this_thread::get_id());
    });
    Voice v = audio().play(clip("Sound/blip"), AudioGroup::Effect);
    ASSERT_TRUE(v);
    EXPECT_TRUE(mixer_playing(v));
    // This wait must not call frame(), since a drain here would hand the end over before the
    // checks below can see it pending.
    ASSERT_TRUE(wait_for([&] { return !mixer_playing(v); }));

    // the mixer is done, but the game hears of it only at the frame's drain
    EXPECT_TRUE(audio().playing(v));
    EXPECT_TRUE(ended.empty());
    frame();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], v);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_FALSE(audio().playing(v));
    // Another frame shows that a delivered end has left the queue and is not sent twice.
    frame();
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(AudioTest, ALoopPlaysOnUntilStoppedAndTheStopIsHandedOverOnce) {
    int ended = 0;
    audio().ended.connect([&](Voice) { ++ended; });
    Voice v = audio().play(clip("Sound/blip"), AudioGroup::Effect, 1.0f, true);
    ASSERT_TRUE(v);
    // At 30 ms a round, 200 ms is more than six rounds, so a voice that did not loop would have
    // run out and been handed over by the next frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // several rounds of the 30 ms clip
    frame();
    EXPECT_TRUE(mixer_playing(v));
    EXPECT_TRUE(audio().playing(v));
    EXPECT_EQ(ended, 0);

    // A stop takes effect at once for both the engine and the mixer, but the signal still waits
    // for the frame, just as it does for a sound that ran out.
    audio().stop(v);
    EXPECT_FALSE(audio().playing(v));
    EXPECT_FALSE(mixer_playing(v));
    EXPECT_EQ(ended, 0);
    frame();
    EXPECT_EQ(ended, 1);
    audio().stop(v); // a second stop of a gone voice does nothing
    frame();
    EXPECT_EQ(ended, 1);
}

TEST_F(AudioTest, ASoundsVolumeIsItsOwnTimesItsGroups) {
    Voice music = audio().play(clip("Sound/long"), AudioGroup::Music);
    Voice effect = audio().play(clip("Sound/long"), AudioGroup::Effect, 0.5f);
    // The mixer counts volume from 0 to 128, so the full music voice gives 128 and the effect
    // gives 0.5 * 1 * 128 = 64.
    EXPECT_EQ(mixer_volume(music), 128);
    EXPECT_EQ(mixer_volume(effect), 64);

    // The steps build on each other and their order matters. With the effect group at 0.5, the
    // effect's own 0.5 gives 0.25 * 128 = 32, and raising its own volume to 1 gives 64. Asking for
    // 7 leaves it at 64, because the value is held to 1 before the group's half is applied.
    struct Step {
        const char* what;
        std::function<void()> act;
        int music, effect;
    } steps[] = {
        {"effect group at half", [&] { audio().set_group_volume(AudioGroup::Effect, 0.5f); }, 128, 32},
        {"the effect's own volume up", [&] { audio().set_volume(effect, 1.0f); }, 128, 64},
        {"music group off", [&] { audio().set_group_volume(AudioGroup::Music, 0.0f); }, 0, 64},
        {"beyond 1 counts as 1", [&] { audio().set_volume(effect, 7.0f); }, 0, 64},
        {"not a number counts as 0", [&] { audio().set_volume(effect, std::nanf("")); }, 0, 0},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(mixer_volume(music), s.music) << s.what;
        EXPECT_EQ(mixer_volume(effect), s.effect) << s.what;
    }
    // The effect group is still at 0.5 from the first step, so this sound starts at 0.5 * 0.5 *
    // 128 = 32.
    Voice later = audio().play(clip("Sound/long"), AudioGroup::Effect, 0.5f);
    EXPECT_EQ(mixer_volume(later), 32); // a new sound starts at its group's volume
}

// A voice can be held for two separate reasons, by the game and by the background, and sounds only
// when neither applies.
TEST_F(AudioTest, TheBackgroundHoldsEverythingAndResumesAllButWhatTheGamePaused) {
    Voice a = audio().play(clip("Sound/long"), AudioGroup::Music, 1.0f, true);
    Voice held = audio().play(clip("Sound/long"), AudioGroup::Effect, 1.0f, true);
    audio().set_paused(held, true);
    EXPECT_FALSE(mixer_paused(a));
    EXPECT_TRUE(mixer_paused(held));

    eng::world().set_background(true);
    EXPECT_TRUE(mixer_paused(a));
    // A sound started while the app is away is accepted but begins held, and then starts with the
    // others on return.
    Voice during = audio().play(clip("Sound/long"), AudioGroup::Effect);
    EXPECT_TRUE(mixer_paused(during));
    audio().set_paused(held, false); // the game lets go while away: still held by the background
    audio().set_paused(held, true);

    eng::world().set_background(false);
    EXPECT_FALSE(mixer_paused(a));
    EXPECT_FALSE(mixer_paused(during));
    // The last request made during the background is the one that counts: the game let go and then
    // paused again, so this voice stays held.
    EXPECT_TRUE(mixer_paused(held));
    EXPECT_TRUE(audio().paused(held));
    EXPECT_FALSE(audio().paused(a));
    audio().set_paused(held, false);
    EXPECT_FALSE(mixer_paused(held));
}

// A long Ogg track streams from its file on a voice past the channels: levelled by its group,
// held by the game and by the background, replaced by the next stream, ended like any sound.
TEST_F(AudioTest, ALongTrackStreamsOnItsOwnVoice) {
    // The same track is copied under two names so that the second stream below comes from a
    // different clip path.
    std::filesystem::copy_file(std::filesystem::path(ORBIT_SOURCE_ASSETS) / "Sound" / "BackGroundMusic.ogg",
                               dir_ / "assets" / "Sound" / "track.ogg");
    std::filesystem::copy_file(std::filesystem::path(ORBIT_SOURCE_ASSETS) / "Sound" / "BackGroundMusic.ogg",
                               dir_ / "assets" / "Sound" / "other.ogg");
    std::vector<Voice> ended;
    audio().ended.connect([&](Voice v) { ended.push_back(v); });
    const eng::AudioClip& track = clip("Sound/track");
    EXPECT_GT(track.seconds(), 10.0);
    audio().set_group_volume(AudioGroup::Music, 0.5f);
    Voice v = audio().play(track, AudioGroup::Music, 1.0f, true);
    ASSERT_TRUE(v);
    EXPECT_EQ(v.channel, eng::Audio::kStream);
    // The stream is not on a numbered channel, so it is checked through the mixer's music calls.
    // Passing -1 to Mix_VolumeMusic reads the volume without changing it; the group's half gives
    // 64.
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    Voice tone = audio().play(clip("Sound/long"), AudioGroup::Effect);
    EXPECT_EQ(tone.channel, 0) << "the channels are the effects' as before";
    EXPECT_EQ(audio().playing_count(), 2);

    audio().set_paused(v, true);
    EXPECT_TRUE(Mix_PausedMusic());
    eng::world().set_background(true);
    eng::world().set_background(false);
    EXPECT_TRUE(Mix_PausedMusic()) << "held by the game, the background's return leaves it held";
    audio().set_paused(v, false);
    EXPECT_FALSE(Mix_PausedMusic());

    // The mixer has a single music stream, so starting another track ends the first at once, even
    // though that one was looping. Its end is still delivered only at the next frame.
    Voice next = audio().play(clip("Sound/other"), AudioGroup::Music);
    EXPECT_FALSE(audio().playing(v));
    EXPECT_TRUE(audio().playing(next));
    frame();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], v);
    audio().stop(next);
    EXPECT_FALSE(Mix_PlayingMusic());
    frame();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1], next);
}

TEST_F(AudioTest, WhenEveryChannelIsTakenTheOldestOneShotGivesWayButNeverALoop) {
    std::vector<Voice> ended;
    audio().ended.connect([&](Voice v) { ended.push_back(v); });
    const eng::AudioClip& c = clip("Sound/long");
    Voice oldest = audio().play(c, AudioGroup::Effect);
    Voice younger = audio().play(c, AudioGroup::Effect);
    // Two one-shots are already playing, so counting from 2 fills the remaining channels with
    // loops and leaves exactly two voices that may give way.
    for (int i = 2; i < eng::Audio::kVoices; ++i) ASSERT_TRUE(audio().play(c, AudioGroup::Effect, 1.0f, true));
    EXPECT_EQ(audio().playing_count(), eng::Audio::kVoices);

    Voice fresh = audio().play(c, AudioGroup::Effect);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(audio().playing(oldest));
    EXPECT_TRUE(audio().playing(younger));
    // The new sound takes over the oldest one's channel, so a channel number alone cannot tell the
    // two plays apart.
    EXPECT_EQ(fresh.channel, oldest.channel);
    EXPECT_TRUE(mixer_playing(fresh));
    frame();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], oldest); // the note names the play that ended, not the channel's new one
    EXPECT_TRUE(audio().playing(fresh));

    // Stopping both one-shots frees two channels, and the two loops that follow fill them. With no
    // one-shot left to give way, the next play returns an empty voice.
    audio().stop(younger);
    audio().stop(fresh);
    ASSERT_TRUE(audio().play(c, AudioGroup::Effect, 1.0f, true));
    ASSERT_TRUE(audio().play(c, AudioGroup::Effect, 1.0f, true));
    EXPECT_FALSE(audio().play(c, AudioGroup::Effect)); // all loops: the new one-shot is dropped
    EXPECT_EQ(audio().playing_count(), eng::Audio::kVoices);
}

TEST_F(AudioTest, AHandleKeptAfterItsSoundNeverReachesTheChannelsNextSound) {
    Voice first = audio().play(clip("Sound/long"), AudioGroup::Effect);
    audio().stop(first);
    Voice second = audio().play(clip("Sound/long"), AudioGroup::Effect, 0.5f);
    // The test means something only if the channel really was reused, so it stops here otherwise.
    ASSERT_EQ(second.channel, first.channel);
    // Each call through the old handle would leave a visible mark on the second sound if it got
    // through: stopped, volume 128 instead of 64, or paused.
    audio().stop(first);
    audio().set_volume(first, 1.0f);
    audio().set_paused(first, true);
    EXPECT_TRUE(mixer_playing(second));
    EXPECT_FALSE(mixer_paused(second));
    EXPECT_EQ(mixer_volume(second), 64);
    EXPECT_FALSE(audio().playing(first));
    EXPECT_TRUE(audio().playing(second));
}

TEST_F(AudioTest, AListenerMayPlayTheNextSoundWhileEndsAreHandedOver) {
    std::vector<Voice> chained;
    audio().ended.connect([&](Voice) {
        // This plays a sound from inside the drain itself, so the drain must cope with voices
        // changing while it delivers. The limit of 3 ends the chain.
        if (chained.size() < 3) chained.push_back(audio().play(clip("Sound/blip"), AudioGroup::Effect));
    });
    Voice v = audio().play(clip("Sound/blip"), AudioGroup::Effect);
    ASSERT_TRUE(wait_for([&] { return !mixer_playing(v); }));
    frame();
    ASSERT_EQ(chained.size(), 1u);
    EXPECT_TRUE(audio().playing(chained[0]));
    // Each frame may deliver one end, which starts the next sound, until the third has ended too.
    // The size is tested first so that chained[2] is read only once it exists.
    ASSERT_TRUE(wait_for([&] {
        frame();
        return chained.size() == 3 && !audio().playing(chained[2]);
    }));
    EXPECT_EQ(audio().playing_count(), 0);
}

TEST_F(AudioTest, ResetWorldLeavesNothingPlayingAndClosesTheDevice) {
    Voice old = audio().play(clip("Sound/long"), AudioGroup::Music, 1.0f, true);
    ASSERT_TRUE(mixer_playing(old));
    eng::reset_world();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(Mix_QuerySpec(&freq, &format, &channels), 0); // closed: nothing can sound

    audio().use_driver("dummy");
    EXPECT_FALSE(audio().is_open()); // a new engine opens again only when it needs to
    Voice fresh = audio().play(clip("Sound/long"), AudioGroup::Music);
    ASSERT_TRUE(fresh);
    // The fresh sound sits on the same channel number as the one from before the reset, yet the
    // old handle must not match it.
    EXPECT_EQ(fresh.channel, old.channel);
    EXPECT_FALSE(audio().playing(old));
    EXPECT_EQ(audio().playing_count(), 1);
}

TEST_F(AudioTest, WithoutADeviceOneLineIsLoggedAndSoundsPlaySilently) {
    // The world is reset first so that the unknown driver is in place before this test plays
    // anything.
    eng::reset_world();
    audio().use_driver("no-such-driver");
    Voice v = audio().play(clip("Sound/blip"), AudioGroup::Effect);
    EXPECT_TRUE(v);
    EXPECT_NEAR(clip("Sound/tone").seconds(), 0.25, 0.001); // the same lengths as with a device
    // A second play without a device must not log the missing device again. Being a loop, it also
    // keeps going while the blip runs out.
    audio().play(clip("Sound/tone"), AudioGroup::Music, 1.0f, true);
    // A silent one-shot still ends, and its end goes through the drain like any other, so the wait
    // has to run frames.
    ASSERT_TRUE(wait_for([&] {
        frame();
        return !audio().playing(v);
    }));
    EXPECT_EQ(count_containing("audio: no sound device"), 1);
    EXPECT_EQ(errors().size(), 1u);
}

} // namespace
} // namespace orbit_test
