// The background track and the music cues over the whole main scene on the mixer (dummy
// driver): a war ship holds the track with its own loop, the fallen planet's victory loop holds
// it, the next planet's jingle holds it for the jingle's length whatever asks for it earlier, and
// staying on the planet ends the victory loop.
#include <gtest/gtest.h>

#include <functional>

#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "core/PlayerDataManager.h"
#include "combat/PlanetView.h"
#include "engine/audio/audio.h"
#include "engine/node.h"
#include "game_fixture.h"
#include "services/BackGroundMusic.h"
#include "services/EffectSoundManager.h"
#include "services/sound.h"
#include "ui/SuccessScreen.h"

namespace {

// Plays out game events on a booted main scene and reads the sound state back as short strings.
// SetUp chooses the dummy driver and installs the mixer-backed sound front before booting, so that
// the scene's first sounds already go through them, and reads the singletons after it. The helpers
// bring about a war ship's end or a planet's fall through the game's own objects, and
// track_state() and loops() describe what followed. Steps within a test build on one another, so
// their order matters.
class SoundRules : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::world().audio().use_driver("dummy");
        services::install_sound(services::make_mixer_sound());
        boot_main_scene();
        manager = EffectSoundManager::_EffectSoundManager;
        track = BackGroundMusic::_instence;
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(track, nullptr);
        ASSERT_NE(AirShipController::_instance, nullptr);
        ASSERT_NE(::SuccessScreen::_instance, nullptr);
    }
    void TearDown() override {
        services::install_sound(nullptr);
        GameFixture::TearDown();
    }
    static std::string track_state() {
        auto* t = BackGroundMusic::_instence;
        return t->Playing() ? "playing" : t->Paused() ? "held" : "stopped";
    }
    // Joins the kinds in the order the manager reports them, empty for none, so comparing the
    // whole string also catches a loop that shouldn't be there.
    std::string loops() const {
        std::string out;
        for (EffectSoundType t : manager->Looping()) out += (out.empty() ? "" : " ") + std::string(EffectSoundTypeName(t));
        return out;
    }
    // A one-shot of `kind` sounding now on the music channel.
    bool music_cue_sounding(EffectSoundType kind) const {
        // An entry can outlive its sound until the sweep removes it, so the source itself is asked
        // too, and its mix group is checked beside the manager's channel number.
        for (const auto& e : manager->audioAource)
            if (e.kind == kind && e.channel == EffectSoundManager::kMusicChannel && e.source && e.source->is_playing() &&
                e.source->group == eng::AudioGroup::Music)
                return true;
        return false;
    }
    // Returns how many live war ships were hit, so the caller can tell that exactly one was there.
    // The views are gathered before the first hit, which keeps the walk independent of what a hit
    // does to the tree.
    static int kill_warships() {
        eng::Node* parent = eng::world().find("AirShip_Parent");
        std::vector<AirShipView*> views;
        parent->get_components_in_children(views);
        int n = 0;
        for (AirShipView* v : views)
            if (v->is_warship() && !v->is_over) {
                v->changeBloodNum(-1e12f, 2, v->node().position(), false);
                ++n;
            }
        return n;
    }
    static void destroy_planet() {
        auto* player = PlayerDataManager::_instance;
        // Takes the planet down to 1 directly, 1000 changing by -999, and leaves the last blow to
        // the planet's view so that the fall runs through it.
        player->UpdatePlanetHP(-(player->CurrentPlanetHP - 1));
        PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0, 0, -4.5f), false);
    }
    EffectSoundManager* manager = nullptr;
    BackGroundMusic* track = nullptr;
};

struct Step {
    const char* what;
    std::function<void()> act;
    const char* track;
    const char* loops;
};

TEST_F(SoundRules, AWarShipAndTheFallenPlanetHoldTheTrackAndTheNextPlanetsJingleHoldsItForItsLength) {
    ASSERT_EQ(track_state(), "playing");
    double jingle = services::sound().length("MUSICNEWSTAR");
    ASSERT_GT(jingle, 1.0) << "the shipped jingle";
    auto* ui = ::SuccessScreen::_instance;
    // Each row runs in the state left by the one before. With a 3 s jingle the timed rows end at
    // 2.7 s and 3.3 s, either side of its end. The last row only lets time pass, so the track has
    // to come back without a further request from the test.
    std::vector<Step> steps = {
        {"a war ship comes", [] { AirShipController::_instance->CreateWarShip(); }, "held", "MUSICBIGWARPSHIP"},
        {"and is shot down", [] { EXPECT_EQ(kill_warships(), 1); }, "playing", ""},
        {"another one", [] { AirShipController::_instance->CreateWarShip(); }, "held", "MUSICBIGWARPSHIP"},
        {"the planet falls: the war ship's cue ends, the victory loop follows the screen",
         [&] {
             destroy_planet();
             run_seconds(0.5);
         },
         "held", "MUSICOCCUPY"},
        {"next planet: the jingle on the music channel, the track still held",
         [&] {
             ui->NextPlanet();
             EXPECT_TRUE(music_cue_sounding(EffectSoundType::MUSICNEWSTAR));
         },
         "held", ""},
        {"a resume under the jingle (a war ship of the new planet's leaving)", [] { services::sound().pause_music(false); },
         "held", ""},
        {"most of the jingle later", [&] { run_seconds(jingle - 0.3); }, "held", ""},
        {"after the jingle", [&] { run_seconds(0.6); }, "playing", ""},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(track_state(), s.track) << s.what;
        EXPECT_EQ(loops(), s.loops) << s.what;
    }
}

TEST_F(SoundRules, StayingOnTheFallenPlanetEndsTheVictoryLoopAndBringsTheTrackBack) {
    auto* ui = ::SuccessScreen::_instance;
    destroy_planet();
    run_seconds(0.5);
    ASSERT_EQ(loops(), "MUSICOCCUPY");
    ASSERT_EQ(track_state(), "held");
    ui->CloseNextPlane();
    EXPECT_EQ(loops(), "");
    EXPECT_EQ(track_state(), "playing");
    // the screen brought back plays the loop again and holds the track again
    ui->ReopenSuccessWin();
    // The loop is looked for only after half a second of game time, whereas closing the screen
    // above is checked at once, with no frame run.
    run_seconds(0.5);
    EXPECT_EQ(loops(), "MUSICOCCUPY");
    EXPECT_EQ(track_state(), "held");
}

} // namespace
