// The owned missile kinds: loading, unlocking and levelling, fragments, the save file, guide
// mode and what the manual launcher and the offline settlement see of the launchers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "core/PrefKeys.h"
#include "engine/clock.h"
#include "engine/math.h"
#include "engine/prefs.h"
#include "progression/BuffChain.h"
#include "tables/PlanentDataMaganer.h"
#include "ui/OfflineOffer.h"
#include "unlock_fixture.h"

namespace {

using orbit_test::Record;

// Checks the owned missile kinds from three sides: the records in memory, the launcher components
// built from them and the save file. A typical test stores records, starts or restarts the game so
// the manager loads them, calls the manager and compares the three again. A record may exist
// without a launcher, at level 0 or at a level the table lacks, so records and components are
// compared separately. Leaving or entering guide mode swaps the launchers, and the removed ones
// are gone only after a frame has been stepped.
class UnlockManager : public orbit_test::UnlockFixture {};

// Follows the first unlock through everything it touches: the record, a launcher filled from the
// level 1 table row, the file, the log line and the events.
TEST_F(UnlockManager, NewGameOwnsNothingUntilTheFirstUnlockWhichCreatesRecordLauncherAndFile) {
    start_game();
    EXPECT_TRUE(manager->GetAllDFData().empty());
    EXPECT_TRUE(components().empty());
    EXPECT_FALSE(file_exists()) << "loading a missing file writes nothing";
    EXPECT_EQ(manager->GetRandomDFData(), "") << "no launcher, no key";

    events.clear(); // a first start reports show-time's first level; the missiles' come next
    manager->UpDFLevel("1001");
    EXPECT_EQ(manager->GetAllDFData(), (std::vector<Record>{{"1001", 1, 0}}));
    ASSERT_EQ(components().size(), 1u);
    const auto& r = row("1001", 1);
    auto* c = manager->GetDFData("1001");
    ASSERT_EQ(c, components()[0]);
    EXPECT_EQ(c->CurrentAttack, r.ATK);
    EXPECT_EQ(c->CurrentAOE, r.AOE);
    EXPECT_EQ(c->CurrentCD_time, r.Frequency);
    EXPECT_EQ(c->CurrentLevel, 1);
    EXPECT_EQ(stored(), manager->GetAllDFData());
    EXPECT_TRUE(eng::log_contains("SAVE DATA:[{\"Key\":\"1001\",\"Level\":1,\"Piece\":0}]"));
    // The order matters to the comparison: first missile ever, then the number of kinds owned,
    // then the key and level reached.
    EXPECT_EQ(events, (std::vector<std::string>{"UnLockMissilePeople UnLockMissile=1",
                                                "UnLcokAnyMissilePeople UnLockMissileNumber=1",
                                                "MLevelAndPeople MLevelAndPeople=1001_1"}));

    events.clear();
    manager->UpDFLevel("1002");
    manager->UpDFLevel("1001");
    // Unlocking a second kind raises the count, so it reports two events. Levelling an owned kind
    // leaves the count at 2 and reports only its new level.
    EXPECT_EQ(events, (std::vector<std::string>{"UnLcokAnyMissilePeople UnLockMissileNumber=2",
                                                "MLevelAndPeople MLevelAndPeople=1002_1",
                                                "MLevelAndPeople MLevelAndPeople=1001_2"}))
        << "the first-missile event only once";
    EXPECT_EQ(keys_levels(manager->unlockDF_28ControllerList),
              (std::vector<std::pair<std::string, int>>{{"1001", 2}, {"1002", 1}}))
        << "levelling updates the launcher in place";
    EXPECT_EQ(components().size(), 2u);
    EXPECT_EQ(manager->GetDFData("1001")->CurrentAttack, row("1001", 2).ATK);
}

// Fragments live in the record even before the kind is unlocked. The stock runs 3, then 1 after
// taking 2, is saved and reloaded as 1, stays 1 through the unlock and ends at 5 after adding 4.
TEST_F(UnlockManager, FragmentsWaitForSaveDataAndSurviveARestart) {
    start_game();
    std::vector<bool> marks;
    UnlockDFManager::SetNewPriceShow.connect([&marks](bool on) { marks.push_back(on); });

    manager->AddDFFragment("1005", 3);
    EXPECT_EQ(manager->GetAllDFData(), (std::vector<Record>{{"1005", 0, 3}}));
    EXPECT_TRUE(components().empty()) << "level 0 has no launcher";
    EXPECT_FALSE(manager->IsDFMax("1005"));
    EXPECT_FALSE(file_exists()) << "fragments alone are not saved";
    EXPECT_EQ(marks, std::vector<bool>{true});

    manager->AddDFFragment("1005", -2);
    // One fragment is still in stock here, so the mark follows the amount just added and not the
    // total.
    EXPECT_EQ(marks.size(), 1u) << "taking fragments shows no new-item mark";
    manager->SaveData();

    restart();
    EXPECT_EQ(manager->GetAllDFData(), (std::vector<Record>{{"1005", 0, 1}}));
    manager->UpDFLevel("1005"); // unlocking keeps the stock; spending it is the caller's
    manager->AddDFFragment("1005", 4);
    manager->SaveData();
    restart();
    EXPECT_EQ(manager->GetAllDFData(), (std::vector<Record>{{"1005", 1, 5}}));
    EXPECT_EQ(keys_levels(components()), (std::vector<std::pair<std::string, int>>{{"1005", 1}}));
}

TEST_F(UnlockManager, TheNewItemMarkComesFromOneFragmentUp) {
    start_game();
    struct Case {
        int fragments;
        bool mark;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}};
    for (const auto& c : cases) {
        std::vector<bool> marks;
        // The scoped connection ends with each pass, before the marks vector it writes to goes
        // away, so a case hears only its own signal.
        eng::ScopedConnection mark = UnlockDFManager::SetNewPriceShow.connect([&marks](bool on) { marks.push_back(on); });
        manager->AddDFFragment("1004", c.fragments);
        EXPECT_EQ(marks, c.mark ? std::vector<bool>{true} : std::vector<bool>{}) << c.fragments << " fragments";
    }
}

// The HUD offers the gold of a stored hour away only from tutorial step 30 on; with no step
// stored (there is no tutorial yet) the offer is made.
TEST_F(UnlockManager, TheOfflineOfferWaitsForTutorialStepThirty) {
    // 29 and 30 sit on either side of the limit. The empty string holds no number, which counts as
    // a finished tutorial and therefore lets the offer through.
    struct Case {
        const char* guide;
        bool offered;
    } cases[] = {{"0", false}, {"29", false}, {"30", true}, {"31", true}, {"", true}};
    for (const auto& c : cases) {
        eng::reset_world();
        // Without this the counter would carry offers over from an earlier pass, and a case that
        // makes none would still read above zero.
        diag::reset_report_counters();
        store({{"1001", 3, 0}});
        auto& w = eng::world();
        // Both preferences must be written before the game starts, since the time away is settled
        // during start-up.
        w.prefs().set_string(PrefKeys::OfflineTime, eng::WallClock::format_local(w.wall.now() - 3600));
        w.prefs().set_string(PrefKeys::guide, c.guide);
        start_game();
        int64_t offered = diag::report_counter("offline_gold_offered");
        EXPECT_EQ(offered > 0, c.offered) << "guide '" << c.guide << "': " << offered;
        ASSERT_NE(OfflineOffer::_instance, nullptr);
        EXPECT_EQ(OfflineOffer::_instance->OfflinePlane->active_self(), c.offered) << "guide '" << c.guide << "'";
        EXPECT_LT(PlayerDataManager::_instance->CurrentPlanetHP, PlanentDataMaganer::_instance->used_planet_data.HP)
            << "the hour is settled on the planet either way";
    }
}

TEST_F(UnlockManager, StoredRecordsWithoutATableRowKeepTheirPlaceButGetNoLauncher) {
    // Three ways to have no row: an unknown key, a level past the table and level 0. Only 1002 at
    // level 2 can be given a launcher.
    std::vector<Record> saved{{"9999", 3, 5}, {"1001", 31, 2}, {"1002", 2, 7}, {"1003", 0, 4}};
    store(saved);
    start_game();
    EXPECT_EQ(manager->GetAllDFData(), saved);
    EXPECT_EQ(keys_levels(components()), (std::vector<std::pair<std::string, int>>{{"1002", 2}}));
    EXPECT_EQ(manager->GetDFData("9999"), nullptr);
    manager->UpDFLevel("1002");
    // Index 2 is still 1002 because loading and saving keep the file's order, and its 7 fragments
    // are untouched by levelling.
    saved[2].Level = 3;
    EXPECT_EQ(stored(), saved) << "the other records are written back unchanged";
}

TEST_F(UnlockManager, DamagedFileStartsEmptyAndIsKeptAside) {
    start_game();
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the restart reads them.
        std::ofstream(dir_ / UnlockDFManager::kSaveFile) << "not a save file";
    }
    restart();
    EXPECT_TRUE(manager->GetAllDFData().empty());
    EXPECT_TRUE(components().empty());
    manager->UpDFLevel("1001");
    bool kept = false;
    // The suffix after the prefix varies, so the folder is searched for a name that starts with
    // it; rfind from position 0 matches only at the start.
    for (auto& e : std::filesystem::directory_iterator(dir_))
        kept = kept || e.path().filename().string().rfind("DFJsonData.json.damaged-", 0) == 0;
    EXPECT_TRUE(kept) << "the unreadable file is not overwritten by the next save";
}

TEST_F(UnlockManager, TheHighestLevelChangesAndSavesNothing) {
    start_game();
    // The top level is read from the table rather than written down, so the test keeps working
    // when levels are added.
    int top = 0;
    for (const auto& r : ReadDFData::_instance->GetAllData())
        if (r.Key == "1001") top = std::max(top, r.Level);
    store({{"1001", top, 9}});
    restart();
    // Guards against a table without rows for this key, where top would stay 0 and the checks
    // below would say nothing about a maximum.
    ASSERT_GT(top, 1);
    EXPECT_TRUE(manager->IsDFMax("1001"));
    EXPECT_FALSE(manager->IsDFMax("1002")) << "an unowned kind is never at its max";
    size_t saves = save_lines();
    events.clear();
    manager->UpDFLevel("1001");
    EXPECT_EQ(manager->GetAllDFData(), (std::vector<Record>{{"1001", top, 9}}));
    EXPECT_EQ(manager->GetDFData("1001")->CurrentLevel, top);
    EXPECT_EQ(save_lines(), saves);
    EXPECT_TRUE(events.empty());

    // In guide mode there is no launcher to ask; the table still stops the level.
    manager->ShowGuideDF();
    manager->UpDFLevel("1001");
    manager->OutGuideDF();
    EXPECT_EQ(manager->GetAllDFData(), (std::vector<Record>{{"1001", top, 9}}));
    EXPECT_EQ(keys_levels(manager->unlockDF_28ControllerList),
              (std::vector<std::pair<std::string, int>>{{"1001", top}}))
        << "a level past the table would have cost the player this launcher";
}

// The guide swaps in its own 21 launchers, keys 1001 to 1021 at level 20, while the player's
// records stay as they are. Lookups by key, the maximum check and the random pick answer as if
// nothing were owned until the guide ends.
TEST_F(UnlockManager, GuideModeShowsTheDemonstrationSetAndGivesThePlayersLaunchersBack) {
    store({{"1003", 4, 1}, {"1001", 2, 0}, {"1010", 0, 6}});
    start_game();
    auto before = keys_levels(manager->unlockDF_28ControllerList);
    ASSERT_EQ(before, (std::vector<std::pair<std::string, int>>{{"1003", 4}, {"1001", 2}}));

    manager->ShowGuideDF();
    frame(); // removed components go at the end of the frame
    ASSERT_EQ(manager->GetDFDataStructList().size(), 21u);
    for (size_t i = 0; i < 21; ++i) {
        EXPECT_EQ(manager->GetDFDataStructList()[i]->CurrentKey, std::to_string(1001 + i));
        EXPECT_EQ(manager->GetDFDataStructList()[i]->CurrentLevel, 20);
    }
    EXPECT_EQ(components().size(), 21u) << "the player's launchers are gone while the guide runs";
    EXPECT_EQ(manager->GetDFData("1001"), nullptr) << "guide launchers are never the player's";
    EXPECT_FALSE(manager->IsDFMax("1001"));
    EXPECT_EQ(manager->GetRandomDFData(), "");
    manager->ShowGuideDF();
    EXPECT_EQ(components().size(), 21u) << "a second call adds no second set";

    manager->UpDFLevel("1001"); // bought during the guide: saved, shown afterwards
    // Records keep the stored order, so 1001 is at index 1; its level goes from 2 to 3 in the file
    // although no launcher shows it yet.
    EXPECT_EQ(stored()[1], (Record{"1001", 3, 0}));
    EXPECT_EQ(components().size(), 21u);

    manager->OutGuideDF();
    frame();
    EXPECT_TRUE(manager->GuideDataStructs.empty());
    // The player's launchers are built again from the records, which is how the level bought
    // during the guide appears. 1010 is at level 0 and still gets none.
    EXPECT_EQ(keys_levels(components()), (std::vector<std::pair<std::string, int>>{{"1003", 4}, {"1001", 3}}));
    EXPECT_EQ(keys_levels(manager->GetDFDataStructList()), keys_levels(components()));
    EXPECT_EQ(manager->GetDFData("1003")->CurrentAttack, row("1003", 4).ATK);
    EXPECT_EQ(manager->GetAllDFData()[2], (Record{"1010", 0, 6}));
}

TEST_F(UnlockManager, ManualLauncherAndOfflineSettlementSeeThePlayersLaunchers) {
    store({{"1002", 3, 0}, {"1001", 5, 0}});
    start_game();
    auto own = DF_28Controller::owned("1001");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->attack, row("1001", 5).ATK);
    EXPECT_EQ(own->aoe, row("1001", 5).AOE);
    EXPECT_FALSE(DF_28Controller::owned("1004"));
    std::set<std::string> picked;
    // With even odds between two launchers, fifty draws would miss one of them about twice in
    // 10^15 runs.
    for (int i = 0; i < 50; ++i) picked.insert(DF_28Controller::random_owned());
    EXPECT_EQ(picked, (std::set<std::string>{"1001", "1002"}));

    ASSERT_FALSE(PlayerDataManager::offline_launchers.empty());
    std::vector<PlayerDataManager::OfflineLauncher> seen;
    // The signal has no return value; the list is passed in and the manager fills it with one
    // entry for each launcher.
    PlayerDataManager::offline_launchers.emit(seen);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].CurrentAOE, row("1002", 3).AOE) << "in list order";
    EXPECT_EQ(seen[0].CurrentCD_time, row("1002", 3).Frequency);
    EXPECT_EQ(seen[1].CurrentAOE, row("1001", 5).AOE);

    // A planet with fewer people than the first blast: the first launcher takes the rest and
    // the second earns nothing.
    auto* p = PlayerDataManager::_instance;
    p->CurrentPlanetHP = 1;
    p->offline_time = eng::WallClock::format_local(eng::world().wall.now() - 1000);
    int64_t profit = PlanentDataMaganer::_instance->used_planet_data.Profit;
    float rate = BuffChain::OfflineDFCDTime(row("1002", 3).Frequency);
    // The gold is seconds away times rate, people and profit, with one person here. The inner
    // product is formed in float before it is widened, because the result is compared exactly
    // after rounding.
    EXPECT_EQ(p->GetOfflineGold(), eng::round_half_even(1000.0 * double(rate * 1.0f * float(profit))));
    EXPECT_EQ(p->CurrentPlanetHP, 0);

    // Gone with the scene: nobody asks a manager that no longer exists.
    eng::world().destroy_now(&manager->node());
    EXPECT_TRUE(PlayerDataManager::offline_launchers.empty());
    EXPECT_FALSE(DF_28Controller::owned("1001"));
    EXPECT_EQ(DF_28Controller::random_owned(), "");
}

TEST_F(UnlockManager, BackFromAnHourInTheBackgroundTheLaunchersEarnTheHour) {
    store({{"1001", 3, 0}, {"1002", 1, 0}});
    start_game();
    // Shots fired during the two seconds of waiting would also lower the planet's people and spoil
    // the count taken from the difference.
    manager->StopShootUnlockDF(); // only the settlement takes people off the planet here
    auto* p = PlayerDataManager::_instance;
    int64_t hp = p->CurrentPlanetHP;
    int64_t before = diag::report_counter("offline_gold_offered");
    auto& w = eng::world();
    w.set_background(true);
    w.wall.shift(3600); // the wall clock only moves by hand here, so the hour is the whole span
    w.set_background(false);
    // The two waits bracket the delay: nothing at 1.9 s, the offer by 2.1 s.
    run_seconds(1.9);
    EXPECT_EQ(diag::report_counter("offline_gold_offered"), before) << "offered 2 s after the return";
    run_seconds(0.2);
    int64_t offered = diag::report_counter("offline_gold_offered") - before;
    int64_t killed = hp - p->CurrentPlanetHP;
    ASSERT_GE(killed, 2) << "each launcher's blast is taken off the planet";
    // the two blasts' split is the planet's draw; their sum is what the settlement took
    int64_t profit = PlanentDataMaganer::_instance->used_planet_data.Profit;
    bool matches = false;
    // Each launcher takes at least one person, so for 5 killed the splits tried are 1+4, 2+3, 3+2
    // and 4+1. One of them has to give exactly the gold offered.
    for (int64_t first = 1; first < killed; ++first) {
        double gold = 3600.0 * double(row("1001", 3).Frequency * float(first) * float(profit)) +
                      3600.0 * double(row("1002", 1).Frequency * float(killed - first) * float(profit));
        matches = matches || eng::round_half_even(gold) == offered;
    }
    EXPECT_TRUE(matches) << offered << " for " << killed << " people";
}

} // namespace
