// Sound sources on nodes: set in scene data or added at run time, one-shots beside the clip,
// pause and volume over all their sounds, and their sounds ending with them.
#include "engine/audio/audio_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/node.h"

namespace orbit_test {
namespace {

using eng::AudioGroup;
using eng::AudioSource;

class AudioSourceTest : public AudioFixture {
protected:
    // Each call spawns a separate source, so a test can hold several side by side. Nothing sounds
    // until play or play_one_shot is called, or play_on_start takes effect.
    AudioSource* source(const std::string& clip_path = "", bool loop = false) {
        auto* s = spawn<AudioSource>("Speaker");
        s->clip = clip_path;
        s->loop = loop;
        return s;
    }
};

TEST_F(AudioSourceTest, ASceneSourcePlaysItsClipOnItsFirstFrameInItsGroup) {
    ASSERT_TRUE(eng::world().add_scene_text(R"(<scene>
        <node name="Music"><c type="AudioSource" clip="Sound/blip" group="music" loop="true" volume="0.5" play_on_start="true"/></node>
        <node name="Quiet"><c type="AudioSource" clip="Sound/blip" group="loud"/></node>
    </scene>)"));
    // An unreadable group value costs one log line naming node, component and field; the scene
    // still loads.
    EXPECT_EQ(count_containing("Quiet/AudioSource.group: cannot read \"loud\""), 1);
    auto* s = eng::world().find("Music")->get_component<AudioSource>();
    // play_on_start waits for the first frame, so loading the scene alone starts nothing.
    EXPECT_FALSE(s->is_playing());
    frame();
    ASSERT_TRUE(s->is_playing());
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // past the 30 ms clip: it loops
    frame();
    EXPECT_TRUE(s->is_playing());
    EXPECT_EQ(audio().playing_count(), 1); // the other source was never asked to play
    EXPECT_NEAR(s->clip_seconds(), 0.03, 0.001);
}

TEST_F(AudioSourceTest, OneShotsLeaveTheClipUnsetAndTheSourceFallsSilentWhenTheyEnd) {
    AudioSource* s = source();
    s->play_one_shot("Sound/blip");
    s->play_one_shot("Sound/blip");
    EXPECT_TRUE(s->is_playing());
    EXPECT_EQ(audio().playing_count(), 2);
    EXPECT_TRUE(s->clip.empty());
    s->play(); // no clip of its own: plays nothing, the one-shots go on
    EXPECT_EQ(audio().playing_count(), 2);
    // The frame has to run inside the condition: ends reach the source through the frame's drain,
    // so waiting without frames would time out.
    ASSERT_TRUE(wait_for([&] {
        frame();
        return !s->is_playing();
    }));
    // A missing clip starts no sound and leaves the source silent.
    s->play_one_shot("Sound/absent");
    EXPECT_FALSE(s->is_playing());
}

TEST_F(AudioSourceTest, PauseVolumeAndStopReachEverySoundOfTheSource) {
    AudioSource* s = source("Sound/long", true);
    AudioSource* other = source("Sound/long", true);
    s->play();
    s->play_one_shot("Sound/long");
    other->play();
    ASSERT_EQ(audio().playing_count(), 3);

    s->set_paused(true);
    s->set_volume(0.25f);
    // Counts over all mixer channels instead of asking the source, since its clip and its one-shot
    // sit on different channels. Full volume is 128 in SDL_mixer, so 0.25 gives 128 * 0.25 = 32;
    // the other source stays at 128 and unpaused, which is why both counts must be 2, not 3.
    int paused = 0, quiet = 0;
    for (int ch = 0; ch < eng::Audio::kVoices; ++ch) {
        if (!Mix_Playing(ch)) continue;
        paused += Mix_Paused(ch) ? 1 : 0;
        quiet += Mix_Volume(ch, -1) == 32 ? 1 : 0;
    }
    EXPECT_EQ(paused, 2);
    EXPECT_EQ(quiet, 2);
    EXPECT_TRUE(s->is_playing()); // paused still holds its channels

    s->play(); // starts the clip again, unpaused; the paused one-shot stays
    EXPECT_FALSE(s->paused());
    // Still three: the restarted clip replaced its earlier play instead of adding a fourth sound,
    // next to the one-shot and the other source.
    EXPECT_EQ(audio().playing_count(), 3);
    s->stop();
    EXPECT_FALSE(s->is_playing());
    EXPECT_TRUE(other->is_playing());
    EXPECT_EQ(audio().playing_count(), 1);
}

TEST_F(AudioSourceTest, RemovingTheSourceOrItsNodeEndsItsSounds) {
    struct Case {
        const char* what;
        std::function<void(AudioSource*)> end;
    } cases[] = {
        {"component removed", [](AudioSource* s) { s->node().remove_component(s); }},
        {"node destroyed", [](AudioSource* s) { eng::world().destroy(&s->node()); }},
        {"engine reset", [](AudioSource*) { eng::reset_world(); }},
    };
    for (const Case& c : cases) {
        audio().use_driver("dummy");
        AudioSource* s = source("Sound/long", true);
        s->play();
        s->play_one_shot("Sound/long");
        ASSERT_EQ(audio().playing_count(), 2) << c.what;
        c.end(s);
        // The count is read after a frame, so a removal that finishes only during the frame passes
        // as well.
        frame();
        EXPECT_EQ(audio().playing_count(), 0) << c.what;
    }
}

// A clone copies the settings, such as clip and volume, but not the handles of running sounds. If
// it did, stopping or destroying the copy would silence the original, which the last check rules
// out.
TEST_F(AudioSourceTest, ACloneOfAPlayingSourceSharesNoneOfItsSounds) {
    AudioSource* s = source("Sound/long", true);
    s->volume = 0.5f;
    s->play();
    eng::Node* copy = eng::world().clone(s->node());
    auto* c = copy->get_component<AudioSource>();
    EXPECT_EQ(c->clip, "Sound/long");
    EXPECT_EQ(c->volume, 0.5f);
    EXPECT_FALSE(c->is_playing());
    c->stop();
    eng::world().destroy(copy);
    frame();
    EXPECT_TRUE(s->is_playing());
}

} // namespace
} // namespace orbit_test
