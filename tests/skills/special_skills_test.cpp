// The skills that hit without missiles, in the main scene: the laser's phases, ticks, blasts and
// beam; the strafe's strikes and its cut-off; the snap's share of the planet, of every ship and of
// the population; the uses in the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "airships/TransportShipView.h"
#include "combat/AILogic.h"
#include "combat/PlanetView.h"
#include "combat/SphereRandomSurfacePostion.h"
#include "core/PlayerDataManager.h"
#include "core/diag/report.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/animator.h"
#include "skill_scene_fixture.h"
#include "skills/SkillSpecials.h"
#include "skills/skill_fx.h"
#include "tables/PlanentDataMaganer.h"

namespace {

using DataStruct::Skill_Type;

// Plays the laser, the strafe and the snap through real frames of the main scene and measures what
// they take from the planet, the ships and the walking figures. A test first raises the skill with
// level_to, then, where it checks damage, overwrites the row of that level, and only then presses
// the button, so expected numbers come from the test and not from the shipped table. Counters and
// hit points are read before and after a frame or a short run, and the difference is the effect.
// The three pointers at the end are set in SetUp once the base fixture has booted the scene.
class SpecialSkills : public skill_scene_test::SkillSceneFixture {
protected:
    void SetUp() override {
        SkillSceneFixture::SetUp();
        planet = PlanetView::_Instance;
        player = PlayerDataManager::_instance;
        people = SphereRandomSurfacePostion::_instance;
        ASSERT_TRUE(planet && player && people);
        // a planet that does not fall during a test
        PlanentDataMaganer::_instance->used_planet_data.HP = 1000000;
        // The row and the player's current count are raised together. The round million also makes
        // the snap's share easy to read: 30 percent leaves exactly 700000.
        player->CurrentPlanetHP = 1000000;
    }
    // Matches a whole captured line, not a part of one.
    bool logged(const std::string& line) {
        const auto& l = eng::log_captured();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    // Figures still on their feet. Thrown ones stay under AIParent for a while, so without this
    // filter a count after a snap would include both the thrown figures and their replacements.
    std::vector<AILogic*> walking() {
        std::vector<AILogic*> out;
        eng::world().find("AIParent")->get_components_in_children(out);
        out.erase(std::remove_if(out.begin(), out.end(), [](AILogic* a) { return a->thrown() || a->node().destroying(); }),
                  out.end());
        return out;
    }
    // The least and most people a hit of that range takes (the planet rounds at random).
    std::pair<int, int> damage_span(float range) {
        // The limits start inverted, so the first draw sets both. They are sampled, not derived:
        // fifty draws give the rounding room to show both of its results.
        int lo = INT32_MAX, hi = 0;
        for (int i = 0; i < 50; ++i) {
            int d = planet->ComputePeopleDamage(range);
            lo = std::min(lo, d), hi = std::max(hi, d);
        }
        return {lo, hi};
    }
    PlanetView* planet = nullptr;
    PlayerDataManager* player = nullptr;
    SphereRandomSurfacePostion* people = nullptr;
};

TEST_F(SpecialSkills, TheLaserChargesSweepsWithItsTicksAndBlastsAndLeaves) {
    level_to(Skill_Type::LASER, 1);
    auto& r = edit_row(Skill_Type::LASER, 1);
    // Number spreads the ticks over the four seconds of the sweep: 4 s / 8 gives one each 0.5 s.
    r.Number = 8;
    r.Attack = 40;
    // The counter keeps running, so the test compares it with its value before the press.
    const int64_t thrown_before = diag::report_counter("people_thrown");
    eng::Node* sky = use(Skill_Type::LASER);
    ASSERT_NE(sky, nullptr);
    auto* laser = sky->get_component<SkillLaser>();
    ASSERT_NE(laser, nullptr);
    eng::Node* beam = sky->find_descendant("wx_jiguang_01");
    eng::Node* charge = sky->find_descendant("wx_xuli_01");
    ASSERT_TRUE(beam && charge);
    // A time of -1 means the phase has not been seen yet. A phase that never comes keeps -1 and
    // fails its EXPECT_NEAR below.
    double t = 0, charging = -1, sweeping = -1, leaving = -1, gone = -1;
    std::vector<double> ticks;
    std::vector<int64_t> tick_loss;
    int blasts = 0;
    float worst_burn = 0.0f;
    while (t < 12.0 && gone < 0) {
        // Taken before the frame, so that a rise in ticks and the fall in hit points belong to the
        // same frame.
        int before = laser->ticks;
        int64_t hp = player->CurrentPlanetHP;
        frame();
        t += kDt;
        // The node is looked up before the laser is read: once it has left the scene, the laser
        // and beam pointers must not be used.
        if (!eng::world().find("SkillLaser")) {
            gone = t;
            break;
        }
        if (charging < 0 && laser->state == 5) {
            charging = t;
            EXPECT_TRUE(charge->active_self());
            EXPECT_FALSE(beam->active_self()) << "no beam while charging";
        }
        if (sweeping < 0 && laser->state == 2) sweeping = t;
        if (leaving < 0 && laser->state == 3) leaving = t;
        blasts = laser->blasts;
        if (laser->ticks > before) {
            ticks.push_back(t);
            tick_loss.push_back(hp - player->CurrentPlanetHP);
        }
        // The first 0.3 s of the sweep are left out; after that the worst distance between the
        // beam's end and the marker is kept for the check below.
        if (laser->state == 2 && t - sweeping > 0.3) {
            // the beam meets the planet where the marker runs
            ASSERT_TRUE(beam->active_self());
            auto* fx = beam->get_component<LaserBeam>();
            ASSERT_NE(fx, nullptr);
            worst_burn = std::max(worst_burn, glm::distance(fx->end_point(), laser->_target_obj.get()->position()));
        }
        if (laser->state == 3) EXPECT_FALSE(beam->active_self()) << "the beam is off on the way out";
    }
    // The timeline: charging starts at 2 s, the sweep at 4 s, the way out at 8 s, and the node is
    // gone at 10 s. The tolerance of 0.05 s is a little under three frames.
    EXPECT_NEAR(charging, 2.0, 0.05);
    EXPECT_NEAR(sweeping, 4.0, 0.05);
    EXPECT_NEAR(leaving, 8.0, 0.05);
    EXPECT_NEAR(gone, 10.0, 0.05);
    EXPECT_LT(worst_burn, 1.0f) << "the beam burns the planet within the reach of the blasts at the marker";
    // Number 8: a tick about every half second of the sweep, each of Attack
    ASSERT_GE(ticks.size(), 7u);
    // The eighth tick falls due 4.0 s into the sweep, just as it ends, so either 7 or 8 ticks are
    // right.
    EXPECT_LE(ticks.size(), 8u);
    EXPECT_NEAR(ticks.front() - sweeping, 0.5, 0.05);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 0.5, 0.05);
    const auto [lo, hi] = damage_span(40.0f);
    for (int64_t l : tick_loss) {
        EXPECT_GE(l, lo);
        EXPECT_LE(l, hi);
    }
    // blasts every 0.2 s whatever Number is, throwing the people under the beam
    EXPECT_GE(blasts, 18);
    // Four seconds at one blast per 0.2 s make 20; the lower bound leaves room for the two ends of
    // the sweep.
    EXPECT_LE(blasts, 20);
    EXPECT_GT(diag::report_counter("people_thrown"), thrown_before);
    EXPECT_TRUE(logged("PlayShootEffect"));
    EXPECT_TRUE(logged("PlayContinuedEffect"));
    EXPECT_TRUE(logged("StopContinuedEffect"));
}

TEST_F(SpecialSkills, TheStrafeStrikesBothPolesOnATimerAndItsLastStrikeIsCutOff) {
    level_to(Skill_Type::POINTATTACK, 1);
    auto& r = edit_row(Skill_Type::POINTATTACK, 1);
    // Four strikes over 2 s put them at 0.5, 1.0, 1.5 and 2.0 s. The last coincides with the
    // removal of the object, which leaves three.
    r.Number = 4;
    r.Attack = 60;
    eng::Node* n = use(Skill_Type::POINTATTACK);
    ASSERT_NE(n, nullptr);
    auto* strafe = n->get_component<SkillMinLine>();
    ASSERT_NE(strafe, nullptr);
    std::vector<double> strikes;
    std::vector<int64_t> lost;
    double t = 0, gone = -1;
    while (t < 3.0) {
        int before = strafe->strikes;
        int64_t hp = player->CurrentPlanetHP;
        frame();
        t += kDt;
        if (!eng::world().find("SKillMinLine")) {
            gone = t;
            break;
        }
        if (strafe->strikes > before) {
            strikes.push_back(t);
            lost.push_back(hp - player->CurrentPlanetHP);
        }
    }
    EXPECT_NEAR(gone, 2.0, 0.03);
    ASSERT_EQ(strikes.size(), 3u) << "the strike due at 2 s goes with the object";
    for (size_t i = 0; i < strikes.size(); ++i) EXPECT_NEAR(strikes[i], 0.5 * double(i + 1), 0.05) << i;
    // half the Attack at each pole
    const auto [lo, hi] = damage_span(30.0f);
    // Each pole rounds its own damage, so one strike takes between twice the least and twice the
    // most of a single hit of 30.
    for (int64_t l : lost) {
        EXPECT_GE(l, 2 * lo);
        EXPECT_LE(l, 2 * hi);
    }
}

// Attack 30 on a million people and on ships with 50, 7 and 5 hit points left (no buffs).
TEST_F(SpecialSkills, TheSnapTakesItsShareOfThePlanetEveryShipAndThePopulation) {
    level_to(Skill_Type::SNAP, 1);
    edit_row(Skill_Type::SNAP, 1).Attack = 30;
    auto* ctl = AirShipController::_instance;
    ASSERT_NE(ctl, nullptr);
    // With the controller's own ships switched off, the counts and child positions below depend
    // only on what the test creates.
    ctl->is_AirShip = ctl->is_AirShipGroup = ctl->is_WarShip = ctl->is_TransportShip = false;
    // a transport ship landed on the planet is on screen too
    PlanentDataMaganer::_instance->used_planet_data.TransportShip_Type = {{4001, 1}};
    ctl->CreateTransportShip();
    eng::Node* ships = eng::world().find("AirShip_Parent");
    ASSERT_EQ(ships->child_count(), 1u);
    auto* transport = ships->child(0)->get_component<TransportShipView>();
    ASSERT_NE(transport, nullptr);
    while (transport->state != 1) frame();
    // Once landed, the transport no longer hangs under AirShip_Parent. A snap that searched only
    // there would miss it, which is why this ship is among the cases.
    ASSERT_NE(transport->node().parent(), ships) << "landed on the planet";
    struct Ship {
        float left, after;
        AirShipView* view;
    } cases[] = {{50.0f, 35.0f, nullptr}, {7.0f, 5.0f, nullptr}, {5.0f, 3.0f, nullptr}, {50.0f, 35.0f, nullptr}};
    for (int i = 0; i < 3; ++i) {
        ctl->CreateOneShip(2001);
        // The ship just made is the last child of the parent.
        cases[i].view = ships->child(ships->child_count() - 1)->get_component<AirShipView>();
    }
    cases[3].view = transport->node().get_component<AirShipView>();
    // Set just before the snap. At Attack 30 a ship with 50 left loses 15 and keeps 35; with 7 it
    // loses 2.1, rounded to 2, and keeps 5; with 5 it loses 1.5, rounded to 2, and keeps 3.
    for (auto& c : cases) c.view->_new_bloodNum = c.left;
    player->CurrentPlanetHP = 1000000;
    run_seconds(0.5); // the figures are up and walking
    // The pointers are kept, not just the number, so that these very figures can be asked later
    // whether they were thrown.
    const auto before = walking();
    ASSERT_GT(before.size(), 50u);
    const int64_t thrown = diag::report_counter("people_thrown");

    eng::Node* hand = use(Skill_Type::SNAP);
    ASSERT_NE(hand, nullptr);
    run_seconds(1.05);
    EXPECT_EQ(player->CurrentPlanetHP, 1000000) << "nothing before 1.1 s";
    // Brings the total to 1.15 s, just past the hit at 1.1 s.
    run_seconds(0.1);
    EXPECT_EQ(player->CurrentPlanetHP, 700000);
    for (const auto& c : cases) EXPECT_EQ(c.view->_new_bloodNum, c.after) << c.left;
    for (AILogic* a : before) EXPECT_TRUE(a->thrown());
    EXPECT_EQ(diag::report_counter("people_thrown") - thrown, int64_t(before.size()));
    EXPECT_EQ(int(walking().size()), int(before.size())) << "each one replaced at once";
    EXPECT_TRUE(hand->find_descendant("huohua")->active_self());
    EXPECT_EQ(hand->find_child("Skill_shou")->get_component<eng::ui::Animator>()->current_state(0), "响指");
    // Now 2.45 s after the press, past the 2.3 s that the hand's three phases add up to.
    run_seconds(1.3);
    EXPECT_EQ(eng::world().find("SkillShou"), nullptr) << "in 1 s, 0.3 s still, out 1 s";
}

TEST_F(SpecialSkills, ASnapWithNoShipsOrOnAFallenPlanetHitsOnlyWhatIsThere) {
    level_to(Skill_Type::SNAP, 1);
    edit_row(Skill_Type::SNAP, 1).Attack = 30;
    struct Case {
        int64_t hp, after;
    } cases[] = {{1000, 700}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        manager->PlayerRecord(Skill_Type::SNAP)->_start_time = "0"; // ready again
        player->CurrentPlanetHP = c.hp;
        // Compared with its value after the snap, so it does not matter how many falls were
        // counted before.
        const int fallen = planet->destroyed_runs;
        use(Skill_Type::SNAP);
        run_seconds(1.2);
        EXPECT_EQ(player->CurrentPlanetHP, c.after);
        EXPECT_EQ(planet->destroyed_runs, fallen) << "the snap never starts the fall itself";
        // Together with the 1.2 s above this outlasts the hand's 2.3 s, so the next case starts
        // without the old one in the scene.
        run_seconds(1.5);
    }
}

TEST_F(SpecialSkills, TheSnapsShareRoundsHalvesToEven) {
    struct Case {
        int64_t remaining, attack, planet;
        float ship;
    } cases[] = {
        {1000000, 30, 300000, 300000.0f},
        {50, 30, 15, 15.0f},
        {5, 30, 2, 2.0f},  // 1.5
        {25, 10, 2, 2.0f}, // 2.5
        {35, 10, 4, 4.0f}, // 3.5
        {0, 30, 0, 0.0f},
        {INT64_MAX / 2, 30, int64_t(float(INT64_MAX) * 0.01f), 0.0f}, // the product saturates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(SkillShou::PlanetShare(c.remaining, c.attack), c.planet);
        // A ship value of 0 with people remaining means that the ship's share is not checked for
        // that row; only the saturating row uses this.
        if (c.ship > 0.0f || c.remaining == 0) EXPECT_EQ(SkillShou::ShipShare(float(c.remaining), c.attack), c.ship);
    }
}

TEST_F(SpecialSkills, TheReportCountsUsesByType) {
    for (auto t : {Skill_Type::LASER, Skill_Type::SNAP, Skill_Type::POINTATTACK}) level_to(t, 1);
    use(Skill_Type::LASER);
    use(Skill_Type::SNAP);
    // The second snap has to pass the readiness check again, so its start time is cleared and the
    // clock is moved on.
    manager->PlayerRecord(Skill_Type::SNAP)->_start_time = "0";
    eng::world().wall.shift(1000);
    use(Skill_Type::SNAP);
    const auto uses = diag::build_report().at("skill_uses");
    EXPECT_EQ(uses.at(std::to_string(int(Skill_Type::LASER))), 1);
    EXPECT_EQ(uses.at(std::to_string(int(Skill_Type::SNAP))), 2);
    // A skill that was never used still has its entry, with 0; a missing key would make at()
    // throw.
    EXPECT_EQ(uses.at(std::to_string(int(Skill_Type::POINTATTACK))), 0);
}

} // namespace
