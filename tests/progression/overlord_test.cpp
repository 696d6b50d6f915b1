// The overlord: levels and projects, their buffs, "OverlordJsonData.json", the affordability
// hint, the checked purchases and the once-only analytics flag.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "core/WriteReadDJsonData.h"
#include "core/diag/report.h"
#include "engine/prefs.h"
#include "progression/BuffChain.h"
#include "progression/buff_fixture.h"

namespace {

using bufftest::Buff_Type;

// Covers OverlordDataManage with small tables and a player to pay. The saved levels are the
// lasting state: the buff map is built from them at load and grows with each project step. The Up
// methods raise a level without asking for gold, while the Buy methods check first and then
// charge. The tests follow both paths into the save file, the player's gold and BuffChain.
class Overlord : public bufftest::BuffFixture {
protected:
    void SetUp() override {
        BuffFixture::SetUp();
        // In 1/10000 units the increases are 0.1, 0.2, 0.05 and 0.03.
        write_table("Buff表", buff(2001, Buff_Type::MISSILE_DAMAGE, 1000) + buff(2002, Buff_Type::MISSILE_DAMAGE, 2000) +
                                 buff(2003, Buff_Type::GOLD_INCOME, 500) + buff(2101, Buff_Type::MISSILE_RANGE, 300));
        // Gold is the price of reaching that level, so at level 1 the next one costs 1000. The
        // last two numbers are the projects a level opens.
        write_table("霸主表", level(1, 0, 11, 12) + level(2, 1000, 13, 14));
        // Content and Gold are parallel lists with one entry per step. Project 11 has three steps,
        // costing 300, 1000 and 10000 and granting 2001, 2002 and 2003. The single step of 13 is
        // free.
        write_table("霸主选项表", project(11, "2001|2002|2003", "300|1000|10000") + project(12, "2101", "400") +
                                     project(13, "2001", "0") + project(14, "2001|2002", "300|300"));
        start();
    }
    static std::string level(int lv, int64_t gold, int p1, int p2) {
        return "<item ID=\"" + std::to_string(lv) + "\" Level=\"" + std::to_string(lv) + "\" Gold=\"" + std::to_string(gold) +
               "\" Project_1=\"" + std::to_string(p1) + "\" Project_2=\"" + std::to_string(p2) + "\"/>\n";
    }
    static std::string project(int id, const std::string& content, const std::string& gold) {
        return "<item ID=\"" + std::to_string(id) + "\" Content=\"" + content + "\" Gold=\"" + gold + "\"/>\n";
    }
    // A run: the tables and sources with their first frame, and the player state (creation
    // only: its first frame would look for a planet table) holding `gold`.
    void start(int64_t gold = 0) {
        // The restart has to come first, since it replaces the world the player is spawned into.
        // Pointers from before this call are stale.
        restart();
        player = spawn<PlayerDataManager>("Player");
        // Set directly and not through ChangeGold.
        player->GoldCoin = gold;
    }
    static std::string file_json() {
        std::string json;
        EXPECT_EQ(WriteReadDJsonData::_instance->Load(OverlordDataManage::kSaveFile, &json), LoadResult::Loaded);
        return json;
    }
    void write_file(const std::string& json) { ASSERT_TRUE(WriteReadDJsonData::_instance->ForceSaveJson(json, OverlordDataManage::kSaveFile)); }
    static int lines_with(const std::string& part) {
        int n = 0;
        // Adds 1 for each line holding the text, however often it occurs in that line.
        for (const auto& l : eng::log_captured()) n += l.find(part) != std::string::npos;
        return n;
    }
    PlayerDataManager* player = nullptr;
};

TEST_F(Overlord, FirstStartGrantsLevelOneWithItsProjectsAtZeroAndWritesTheFile) {
    EXPECT_EQ(overlord->_save_data.Overlord_Level, 1);
    EXPECT_EQ(overlord->GetAllOverLordData(), (std::map<int, int>{{11, 0}, {12, 0}}));
    EXPECT_TRUE(overlord->_buff_list.empty());
    EXPECT_EQ(file_json(), R"({"Overlord_Level":1,"Project_Level_list":{"11":0,"12":0}})");
    // The price comes from the row of level 2, not from that of the current level.
    EXPECT_EQ(overlord->GetOverLordGold(), 1000);
    EXPECT_FALSE(overlord->AtTopLevel());
    eng::log_clear_captured();
    // Starts a second run over the file written by the first one.
    start();
    EXPECT_EQ(overlord->_save_data.Overlord_Level, 1) << "a second start reads the file, it grants nothing";
    EXPECT_EQ(count_lines("LoadData"), 3) << "the overlord's, the galaxy map's and the timed buffs' loads";
}

TEST_F(Overlord, ProjectStepsAddTheirBuffsAndARestartRebuildsTheSameMap) {
    overlord->UpProjectLevel(11);
    EXPECT_FLOAT_EQ(overlord->_buff_list.at(Buff_Type::MISSILE_DAMAGE), 0.1f);
    overlord->UpProjectLevel(11);
    EXPECT_FLOAT_EQ(overlord->_buff_list.at(Buff_Type::MISSILE_DAMAGE), 0.3f) << "two steps of one kind add up";
    overlord->UpProjectLevel(12);
    // The overlord's 0.1 + 0.2 forms a single stage: 1 + 0.3 = 1.3, not 1.1 * 1.2 = 1.32.
    EXPECT_FLOAT_EQ(BuffChain::MissileDamageFactor(), 1.3f);
    EXPECT_FLOAT_EQ(BuffChain::MissileRangeFactor(), 1.03f);
    // Level 2 opens 13 and 14 at level 0 and leaves the levels of 11 and 12 as they are.
    overlord->UpOverLordLevel();
    EXPECT_EQ(overlord->GetAllOverLordData(), (std::map<int, int>{{11, 2}, {12, 1}, {13, 0}, {14, 0}}));
    EXPECT_TRUE(overlord->AtTopLevel());
    EXPECT_EQ(overlord->GetOverLordGold(), INT64_MAX) << "no row above the top: never affordable";

    // a project past its ladder keeps rising in level but adds nothing more
    overlord->UpProjectLevel(12);
    EXPECT_EQ(overlord->GetAllOverLordData().at(12), 2);
    // 12 has one step, so its second level finds no buff to add and the range stays at 0.03.
    EXPECT_FLOAT_EQ(overlord->_buff_list.at(Buff_Type::MISSILE_RANGE), 0.03f);

    BuffMap before = overlord->_buff_list;
    std::string json = file_json();
    start();
    // The maps are compared with exact float equality, so rebuilding from the saved levels must
    // give the very sums that the single steps produced.
    EXPECT_EQ(overlord->_buff_list, before);
    EXPECT_EQ(file_json(), json);
    EXPECT_EQ(overlord->_save_data.Overlord_Level, 2);
}

TEST_F(Overlord, FirstUpgradeIsReportedOnceAndEveryProjectLeavingZeroIsCounted) {
    overlord->UpProjectLevel(11);
    EXPECT_EQ(lines_with("analytics UpGradeOverlordPeople UpGradeOverlord=1"), 1);
    EXPECT_EQ(lines_with("analytics UpGradeAnyOverlordPeople UpGradeAnyOverlordNumber=1"), 1);
    // The once-only flag is kept in the preferences and not in the overlord's own save file.
    EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::UpGradeOverlordPeople), "1");
    eng::log_clear_captured();
    overlord->UpProjectLevel(11);
    // 11 goes from 1 to 2 here; only a step away from level 0 counts as a newly upgraded project.
    EXPECT_EQ(lines_with("analytics"), 0) << "the same project again sends neither";
    overlord->UpProjectLevel(12);
    EXPECT_EQ(lines_with("analytics UpGradeOverlordPeople "), 0);
    // 12 is the second project to leave level 0, hence the 2.
    EXPECT_EQ(lines_with("analytics UpGradeAnyOverlordPeople UpGradeAnyOverlordNumber=2"), 1);
}

TEST_F(Overlord, AffordabilityHintPrefersTheLevelThenTheDearestProject) {
    // The result holds what to point at (1 for the level, 2 for a project, 0 for nothing), then
    // the next level or the project's ID, then how many steps are affordable. With 500 gold the
    // steps at 300 and 400 both count and the dearer one, 12, is named. With 1000 the level counts
    // as well, giving 3, and takes the first place.
    struct Case {
        const char* what;
        int level;
        std::vector<std::pair<int, int>> projects;
        int64_t gold;
        std::array<int, 3> want;
    } cases[] = {
        {"projects of 300 and 400, level at 1000", 1, {{11, 0}, {12, 0}}, 500, {2, 12, 2}},
        {"the level takes precedence", 1, {{11, 0}, {12, 0}}, 1000, {1, 2, 3}},
        {"nothing affordable", 1, {{11, 0}, {12, 0}}, 299, {0, 0, 0}},
        {"a project at its top is never counted", 1, {{11, 3}, {12, 0}}, 100000, {1, 2, 2}},
        {"equal prices: the earlier project; no level above the top", 2, {{11, 0}, {13, 0}, {14, 0}}, 300, {2, 11, 3}},
        {"a free step is counted but names nothing", 2, {{13, 0}}, 0, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        // The saved state is set directly with no reload, so _buff_list does not follow; the hint
        // needs only levels, prices and gold.
        overlord->_save_data.Overlord_Level = c.level;
        overlord->_save_data.Project_Level_list.clear();
        for (auto [id, lv] : c.projects) overlord->_save_data.Project_Level_list[id] = lv;
        EXPECT_EQ(overlord->GetOverLordUpData(c.gold), c.want) << c.what;
        player->GoldCoin = c.gold;
        // The form without an argument takes the gold from the player and must agree with the
        // other one.
        EXPECT_EQ(overlord->GetOverLordUpData(), c.want) << c.what << " (the player's gold)";
    }
}

TEST_F(Overlord, PurchasesTakeTheExactPriceOrChangeNothing) {
    std::string why;
    player->GoldCoin = 299;
    std::string json = file_json();
    // One gold short: the first step of 11 costs 300.
    EXPECT_FALSE(overlord->BuyProjectLevel(11, &why));
    EXPECT_NE(why.find("costs 300 gold, there are 299"), std::string::npos) << why;
    EXPECT_FALSE(overlord->BuyOverLordLevel(&why));
    // 13 is free, so only its not being open can be the reason for this refusal.
    EXPECT_FALSE(overlord->BuyProjectLevel(13, &why)) << "not open yet";
    EXPECT_NE(why.find("not open"), std::string::npos) << why;
    EXPECT_EQ(player->GoldCoin, 299);
    EXPECT_EQ(overlord->GetAllOverLordData(), (std::map<int, int>{{11, 0}, {12, 0}}));
    EXPECT_TRUE(overlord->_buff_list.empty());
    EXPECT_EQ(file_json(), json) << "a refused purchase writes nothing";

    // Enough for exactly three purchases: 300 for project 11, 1000 for the level and 400 for
    // project 12 leave 0.
    player->GoldCoin = 1700;
    ASSERT_TRUE(overlord->BuyProjectLevel(11, &why)) << why;
    EXPECT_EQ(player->GoldCoin, 1400);
    EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::GoldNumber), "1400") << "through ChangeGold, stored";
    ASSERT_TRUE(overlord->BuyOverLordLevel(&why)) << why;
    EXPECT_EQ(player->GoldCoin, 400);
    EXPECT_EQ(overlord->GetAllOverLordData().size(), 4u);
    EXPECT_FALSE(overlord->BuyOverLordLevel(&why)) << "the top level";
    EXPECT_NE(why.find("top level"), std::string::npos) << why;
    ASSERT_TRUE(overlord->BuyProjectLevel(12, &why)) << why;
    // No gold is left either, yet the reason given is the top level, so that check comes before
    // the price.
    EXPECT_FALSE(overlord->BuyProjectLevel(12, &why)) << "its one step is bought";
    EXPECT_NE(why.find("top level"), std::string::npos) << why;
    EXPECT_EQ(player->GoldCoin, 0);
    // Only the first step of 11 was bought, so the damage gains 0.1 and not the 0.3 of two steps.
    EXPECT_FLOAT_EQ(BuffChain::MissileDamageFactor(), 1.1f);
    EXPECT_FLOAT_EQ(BuffChain::MissileRangeFactor(), 1.03f);
}

TEST_F(Overlord, SavedEntriesTheTablesDoNotKnowAreKeptWithOneLineEach) {
    // opened in this order: 12, an unknown 99, 11 far above its three steps, 14 below zero
    write_file(R"({"Overlord_Level":7,"Project_Level_list":{"12":1,"99":3,"11":40,"14":-2}})");
    eng::log_clear_captured();
    // With this much gold, no refusal further down can be due to the price.
    start(100000);
    // The level is reported first and the projects follow in file order; 12 is valid and gets no
    // line.
    ASSERT_EQ(errors().size(), 4u) << "the level, 99, 11 and 14";
    EXPECT_NE(errors()[0].find("overlord level 7"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[1].find("project 99 at level 3"), std::string::npos) << errors()[1];
    EXPECT_NE(errors()[2].find("project 11 at level 40 is above its 3 levels"), std::string::npos) << errors()[2];
    EXPECT_NE(errors()[3].find("project 14 at level -2"), std::string::npos) << errors()[3];
    // 11 takes the buffs of its whole ladder, 12 its one step, 99 and 14 nothing
    EXPECT_FLOAT_EQ(overlord->_buff_list.at(Buff_Type::MISSILE_DAMAGE), 0.3f);
    EXPECT_FLOAT_EQ(overlord->_buff_list.at(Buff_Type::GOLD_INCOME), 0.05f);
    EXPECT_FLOAT_EQ(overlord->_buff_list.at(Buff_Type::MISSILE_RANGE), 0.03f);
    EXPECT_EQ(overlord->_buff_list.size(), 3u);

    // nothing of them is bought, everything stays; the next save writes them back as they were
    std::string why;
    EXPECT_FALSE(overlord->BuyProjectLevel(11, &why));
    EXPECT_FALSE(overlord->BuyProjectLevel(99, &why));
    EXPECT_FALSE(overlord->BuyOverLordLevel(&why));
    // Nothing is affordable: 12 is at its top, 11 is above its own, 99 has no row, 14 is below
    // zero and no level follows 7.
    EXPECT_EQ(overlord->GetOverLordUpData(), (std::array<int, 3>{0, 0, 0}));
    overlord->SaveData();
    // The entries keep the order in which they were opened, not that of their IDs, and the load
    // drops or clamps none of them.
    EXPECT_EQ(file_json(), R"({"Overlord_Level":7,"Project_Level_list":{"12":1,"99":3,"11":40,"14":-2}})");

    auto report = diag::build_report()["overlord"];
    EXPECT_EQ(report["level"], 7);
    ASSERT_EQ(report["projects"].size(), 4u) << report.dump();
    EXPECT_EQ(report["projects"][0]["id"], 11) << "listed by ID";
    EXPECT_EQ(report["projects"][0]["level"], 40);
    EXPECT_TRUE(report["projects"][0].contains("note"));
    // By ID the order is 11, 12, 14, 99, so index 3 is the unknown project and index 1 is 12.
    EXPECT_EQ(report["projects"][3]["id"], 99);
    EXPECT_EQ(report["projects"][3]["note"], "not in the project table");
    EXPECT_FALSE(report["projects"][1].contains("note")) << "12 is a plain entry";
}

TEST_F(Overlord, ADamagedFileStartsOverAndIsKeptAside) {
    // Valid JSON, but with text where the level needs a number, so the load rejects the file and
    // the overlord starts again as on a first run.
    write_file(R"({"Overlord_Level":"three"})");
    start();
    EXPECT_EQ(overlord->_save_data.Overlord_Level, 1);
    EXPECT_EQ(file_json(), R"({"Overlord_Level":1,"Project_Level_list":{"11":0,"12":0}})");
    bool aside = false;
    // Only the start of the name is compared, as the rest after the dash is not fixed; rfind with
    // position 0 matches at the beginning only.
    for (const auto& e : std::filesystem::directory_iterator(data_file("").parent_path()))
        aside = aside || e.path().filename().string().rfind("OverlordJsonData.json.damaged-", 0) == 0;
    EXPECT_TRUE(aside);
}

} // namespace
