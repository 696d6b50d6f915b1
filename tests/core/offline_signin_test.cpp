// Offline revenue and the daily sign-in counter, with the wall clock moved by hand.
#include <gtest/gtest.h>

#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "tables/PlanentDataMaganer.h"

namespace {

// Checks how time away turns into gold and how sign-in days are counted, moving the wall clock by
// hand instead of waiting. The offline tests write a time mark, let the settlement compute from it
// and compare the gold, the hit points and their stored copy. Launchers come from a list in the
// fixture that stands in for the real ones through the same signal. The sign-in test replays
// several starts on one player object by putting stored values back into its fields and
// initialising again.
class Offline : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot_main_scene();
        p = PlayerDataManager::_instance;
        ASSERT_NE(p, nullptr);
        row().PeopleNumber = 180; // a blast of range 90 then kills exactly 10
        // The listener reads the member list when the signal is emitted, so a test can replace or
        // clear `launchers` after SetUp and the next settlement sees the change.
        PlayerDataManager::offline_launchers.connect(
            [this](std::vector<PlayerDataManager::OfflineLauncher>& out) { out.insert(out.end(), launchers.begin(), launchers.end()); });
    }
    DataStruct::DynamicPlanentDataStruct& row() { return PlanentDataMaganer::_instance->used_planet_data; }
    void away_for(int64_t seconds) { p->offline_time = eng::WallClock::format_local(eng::world().wall.now() - seconds); }
    PlayerDataManager* p = nullptr;
    std::vector<PlayerDataManager::OfflineLauncher> launchers{{90.0f, 0.5f}};
};

TEST_F(Offline, PaysFromThreeHundredSecondsAndCapsAtEightHours) {
    // The mark has whole seconds; the clock moves on by `fraction` after it.
    struct Case {
        int64_t away;
        double fraction;
        double paid_seconds; // 0: nothing
    } cases[] = {{299, 0, 0},          {299, 0.9, 0},           {300, 0, 300},           {3600, 0, 3600},
                 {3600, 0.7, 3600.7},  {8 * 3600 - 1, 0.5, 28799.5}, {8 * 3600, 0, 28800}, {10 * 3600, 0.5, 28800},
                 {-3600, 0.5, 0}};
    const int64_t t0 = eng::world().wall.now();
    for (auto& c : cases) {
        // A paying case takes 10 people off, so both the live value and its stored copy are put
        // back to 500 for the next one.
        p->CurrentPlanetHP = 500;
        eng::world().prefs().set_string(PrefKeys::CurrentPlanetHP, "500");
        // Undoes the previous case's fraction; otherwise the fractions would add up and the
        // whole-second mark would lie at another distance from now.
        eng::world().wall.set_now(t0);
        away_for(c.away);
        eng::world().wall.shift(c.fraction);
        int64_t gold = p->GetOfflineGold();
        // For 300 s this is 300 x 0.5 x 10 = 1500 times the profit of one person.
        double expect = c.paid_seconds * double(0.5f * 10.0f * float(row().Profit));
        EXPECT_EQ(gold, eng::round_half_even(expect)) << c.away << " + " << c.fraction;
        EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::CurrentPlanetHP), c.paid_seconds > 0 ? "490" : "500")
            << "the settlement takes the killed people off the planet; below 300 s nothing changes";
    }
}

TEST_F(Offline, AlmostEmptyPlanetLetsOnlyTheFirstLauncherEarn) {
    launchers = {{90.0f, 1.0f}, {90.0f, 1.0f}, {90.0f, 1.0f}};
    // The first blast could kill 10 but finds only 4, which gives 1000 x 1.0 x 4 times the profit.
    // The other two launchers find nobody left.
    p->CurrentPlanetHP = 4;
    away_for(1000);
    int64_t gold = p->GetOfflineGold();
    EXPECT_EQ(gold, eng::round_half_even(1000.0 * double(1.0f * 4.0f * float(row().Profit))));
    EXPECT_EQ(p->CurrentPlanetHP, 0);
}

TEST_F(Offline, NoLaunchersEarnNothingButStillStoreTheHitPoints) {
    launchers.clear();
    // With the key removed, finding a value afterwards proves that the settlement wrote it.
    eng::world().prefs().remove(PrefKeys::CurrentPlanetHP);
    away_for(5000);
    EXPECT_EQ(p->GetOfflineGold(), 0);
    EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::CurrentPlanetHP), std::to_string(p->CurrentPlanetHP));
}

TEST_F(Offline, RecorderMarksTheTimeEveryFiveSecondsUntilStopped) {
    // Ends a recorder that may already run from the scene start, so the five seconds count from
    // the call two lines below.
    p->StopOfflineTime();
    p->offline_time = "0";
    p->StarOfflineTime();
    run_seconds(4.9);
    EXPECT_EQ(p->offline_time, "0");
    run_seconds(0.2);
    EXPECT_EQ(p->offline_time, eng::world().wall.now_text());
    EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::OfflineTime), p->offline_time);
    p->StarOfflineTime(); // two running recorders: one stop ends both
    p->StopOfflineTime();
    std::string last = p->offline_time;
    // Moves the clock so that a recorder still running would write a different text during the
    // next six seconds, which cover more than one period.
    eng::world().wall.shift(100);
    run_seconds(6.0);
    EXPECT_EQ(p->offline_time, last);
}

TEST_F(Offline, UnreadableMarkEarnsNothing) {
    p->offline_time = "yesterday-ish";
    EXPECT_EQ(p->ComputeOffLine(), 0.0);
    EXPECT_EQ(p->GetOfflineGold(), 0);
}

class SignIn : public orbit_test::GameFixture {};

TEST_F(SignIn, OneDayPerCollectionAndUncollectedDaysCountAgain) {
    auto& w = eng::world();
    // Nine in the morning leaves room for the three-hour shift below to stay on the same date.
    w.wall.set_now(*eng::WallClock::parse_local("2026-03-10 09:00:00"));
    boot_loading_scene();
    auto* p = PlayerDataManager::_instance;
    EXPECT_TRUE(p->Is_Receive()) << "a fresh install's first day is due";
    EXPECT_EQ(p->GetSignDay(), 1);
    p->ReceiveSignDay();
    EXPECT_FALSE(p->Is_Receive());
    EXPECT_EQ(w.prefs().get_string(PrefKeys::SignDay), "1");

    // same day, a second start: nothing new
    p->SignDay = 0;
    p->SignDayTime = w.prefs().get_string(PrefKeys::SignDayTime);
    p->SignDay = 1;
    w.wall.shift(3 * 3600);
    p->InitSignDay();
    EXPECT_FALSE(p->Is_Receive());
    EXPECT_EQ(p->GetSignDay(), 1);

    // next day, not collected: the start after counts the same day again from the stored values
    w.wall.shift(24 * 3600);
    p->InitSignDay();
    EXPECT_TRUE(p->Is_Receive());
    EXPECT_EQ(p->GetSignDay(), 2);
    // Imitates a new start from the store. The uncollected day 2 was not stored, so the count goes
    // from 1 to 2 again instead of on to 3.
    p->SignDay = std::stoi(w.prefs().get_string(PrefKeys::SignDay));
    p->SignDayTime = w.prefs().get_string(PrefKeys::SignDayTime);
    p->InitSignDay();
    EXPECT_EQ(p->GetSignDay(), 2) << "never more than one day per collection";

    // clock set back a week: nothing is counted, nothing stored changes
    p->ReceiveSignDay();
    std::string stored_day = w.prefs().get_string(PrefKeys::SignDayTime);
    // From 11 March back to 4 March, earlier than the day stored at the last collection.
    w.wall.shift(-7 * 24 * 3600);
    p->InitSignDay();
    EXPECT_FALSE(p->Is_Receive());
    EXPECT_EQ(w.prefs().get_string(PrefKeys::SignDayTime), stored_day);
}

} // namespace
