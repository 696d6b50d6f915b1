// The shipped skill table: what the game and the tutorial rely on, its texts, and its generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "game_fixture.h"
#include "tables/ReadSkillData.h"
#include "tables/text_ids.h"

namespace {

using DataStruct::Skill_Type;

// Loads the shipped skill table by adding its reader to a GameRoot node and checks the result
// without booting the main scene. Three things are held apart: rows must be complete and must not
// get weaker as the level rises, their ids must be in the text list, and the files must agree with
// the script that generates them.
class SkillShippedTable : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        table = eng::world().create_node("GameRoot")->add_component<ReadSkillData>();
    }
    ReadSkillData* table = nullptr;
};

TEST_F(SkillShippedTable, SevenSkillsWithTwentyLevelsEachAndNoComplaint) {
    // The table was read in SetUp, so its complaints are already in the captured log; rfind from
    // position 0 matches the prefix at the start of a line only.
    for (const auto& l : eng::log_captured()) EXPECT_EQ(l.rfind("error: ", 0), std::string::npos) << l;
    auto types = table->GetAllType();
    ASSERT_EQ(types.size(), 7u);
    for (int t = 1; t <= 7; ++t) {
        auto type = static_cast<Skill_Type>(t);
        EXPECT_EQ(types[size_t(t - 1)], type);
        EXPECT_EQ(table->TopLevel(type), 20);
        ASSERT_NE(table->GetData(type, 15), nullptr) << "the tutorial lends level 15";
        for (int level = 1; level <= 20; ++level) {
            const auto* r = table->GetData(type, level);
            ASSERT_NE(r, nullptr) << t << "/" << level;
            EXPECT_GT(r->CDTime, 0.0f);
            EXPECT_GE(r->Diamonds, 0);
            // Level 1 has nothing below it to compare with. Equal neighbours pass, so a level may
            // leave some of its values alone.
            if (level > 1) {
                const auto* below = table->GetData(type, level - 1);
                EXPECT_GE(r->CDTime, below->CDTime) << "levels never recharge slower";
                EXPECT_GE(r->Attack, below->Attack);
                EXPECT_GE(r->Range, below->Range);
                EXPECT_GE(r->Number, below->Number);
            }
        }
    }
    EXPECT_EQ(table->GetData(Skill_Type::SHOWTIME, 1)->Diamonds, 0) << "show-time is given";
    EXPECT_EQ(table->GetData(Skill_Type::MISSILE_RAIN, 1)->Number, 20);
    EXPECT_GE(table->GetData(Skill_Type::SHOWTIME, 1)->Number, 5);
}

TEST_F(SkillShippedTable, EveryRowHasItsNameAndTextInTheTextList) {
    std::set<std::string> listed;
    for (const auto& e : text_ids::kAll)
        if (std::string(e.table) == text_ids::kTableSkill) listed.insert(e.id);
    for (const auto& r : table->_data_list) {
        EXPECT_TRUE(listed.count("name_" + std::to_string(r.ID))) << r.ID;
        EXPECT_TRUE(listed.count("text_" + std::to_string(r.ID))) << r.ID;
    }
}

TEST_F(SkillShippedTable, ShippedFilesMatchTheirGenerator) {
    // The quotes keep a source path with spaces in one piece. A python3 that cannot be found also
    // gives a non-zero result and fails the test.
    std::string cmd = std::string("python3 '") + ORBIT_SOURCE_ASSETS + "/../tools/gen_skills.py' --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gen_skills.py and tools/gen_text_table.py, commit their output";
}

} // namespace
