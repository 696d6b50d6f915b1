// The airship and chest tables: conversions, picks, errors, and the planet rows sorted by the
// airship table's sizes when both load the way the loading scene loads them.
#include <gtest/gtest.h>

#include <set>

#include "table_fixture.h"
#include "tables/ReadAirshipData.h"
#include "tables/ReadChestData.h"
#include "tables/ReadDFData.h"

using DataStruct::ChestDataStruct;
using tables::PairList;

namespace {

// Builds one airship row whose Key is the ID as text. An empty chest still writes the ChestID
// attribute, so it tests an empty value and not a missing one, and extra lands just before the row
// closes.
std::string airship(int id, int size, const std::string& chest = "", const std::string& extra = "") {
    return "<r ID=\"" + std::to_string(id) + "\" Key=\"" + std::to_string(id) + "\" Type=\"1\" HP=\"100\" Profit=\"50\" ChestID=\"" +
           chest + "\" PeopleNumber=\"7\" Size=\"" + std::to_string(size) + "\"" + extra + "/>\n";
}

// Number and reward go in as raw text, which lets a test pass malformed lists as easily as good
// ones.
std::string chest(int id, int type, const std::string& number, const std::string& reward) {
    return "<r ID=\"" + std::to_string(id) + "\" Key=\"k\" Type=\"" + std::to_string(type) + "\" Time=\"60\" Number=\"" + number +
           "\" Reward=\"" + reward + "\"/>\n";
}

class AirshipTables : public tabletest::TableFixture {
protected:
    // The table must be on disk before the spawn, since the reader has already loaded by the time
    // spawn returns.
    ReadAirshipData* airships(const std::string& rows) {
        write_table("飞船表", tabletest::table_xml(rows));
        return spawn<ReadAirshipData>("Airships"); // loads in its creation hook
    }
    ReadChestData* chests(const std::string& rows) {
        write_table("宝箱表", tabletest::table_xml(rows));
        return spawn<ReadChestData>("Chests");
    }
};

} // namespace

TEST_F(AirshipTables, AirshipRowsAndLogLines) {
    ReadAirshipData* t = airships(airship(2001, 0, "9001|50;9002|50") + airship(3001, 3));
    ASSERT_EQ(t->GetAllData().size(), 2u);
    const auto* a = t->SelectAirshipDataWithID(2001);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Key, "2001");
    EXPECT_EQ(a->HP, 100);
    EXPECT_EQ(a->Profit, 50);
    EXPECT_EQ(a->PeopleNumber, 7);
    EXPECT_EQ(a->ChestID, (PairList{{9001, 50}, {9002, 50}}));
    EXPECT_EQ(t->SelectAirshipDataWithID(3001)->Size, 3);
    EXPECT_EQ(t->SelectAirshipDataWithID(4001), nullptr);
    EXPECT_EQ(count_lines("ReadPlanetDataFile BEGIN"), 1);
    EXPECT_EQ(count_lines("ReadPlanetDataFile COMPLETE"), 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AirshipTables, ChestDropPicksByDraw) {
    ReadAirshipData* t = airships(airship(2001, 0, "9001|50;9002|50") + airship(2002, 0, ""));
    // This refers to the list inside the loaded row, so it is usable only while the reader lives.
    const auto& drops = t->SelectAirshipDataWithID(2001)->ChestID;
    // The weights 50 and 50 split the draws at 50: 0 to 49 fall to 9001, and 50 is the first that
    // falls to 9002.
    EXPECT_EQ(tables::pick_by_draw(drops, 49), 9001);
    EXPECT_EQ(tables::pick_by_draw(drops, 50), 9002);
    // an empty "ChestID" never drops anything
    const auto* bare = t->SelectAirshipDataWithID(2002);
    EXPECT_TRUE(bare->ChestID.empty());
    // The pick is random, so it is repeated; a single zero could be luck.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(bare->GetRewardChestID(), 0);
}

TEST_F(AirshipTables, BadRowsStopTheTable) {
    // Each bad row fails in a different way: an attribute that is absent, a number that isn't one,
    // and a pair list with a bad half. The replace swaps the eight characters of the HP attribute,
    // and the second identical row is built just to find their offset.
    struct Case {
        const char* what;
        std::string bad_row;
    } cases[] = {
        {"missing attribute", "<r ID=\"2003\" Key=\"2003\" Type=\"1\" HP=\"1\" Profit=\"1\" PeopleNumber=\"0\" Size=\"0\"/>\n"},
        {"non-numeric HP", airship(2003, 0).replace(airship(2003, 0).find("HP=\"100\""), 8, "HP=\"lots\"")},
        {"non-numeric chest", airship(2003, 0, "9001|x")},
    };
    for (const auto& c : cases) {
        eng::log_clear_captured();
        // The bad row sits between two good ones. Keeping 2001 and not 2004 shows that reading
        // stops at the bad row instead of skipping it, and that the rows before it stay.
        ReadAirshipData* t = airships(airship(2001, 0) + c.bad_row + airship(2004, 1));
        std::vector<int> ids;
        for (const auto& r : t->GetAllData()) ids.push_back(r.ID);
        EXPECT_EQ(ids, (std::vector<int>{2001})) << c.what;
        EXPECT_EQ(errors().size(), 1u) << c.what;
        EXPECT_EQ(count_lines("ReadPlanetDataFile COMPLETE"), 0) << c.what;
        // Removes this reader so that the next case starts with a new one.
        eng::world().destroy_now(&t->node());
    }
}

TEST_F(AirshipTables, ChestConversions) {
    // The four rows cover a full range with weighted rewards, a single number with no reward, a
    // bare reward, and an empty reward on another type.
    ReadChestData* t = chests(chest(3001, 3, "3|5", "100101|7;100201|3") + chest(3002, 3, "7", "") +
                              chest(4001, 4, "0|0", "2001") + chest(6001, 6, "1|1", ""));
    ASSERT_EQ(t->GetAllData().size(), 4u);
    const ChestDataStruct* c = t->GetDataByID(3001);
    EXPECT_EQ(c->Number, (tables::IntPair{3, 5}));
    EXPECT_EQ(c->Reward, (PairList{{100101, 7}, {100201, 3}}));
    // A type 3 chest gives 0 here although it lists rewards, while the type 4 chest below gives
    // its reward's ID.
    EXPECT_EQ(c->getChestReward(), 0);
    std::set<int> seen;
    // Both ends of the range belong to it, so 3|5 must yield 3, 4 and 5. With even draws, 200
    // tries make missing one of them practically impossible.
    for (int i = 0; i < 200; ++i) seen.insert(c->GetNumber());
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    // one value is no range at all
    const ChestDataStruct* one = t->GetDataByID(3002);
    EXPECT_EQ(one->Number, (tables::IntPair{0, 0}));
    EXPECT_EQ(one->GetNumber(), 0);
    EXPECT_TRUE(one->Reward.empty());
    EXPECT_EQ(one->GetUpLevelID(), 0);
    // a bare reward is one entry of weight 100
    const ChestDataStruct* income = t->GetDataByID(4001);
    EXPECT_EQ(income->Reward, (PairList{{2001, 100}}));
    EXPECT_EQ(income->getChestReward(), 2001);
    EXPECT_EQ(income->GetUpLevelID(), 2001);
    EXPECT_EQ(t->GetDataByID(9999), nullptr);
    EXPECT_EQ(count_lines("ReadChestDataFile BEGIN"), 1);
    EXPECT_EQ(count_lines("ReadChestDataFile COMPLETE"), 1);
}

TEST_F(AirshipTables, BadRewardsStopTheChestTable) {
    // The bad texts are a second entry without a weight after one that has it, a word in place of
    // a number, and a bad ID in the second pair.
    for (const char* reward : {"100101|5;100201", "abc", "1|2;x|3"}) {
        eng::log_clear_captured();
        // The last row's bare 5 is well formed, so its absence from the result comes from the stop
        // at the row before it.
        ReadChestData* t = chests(chest(1001, 1, "1|2", "") + chest(3001, 3, "1|2", reward) + chest(3002, 3, "1|2", "5"));
        ASSERT_EQ(t->GetAllData().size(), 1u) << reward;
        EXPECT_EQ(errors().size(), 1u) << reward;
        eng::world().destroy_now(&t->node());
    }
}

TEST_F(AirshipTables, FragmentDrawsSkipMaxedAndMissingMissiles) {
    // a small missile table: kinds 1001 and 1002, level 1
    write_table("导弹表", tabletest::table_xml(
                              "<r ID=\"100101\" Key=\"1001\" Level=\"1\" ATK=\"1\" AOE=\"1\" Frequency=\"1\" Diamonds=\"0\" Piece=\"0\" Default=\"1\"/>\n"
                              "<r ID=\"100201\" Key=\"1002\" Level=\"1\" ATK=\"1\" AOE=\"1\" Frequency=\"1\" Diamonds=\"0\" Piece=\"0\" Default=\"0\"/>\n"));
    // Chest rewards name missile rows by ID, and the draws need those rows to find the kinds, so
    // the missile table is loaded first.
    auto* missiles = spawn<ReadDFData>("Missiles");
    frame();
    ASSERT_EQ(missiles->GetAllData().size(), 2u);
    // The range 6|6 fixes the number of fragments at six. Row 999901 has the same weight as the
    // others but isn't in the missile table.
    ReadChestData* t = chests(chest(3001, 3, "6|6", "100101|50;100201|50;999901|50"));
    const ChestDataStruct* c = t->GetDataByID(3001);

    auto none_max = [](const std::string&) { return false; };
    // The callback gets a missile's Key and says whether it is maxed. The result holds kinds and
    // not row IDs, so a draw of 100101 comes back as 1001.
    std::vector<int> all = c->GetRewards(none_max);
    ASSERT_EQ(all.size(), 6u);
    std::set<int> kinds(all.begin(), all.end());
    EXPECT_TRUE(kinds.count(1001) || kinds.count(1002));
    for (int k : all) EXPECT_TRUE(k == 1001 || k == 1002) << k; // the missing row never comes up

    // With 1001 maxed and 999901 unknown, all six draws go to 1002: entries that are ruled out
    // don't use up draws.
    std::vector<int> only_2 = c->GetRewards([](const std::string& key) { return key == "1001"; });
    EXPECT_EQ(only_2, (std::vector<int>(6, 1002))); // the same missile more than once
    // With every missile maxed there is nothing left to draw, and the call returns an empty list.
    EXPECT_TRUE(c->GetRewards([](const std::string&) { return true; }).empty());
}

TEST_F(AirshipTables, LoadingOrderSortsPlanetRowsBySize) {
    // One airship of each size. The planet row's group uses sizes 0, 3 and 2 and leaves out 2009,
    // the size 1 ship.
    write_table("飞船表", tabletest::table_xml(airship(2001, 0) + airship(2009, 1) + airship(2017, 2) + airship(3001, 3)));
    write_table("星球表", tabletest::table_xml(
                              "<r ID=\"1001\" Key=\"1001\" HP=\"10\" Profit=\"1\" PeopleNumber=\"1\" AirShip_CD=\"0.1\" AirShip_Type=\"2001|1\" "
                              "AirShipGroup_CD=\"0\" AirShipGroup_Type=\"2001|10;3001|5;2017|3\" AirShipGroup_Number=\"3|6\" WarShip_CD=\"0\" "
                              "WarShip_Type=\"3001|1\" TransportShip_CD=\"0\" TransportShip_Type=\"\" NextID=\"1002\" Planet_over=\"7001\" Event_ID=\"1001\"/>\n"));
    // one object, as on the loading scene: airships in the creation hook, planets in the first frame
    eng::Node* root = eng::world().create_node("GameRoot");
    // The airship reader must come first: its sizes have to be known when the planet reader sorts
    // its group list in the first frame.
    auto* ships = root->add_component<ReadAirshipData>();
    auto* planets = root->add_component<PlanentDataMaganer>();
    frame();
    ASSERT_EQ(planets->GetAllData().size(), 1u);
    const auto& row = planets->GetAllData()[0];
    // From 2001|10;3001|5;2017|3, size 0 goes to the small list and size 2 to the large one, each
    // with its weight. The middle list stays empty, and 3001 with size 3 is in none of the three.
    EXPECT_EQ(row.SmallAirship, (PairList{{2001, 10}}));
    EXPECT_TRUE(row.MiddleAirship.empty());
    EXPECT_EQ(row.LargeAirship, (PairList{{2017, 3}}));
    // the lookup goes with its table
    eng::world().destroy_now(root);
    (void)ships;
    // The lookup is static, so it could outlive the node; it has to be emptied with it, or a later
    // load would see old sizes.
    EXPECT_TRUE(PlanentDataMaganer::airship_size.empty());
}
