// The planet cycle in the main scene: what it announces at each step, in which order, and the
// steps it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/PlanetCycle.h"
#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "engine/node.h"
#include "engine/world.h"
#include "game_fixture.h"

namespace {

// Follows one planet through the cycle and checks what is announced on the way. The fixture
// connects to PlanetCycle's signals, and each handler adds a word to heard. take() returns these
// words and empties the list, so a check sees only what came since the last one, in order. The
// phase goes from Fighting to Fallen, Leaving, Arriving and back to Fighting, or from Fallen to
// Kept when there is no next planet. The handlers are connected after the boot, so announcements
// made during it are not recorded.
class Cycle : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot_main_scene();
        cycle = PlanetCycle::_instance;
        player = PlayerDataManager::_instance;
        ASSERT_NE(cycle, nullptr);
        ASSERT_NE(player, nullptr);
        PlanetCycle::fallen.connect([this](bool end) { heard.push_back(end ? "fallen end" : "fallen"); });
        PlanetCycle::success_wanted.connect([this](bool) { heard.push_back("success"); });
        PlanetCycle::combat_stopped.connect([this] { heard.push_back("stopped"); });
        PlanetCycle::combat_resumed.connect([this] { heard.push_back("resumed"); });
        PlanetCycle::leaving.connect([this] { heard.push_back("leaving"); });
        PlanetCycle::planet_made.connect([this](eng::Node&) { heard.push_back("made"); });
        PlanetCycle::arrived.connect([this] { heard.push_back("arrived"); });
    }
    void kill_planet() {
        // Leaves one person so that the next hit, which kills at least one, ends the planet.
        player->UpdatePlanetHP(-(player->CurrentPlanetHP - 1));
        PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0, 0, -4.5f), false);
    }
    std::vector<std::string> take() { return std::exchange(heard, {}); }
    using S = std::vector<std::string>;
    using Phase = PlanetCycle::Phase;
    PlanetCycle* cycle = nullptr;
    PlayerDataManager* player = nullptr;
    std::vector<std::string> heard;
};

TEST_F(Cycle, OnePlanetFromItsFallToTheNextOnesArrival) {
    std::string first = player->CurrentPlanetID;
    EXPECT_FALSE(cycle->MoveOn()) << "nothing has fallen yet";
    EXPECT_EQ(player->CurrentPlanetID, first);

    kill_planet();
    EXPECT_EQ(cycle->phase(), Phase::Fallen);
    EXPECT_EQ(take(), (S{"fallen", "success", "stopped"}));
    PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0), false);
    EXPECT_EQ(take(), (S{"success"})) << "a hit on the fallen planet asks for the screen again";

    ASSERT_TRUE(cycle->MoveOn());
    // The first call has already changed the phase to Leaving. A second one must not skip a
    // planet.
    EXPECT_FALSE(cycle->MoveOn()) << "one move per fallen planet";
    EXPECT_EQ(cycle->phase(), Phase::Leaving);
    EXPECT_NE(player->CurrentPlanetID, first);
    PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0), false);
    EXPECT_EQ(take(), (S{"leaving"})) << "the leaving planet asks for nothing";

    // 3.5 s lies between the end of the flight out at 3 s and the end of the wait at 4 s, so the
    // new planet exists but has not set off.
    run_seconds(3.5); // out in 3 s, then the next one is made
    EXPECT_EQ(cycle->phase(), Phase::Arriving);
    EXPECT_EQ(take(), (S{"made"}));
    // 6.5 s in total, past the 6 s at which the planet arrives. Combat resumes before the arrival
    // is announced.
    run_seconds(3.0); // 1 s off screen, in for 2 s
    EXPECT_EQ(cycle->phase(), Phase::Fighting);
    EXPECT_EQ(take(), (S{"resumed", "arrived"}));
    EXPECT_EQ(cycle->planets_destroyed, 1);
}

TEST_F(Cycle, StayingOnTheLastPlanetKeepsItsPeopleAndBringsCombatBack) {
    // Set before the kill, because the fall itself already reports whether a next planet exists:
    // the handler gets true and writes "fallen end".
    player->NextPlanetID = "999999"; // no such row
    kill_planet();
    EXPECT_EQ(take(), (S{"fallen end", "success", "stopped"}));
    EXPECT_FALSE(cycle->MoveOn()) << "no planet to move on to";
    // Allowed after the refused MoveOn(), which must leave the planet in its fallen state. Staying
    // brings combat back without a new planet being made.
    cycle->Stay();
    EXPECT_EQ(cycle->phase(), Phase::Kept);
    EXPECT_TRUE(PlanetView::_Instance->Is_Game_Over);
    EXPECT_EQ(take(), (S{"resumed"}));
    PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0), false);
    EXPECT_TRUE(take().empty()) << "hits pay; the cycle has nothing more to say";
}

} // namespace
