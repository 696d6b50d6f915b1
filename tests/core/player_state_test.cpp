// The player state: fresh install, restart, clamping, 64-bit gold, and values that are not numbers.
#include <gtest/gtest.h>

#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "tables/PlanentDataMaganer.h"

namespace {

// Boots the loading scene on a prepared store and checks what the player state takes from it.
// Values go both ways: stored text is read at the start, and changes are written back as decimal
// text by the call that makes them. The planet table supplies the defaults and the upper limit of
// the hit points. Preferences therefore have to be set before the scene is booted, as later
// changes to the store would miss the loading.
class PlayerState : public orbit_test::GameFixture {};

TEST_F(PlayerState, FreshInstallStartsAtPlanet1001WithItsFullHitPoints) {
    boot_loading_scene();
    auto* p = PlayerDataManager::_instance;
    ASSERT_NE(p, nullptr);
    const auto* row = PlanentDataMaganer::_instance->GetPlanetData(1001);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(p->CurrentPlanetID, "1001");
    EXPECT_EQ(p->NextPlanetID, std::to_string(row->NextID));
    EXPECT_EQ(p->CurrentPlanetHP, row->HP);
    EXPECT_EQ(p->GoldCoin, 0);
    EXPECT_EQ(p->Diamond, 0);
    auto& prefs = eng::world().prefs();
    EXPECT_EQ(prefs.get_string(PrefKeys::CurrentPlanetID), "1001");
    EXPECT_EQ(prefs.get_string(PrefKeys::NextPlanetID), std::to_string(row->NextID));
    EXPECT_EQ(prefs.get_string(PrefKeys::CurrentPlanetHP), std::to_string(row->HP));
}

TEST_F(PlayerState, HitPointsStayBetweenZeroAndTheRowsHP) {
    boot_loading_scene();
    auto* p = PlayerDataManager::_instance;
    int64_t full = PlanentDataMaganer::_instance->used_planet_data.HP;
    struct Step {
        int64_t delta;
        // The steps build on each other: full - 5, then +100 stops at full, three times full
        // downwards stops at 0, and +7 gives 7. The two extreme deltas must stop at the same
        // limits and not wrap.
        int64_t expect;
    } steps[] = {{-5, full - 5}, {+100, full}, {-full * 3, 0}, {+7, 7}, {INT64_MIN, 0}, {INT64_MAX, full}};
    for (auto& s : steps) {
        p->UpdatePlanetHP(s.delta);
        EXPECT_EQ(p->CurrentPlanetHP, s.expect) << s.delta;
        EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::CurrentPlanetHP), std::to_string(s.expect));
    }
}

TEST_F(PlayerState, GoldKeepsFull64BitPrecisionInTheStore) {
    boot_loading_scene();
    auto* p = PlayerDataManager::_instance;
    p->ChangeGold(9007199254740993LL); // 2^53 + 1: lost by any double on the way
    // Through a double the first amount would become 9007199254740992, and adding 1 would round
    // back to the same number, so the expected ...994 needs integers all the way.
    p->ChangeGold(1);
    EXPECT_EQ(p->GoldCoin, 9007199254740994LL);
    EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::GoldNumber), "9007199254740994");
    // Unlike hit points, diamonds are not held at zero: the negative balance is stored as it is.
    p->ChangeDiamond(-3);
    EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::DiamondNumber), "-3");
}

TEST_F(PlayerState, RestartRestoresStoredValuesNotTheTable) {
    auto& prefs = eng::world().prefs();
    prefs.set_string(PrefKeys::CurrentPlanetID, "1002");
    // A value picked to differ from a full planet, so that a refill from the table during the
    // start would show.
    prefs.set_string(PrefKeys::CurrentPlanetHP, "17");
    prefs.set_string(PrefKeys::GoldNumber, "123456789012345");
    prefs.set_string(PrefKeys::DiamondNumber, "42");
    boot_loading_scene();
    auto* p = PlayerDataManager::_instance;
    EXPECT_EQ(p->CurrentPlanetID, "1002");
    EXPECT_EQ(p->CurrentPlanetHP, 17);
    EXPECT_EQ(p->GoldCoin, 123456789012345LL);
    EXPECT_EQ(p->Diamond, 42);
    EXPECT_EQ(PlanentDataMaganer::_instance->used_planet_data.ID, 1002);
}

TEST_F(PlayerState, ValuesThatAreNotDecimalTextCountAsNotStored) {
    auto& prefs = eng::world().prefs();
    // Text with a numeric beginning is refused as a whole, not read as 12. The diamond value is
    // above 2147483647 and is dropped, not cut to fit.
    prefs.set_string(PrefKeys::GoldNumber, "12abc");
    prefs.set_string(PrefKeys::DiamondNumber, "99999999999"); // beyond 32 bits
    prefs.set_string(PrefKeys::CurrentPlanetID, "987654");    // no such row
    prefs.set_string(PrefKeys::CurrentPlanetHP, "5");
    boot_loading_scene();
    auto* p = PlayerDataManager::_instance;
    EXPECT_EQ(p->GoldCoin, 0);
    EXPECT_EQ(p->Diamond, 0);
    EXPECT_EQ(p->CurrentPlanetID, "1001");
    EXPECT_EQ(p->CurrentPlanetHP, PlanentDataMaganer::_instance->GetPlanetData(1001)->HP)
        << "an unknown planet starts fresh, not with the old planet's hit points";
    // The log must name the key or value that was refused, so that a lost balance can be traced.
    EXPECT_TRUE(eng::log_contains("GoldNumber"));
    EXPECT_TRUE(eng::log_contains("987654"));
}

TEST_F(PlayerState, MainSceneLoadsSevenAndAHalfSecondsAfterStart) {
    boot_loading_scene();
    // 7.3 s and then 0.4 s more bracket the switch at 7.5 s, with a margin for the frame length.
    run_seconds(7.3);
    EXPECT_EQ(eng::world().scene_name(), "Loading");
    run_seconds(0.4);
    EXPECT_EQ(eng::world().scene_name(), "MainScene");
    EXPECT_NE(PlayerDataManager::_instance, nullptr) << "the player state survives the switch";
    EXPECT_NE(PlanentDataMaganer::_instance, nullptr);
}

} // namespace
