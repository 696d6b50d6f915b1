// The buff, overlord, overlord-project, galaxy-map, event and event-action tables: conversions,
// lookups, bad rows, and the shipped tables being whole enough for the progression to work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/paths.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ProgressionTables.h"
#include "tables/table_fixture.h"

namespace {

using namespace DataStruct;
using tabletest::table_xml;

// These loaders fill their lists when they are created, so a test has to write its table file
// before it spawns the loader.
class ProgressionTables : public tabletest::TableFixture {};

TEST_F(ProgressionTables, BuffRowsConvertTheirUnits) {
    // Chance and Number are stored in ten-thousandths: 2500 becomes 0.25, 5000 becomes 0.5 and
    // -1250 becomes -0.125. Duration is taken over unchanged.
    write_table("Buff表", table_xml(R"(<item ID="3002" Type="3" Function_type="3" Function="28" Duration="600" Chance="2500" Number_type="1" Number="5000"/>
<item ID="7" Type="1" Function_type="1" Function="12" Duration="0" Chance="0" Number_type="2" Number="-1250"/>
)"));
    auto* t = spawn<ReadBuffData>("Tables");
    ASSERT_EQ(t->_data_list.size(), 2u);
    const auto* r = t->GetDataByID(3002);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Type, 3);
    EXPECT_EQ(r->Function_type, 3);
    EXPECT_EQ(r->Function, Buff_Type::MISSILE_DAMAGEANDRANGE);
    EXPECT_EQ(r->Duration, 600);
    EXPECT_FLOAT_EQ(r->Chance, 0.25f);
    EXPECT_EQ(r->Number_type, 1);
    EXPECT_FLOAT_EQ(r->Number, 0.5f);
    // This row has Number_type 2 while the first has 1, so the scale must not depend on that type,
    // and the sign must survive.
    EXPECT_FLOAT_EQ(t->GetDataByID(7)->Number, -0.125f);
    EXPECT_EQ(t->GetDataByID(8), nullptr);
    // BEGIN and COMPLETE appear once each, so creating the loader read the file a single time and
    // to its end.
    EXPECT_EQ(count_lines("ReadBuffDataFile BEGIN"), 1);
    EXPECT_EQ(count_lines("ReadBuffDataFile COMPLETE"), 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ProgressionTables, ProjectLaddersSplitAtBars) {
    // The third row repeats ID 11 with shorter lists, so the list lengths show which of the two a
    // lookup returns.
    write_table("霸主选项表", table_xml(R"(<item ID="11" Content="2001|2002|2003" Gold="100|1000|10000"/>
<item ID="12" Content="2101" Gold="9000000000"/>
<item ID="11" Content="1" Gold="1"/>
)"));
    auto* t = spawn<ReadOverlordProjectData>("Tables");
    const auto* p = t->GetDataByID(11);
    ASSERT_NE(p, nullptr);
    // The two lists run in parallel: position 0 holds buff 2001 and its price 100, position 1
    // holds 2002 and 1000.
    EXPECT_EQ(p->_buff_list, (std::vector<int>{2001, 2002, 2003}));
    EXPECT_EQ(p->_buff_gold, (std::vector<int64_t>{100, 1000, 10000})) << "three levels; 1 -> 2 costs 1000";
    const auto* q = t->GetDataByID(12);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->_buff_list, (std::vector<int>{2101}));
    EXPECT_EQ(q->_buff_gold, (std::vector<int64_t>{9000000000LL})) << "gold is 64-bit";
    // The repeated row is kept in the list; it is the lookup that passes it over.
    EXPECT_EQ(t->_data_list.size(), 3u);
    EXPECT_EQ(t->GetDataByID(11)->_buff_list.size(), 3u) << "the first of two rows with one ID";
    EXPECT_EQ(count_lines("ReadOverlordProjectDataFile COMPLETE"), 1);
}

TEST_F(ProgressionTables, OverlordLevelsGalaxyAndEventRows) {
    // All four files are written before the first loader is spawned, since each loader reads its
    // own on creation.
    write_table("霸主表", table_xml(R"(<item ID="1" Level="1" Gold="0" Project_1="101" Project_2="102"/>
<item ID="2" Level="2" Gold="3720" Project_1="103" Project_2="104"/>
)"));
    // The higher ID comes first on purpose, so sorting by ID during the load would show up below.
    write_table("图鉴表", table_xml(R"(<item ID="1002" Number="11" Content="1102"/>
<item ID="1001" Number="9" Content="1101"/>
)"));
    write_table("事件触发表", table_xml(R"(<item ID="1001" Type="9" Number="2" Time="240" Action="2001"/>
)"));
    write_table("事件行为表", table_xml(R"(<item ID="2001" button_type="4" button_number="6" Action_type="8" Action_number="3003" Time="0"/>
)"));
    // Each loader sits on a node of its own, so none of them depends on the others being
    // neighbours.
    auto* lv = spawn<ReadOverlordData>("A");
    auto* gm = spawn<ReadGalaxyMapData>("B");
    auto* ev = spawn<ReadEventData>("C");
    auto* ac = spawn<ReadEventActionData>("D");

    ASSERT_NE(lv->GetDataByLevel(2), nullptr);
    EXPECT_EQ(lv->GetDataByLevel(2)->Gold, 3720);
    EXPECT_EQ(lv->GetDataByLevel(2)->Project_2, 104);
    // A null result is how a caller learns that there is no further level to buy.
    EXPECT_EQ(lv->GetDataByLevel(3), nullptr) << "past the last level: the top";
    EXPECT_EQ(lv->GetAllOverlord().size(), 2u);

    ASSERT_EQ(gm->GetAllData().size(), 2u);
    EXPECT_EQ(gm->GetAllData()[0].ID, 1002) << "document order is kept";
    EXPECT_EQ(gm->GetDataByID(1001)->Content, 1101);

    const auto* e = ev->GetData(1001);
    ASSERT_NE(e, nullptr);
    // The number in the table becomes the enumeration value directly: 9 is TRANSPORT_SHIP_BOOM
    // here, and below button type 4 is CONSUME_DIAMOND and action type 8 is ADD_BUFF.
    EXPECT_EQ(e->Type, Event_Type::TRANSPORT_SHIP_BOOM);
    EXPECT_EQ(e->Number, 2);
    EXPECT_EQ(e->Time, 240);
    EXPECT_EQ(e->Action, 2001);
    const auto* a = ac->GetData(2001);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->button_type, Event_Button_Type::CONSUME_DIAMOND);
    EXPECT_EQ(a->button_number, 6);
    EXPECT_EQ(a->Action_type, Event_Action_Type::ADD_BUFF);
    EXPECT_EQ(a->Action_number, 3003);
    EXPECT_EQ(ac->GetData(2002), nullptr);

    // The two event loaders log the table's name where the others log a method name, so the
    // expected lines have two forms.
    for (const char* line : {"ReadOverlordDataFile BEGIN", "ReadOverlordDataFile COMPLETE", "ReadGalaxyMapDataFile BEGIN",
                             "ReadGalaxyMapDataFile COMPLETE", "事件触发表 BEGIN", "事件触发表 COMPLETE",
                             "事件行为表 BEGIN", "事件行为表 COMPLETE"})
        EXPECT_EQ(count_lines(line), 1) << line;
}

TEST_F(ProgressionTables, GalaxyIdOfAnOrdinal) {
    // The samples sit on both sides of each edge: 8 still gives 1001 and 9 gives 1002, 19 and 20
    // part 1002 from 1003, and so on up to 60. Ordinals below the first range count as 1001; from
    // 61 on the answer is 0, which is no galaxy.
    const std::map<int, int> cases = {{-5, 1001}, {0, 1001}, {8, 1001}, {9, 1002},  {19, 1002}, {20, 1003},
                                      {38, 1003}, {39, 1004}, {43, 1004}, {44, 1005}, {53, 1005}, {54, 1006},
                                      {60, 1006}, {61, 0},    {1000, 0}};
    for (auto [n, want] : cases) EXPECT_EQ(ReadGalaxyMapData::GetGalaxyID(n), want) << n;
}

// A bad row: one error line naming the table, the row and the attribute; the rows before it
// stay, the rest are absent, and the table never logs COMPLETE.
TEST_F(ProgressionTables, ABadRowEndsTheLoadWithOneLine) {
    // A sound row before and one after the bad row show both halves of the rule: the first must
    // stay and the last must be absent.
    const std::string good_buff = R"(<item ID="1" Type="1" Function_type="1" Function="12" Duration="0" Chance="0" Number_type="1" Number="100"/>)";
    const std::string late_buff = R"(<item ID="3" Type="1" Function_type="1" Function="12" Duration="0" Chance="0" Number_type="1" Number="100"/>)";
    // Each case breaks one attribute of row 2. Besides plain text in a number, the cases cover a
    // missing attribute, an empty list, an empty part as in "1||2", a fraction where an int is
    // due, a Gold of twenty digits that overflows 64 bits, and a leading space as in " 5".
    struct Case {
        std::string table, rows, attribute;
    } cases[] = {
        {"Buff表", good_buff + R"(<item ID="2" Type="1" Function_type="1" Function="12" Duration="0" Chance="0" Number_type="1"/>)" + late_buff, "Number"},
        {"Buff表", good_buff + R"(<item ID="2" Type="1" Function_type="1" Function="12" Duration="0" Chance="x" Number_type="1" Number="1"/>)" + late_buff, "Chance"},
        {"Buff表", good_buff + R"(<item ID="2" Type="1" Function_type="1" Function="1.5" Duration="0" Chance="0" Number_type="1" Number="1"/>)" + late_buff, "Function"},
        {"霸主选项表", R"(<item ID="1" Content="1" Gold="1"/><item ID="2" Content="1||2" Gold="1|2|3"/><item ID="3" Content="1" Gold="1"/>)", "Content"},
        {"霸主选项表", R"(<item ID="1" Content="1" Gold="1"/><item ID="2" Content="1|2" Gold="1|ten"/><item ID="3" Content="1" Gold="1"/>)", "Gold"},
        {"霸主选项表", R"(<item ID="1" Content="1" Gold="1"/><item ID="2" Content="" Gold="1"/><item ID="3" Content="1" Gold="1"/>)", "Content"},
        {"霸主表", R"(<item ID="1" Level="1" Gold="0" Project_1="1" Project_2="2"/><item ID="2" Level="2" Gold="99999999999999999999" Project_1="3" Project_2="4"/><item ID="3" Level="3" Gold="0" Project_1="5" Project_2="6"/>)", "Gold"},
        {"图鉴表", R"(<item ID="1001" Number="9" Content="1"/><item ID="1002" Content="1"/><item ID="1003" Number="9" Content="1"/>)", "Number"},
        {"事件触发表", R"(<item ID="1" Type="1" Number="1" Time="0" Action="1"/><item ID="2" Type="one" Number="1" Time="0" Action="1"/><item ID="3" Type="1" Number="1" Time="0" Action="1"/>)", "Type"},
        {"事件行为表", R"(<item ID="1" button_type="1" button_number="1" Action_type="1" Action_number="1" Time="0"/><item ID="2" button_type="1" button_number="1" Action_type="1" Action_number="1" Time=" 5"/><item ID="3" button_type="1" button_number="1" Action_type="1" Action_number="1" Time="0"/>)", "Time"},
    };
    for (const auto& c : cases) {
        // Adds the table and attribute to each failure below, which would otherwise not tell the
        // cases apart.
        SCOPED_TRACE(c.table + " / " + c.attribute);
        eng::log_clear_captured();
        // Removes the loader of the case before, so that the error lines can come from the new one
        // alone.
        eng::reset_world();
        write_table(c.table, table_xml(c.rows));
        // The table name picks the loader. A name that matches none leaves 0 here and fails the
        // count below, so a mistyped case cannot pass unnoticed.
        size_t kept = 0;
        if (c.table == "Buff表") kept = spawn<ReadBuffData>("T")->_data_list.size();
        if (c.table == "霸主选项表") kept = spawn<ReadOverlordProjectData>("T")->_data_list.size();
        if (c.table == "霸主表") kept = spawn<ReadOverlordData>("T")->_data_list.size();
        if (c.table == "图鉴表") kept = spawn<ReadGalaxyMapData>("T")->_data_list.size();
        if (c.table == "事件触发表") kept = spawn<ReadEventData>("T")->_data_list.size();
        if (c.table == "事件行为表") kept = spawn<ReadEventActionData>("T")->_data_list.size();
        EXPECT_EQ(kept, 1u) << "the row before stays, the rows from the bad one on are absent";
        // Has to stop the test on failure, because the next line takes the first error.
        ASSERT_EQ(errors().size(), 1u);
        const std::string& line = errors()[0];
        EXPECT_NE(line.find(c.table), std::string::npos) << line;
        EXPECT_NE(line.find("row 2"), std::string::npos) << line;
        // The quotes belong to the search text: without them "Number" would also be found inside
        // "Number_type".
        EXPECT_NE(line.find("\"" + c.attribute + "\""), std::string::npos) << line;
        // Looks for the word in every captured line, so it works for both forms of the end
        // message.
        for (const auto& l : eng::log_captured()) EXPECT_EQ(l.find("COMPLETE"), std::string::npos) << l;
    }
}

TEST_F(ProgressionTables, AMissingOrBrokenTableLeavesAnEmptyList) {
    // No file was written, so the loader starts with an empty list and lookups must return null
    // and not fail.
    auto* t = spawn<ReadBuffData>("T");
    EXPECT_TRUE(t->_data_list.empty());
    EXPECT_EQ(t->GetDataByID(3001), nullptr);
    EXPECT_FALSE(errors().empty()) << "the missing resource is logged";

    // Text cut off inside a tag cannot be parsed. The next call passes well-formed XML with
    // another root element; both must be refused and leave the list empty.
    EXPECT_FALSE(t->ReadBuffDataText("<root><item ID=\"1\"", "Xml/Buff表"));
    EXPECT_FALSE(t->ReadBuffDataText("<other/>", "Xml/Buff表"));
    EXPECT_TRUE(t->_data_list.empty());
}

// ---- the shipped tables

class ShippedProgressionTables : public tabletest::TableFixture {
protected:
    // The base set-up runs first, so the shipped assets directory is the one in force when the
    // components are added. They load right then, and for that reason no frame follows.
    void SetUp() override {
        TableFixture::SetUp();
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        n = eng::world().create_node("GameRoot");
        buffs = n->add_component<ReadBuffData>();
        levels = n->add_component<ReadOverlordData>();
        projects = n->add_component<ReadOverlordProjectData>();
        galaxy = n->add_component<ReadGalaxyMapData>();
        events = n->add_component<ReadEventData>();
        actions = n->add_component<ReadEventActionData>();
    }
    eng::Node* n = nullptr;
    ReadBuffData* buffs = nullptr;
    ReadOverlordData* levels = nullptr;
    ReadOverlordProjectData* projects = nullptr;
    ReadGalaxyMapData* galaxy = nullptr;
    ReadEventData* events = nullptr;
    ReadEventActionData* actions = nullptr;
};

TEST_F(ShippedProgressionTables, LoadCleanAndHangTogether) {
    // The message is put together on failure alone, so taking the first error does no harm when
    // there is none.
    EXPECT_TRUE(errors().empty()) << errors()[0];

    // Timed buffs and their kinds: frequency, damage-and-range and skill cooldown reach the chain.
    for (int id : {3001, 3002, 3003}) {
        // A timed buff needs a positive duration and a positive strength, or applying it would
        // have no effect.
        const auto* b = buffs->GetDataByID(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_GT(b->Duration, 0);
        EXPECT_GT(b->Number, 0.0f);
    }
    EXPECT_EQ(buffs->GetDataByID(3003)->Function, Buff_Type::MISSILE_FREQUENCY);

    // Overlord: 20 levels or more, two projects each, every project 10 levels or more, rising prices,
    // each step naming a buff row.
    const auto& ladder = levels->GetAllOverlord();
    ASSERT_GE(ladder.size(), 20u);
    // Collects the projects over all levels, so a project that two levels open is caught as well
    // as one named twice in a single level.
    std::set<int> opened;
    for (size_t i = 0; i < ladder.size(); ++i) {
        // Level numbers must have no gaps: the row at index 0 is level 1, the row at index 19 is
        // level 20.
        EXPECT_EQ(ladder[i].Level, int(i) + 1);
        // Comparison begins with the third row against the second, so nothing is asked of the step
        // from level 1 to level 2.
        if (i > 1) EXPECT_GT(ladder[i].Gold, ladder[i - 1].Gold);
        for (int p : {ladder[i].Project_1, ladder[i].Project_2}) {
            EXPECT_TRUE(opened.insert(p).second) << "project " << p << " opened twice";
            const auto* row = projects->GetDataByID(p);
            ASSERT_NE(row, nullptr) << p;
            EXPECT_GE(row->_buff_gold.size(), 10u);
            // A price and its buff are found by the same index, so lists of unequal length would
            // leave a step without one of them.
            EXPECT_EQ(row->_buff_list.size(), row->_buff_gold.size());
            for (int b : row->_buff_list) EXPECT_NE(buffs->GetDataByID(b), nullptr) << b;
        }
    }

    // Galaxy map: 1001 .. 1006 in order, fragments for the 60 planets, each with its buff.
    const auto& stars = galaxy->GetAllData();
    ASSERT_EQ(stars.size(), 6u);
    // Adds up the fragments of the six galaxies; the sum has to match the 60 planets, so moving a
    // fragment from one row to another still passes.
    int fragments = 0;
    for (size_t i = 0; i < stars.size(); ++i) {
        EXPECT_EQ(stars[i].ID, 1001 + int(i));
        fragments += stars[i].Number;
        EXPECT_NE(buffs->GetDataByID(stars[i].Content), nullptr);
    }
    EXPECT_EQ(fragments, 60);

    // Every kind of every event enumeration appears; every event's offer exists.
    std::set<int> kinds, buttons, deeds;
    // The sets keep distinct values, so their sizes tell how many kinds the tables use, however
    // often each occurs.
    for (const auto& e : events->_data_list) {
        kinds.insert(int(e.Type));
        EXPECT_NE(actions->GetData(e.Action), nullptr) << e.ID;
    }
    for (const auto& a : actions->_data_list) {
        buttons.insert(int(a.button_type));
        deeds.insert(int(a.Action_type));
        // What Action_number means depends on the type: for ADD_BUFF it is a buff ID from 3001 to
        // 3003, for GET_EVENT it is the ID of another row in this same table.
        if (a.Action_type == Event_Action_Type::ADD_BUFF) EXPECT_TRUE(a.Action_number >= 3001 && a.Action_number <= 3003);
        if (a.Action_type == Event_Action_Type::GET_EVENT) EXPECT_NE(actions->GetData(a.Action_number), nullptr);
    }
    // Kinds are counted from 0, so full cover takes one more than the highest value. A new kind
    // that no shipped row uses makes this fail.
    EXPECT_EQ(kinds.size(), size_t(Event_Type_Max + 1));
    EXPECT_EQ(buttons.size(), size_t(Event_Button_Type_Max + 1));
    EXPECT_EQ(deeds.size(), size_t(Event_Action_Type_Max + 1));

    // Every event a planet names is in the event table.
    PlanentDataMaganer planets;
    // This loader is a plain local object without a node, so no frame would start it and the file
    // has to be read by a direct call.
    ASSERT_TRUE(planets.ReadPlanetDataFile("Xml/星球表"));
    for (const auto& p : planets.GetAllData())
        for (int id : p.Event_list) EXPECT_NE(events->GetData(id), nullptr) << "planet " << p.ID << " event " << id;
}

} // namespace

namespace {

// A suite cannot mix TEST with TEST_F, so this check, which needs no fixture, has a suite name of
// its own.
TEST(ShippedProgressionTablesFresh, MatchTheirGenerator) {
    // Python may be absent on the machine; then the test is skipped and not failed.
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to run the generator";
    // The path is put in single quotes so that spaces in it reach the shell intact. The
    // generator's exit status is the whole result: 0 means the shipped tables match.
    std::string cmd = std::string("python3 '") + ORBIT_SOURCE_ASSETS + "/../tools/gen_progression_tables.py' --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gen_progression_tables.py and commit its output";
}

} // namespace
