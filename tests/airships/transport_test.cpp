// The transport ship's landing: its timeline, the people it brings (never above the row's hit
// points, none on the final planet) and a ship shot down while it sits on the planet.
#include <gtest/gtest.h>

#include "airship_fixture.h"
#include "airships/TransportShipView.h"
#include "combat/PlanetView.h"
#include "core/diag/report.h"
#include "engine/ui/animator.h"

using namespace airship_test;

namespace {

// Cuts the planet row to a single transport type and keeps the planet's body node, which a landed
// ship should have as its parent while a flying one hangs under the sky node.
class Transport : public AirshipFixture {
protected:
    void SetUp() override {
        AirshipFixture::SetUp();
        planet_row().TransportShip_Type = {{4001, 1}};
        body = eng::world().find("当前星球对象")->find_child("星球");
        ASSERT_NE(body, nullptr);
    }
    TransportShipView* spawn() {
        // The newest ship is taken to be the last transport under the sky parent; null means none
        // was created.
        ctl->CreateTransportShip();
        auto list = ships(FlightKind::Transport);
        return list.empty() ? nullptr : list.back()->node().get_component<TransportShipView>();
    }
    // Frames until the ship is in that state; the seconds it took (-1: never within `limit`).
    double until(TransportShipView* t, int state, double limit) {
        // A frame may destroy the ship and leave t dangling, so the handle is checked before each
        // read of the state. A ship already in the wanted state gives 0.
        eng::Ref<eng::Node> r = t->node().ref();
        for (double s = 0; s < limit; s += 1.0 / 55.0) {
            if (!r.get()) return -1;
            if (t->state == state) return s;
            frame();
        }
        return -1;
    }
    eng::Node* body = nullptr;
};

} // namespace

TEST_F(Transport, ItFliesInLandsStaysLiftsOffTurnsAndLeaves) {
    TransportShipView* t = spawn();
    ASSERT_NE(t, nullptr);
    eng::Ref<eng::Node> ship = t->node().ref();
    // The tolerance of 0.05 s is just under three frames of 1/55 s.
    EXPECT_NEAR(until(t, 1, 9.0), 8.0, 0.05) << "the approach";
    EXPECT_EQ(t->node().parent(), body) << "landed, it turns with the planet";
    EXPECT_EQ(t->node().get_component<eng::ui::Animator>()->current_state(0), "降落");
    double stay = until(t, 2, 10.0);
    // State 1 lasts a stay of 5 to 8 seconds plus 1.5, so 6.45 to 9.55 passes. A ship that never
    // leaves gives -1 and fails this lower bound.
    EXPECT_GE(stay, 5.0 + 1.5 - 0.05);
    EXPECT_LE(stay, 8.0 + 1.5 + 0.05);
    EXPECT_EQ(t->node().parent(), parent) << "lifted off into the sky again";
    EXPECT_NEAR(until(t, 3, 2.0), 1.0, 0.05) << "the turn";
    // At most 170 frames, and the loop ends as soon as the ship is gone; from here on only the
    // handle may be used, not t.
    for (int i = 0; i < int(3.1 * 55) && ship.get(); ++i) frame();
    EXPECT_EQ(ship.get(), nullptr) << "gone at the end of the exit";
}

TEST_F(Transport, ALandingBringsPeopleUpToTheRowsHitPointsAndNoneOnTheFinalPlanet) {
    auto* player = PlayerDataManager::_instance;
    PlanetView* planet = PlanetView::_Instance;
    ASSERT_TRUE(player && planet);
    const int64_t full = planet_row().HP;
    struct Case {
        const char* what;
        int64_t missing; // below full hit points at the landing
        bool final_planet;
        bool brings; // the ship's PeopleNumber, capped at what is missing
    } cases[] = {
        {"a hurt planet", -1, false, true}, // missing half its hit points
        {"a nearly whole planet", 1, false, true},
        {"a planet at full hit points", 0, false, false},
        {"the final planet", 1000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_ships();
        // Cleared for each case, so that the counters below show exactly one landing and only this
        // ship's people.
        diag::reset_report_counters();
        planet->Is_Game_Over = c.final_planet;
        TransportShipView* t = spawn();
        ASSERT_NE(t, nullptr);
        const int64_t people = t->node().get_component<AirShipView>()->_air_data->PeopleNumber;
        // The -1 in the table stands for half the row's hit points, a figure known only once the
        // tables are loaded.
        const int64_t missing = c.missing < 0 ? full / 2 : c.missing;
        // With more than one person aboard, the case that misses a single hit point really tests
        // the cap: min(people, 1) is 1 and the planet ends exactly full.
        ASSERT_GT(people, 1);
        ASSERT_GT(until(t, 0, 1.0), -1.0);
        while (t->state == 0) {
            // Written again before every frame, so whatever else changes the hit points on the way
            // in cannot add up, and the landing frame starts from a known value.
            player->CurrentPlanetHP = full - missing;
            frame();
        }
        const int64_t before = full - missing;
        const int64_t expected = c.brings ? std::min(people, full - before) : 0;
        EXPECT_EQ(player->CurrentPlanetHP, before + expected);
        EXPECT_LE(player->CurrentPlanetHP, full);
        EXPECT_EQ(t->brought(), expected);
        EXPECT_EQ(t->node().find_descendant("增加血量") != nullptr, expected > 0) << "a rising + number for what it brought";
        EXPECT_EQ(diag::report_counter("transport_landings"), 1);
        EXPECT_EQ(diag::report_counter("people_brought"), expected);
    }
    // The last case leaves the flag set.
    planet->Is_Game_Over = false;
}

TEST_F(Transport, AShipShotDownWhileLandedNeverLiftsOff) {
    TransportShipView* t = spawn();
    ASSERT_NE(t, nullptr);
    eng::Ref<eng::Node> ship = t->node().ref();
    ASSERT_GT(until(t, 1, 9.0), 0.0);
    // Measured relative to the planet, so its turning does not count as the ship moving.
    const eng::vec3 where = t->node().local_position();
    auto* view = t->node().get_component<AirShipView>();
    view->changeBloodNum(-1e9f, 2, t->node().position(), false);
    ASSERT_TRUE(view->is_over);
    // long past any lift-off
    for (int i = 0; i < 10 * 55 && ship.get(); ++i) {
        frame();
        // The wreck may go during the frame just run, and t must not be read after that.
        if (!ship.get()) break;
        EXPECT_EQ(t->state, 1);
        EXPECT_EQ(t->node().parent(), body) << "it goes down where it sits";
        EXPECT_LT(glm::distance(t->node().local_position(), where), 1e-3f);
        EXPECT_NE(t->node().get_component<eng::ui::Animator>()->current_state(0), "升起");
    }
    EXPECT_EQ(ship.get(), nullptr) << "the wreck is gone in the end";
}

TEST_F(Transport, TheTutorialsShipWaitsAtTheEndOfItsPathAndNeverLands) {
    diag::reset_report_counters();
    ctl->CreateGuideTransportShip();
    auto list = ships(FlightKind::Transport);
    ASSERT_EQ(list.size(), 1u);
    auto* t = list[0]->node().get_component<TransportShipView>();
    ASSERT_NE(t, nullptr);
    // An ordinary approach takes 8 seconds, so by 12 this ship would have landed if it were going
    // to.
    run_seconds(12.0);
    EXPECT_EQ(t->state, 0);
    EXPECT_EQ(t->node().parent(), parent);
    EXPECT_EQ(diag::report_counter("transport_landings"), 0);
}
