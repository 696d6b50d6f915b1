// Hits on the planet: the people formula, gold, the destroyed sequence and the planet switch.
#include <gtest/gtest.h>

#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "tables/PlanentDataMaganer.h"
#include "ui/SuccessScreen.h"
#include "ui/UIManagerData.h"

namespace {

// Tests what a hit on the planet does, from the number of people killed to the arrival of the next
// planet. Each test starts from a booted main scene. UpdateBloodNum() is the way in: it takes the
// people killed off PlayerDataManager's hit points and pays gold for them, and at 0 it runs the
// destroyed sequence and opens SuccessScreen. Density and profit come from the current planet's
// data row, which some tests change before they hit.
class Planet : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot_main_scene();
        planet = PlanetView::_Instance;
        player = PlayerDataManager::_instance;
        ASSERT_NE(planet, nullptr);
        ASSERT_NE(player, nullptr);
    }
    // Returns a reference, so a test can change the density in place and the next hit uses it.
    DataStruct::DynamicPlanentDataStruct& row() { return PlanentDataMaganer::_instance->used_planet_data; }
    PlanetView* planet = nullptr;
    PlayerDataManager* player = nullptr;
};

TEST_F(Planet, PeopleKilledFollowTheBlastFormula) {
    // The cases fit x = range * 40 * density / ((range + 90) * (density + 180)). For range 90 and
    // density 180 that is 648000 / 64800 = 10. For range 1 and density 50 it is 2000 / 20930,
    // about 0.1, which is raised to the minimum of 1.
    struct Case {
        int density;
        float range;
        int lo, hi; // the result is x rounded down or up
    } cases[] = {
        {180, 90.0f, 10, 10},  // x = 10 exactly: never rounded up
        {180, 0.0f, 1, 1},     // nothing in range still kills one person
        {50, 1.0f, 1, 1},      // x below 1 never rounds up
        {400, 300.0f, 21, 22}, // x = 300*40*400 / (390*580) = 21.22
    };
    for (auto& c : cases) {
        row().PeopleNumber = c.density;
        // Rounding is random, so each case is repeated: one call could miss a result that is wrong
        // only now and then.
        for (int i = 0; i < 200; ++i) {
            int k = planet->ComputePeopleDamage(c.range);
            ASSERT_GE(k, c.lo) << c.density << " " << c.range;
            ASSERT_LE(k, c.hi) << c.density << " " << c.range;
        }
    }
}

TEST_F(Planet, FractionalPartIsTheChanceOfRoundingUp) {
    row().PeopleNumber = 400;
    int up = 0;
    // With 4000 draws the share of 22s has a standard deviation of about 0.007, so the tolerance
    // of 0.03 leaves more than four of them on either side.
    const int n = 4000;
    for (int i = 0; i < n; ++i) up += planet->ComputePeopleDamage(300.0f) == 22;
    // x = 21.22: about 22 % round up
    EXPECT_NEAR(double(up) / n, 0.22, 0.03);
}

TEST_F(Planet, AHitLowersPeopleAndPaysProfitPerPerson) {
    int64_t hp0 = player->CurrentPlanetHP;
    int64_t gold0 = player->GoldCoin;
    planet->UpdateBloodNum(10.0f, 2, eng::vec3(0, 0, -4.5f), false);
    int64_t killed = hp0 - player->CurrentPlanetHP;
    EXPECT_GE(killed, 1);
    // Uses the number of people really lost, so the check holds whichever way the damage was
    // rounded.
    EXPECT_EQ(player->GoldCoin - gold0, killed * row().Profit);
    EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::CurrentPlanetHP), std::to_string(player->CurrentPlanetHP));
    EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::GoldNumber), std::to_string(player->GoldCoin));
}

TEST_F(Planet, KillingHitRunsTheDestroyedSequenceOnceAndLaterHitsPayNothing) {
    player->UpdatePlanetHP(-(player->CurrentPlanetHP - 2)); // two people left
    int64_t gold0 = player->GoldCoin;
    // Density 180 with range 90 gives exactly 10, so the number killed does not depend on the
    // random rounding.
    row().PeopleNumber = 180;
    planet->UpdateBloodNum(90.0f, 2, eng::vec3(0), false); // kills 10
    // Ten are killed but only two were left: the hit points stop at 0, while the pay below still
    // counts all ten.
    EXPECT_EQ(player->CurrentPlanetHP, 0);
    EXPECT_EQ(player->GoldCoin - gold0, 10 * row().Profit) << "pays for every person it killed";
    EXPECT_TRUE(planet->isMove);
    EXPECT_EQ(planet->destroyed_runs, 1);
    ASSERT_NE(SuccessScreen::_instance, nullptr);
    EXPECT_TRUE(SuccessScreen::_instance->success_open);

    int64_t gold1 = player->GoldCoin;
    // Closed by hand, so that finding it open again proves the second hit did it.
    SuccessScreen::_instance->success_open = false;
    planet->UpdateBloodNum(90.0f, 2, eng::vec3(0), false);
    EXPECT_EQ(player->GoldCoin, gold1);
    EXPECT_EQ(planet->destroyed_runs, 1);
    EXPECT_TRUE(SuccessScreen::_instance->success_open) << "a hit on a destroyed planet reopens the panel";
}

TEST_F(Planet, GameOverHitsPayButLeaveTheHitPoints) {
    // Set directly, without a fall. In this state hits still earn gold but no longer touch the hit
    // points.
    planet->Is_Game_Over = true;
    int64_t hp0 = player->CurrentPlanetHP;
    int64_t gold0 = player->GoldCoin;
    planet->UpdateBloodNum(10.0f, 2, eng::vec3(0), false);
    EXPECT_EQ(player->CurrentPlanetHP, hp0);
    EXPECT_GT(player->GoldCoin, gold0);
}

TEST_F(Planet, StopAllCombatClearsMissilesAndAirships) {
    auto& w = eng::world();
    // Plain nodes are enough, because the clearing goes by parent node and not by the components
    // on the children.
    for (int i = 0; i < 3; ++i) w.create_node("m", w.find("DF_28Parent"));
    w.create_node("ship", w.find("AirShip_Parent"));
    planet->StopAllDFAS();
    // The children are counted after a full frame, so the test does not require them to vanish
    // within the call itself.
    w.step_frame(1.0f / 55.0f);
    EXPECT_EQ(w.find("DF_28Parent")->child_count(), 0u);
    EXPECT_EQ(w.find("AirShip_Parent")->child_count(), 0u);
}

TEST_F(Planet, AimPointsLieOnTheCameraSide) {
    // The points are drawn at random, so many are taken. Each must lie on a sphere of radius 4.5
    // with z at or below -2.25, which keeps it within 60 degrees of the negative z axis.
    for (int i = 0; i < 300; ++i) {
        eng::vec3 p = planet->UpdateDF_TargetPosition();
        ASSERT_LE(p.z, -0.5f * 4.5f + 1e-4f);
        ASSERT_NEAR(glm::length(p), 4.5f, 1e-3f);
    }
}

TEST_F(Planet, NextPlanetComesUpFullAfterTheSwitch) {
    // Read before the switch, since row() describes the planet in use and changes along with it.
    int64_t next_id = row().NextID;
    player->UpdatePlanetHP(-player->CurrentPlanetHP + 1);
    planet->UpdateBloodNum(50.0f, 2, eng::vec3(0), false);
    ASSERT_TRUE(planet->isMove);
    UIManagerData::_instance->NextPlanet();
    // The player's data moves to the next planet at once within NextPlanet(), before any of the
    // flight has run.
    EXPECT_EQ(player->CurrentPlanetID, std::to_string(next_id));
    const auto* next = PlanentDataMaganer::_instance->GetPlanetData(int(next_id));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(player->CurrentPlanetHP, next->HP);
    EXPECT_EQ(player->NextPlanetID, std::to_string(next->NextID));
    // the old planet flies out, a new one flies in with a fresh view
    PlanetView* old = planet;
    // Covers the 3 s out, the 1 s wait and the 2 s in. The view must be a new object, with isMove
    // off and its total taken from the new row.
    run_seconds(6.0);
    ASSERT_NE(PlanetView::_Instance, nullptr);
    EXPECT_NE(PlanetView::_Instance, old);
    EXPECT_FALSE(PlanetView::_Instance->isMove);
    EXPECT_EQ(PlanetView::_Instance->TotalBloodNum, next->HP);
}

} // namespace
