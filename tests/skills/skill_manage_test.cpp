// Skill levels, the wall-clock cooldown, show-time and the tutorial's stand-in records, on scratch
// tables and a scratch save folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "skill_fixture.h"

namespace skilltest {
namespace {

namespace fs = std::filesystem;

class SkillManage : public SkillFixture {};

TEST_F(SkillManage, AFirstStartHasEverySkillLockedButShowTimeAndSavesThat) {
    // The types are listed as 3, 1, 7 on purpose: records must follow the order of the table, not
    // the order of the type numbers.
    write_table(levels(3, 1, 3) + levels(1, 1, 2) + levels(7, 1, 2, "0.002", 5));
    start_game();
    ASSERT_EQ(manager->_skill_data.size(), 3u);
    // one record per table skill, in the table's order
    EXPECT_EQ(manager->_skill_data[0]._type, Skill_Type::NUCLEAR_BOMB);
    EXPECT_EQ(manager->_skill_data[1]._type, Skill_Type::HIGH_EXPLOSIVE_BOMB);
    EXPECT_EQ(manager->_skill_data[2]._type, Skill_Type::SHOWTIME);
    EXPECT_EQ(player(Skill_Type::NUCLEAR_BOMB)._level, 0);
    EXPECT_EQ(player(Skill_Type::SHOWTIME)._level, 1);
    EXPECT_EQ(count_lines("ReadSkillDataFile BEGIN"), 1);
    EXPECT_EQ(count_lines("ReadSkillDataFile COMPLETE"), 1);

    jsonmap::Json file = saved();
    ASSERT_TRUE(file.is_array()) << "raising show-time to level 1 writes the file";
    ASSERT_EQ(file.size(), 3u);
    // The names are compared as an ordered list, so moving a member in the save format fails here
    // as well as renaming one.
    std::vector<std::string> members;
    for (auto it = file[2].begin(); it != file[2].end(); ++it) members.push_back(it.key());
    EXPECT_EQ(members, (std::vector<std::string>{"_type", "_level", "_start_time", "_cd_time", "_past_times", "_past_pro",
                                                 "_past_time_str", "is_show_time"}));
    EXPECT_EQ(file[2]["_type"], 7);
    EXPECT_EQ(file[2]["_level"], 1);
    EXPECT_EQ(file[2]["_start_time"], "0");
    // In a date-time such as 2026-01-01T12:00:00 the date fills places 0 to 9, which puts the T at
    // 10.
    EXPECT_EQ(file[2]["_past_time_str"].get<std::string>().substr(10, 1), "T") << file[2].dump();

    // A skill never used is ready at once, also right after it is unlocked.
    EXPECT_EQ(progress(Skill_Type::SHOWTIME), 1.0f);
    // Goes from level 0 to 1. The start time is still "0", which reads as never used and gives
    // full progress instead of a cooldown.
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    EXPECT_EQ(progress(Skill_Type::NUCLEAR_BOMB), 1.0f);
}

TEST_F(SkillManage, TheFirstUnlockAndTheFirstUpgradeAreReportedOncePerInstall) {
    write_table(levels(3, 1, 4) + levels(7, 1, 2, "0.002", 5));
    start_game();
    EXPECT_EQ(lines_with("analytics UnLockSkillPeople UnLookPeople=1"), 1) << "show-time is the first unlock";
    EXPECT_EQ(lines_with("analytics SkillLevelAndPeople SHOWTIME=1"), 1);
    // Cleared so that the counts below see only the second start, which opens the same preferences
    // file.
    eng::log_clear_captured();
    start_game();
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    EXPECT_EQ(lines_with("analytics UnLockSkillPeople"), 0) << "a restart does not report it again";
    // Show-time was the first unlocked skill and this is the second, hence 2.
    EXPECT_EQ(lines_with("analytics UnLockAnySkillPeople UnLookNumberPeople=2"), 1);
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    // The two raises take the skill from 1 to 2 and from 2 to 3. Only the first of them is the
    // install's first upgrade, while the level report also appears for level 3.
    EXPECT_EQ(lines_with("analytics UpGradeSkillPeople UpGradeSkill=1"), 1);
    EXPECT_EQ(lines_with("analytics SkillLevelAndPeople NUCLEAR_BOMB=3"), 1);
    // These stored marks survive a restart, unlike the captured log, and are what a later start
    // can check.
    EXPECT_EQ(eng::world().prefs().get_string("UnLockSkillPeople"), "1");
    EXPECT_EQ(eng::world().prefs().get_string("UpGradeSkillPeople"), "1");
}

TEST_F(SkillManage, AtTheTopLevelNothingChangesAndNothingIsSaved) {
    // The table ends at level 2 for the bomb and at level 1 for show-time, which starts at 1 and
    // so is at its top from the beginning.
    write_table(levels(3, 1, 2) + levels(7, 1, 1, "0.002", 5));
    start_game();
    EXPECT_FALSE(manager->IsSkillMax(Skill_Type::NUCLEAR_BOMB));
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    EXPECT_TRUE(manager->IsSkillMax(Skill_Type::NUCLEAR_BOMB));
    EXPECT_TRUE(manager->IsSkillMax(Skill_Type::SHOWTIME));
    // The starting count of save lines. An equal count after the two refused raises shows that
    // nothing was written.
    int saves = lines_with("SAVE DATA:");
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    manager->UpSkillLevel(Skill_Type::SHOWTIME);
    EXPECT_EQ(player(Skill_Type::NUCLEAR_BOMB)._level, 2);
    EXPECT_EQ(player(Skill_Type::SHOWTIME)._level, 1);
    EXPECT_EQ(lines_with("SAVE DATA:"), saves);
}

// CDTime 0.01: 100 s without buffs; a cooldown buff of +0.25 lets it pass in 80 s.
TEST_F(SkillManage, CooldownsRunOnTheWallClockAndTheBuffSpeedsThemUp) {
    struct Case {
        float buff;
        int64_t ready_after;
        bool restart_midway; // the game is closed for part of the cooldown
    } cases[] = {{0.0f, 100, false}, {0.25f, 80, false}, {0.0f, 100, true}, {0.25f, 80, true}};
    write_table(levels(3, 1, 2) + levels(7, 1, 1, "0.002", 5));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "buff " << c.buff << (c.restart_midway ? ", closed midway" : ""));
        // Without this the next case would load the levels and the use time of the one before.
        fs::remove(data_file(ReadSkillManage::kSaveFile));
        start_game(kT0);
        manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
        use(Skill_Type::NUCLEAR_BOMB);
        // Writes the use time to the file; the cases that restart midway read it back from there.
        manager->SaveData();
        EXPECT_EQ(progress(Skill_Type::NUCLEAR_BOMB), 0.0f);
        if (c.restart_midway) {
            // Thirty seconds pass with the game closed. start_game() carries the wall clock over,
            // so they count towards the cooldown.
            shift(30);
            start_game();
        }
        // Set after the restart, because start_game() makes a new buff source. The 30 s before it
        // still count at the buffed rate: at the plain rate they would give 0.3, and the other 50
        // s 0.625, short of ready at 80 s.
        if (c.buff > 0) events->_buff_list[DataStruct::Buff_Type::SKILL_CD_TIME] = c.buff;
        eng::world().wall.set_now(kT0 + c.ready_after - 1);
        // One second early: 99 × 0.01 = 0.99 without the buff, 79 × 0.0125 = 0.9875 with it.
        EXPECT_LT(progress(Skill_Type::NUCLEAR_BOMB), 1.0f);
        eng::world().wall.set_now(kT0 + c.ready_after);
        EXPECT_FLOAT_EQ(progress(Skill_Type::NUCLEAR_BOMB), 1.0f);
        EXPECT_FLOAT_EQ(player(Skill_Type::NUCLEAR_BOMB)._cd_time, 0.01f);
        EXPECT_FLOAT_EQ(float(player(Skill_Type::NUCLEAR_BOMB)._past_pro), 1.0f + c.buff);
    }
}

TEST_F(SkillManage, TheFactorOfAQueryCoversTheWholeStretchSinceThePreviousOne) {
    write_table(levels(3, 1, 1) + levels(7, 1, 1, "0.002", 5));
    start_game(kT0);
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    use(Skill_Type::NUCLEAR_BOMB);
    shift(40);
    // 40 s × 0.01. The query also closes this stretch at the plain rate. Without it the buff set
    // below would cover all 80 s, and the next answer would be 1.0 instead of 0.9.
    EXPECT_FLOAT_EQ(progress(Skill_Type::NUCLEAR_BOMB), 0.4f);
    // buffed from here: the next 40 s count 1.25 times
    events->_buff_list[DataStruct::Buff_Type::SKILL_CD_TIME] = 0.25f;
    shift(40);
    // 0.4 from the first stretch plus 40 × 0.01 × 1.25 = 0.5.
    EXPECT_FLOAT_EQ(progress(Skill_Type::NUCLEAR_BOMB), 0.9f);
    // a buff that starts between two queries counts for the whole stretch, even time before it
    shift(8);
    // 0.9 plus 8 × 0.0125 = 0.1.
    EXPECT_FLOAT_EQ(progress(Skill_Type::NUCLEAR_BOMB), 1.0f);
}

TEST_F(SkillManage, SettingTheClockBackDelaysReadiness) {
    write_table(levels(3, 1, 1) + levels(7, 1, 1, "0.002", 5));
    start_game(kT0);
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    use(Skill_Type::NUCLEAR_BOMB);
    shift(-50);
    // Progress is not held at zero: 50 s before the use gives -50 × 0.01.
    EXPECT_FLOAT_EQ(progress(Skill_Type::NUCLEAR_BOMB), -0.5f);
    // From -50 s to 99 s after the use, which is 0.99.
    shift(149);
    EXPECT_LT(progress(Skill_Type::NUCLEAR_BOMB), 1.0f) << "99 s after the use by the clock, not yet";
    shift(1);
    EXPECT_FLOAT_EQ(progress(Skill_Type::NUCLEAR_BOMB), 1.0f);
}

TEST_F(SkillManage, DuringATenSecondShowTimeASkillIsReadyASecondAfterEachUse) {
    write_table(levels(3, 1, 1) + levels(7, 1, 1, "0.002", 10));
    start_game(kT0);
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    use(Skill_Type::SHOWTIME);
    // Using the skill only starts its own cooldown; this separate call begins the show-time. It
    // marks the other skills for the short cooldown but not show-time itself.
    manager->InShowTime();
    EXPECT_TRUE(manager->is_show_time);
    EXPECT_FLOAT_EQ(manager->GetShowTime(), 1.0f);
    EXPECT_TRUE(player(Skill_Type::NUCLEAR_BOMB).is_show_time);
    EXPECT_FALSE(player(Skill_Type::SHOWTIME).is_show_time);

    use(Skill_Type::NUCLEAR_BOMB);
    // Nineteen frames of 0.05 s. The single frame after them completes the second.
    run(0.95);
    EXPECT_LT(progress(Skill_Type::NUCLEAR_BOMB), 1.0f);
    run(0.05);
    EXPECT_FLOAT_EQ(progress(Skill_Type::NUCLEAR_BOMB), 1.0f);
    run(4.0);
    // 5 s of the 10 have run, so half is left: the value counts down from 1 to 0.
    EXPECT_NEAR(manager->GetShowTime(), 0.5f, 0.01f);

    // used whenever ready over the whole show-time: about ten times
    start_game(kT0 + 100);
    use(Skill_Type::SHOWTIME);
    manager->InShowTime();
    int uses = 0;
    while (manager->is_show_time) {
        // Uses the skill on the first frame that finds it ready. Ten seconds at about a second
        // each give some ten uses, and the bounds leave one either way for frame steps and
        // rounding.
        if (progress(Skill_Type::NUCLEAR_BOMB) >= 1.0f) {
            use(Skill_Type::NUCLEAR_BOMB);
            ++uses;
        }
        run(0.05);
    }
    EXPECT_GE(uses, 9);
    EXPECT_LE(uses, 11);
    EXPECT_EQ(manager->GetShowTime(), 0.0f);
    EXPECT_FALSE(player(Skill_Type::NUCLEAR_BOMB).is_show_time);
    // back to the table's cooldown: 100 s
    EXPECT_LT(progress(Skill_Type::NUCLEAR_BOMB), 0.05f);
}

TEST_F(SkillManage, ASkillStillCoolingWhenShowTimeStartsCountsItsTimeAgainstOneSecond) {
    write_table(levels(3, 1, 1) + levels(7, 1, 1, "0.002", 5));
    start_game(kT0);
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    use(Skill_Type::NUCLEAR_BOMB);
    shift(30);
    EXPECT_FLOAT_EQ(progress(Skill_Type::NUCLEAR_BOMB), 0.3f);
    manager->InShowTime();
    // No time passes between the two queries. The 30 s already gathered are measured against the
    // new rate of one per second, and the result is not capped at 1.
    EXPECT_FLOAT_EQ(progress(Skill_Type::NUCLEAR_BOMB), 30.0f) << "30 s of cooling against 1 s";
}

TEST_F(SkillManage, ShowTimeEndsByItsOwnLengthOrAtOnceWithoutARow) {
    struct Case {
        std::string show_rows;
        int level;         // show-time's level in the save file
        float running_for; // 0: ends at once
    } cases[] = {{levels(7, 1, 2, "0.002", 3), 1, 3.0f}, {skill_row(7, 1, "0.002", 3) + skill_row(7, 2, "0.002", 6), 2, 6.0f}};
    // Each case needs its own table and no save file, or the show-time level of the case before
    // would carry over.
    for (const auto& c : cases) {
        fs::remove(data_file(ReadSkillManage::kSaveFile));
        write_table(levels(3, 1, 1) + c.show_rows);
        start_game();
        while (player(Skill_Type::SHOWTIME)._level < c.level) manager->UpSkillLevel(Skill_Type::SHOWTIME);
        manager->InShowTime();
        EXPECT_FLOAT_EQ(manager->_show_alltime, c.running_for);
        // Stops 0.1 s short of the end; the next run goes 0.1 s past it.
        run(c.running_for - 0.1f);
        EXPECT_TRUE(manager->is_show_time);
        run(0.2f);
        EXPECT_FALSE(manager->is_show_time);
    }
    // a show-time record with no row at or below its level
    write_table(levels(3, 1, 1) + skill_row(7, 2, "0.002", 6));
    // The table now has only level 2 for show-time, and the new record is below that, so there is
    // no row to take a length from.
    fs::remove(data_file(ReadSkillManage::kSaveFile));
    start_game();
    manager->InShowTime();
    EXPECT_FALSE(manager->is_show_time);
    EXPECT_FALSE(player(Skill_Type::NUCLEAR_BOMB).is_show_time);
    EXPECT_EQ(manager->GetShowTime(), 0.0f);
}

TEST_F(SkillManage, TheTutorialsRecordsNeverReachThePlayerOrTheFile) {
    // Sixteen levels, so that the tutorial's level 15 has a row and is not the top.
    write_table(levels(3, 1, 16) + levels(1, 1, 16) + levels(7, 1, 16, "0.002", 5));
    start_game(kT0);
    int shown = 0, hidden = 0;
    ReadSkillManage::show_unlocked_skills.connect([&] { ++shown; });
    ReadSkillManage::hide_skill_buttons.connect([&] { ++hidden; });
    manager->ShowGuideSkill();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(manager->GetSkillData(Skill_Type::NUCLEAR_BOMB)->_level, 15);
    EXPECT_EQ(manager->GetALlSkillData()[Skill_Type::HIGH_EXPLOSIVE_BOMB], 15);

    use(Skill_Type::NUCLEAR_BOMB);
    use(Skill_Type::SHOWTIME);
    manager->InShowTime();
    EXPECT_TRUE(manager->GetSkillData(Skill_Type::NUCLEAR_BOMB)->is_show_time);
    EXPECT_FALSE(player(Skill_Type::NUCLEAR_BOMB).is_show_time);
    // a reward during the tutorial raises the player's own level
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    manager->SaveData();
    EXPECT_EQ(player(Skill_Type::NUCLEAR_BOMB)._level, 1);
    EXPECT_EQ(player(Skill_Type::NUCLEAR_BOMB)._start_time, "0") << "the player's clock is untouched";
    EXPECT_EQ(player(Skill_Type::SHOWTIME)._start_time, "0");

    manager->OutGuideSkill();
    EXPECT_EQ(hidden, 1);
    // Leaving the tutorial also ends the show-time that was begun inside it.
    EXPECT_FALSE(manager->is_show_time);
    EXPECT_EQ(manager->GetSkillData(Skill_Type::NUCLEAR_BOMB)->_level, 1);
    for (const auto& r : saved()) {
        EXPECT_NE(r["_level"], 15) << r.dump();
        EXPECT_EQ(r["_start_time"], "0") << r.dump();
    }
}

TEST_F(SkillManage, ALoadClearsShowTimeAndAddsSkillsTheFileLacks) {
    write_table(levels(3, 1, 3) + levels(7, 1, 1, "0.002", 5));
    start_game(kT0);
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    player(Skill_Type::NUCLEAR_BOMB).is_show_time = true; // saved while show-time ran
    use(Skill_Type::NUCLEAR_BOMB);
    manager->SaveData();
    // Type 2 is new and sits between the two known skills in the table.
    write_table(levels(3, 1, 3) + levels(2, 1, 2) + levels(7, 1, 1, "0.002", 5));
    shift(20);
    start_game();
    ASSERT_EQ(manager->_skill_data.size(), 3u);
    EXPECT_FALSE(player(Skill_Type::NUCLEAR_BOMB).is_show_time);
    EXPECT_EQ(player(Skill_Type::MISSILE_RAIN)._level, 0);
    // An added skill goes behind the loaded records, even though its row comes earlier in the
    // table.
    EXPECT_EQ(manager->_skill_data.back()._type, Skill_Type::MISSILE_RAIN);
    // 20 s × 0.01, counted from the use time in the file.
    EXPECT_NEAR(progress(Skill_Type::NUCLEAR_BOMB), 0.2f, 1e-4f) << "the running cooldown came back";
}

// Bad input: one clear line, nothing lost from the file, the skill usable where the table allows.
TEST_F(SkillManage, AGapInTheTableStopsRaisingThereWithOneLine) {
    // Levels 1, 2, 4 and 5: the missing 3 is the gap.
    write_table(levels(3, 1, 2) + levels(3, 4, 5) + levels(7, 1, 1, "0.002", 5));
    start_game();
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(lines_with("NUCLEAR_BOMB jumps from level 2 to 4; it cannot be raised past level 2"), 1);
    // Three raises from level 0: to 1, to 2, and a third that changes nothing.
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    manager->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    EXPECT_EQ(player(Skill_Type::NUCLEAR_BOMB)._level, 2);
    // a record already past the gap keeps playing at its level
    player(Skill_Type::NUCLEAR_BOMB)._level = 4;
    EXPECT_EQ(table->GetPlayableData(Skill_Type::NUCLEAR_BOMB, 4)->Level, 4);
    // Level 5 follows 4 directly, so past the gap there is room to rise again.
    EXPECT_FALSE(manager->IsSkillMax(Skill_Type::NUCLEAR_BOMB));
}

TEST_F(SkillManage, TableLevelProblemsEachGetOneLine) {
    struct Case {
        std::string rows;
        std::string line;
    } cases[] = {
        {levels(3, 2, 3), "NUCLEAR_BOMB has no level 1 row; it cannot be unlocked"},
        {levels(3, 1, 2) + skill_row(3, 2, "0.5"), "NUCLEAR_BOMB has level 2 more than once; the first row counts"},
        {levels(9, 1, 1) + levels(9, 3, 3), "skill type 9 jumps from level 1 to 3"},
    };
    for (const auto& c : cases) {
        // Each case has to see only its own line, since the check reads the first error.
        eng::log_clear_captured();
        ReadSkillData scratch;
        scratch.ReadSkillDataText(orbit_test::table_xml(c.rows), "scratch");
        ASSERT_EQ(errors().size(), 1u) << c.line;
        EXPECT_NE(errors()[0].find(c.line), std::string::npos) << errors()[0];
    }
    ReadSkillData twice;
    twice.ReadSkillDataText(orbit_test::table_xml(levels(3, 1, 2) + skill_row(3, 2, "0.5")), "scratch");
    // The second row for level 2 says 0.5; keeping 0.01 shows that the first one won.
    EXPECT_FLOAT_EQ(twice.GetData(Skill_Type::NUCLEAR_BOMB, 2)->CDTime, 0.01f);
}

TEST_F(SkillManage, SavedRecordsTheTableCannotServeAreKeptAsTheyAre) {
    write_table(levels(3, 1, 5) + levels(7, 1, 1, "0.002", 5));
    start_game(kT0);
    // A record of type 9, which the table does not list, stands for a skill that the table has
    // dropped.
    manager->_skill_data.push_back(SkillSaveData{});
    manager->_skill_data.back()._type = static_cast<Skill_Type>(9);
    manager->_skill_data.back()._level = 4;
    manager->_skill_data.back()._start_time = "2025-12-31 10:00:00";
    player(Skill_Type::NUCLEAR_BOMB)._level = 5;
    manager->SaveData();
    // the table loses levels 4 and 5
    write_table(levels(3, 1, 3) + levels(7, 1, 1, "0.002", 5));
    eng::log_clear_captured();
    start_game();
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_EQ(lines_with("SkillJsonData.json: skill 9 is not in the skill table; its record is kept as it is"), 1);
    EXPECT_EQ(lines_with("NUCLEAR_BOMB is at level 5, which the skill table has no row for; it plays as level 3"), 1);
    EXPECT_EQ(player(Skill_Type::NUCLEAR_BOMB)._level, 5);
    // Play falls back to the highest row at or below the saved level, here 3, while the record
    // itself keeps its 5. If the rows came back, the player would have lost nothing.
    EXPECT_EQ(table->GetPlayableData(Skill_Type::NUCLEAR_BOMB, 5)->Level, 3);
    EXPECT_TRUE(manager->IsSkillMax(Skill_Type::NUCLEAR_BOMB));
    manager->SaveData();
    jsonmap::Json file = saved();
    // The unknown record is written back in its place behind the bomb and show-time, with its
    // level and use time unchanged.
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[0]["_level"], 5);
    EXPECT_EQ(file[2]["_type"], 9);
    EXPECT_EQ(file[2]["_level"], 4);
    EXPECT_EQ(file[2]["_start_time"], "2025-12-31 10:00:00");
}

TEST_F(SkillManage, AnUnreadableFileIsKeptAsideAndTheSkillsStartFresh) {
    write_table(levels(3, 1, 3) + levels(7, 1, 1, "0.002", 5));
    // No start has run yet in this test, so the data folder is made by hand before the file is put
    // in it.
    fs::create_directories(data_file("").parent_path());
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before start_game() reads it.
    std::ofstream(data_file(ReadSkillManage::kSaveFile)) << "not a save file";
    start_game();
    bool aside = false;
    // Only the start of the name is compared, because what follows "damaged-" is not fixed here.
    for (const auto& e : fs::directory_iterator(data_file("").parent_path()))
        aside |= e.path().filename().string().rfind("SkillJsonData.json.damaged-", 0) == 0;
    EXPECT_TRUE(aside);
    EXPECT_EQ(player(Skill_Type::NUCLEAR_BOMB)._level, 0);
    EXPECT_EQ(player(Skill_Type::SHOWTIME)._level, 1);
}

TEST_F(SkillManage, AUseTimeThatIsNotADateCountsFromNow) {
    write_table(levels(3, 1, 1) + levels(7, 1, 1, "0.002", 5));
    start_game(kT0);
    SkillSaveData& r = player(Skill_Type::SHOWTIME);
    // Called on the record directly, because use() would pass the clock's own valid text.
    r.UsedSkill("yesterday");
    EXPECT_EQ(lines_with("use time \"yesterday\" is not a date-time"), 1);
    // Zero means that the cooldown has just begun. Had the bad text been taken as never used, the
    // answer would be 1.
    EXPECT_EQ(r.GetSkillTime(), 0.0f);
}

} // namespace
} // namespace skilltest
