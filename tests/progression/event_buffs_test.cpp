// Timed buffs: starting, extending and ending them, their save file "EventJsonData.json", and
// what a restart keeps.
#include <gtest/gtest.h>

#include <string>

#include "core/WriteReadDJsonData.h"
#include "engine/clock.h"
#include "progression/BuffChain.h"
#include "progression/buff_fixture.h"

namespace {

using bufftest::Buff_Type;

// Runs EventDataManage against a real save file and a settable clock. _save_list holds the running
// buffs with their end times, and _buff_list holds one value per kind, which BuffChain reads. The
// two can disagree: starting, extending, ending and loading each treat them differently, and the
// tests pin down those differences.
class EventBuffs : public bufftest::BuffFixture {
protected:
    void SetUp() override {
        BuffFixture::SetUp();
        // Numbers are in 1/10000, so 10000 adds 1.0 and doubles a value. 3003 and 3004 share one
        // kind, which the test of two rows of one kind relies on.
        write_table("Buff表", buff(3001, Buff_Type::SKILL_CD_TIME, 10000, 600) +
                                 buff(3002, Buff_Type::MISSILE_DAMAGEANDRANGE, 5000, 300) +
                                 buff(3003, Buff_Type::MISSILE_FREQUENCY, 10000, 600) +
                                 buff(3004, Buff_Type::MISSILE_FREQUENCY, 2500, 120) +
                                 buff(3005, Buff_Type::GOLD_INCOME, 10000, 600));
        // The table must be written by now, as the restart spawns its loader and runs the frame in
        // which the sources load.
        restart();
    }
    static std::string file_json() {
        std::string json;
        EXPECT_EQ(WriteReadDJsonData::_instance->Load(EventDataManage::kSaveFile, &json), LoadResult::Loaded);
        return json;
    }
    // End times are stored as local time text, so expected values go through the same formatter.
    static std::string at(int64_t t) { return eng::WallClock::format_local(t); }
    // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on.
    void write_file(const std::string& json) { ASSERT_TRUE(WriteReadDJsonData::_instance->ForceSaveJson(json, "EventJsonData.json")); }
};

TEST_F(EventBuffs, StartingSavesTheEndTimeAndSetsTheKind) {
    // End times are compared to the second, so the clock must not move between this reading and
    // the start of the buff.
    const int64_t t0 = now();
    events->AddEventBuff(3003);
    ASSERT_EQ(events->_save_list.size(), 1u);
    EXPECT_EQ(events->_save_list[0].target_time, at(t0 + 600));
    EXPECT_FLOAT_EQ(events->_buff_list.at(Buff_Type::MISSILE_FREQUENCY), 1.0f);
    EXPECT_FLOAT_EQ(BuffChain::MissileFrequencyFactor(), 2.0f);
    EXPECT_EQ(file_json(), "[{\"buff_id\":3003,\"target_time\":\"" + at(t0 + 600) + "\"}]");
    EXPECT_TRUE(eng::log_contains("SAVE DATA:[{\"buff_id\":3003"));

    const auto* e = events->GetBuffData(3003);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->RemainingTime(t0 + 100), 500);
    // Overdue means strictly past the end: at t0 + 600 no time remains, yet the buff still counts
    // as running.
    EXPECT_FALSE(e->IsOverdue(t0 + 600)) << "the end second itself still runs";
    EXPECT_TRUE(e->IsOverdue(t0 + 601));
    // Remaining time stops at 0 and does not go to -1.
    EXPECT_EQ(e->RemainingTime(t0 + 601), 0);
    EXPECT_EQ(events->GetBuffData(3001), nullptr);
}

TEST_F(EventBuffs, StartingAgainExtendsFromTheStoredEndEvenWhenItHasPassed) {
    const int64_t t0 = now();
    events->AddEventBuff(3001);
    events->AddEventBuff(3001);
    ASSERT_EQ(events->_save_list.size(), 1u);
    EXPECT_EQ(events->_save_list[0].target_time, at(t0 + 1200));
    EXPECT_FLOAT_EQ(events->_buff_list.at(Buff_Type::SKILL_CD_TIME), 1.0f) << "an extension adds no value";

    // Its end has passed, but the game never checked: the extension counts from that end.
    events->AddEventBuff(3001, t0 + 5000);
    // t0 + 1200 + 600 = t0 + 1800. Counting from the passed time would give t0 + 5600, so the
    // extended buff is still overdue at that moment.
    EXPECT_EQ(events->_save_list[0].target_time, at(t0 + 1800));
}

TEST_F(EventBuffs, TwoRowsOfOneKindFirstValueAppliesAndEndingEitherRemovesIt) {
    events->AddEventBuff(3004); // +25 %
    events->AddEventBuff(3003); // +100 %, same kind
    ASSERT_EQ(events->_save_list.size(), 2u);
    EXPECT_FLOAT_EQ(events->_buff_list.at(Buff_Type::MISSILE_FREQUENCY), 0.25f) << "values of one kind never add";

    // Ending a buff erases its kind from _buff_list without looking for another running entry of
    // that kind.
    events->DeleBuffData(3003);
    EXPECT_EQ(events->_buff_list.count(Buff_Type::MISSILE_FREQUENCY), 0u) << "gone though 3004 still runs";
    EXPECT_FLOAT_EQ(BuffChain::MissileFrequencyFactor(), 1.0f);
    // 3004 is still in _save_list, so this call takes the extension path, which moves the end time
    // and leaves _buff_list alone.
    events->AddEventBuff(3004);
    EXPECT_EQ(events->_buff_list.count(Buff_Type::MISSILE_FREQUENCY), 0u) << "an extension does not restore it";
    // 3003 was removed, so this is a new start, and with the kind absent its own value of 1.0 goes
    // in.
    events->AddEventBuff(3003);
    EXPECT_FLOAT_EQ(events->_buff_list.at(Buff_Type::MISSILE_FREQUENCY), 1.0f) << "a fresh start does";

    events->DeleBuffData(3003);
    // Loading builds _buff_list anew from the saved entries, which is how 3004 gets its value
    // back.
    restart();
    EXPECT_FLOAT_EQ(events->_buff_list.at(Buff_Type::MISSILE_FREQUENCY), 0.25f) << "the next load restores it";
}

TEST_F(EventBuffs, UnknownIdsChangeNothing) {
    events->AddEventBuff(9999);
    EXPECT_TRUE(events->_save_list.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "EventJsonData.json"));
    events->AddEventBuff(3002);
    // 3001 has a row in the table but is not running, so 3002 must stay as the one entry.
    events->DeleBuffData(3001); // not running
    EXPECT_EQ(events->_save_list.size(), 1u);
}

TEST_F(EventBuffs, ATimedGoldIncomeBuffHasNoEffect) {
    events->AddEventBuff(3005);
    EXPECT_FLOAT_EQ(events->_buff_list.at(Buff_Type::GOLD_INCOME), 1.0f) << "held by the source";
    EXPECT_EQ(BuffChain::PlanetGoldPerPerson(1000, 2), 1000) << "but no chain asks the timed source for it";
    EXPECT_EQ(BuffChain::AirshipGold(1000, false, 1), 1000);
}

TEST_F(EventBuffs, RestartKeepsRunningBuffsAndDropsThoseThatRanOutWhileClosed) {
    const int64_t t0 = now();
    events->AddEventBuff(3002); // 300 s
    events->AddEventBuff(3003); // 600 s
    eng::reset_world();
    // The steps of restart() are written out because the clock has to move after the new world
    // exists and before the first frame loads the file. At t0 + 400 buff 3002 is 100 s past its
    // end and 3003 has 200 s left.
    eng::world().wall.set_now(t0 + 400); // closed for 400 s
    spawn_sources();
    frame();
    ASSERT_EQ(events->_save_list.size(), 1u);
    EXPECT_EQ(events->_save_list[0].buff_id, 3003);
    EXPECT_EQ(events->_save_list[0].RemainingTime(), 200);
    EXPECT_EQ(events->_buff_list.count(Buff_Type::MISSILE_DAMAGEANDRANGE), 0u);
    EXPECT_FLOAT_EQ(BuffChain::MissileFrequencyFactor(), 2.0f);
    EXPECT_TRUE(eng::log_contains("LoadData"));
    // The dropped entry leaves the file at the next change only.
    EXPECT_NE(file_json().find("3002"), std::string::npos);
    events->AddEventBuff(3001);
    // A save writes the current _save_list, from which the load had already left 3002 out.
    EXPECT_EQ(file_json().find("3002"), std::string::npos);
}

TEST_F(EventBuffs, SavedEntriesLoadInOrderAndADamagedTimeDropsOnlyThatEntry) {
    const int64_t t0 = now();
    // 3004 comes before 3003 in the file, so on the shared kind its 0.25 must win over the later
    // 1.0.
    write_file("[{\"buff_id\":3004,\"target_time\":\"" + at(t0 + 50) + "\"}," +
               "{\"buff_id\":3001,\"target_time\":\"tomorrow-ish\"}," +
               "{\"buff_id\":3003,\"target_time\":\"" + at(t0 + 90) + "\"}," +
               "{\"buff_id\":4242,\"target_time\":\"" + at(t0 + 90) + "\"}]");
    // Clears what SetUp logged, so that errors() counts only the lines of the load below.
    eng::log_clear_captured();
    restart();
    ASSERT_EQ(events->_save_list.size(), 3u);
    EXPECT_EQ(events->_save_list[0].buff_id, 3004);
    EXPECT_EQ(events->_save_list[1].buff_id, 3003);
    EXPECT_EQ(events->_save_list[2].buff_id, 4242) << "kept, though it has no buff row";
    EXPECT_FLOAT_EQ(events->_buff_list.at(Buff_Type::MISSILE_FREQUENCY), 0.25f) << "the earlier entry's value stays";
    EXPECT_EQ(events->_buff_list.count(Buff_Type::SKILL_CD_TIME), 0u);
    // Only the unreadable time is reported; 4242, which has no buff row, loads without an error
    // line.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("3001"), std::string::npos);
}

TEST_F(EventBuffs, NoOrUnreadableFileMeansNoTimedBuffs) {
    // SetUp has already run a load with no save file present, so these two lines cover the missing
    // file.
    EXPECT_TRUE(events->_save_list.empty());
    EXPECT_TRUE(events->_buff_list.empty());
    write_file("{\"buff_id\":3003}"); // an object where a list belongs
    restart();
    EXPECT_TRUE(events->_save_list.empty());
    EXPECT_TRUE(events->_buff_list.empty());
}

} // namespace
