// The held chests on the main scene with the shipped tables: grants of every kind, the income
// multipliers, pay-outs, what runs out, the save file across a restart and what a damaged one
// keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "combat/ChangePlanet.h"
#include "combat/PlanetView.h"
#include "combat/UnlockDFManager.h"
#include "combat/UnlockDF_28Controller.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "core/RSAEncryption.h"
#include "core/WriteReadDJsonData.h"
#include "engine/clock.h"
#include "engine/node.h"
#include "game_fixture.h"
#include "progression/ReadChestManage.h"
#include "skills/ReadSkillManage.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadChestData.h"
#include "tables/ReadDFData.h"

namespace {

// Fixture that starts the main scene on a save folder and keeps direct pointers to the chest
// manager and the player. Tests grant chests through m, move the wall clock by hand and then look
// at the held list, the captured log or the save file. Calling boot() again in a test stands for a
// program restart: the scene is rebuilt while the folder stays, so chest pointers taken earlier
// must not be used after it.
class Chests : public orbit_test::SaveFolderGameFixture {
protected:
    void SetUp() override {
        SaveFolderGameFixture::SetUp();
        // A fatal assertion in boot() leaves only boot(). Called from here it still stops the
        // test, because gtest skips the body when SetUp has failed fatally; called from a test
        // body, the lines after it go on running.
        boot();
    }
    // A program start on the same save folder, the wall clock at `wall`.
    void boot(int64_t wall = kT0) {
        restart_main_scene();
        eng::world().wall.set_now(wall);
        // Both singletons belong to the scene just rebuilt, so the pointers are fetched again on
        // every boot.
        m = ReadChestManage::_instance;
        player = PlayerDataManager::_instance;
        ASSERT_NE(m, nullptr);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(m->loaded());
    }
    static int64_t now() { return eng::world().wall.now(); }
    static std::string at(int64_t t) { return eng::WallClock::format_local(t); }
    // Reads the chest file back through the game's own loader. The ordered JSON type keeps members
    // in file order, which one test compares. EXPECT is used because gtest's ASSERT macros need a
    // function returning void; after a failed load the parse of the empty text throws and ends the
    // test.
    static nlohmann::ordered_json file() {
        std::string json;
        EXPECT_EQ(WriteReadDJsonData::_instance->Load(ReadChestManage::kSaveFile, &json), LoadResult::Loaded);
        return nlohmann::ordered_json::parse(json);
    }
    // Replaces the save file behind the manager's back. The held list does not change until the
    // next boot() loads the file.
    static void write_file(const nlohmann::json& j) {
        ASSERT_TRUE(WriteReadDJsonData::_instance->ForceSaveJson(j.dump(), ReadChestManage::kSaveFile));
    }
    // Counts captured log lines that contain the text; a line with several matches counts once.
    // Clear the capture just before the action under test, or earlier lines are counted too.
    static int lines_with(const std::string& part) {
        int n = 0;
        for (const auto& l : eng::log_captured()) n += l.find(part) != std::string::npos;
        return n;
    }
    // Kinds in list order, so a comparison checks the order as well as which chests are held.
    std::vector<int> kinds() const {
        std::vector<int> out;
        for (const auto& c : m->GetALlChestData()) out.push_back(c.chest_type);
        return out;
    }
    // The planet's gold for one person killed by a manual missile, its row paying `profit`.
    int64_t planet_hit_gold(int64_t profit) {
        // The profit is written into the shared planet data and stays there after the call. The
        // result is the change in the player's gold, so any income multiplier in force shows in
        // it: 1000 with a running double gives 2000.
        PlanentDataMaganer::_instance->used_planet_data.Profit = profit;
        int64_t before = player->GoldCoin;
        PlanetView::_Instance->UpdateBloodNum(0.0f, 2, eng::vec3(0, 0, -4.5f), false); // range 0 kills 1
        return player->GoldCoin - before;
    }
    // Looks a missile up by key in the full record list; null means there is no record, which the
    // caller counts as level 0.
    static const DataStruct::DFJsonDataStruct* missile_record(const std::string& key) {
        for (const auto& r : UnlockDFManager::_instance->GetAllDFData())
            if (r.Key == key) return &r;
        return nullptr;
    }

    // The first number is a whole number of days, so this is noon UTC. The tests move the clock by
    // about half an hour forward or one hour back, which stays within the same UTC day.
    static constexpr int64_t kT0 = 1767225600 + 3 * 86400 + 12 * 3600;
    ReadChestManage* m = nullptr;
    PlayerDataManager* player = nullptr;
};

TEST_F(Chests, EveryKindIsGrantedWithWhatItHolds) {
    // One grant and what it must hold. The two number bounds apply to reward_number, except for a
    // fragment chest, where they bound the length of reward_list.
    struct Case {
        int row;
        int kind;
        int64_t min_number, max_number;
        float multiple;
        int64_t seconds; // to target_time; -1 none
    } cases[] = {
        {1001, ChestKind::Gold, 2000, 5000, 0.0f, -1},
        {2001, ChestKind::Diamond, 10, 30, 0.0f, -1},
        {3001, ChestKind::Fragment, 5, 10, 0.0f, 1800},
        {4001, ChestKind::DoubleTime, 0, 0, 2.0f, 600},
        {5002, ChestKind::Triple, 0, 0, 3.0f, 1800},
        {7001, ChestKind::Upgrade, 0, 0, 0.0f, 600},
    };
    // The chests pile up in one list, so the order of the cases matters: the triple has to come
    // after the double to push it out, and the order checked after the loop follows from it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Cleared for each case, so the counts of one below belong to this grant alone.
        eng::log_clear_captured();
        ChestData* chest = m->AddCommonChest(c.row);
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->chest_ID, c.row);
        EXPECT_EQ(chest->chest_type, c.kind);
        EXPECT_EQ(&m->GetALlChestData().back(), chest);
        if (c.kind == ChestKind::Fragment) {
            EXPECT_GE(chest->reward_list.size(), size_t(c.min_number));
            EXPECT_LE(chest->reward_list.size(), size_t(c.max_number));
        } else {
            EXPECT_GE(chest->reward_number, c.min_number);
            EXPECT_LE(chest->reward_number, c.max_number);
        }
        EXPECT_FLOAT_EQ(chest->reward_multiple, c.multiple);
        // An exact match works because the clock does not move between the grant and this line. A
        // chest with no countdown has an empty end time.
        EXPECT_EQ(chest->target_time, c.seconds < 0 ? std::string() : at(now() + c.seconds));
        if (c.kind == ChestKind::Upgrade) {
            EXPECT_TRUE(chest->reward_id == 100101 || chest->reward_id == 100201);
        }
        EXPECT_EQ(lines_with("analytics BoxAppear BoxAppear=Appear"), 1);
        EXPECT_EQ(lines_with(std::string("analytics BoxAnyAppear BoxAnyAppear=") + ReadChestManage::KindLabel(c.kind)), 1);
        // This holds for row 5002 too, where the grant also removes the held double: both changes
        // go out in a single save.
        EXPECT_EQ(lines_with("SAVE DATA:["), 1);
    }
    // A handbook chest comes from no table row, so its chest_ID is 0 and the two arguments become
    // reward_type and reward_id.
    ChestData* handbook = m->AddHandbookChest(3, 2001);
    ASSERT_NE(handbook, nullptr);
    EXPECT_EQ(handbook->chest_type, ChestKind::Illustrated);
    EXPECT_EQ(handbook->chest_ID, 0);
    EXPECT_EQ(handbook->reward_type, 3);
    EXPECT_EQ(handbook->reward_id, 2001);

    // the triple replaced the double; the file holds the list in order with every member
    EXPECT_EQ(kinds(), (std::vector<int>{1, 2, 3, 5, 7, 6}));
    nlohmann::ordered_json saved = file();
    // Seven grants less the replaced double leave six. The illustrated chest is among them: it is
    // written to the file and dropped when the next start loads it.
    ASSERT_EQ(saved.size(), 6u);
    std::vector<std::string> members;
    for (const auto& [k, v] : saved[2].items()) members.push_back(k);
    EXPECT_EQ(members, (std::vector<std::string>{"OnceID", "chest_ID", "chest_type", "reward_number", "reward_multiple",
                                                 "reward_type", "reward_id", "reward_list", "target_time"}));
    EXPECT_EQ(saved[2]["reward_list"], nlohmann::ordered_json(std::next(m->GetALlChestData().begin(), 2)->reward_list));
    // A kind outside the known ones gives an empty label.
    EXPECT_EQ(ReadChestManage::KindLabel(9), std::string());
}

TEST_F(Chests, GrantsThatCannotBeMade) {
    size_t held = m->GetALlChestData().size();
    eng::log_clear_captured();
    EXPECT_EQ(m->AddCommonChest(424242), nullptr);
    EXPECT_EQ(m->AddGoldChest(424242), nullptr);
    EXPECT_EQ(m->AddLevelChest(424242), nullptr);
    EXPECT_EQ(m->AddGoldChest(1001), nullptr) << "a gold row names no buff";
    EXPECT_EQ(m->GetALlChestData().size(), held);
    // A refused grant must leave no analytics line, or chests that never appeared would be
    // counted.
    EXPECT_EQ(lines_with("analytics Box"), 0);

    // Every missile of a fragment row at its top level: nothing to give, nothing granted.
    auto* launchers = UnlockDFManager::_instance;
    // The bound of 200 keeps the loop from hanging if the top level is never reached; the
    // assertion after it then reports that.
    for (int i = 0; i < 200 && !launchers->IsDFMax("1001"); ++i) launchers->UpDFLevel("1001");
    ASSERT_TRUE(launchers->IsDFMax("1001"));
    // The row is copied before the table grows, since push_back may move the rows and leave a
    // pointer to row 3001 dangling.
    DataStruct::ChestDataStruct only_1001 = *ReadChestData::_instance->GetDataByID(3001);
    only_1001.ID = 3999;
    only_1001.Reward = {{100101, 5}};
    ReadChestData::_instance->_data_list.push_back(only_1001);
    eng::log_clear_captured();
    EXPECT_EQ(m->AddCommonChest(3999), nullptr);
    EXPECT_EQ(m->GetALlChestData().size(), held);
    EXPECT_EQ(lines_with("analytics Box"), 0);
    // the same row draws again once another missile is listed
    ReadChestData::_instance->_data_list.back().Reward.push_back({100201, 1});
    ChestData* c = m->AddCommonChest(3999);
    ASSERT_NE(c, nullptr);
    // The missile at its top level is passed over although it is still listed in the row. The list
    // holds missile keys such as 1002, not table row IDs such as 100201.
    for (int key : c->reward_list) EXPECT_EQ(key, 1002);
}

TEST_F(Chests, OneIncomeMultiplierAtATime) {
    std::vector<int64_t> removed;
    ReadChestManage::chest_removed.connect([&](int64_t id) { removed.push_back(id); });
    m->AddCommonChest(1001);
    // The OnceID is copied at once, because the next grant removes this chest and a kept pointer
    // would dangle.
    int64_t dbl = m->AddGoldChest(4001)->OnceID;
    int64_t tri = m->AddGoldChest(5001)->OnceID;
    // Only the other multiplier gives way; the gold chest keeps its place at the front.
    EXPECT_EQ(kinds(), (std::vector<int>{ChestKind::Gold, ChestKind::Triple}));
    EXPECT_EQ(removed, (std::vector<int64_t>{dbl}));
    m->AddCommonChest(4002); // a double from a kill goes the same way
    EXPECT_EQ(kinds(), (std::vector<int>{ChestKind::Gold, ChestKind::DoubleTime}));
    EXPECT_EQ(removed, (std::vector<int64_t>{dbl, tri}));
    // The last grant counts alone: 2, not 2 x 3 x 2.
    EXPECT_FLOAT_EQ(m->IncomeMultiplier(), 2.0f);
}

TEST_F(Chests, ADoubleIncomeChestDoublesTheNextKillExactly) {
    // Without a chest the profit is paid as it stands. The trailing 1 makes lost precision
    // visible: doubled it must be 2000002, not 2000000.
    EXPECT_EQ(planet_hit_gold(1000001), 1000001);
    m->AddCommonChest(4001);
    EXPECT_EQ(planet_hit_gold(1000001), 2000002);

    // an airship kill too: a triple on a ship worth 1000 pays 3000
    m->AddGoldChest(5001);
    auto* ctl = AirShipController::_instance;
    ctl->CreateOneShip(2001);
    AirShipView* ship = nullptr;
    // A destroyed ship can still be listed under its parent until it is cleared away, so nodes
    // marked as destroying are skipped.
    for (const auto& n : eng::world().find("AirShip_Parent")->children())
        if (auto* v = n->get_component<AirShipView>(); v && !n->destroying()) ship = v;
    ASSERT_NE(ship, nullptr);
    // The triple pushed out the double granted above, so 1000 pays 3000 and not 6000.
    EXPECT_EQ(ship->ComputeIncome(1000, 2), 3000);

    // run out but not yet removed: no effect
    eng::world().wall.set_now(now() + 601);
    // No frame has run since the clock moved, so the chest is still in the list. The pay-out must
    // therefore judge by the end time and not by whether a chest is held.
    EXPECT_EQ(ship->ComputeIncome(1000, 2), 1000);
    EXPECT_EQ(planet_hit_gold(1000001), 1000001);
    EXPECT_FLOAT_EQ(m->IncomeMultiplier(), 1.0f);
}

TEST_F(Chests, TwoGrantsInOneMillisecondStayApart) {
    // the wall clock stands still between frames: every grant here shares one millisecond
    ChestData* a = m->AddHandbookChest(3, 2001);
    ChestData* b = m->AddCommonChest(1001);
    ChestData* c = m->AddCommonChest(2001);
    ASSERT_TRUE(a && b && c);
    // The first grant takes the clock's millisecond as its OnceID; the two that share it must be
    // given other values.
    EXPECT_EQ(a->OnceID, eng::world().wall.now_millis());
    std::set<int64_t> ids{a->OnceID, b->OnceID, c->OnceID};
    EXPECT_EQ(ids.size(), 3u);
    // The numbers are copied first, because b dangles once its chest is deleted.
    int64_t b_id = b->OnceID, c_id = c->OnceID;
    EXPECT_EQ(m->GetChestData(b_id), b);
    m->DeleteChest(b_id);
    EXPECT_EQ(m->GetChestData(b_id), nullptr);
    // Adding or removing one chest must leave the others at their addresses, since grants hand out
    // pointers into the list. A container that moves its elements would break this.
    EXPECT_EQ(m->GetChestData(a->OnceID), a);
    EXPECT_EQ(m->GetChestData(c_id), c);
    EXPECT_EQ(kinds(), (std::vector<int>{ChestKind::Illustrated, ChestKind::Diamond}));

    // a wall clock set back never hands out a held value again
    eng::world().wall.set_now(now() - 3600);
    ChestData* d = m->AddCommonChest(1001);
    // The clock alone would give a value an hour lower than those held. The new number has to pass
    // the highest one held, or two chests could come to share an OnceID.
    EXPECT_GT(d->OnceID, c_id);

    // an unknown OnceID changes nothing but still saves
    eng::log_clear_captured();
    m->DeleteChest(12345);
    EXPECT_EQ(m->GetALlChestData().size(), 3u);
    EXPECT_EQ(lines_with("SAVE DATA:"), 1);
}

TEST_F(Chests, PayOuts) {
    // These chests are built by hand and never join the held list: ReceiveAwards pays from the
    // chest's own fields and the factor it is given, here 150 x 2 = 300.
    ChestData gold;
    gold.chest_type = ChestKind::Gold;
    gold.reward_number = 150;
    int64_t g0 = player->GoldCoin;
    gold.ReceiveAwards(2.0f);
    EXPECT_EQ(player->GoldCoin - g0, 300);

    ChestData diamonds;
    diamonds.chest_type = ChestKind::Diamond;
    diamonds.reward_number = 25;
    int32_t d0 = player->Diamond;
    diamonds.ReceiveAwards(1.5f); // 37.5 rounds to the even 38
    EXPECT_EQ(player->Diamond - d0, 38);

    ChestData multiplier;
    multiplier.chest_type = ChestKind::DoubleTime;
    // A number is set on purpose, so that a multiplier chest wrongly paid out as gold would show
    // as a change of 99.
    multiplier.reward_number = 99;
    g0 = player->GoldCoin;
    multiplier.ReceiveAwards(1.0f);
    EXPECT_EQ(player->GoldCoin, g0);
}

TEST_F(Chests, AFragmentChestPaidOutRaisesTheFragmentsInTheMissileFile) {
    ChestData* c = m->AddCommonChest(3001);
    ASSERT_NE(c, nullptr);
    // The expected counts are taken before the pay-out changes the records. Each entry in
    // reward_list is worth one fragment, so a key listed three times adds three.
    std::map<std::string, int> expected;
    for (const auto& r : UnlockDFManager::_instance->GetAllDFData()) expected[r.Key] = r.Piece;
    for (int key : c->reward_list) ++expected[std::to_string(key)];
    // Pay first and delete second: deleting frees the chest that c points to.
    c->ReceiveAwards(1.0f);
    m->DeleteChest(c->OnceID);

    std::string json;
    // The check reads the file and not the records in memory, so it also proves that the pay-out
    // saved them.
    ASSERT_EQ(WriteReadDJsonData::_instance->Load(UnlockDFManager::kSaveFile, &json), LoadResult::Loaded);
    std::map<std::string, int> stored;
    for (const auto& r : nlohmann::json::parse(json)) stored[r["Key"].get<std::string>()] = r["Piece"].get<int>();
    EXPECT_EQ(stored, expected);
}

TEST_F(Chests, TheTutorialBoxPaysItsPairsAndAddsNoChest) {
    // the shipped box: 5000 gold, 50 diamonds, missile 1002 one level up; plus a skill here
    auto* row = const_cast<DataStruct::ChestDataStruct*>(ReadChestData::_instance->GetDataByID(ReadChestManage::kGuideChestID));
    ASSERT_NE(row, nullptr);
    row->Reward.push_back({3, int(DataStruct::Skill_Type::LASER)});
    row->Reward.push_back({9, 7}); // unknown kinds are ignored
    // A missing record counts as level 0, so unlocking a missile and raising an owned one both
    // show as one level more.
    auto level_of = [](const std::string& key) {
        const auto* r = missile_record(key);
        return r ? r->Level : 0;
    };
    auto skill_level = [] {
        const auto* s = ReadSkillManage::_instance->GetSkillData(DataStruct::Skill_Type::LASER);
        return s ? s->_level : 0;
    };
    int64_t g0 = player->GoldCoin;
    int32_t d0 = player->Diamond;
    int missile0 = level_of("1002"), skill0 = skill_level();
    size_t held = m->GetALlChestData().size();
    m->GetGuideCharge();
    EXPECT_EQ(player->GoldCoin - g0, 5000);
    EXPECT_EQ(player->Diamond - d0, 50);
    EXPECT_EQ(level_of("1002"), missile0 + 1);
    EXPECT_EQ(skill_level(), skill0 + 1);
    // The box pays directly, so the held list must not grow.
    EXPECT_EQ(m->GetALlChestData().size(), held);
}

TEST_F(Chests, WhatRunsOutIsRemovedAndWhatWaitsStays) {
    ChestData* fragments = m->AddCommonChest(3001);
    int64_t frag_id = fragments->OnceID;
    m->AddGoldChest(4001);
    // an offer that costs diamonds runs out; a free unlock (a missile not owned whose record
    // costs nothing) waits for the player
    auto* missiles = const_cast<ReadDFData*>(ReadDFData::_instance);
    DataStruct::DFDataStruct* paid_row = nullptr;
    DataStruct::DFDataStruct* free_row = nullptr;
    // Takes the first two missiles the player does not own, by their level 1 rows. Being unowned
    // is needed for the free case; the price set below is what tells the two apart.
    for (auto& r : missiles->_data_list) {
        if (r.Level != 1 || UnlockDFManager::_instance->GetDFData(r.Key)) continue;
        if (!paid_row) paid_row = &r;
        else if (!free_row) free_row = &r;
    }
    ASSERT_TRUE(paid_row && free_row);
    paid_row->Diamonds = 40;
    free_row->Diamonds = 0;
    ChestData* paid_offer = m->AddLevelChest(7001);
    // The grant draws its missile at random, so the test overwrites reward_id to make the offer
    // point at the chosen row.
    paid_offer->reward_id = paid_row->ID;
    EXPECT_FALSE(m->IsFreeUpgrade(*paid_offer));
    ChestData* free_offer = m->AddLevelChest(7001);
    free_offer->reward_id = free_row->ID;
    int64_t free_id = free_offer->OnceID;
    EXPECT_TRUE(m->IsFreeUpgrade(*free_offer));
    EXPECT_EQ(kinds(), (std::vector<int>{3, 4, 7, 7}));

    // Frames run here with the clock still short of every end, which shows that running frames
    // alone removes nothing.
    run_seconds(0.5);
    EXPECT_EQ(kinds().size(), 4u) << "nothing has run out yet";
    eng::world().wall.set_now(now() + 601);
    run_seconds(0.5);
    // 601 s pass the 600 s of the double and of both offers, and the frames after that clear two
    // of them. The free offer stays although its time is over, and the fragment chest still has
    // 1199 s to go.
    EXPECT_EQ(kinds(), (std::vector<int>{3, 7}));
    EXPECT_NE(m->GetChestData(frag_id), nullptr);
    EXPECT_NE(m->GetChestData(free_id), nullptr);
    EXPECT_EQ(m->GetChestData(frag_id)->RemainingTime(), 1800 - 601);
    eng::world().wall.set_now(now() + 1200);
    EXPECT_TRUE(m->GetChestData(frag_id)->IsOverdue()) << "ready to open free";
    // By now 1801 s have passed against a countdown of 1800, so the remaining time stops at 0 and
    // does not become -1.
    EXPECT_EQ(m->GetChestData(frag_id)->RemainingTime(), 0);
}

TEST_F(Chests, HeldChestsSurviveARestartWithTheirCountdowns) {
    m->AddCommonChest(3001);
    m->AddGoldChest(4002); // 1800 s
    m->AddLevelChest(7001);
    m->AddHandbookChest(2, 5);
    std::vector<int64_t> ids;
    for (const auto& c : m->GetALlChestData())
        if (c.chest_type != ChestKind::Illustrated) ids.push_back(c.OnceID);
    // Kept as text, because the chests themselves are gone once the scene restarts.
    std::string fragments = file()[0]["reward_list"].dump();

    boot(kT0 + 100);
    std::vector<int64_t> after;
    for (const auto& c : m->GetALlChestData()) after.push_back(c.OnceID);
    EXPECT_EQ(after, ids) << "the illustrated chest does not outlast the run";
    EXPECT_EQ(kinds(), (std::vector<int>{3, 4, 7}));
    auto it = m->GetALlChestData().begin();
    // The end is stored as a point in time, so the 100 s between the two starts count: 1800
    // becomes 1700, and the upgrade's 600 becomes 500.
    EXPECT_EQ(it->RemainingTime(), 1700);
    EXPECT_EQ(nlohmann::json(it->reward_list).dump(), fragments);
    EXPECT_EQ((++it)->RemainingTime(), 1700);
    EXPECT_EQ((++it)->RemainingTime(), 500);
    EXPECT_FLOAT_EQ(m->IncomeMultiplier(), 2.0f);
    // The file held four chests before the restart; loading also rewrites it without the
    // illustrated one.
    EXPECT_EQ(file().size(), 3u);
    // a new grant after the restart takes a value of its own
    EXPECT_EQ(std::count(after.begin(), after.end(), m->AddHandbookChest(1, 1001)->OnceID), 0);
}

TEST_F(Chests, ADamagedSaveKeepsEveryChestWithALineEach) {
    // Builds one complete saved chest, so that each entry below is damaged only in the way its own
    // comment names.
    auto entry = [](int64_t once, int id, int kind, const std::string& end, float multiple = 0.0f) {
        return nlohmann::json{{"OnceID", once},         {"chest_ID", id},     {"chest_type", kind},
                              {"reward_number", 0},     {"reward_multiple", multiple}, {"reward_type", 0},
                              {"reward_id", 0},         {"reward_list", {1001}},       {"target_time", end}};
    };
    const std::string later = at(kT0 + 3600);
    write_file(nlohmann::json::array({entry(500, 4242, ChestKind::Gold, ""),           // unknown row
                                      entry(600, 4001, ChestKind::DoubleTime, "soon", 2.0f), // unreadable end
                                      entry(700, 3001, ChestKind::Fragment, "garbled"),
                                      entry(600, 5001, ChestKind::Triple, later, 3.0f)})); // same OnceID as the double
    eng::log_clear_captured();
    boot();
    // None of the damage costs a chest or its place in the list.
    EXPECT_EQ(kinds(), (std::vector<int>{1, 4, 3, 5}));
    EXPECT_EQ(lines_with("names chest row 4242"), 1);
    // Two lines, for "soon" and "garbled". The gold chest's empty end is not reported, since it
    // stands for no countdown.
    EXPECT_EQ(lines_with("end time that does not read"), 2);
    EXPECT_EQ(lines_with("shares its OnceID"), 1);
    std::set<int64_t> ids;
    for (const auto& c : m->GetALlChestData()) ids.insert(c.OnceID);
    EXPECT_EQ(ids.size(), 4u);
    // The highest number held is 700, so the second chest numbered 600 becomes 701 while the first
    // keeps its number.
    EXPECT_EQ(m->GetALlChestData().back().OnceID, 701) << "numbered on from the highest held";
    EXPECT_EQ(file()[3]["OnceID"], 701) << "the new number is saved";
    // the unreadable double multiplies nothing, the triple runs; the fragment chest opens free
    EXPECT_FLOAT_EQ(m->IncomeMultiplier(), 3.0f);
    EXPECT_TRUE(std::next(m->GetALlChestData().begin(), 2)->IsOverdue());
    // and removing by either id hits only its own chest
    m->DeleteChest(600);
    EXPECT_EQ(kinds(), (std::vector<int>{1, 3, 5}));
}

TEST_F(Chests, BothMultipliersOfAnOldSaveMultiplyTogether) {
    const std::string later = at(kT0 + 3600);
    nlohmann::json list = nlohmann::json::array();
    // The entries leave out members such as reward_number and reward_list; a file without them
    // must still load.
    for (auto [once, id, kind, multiple] : {std::tuple{1, 4001, 4, 2.0f}, std::tuple{2, 5001, 5, 3.0f}})
        list.push_back({{"OnceID", once}, {"chest_ID", id}, {"chest_type", kind}, {"reward_multiple", multiple},
                        {"target_time", later}});
    write_file(list);
    boot();
    // Loading keeps both chests, since one multiplier pushes out the other only when it is
    // granted. The factors then combine: 1000 x 2 x 3 = 6000.
    EXPECT_EQ(planet_hit_gold(1000), 6000);
}

TEST_F(Chests, AFallenPlanetGrantsItsUpgradeChestAndTheLooksKeepsake) {
    std::vector<std::pair<int, eng::vec3>> flown;
    ReadChestManage::MoveBoxBegin.connect([&](const ChestData& c, const eng::vec3& from) { flown.emplace_back(c.chest_type, from); });
    int over = PlanentDataMaganer::_instance->used_planet_data.Planet_over;
    ASSERT_EQ(ReadChestData::_instance->GetDataByID(over)->Type, ChestKind::Upgrade);
    // UpdatePlanetHP takes a change and not a new value: at 500 HP this passes -499 and leaves 1,
    // so the next hit brings the planet down.
    player->UpdatePlanetHP(1 - player->CurrentPlanetHP);
    PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0, 0, -4.5f), false);
    ASSERT_TRUE(PlanetView::_Instance->isMove);
    EXPECT_EQ(kinds(), (std::vector<int>{ChestKind::Upgrade, ChestKind::Illustrated}));
    // Planet_over is the ID of a chest row, so each planet's own data decides which upgrade chest
    // its fall grants.
    EXPECT_EQ(m->GetALlChestData().front().chest_ID, over);
    ASSERT_EQ(flown.size(), 2u);
    EXPECT_EQ(flown[0].second, eng::vec3(0.0f));
}

} // namespace

namespace {

// Takes offers through each outcome in turn: too dear, unlock, level up, run out, top level and
// unknown. The steps share one diamond balance, 100 to 70 to 50, so their order matters.
TEST_F(Chests, AnUpgradeOfferUnlocksOrLevelsItsMissileForDiamonds) {
    auto* launchers = UnlockDFManager::_instance;
    auto* table = ReadDFData::_instance;
    auto level_of = [&](const std::string& key) {
        const auto* c = launchers->GetDFData(key);
        return c ? c->CurrentLevel : 0;
    };
    // an offer of a kind not owned yet, and one of a kind owned at level 1
    std::string fresh_key, owned_key;
    // A level 2 row is required as well, because the owned missile has to have a level to rise to.
    for (const auto& r : table->GetAllData()) {
        if (r.Level != 1 || launchers->GetDFData(r.Key) || !table->GetData(r.Key, 2)) continue;
        if (fresh_key.empty()) fresh_key = r.Key;
        else if (owned_key.empty()) owned_key = r.Key;
    }
    ASSERT_FALSE(fresh_key.empty() || owned_key.empty());
    // Raising a missile that is not owned unlocks it at level 1.
    launchers->UpDFLevel(owned_key);
    ASSERT_EQ(level_of(owned_key), 1);
    // Sets the price on every level's row of the missile, so it holds whichever level the upgrade
    // reaches, and changes the price of earlier offers for that missile too. Returns the OnceID
    // and not the pointer, because a successful upgrade removes the chest.
    auto offer = [&](const std::string& key, int64_t price) {
        auto* rows = const_cast<ReadDFData*>(table);
        for (auto& r : rows->_data_list)
            if (r.Key == key) r.Diamonds = price;
        ChestData* c = m->AddLevelChest(7001);
        // The offer names the level 1 row even for a missile already owned; the upgrade goes on
        // from the level held.
        c->reward_id = table->GetData(key, 1)->ID;
        return c->OnceID;
    };
    std::string why;

    player->ChangeDiamond(100 - player->Diamond);
    int64_t dear = offer(fresh_key, 120);
    EXPECT_FALSE(m->UpgradeMissile(dear, &why));
    EXPECT_EQ(why, "not enough diamonds");
    EXPECT_NE(m->GetChestData(dear), nullptr) << "the offer stays";
    EXPECT_EQ(player->Diamond, 100);

    int64_t unlock = offer(fresh_key, 30);
    EXPECT_TRUE(m->UpgradeMissile(unlock, &why)) << why;
    EXPECT_EQ(level_of(fresh_key), 1);
    EXPECT_EQ(player->Diamond, 70);
    EXPECT_EQ(m->GetChestData(unlock), nullptr);

    int64_t level_up = offer(owned_key, 20); // every level of that kind costs 20 now
    EXPECT_TRUE(m->UpgradeMissile(level_up, &why)) << why;
    EXPECT_EQ(level_of(owned_key), 2);
    EXPECT_EQ(player->Diamond, 50);

    int64_t late = offer(owned_key, 20);
    eng::world().wall.set_now(now() + 601);
    // No frame has run since the end passed, so the offer is still held when the call is made.
    // UpgradeMissile has to check the time itself, and it removes the offer as it refuses.
    EXPECT_FALSE(m->UpgradeMissile(late, &why));
    EXPECT_EQ(why, "the offer has run out");
    EXPECT_EQ(m->GetChestData(late), nullptr);
    EXPECT_EQ(level_of(owned_key), 2);

    for (int i = 0; i < 200 && !launchers->IsDFMax(owned_key); ++i) launchers->UpDFLevel(owned_key);
    // Granted after the clock moved, so its countdown is fresh, and priced at 0, so neither time
    // nor diamonds can be the reason for the refusal.
    int64_t top = offer(owned_key, 0);
    EXPECT_FALSE(m->UpgradeMissile(top, &why));
    EXPECT_EQ(why, "the missile is at its top level");
    EXPECT_FALSE(m->UpgradeMissile(12345, &why));
}

} // namespace
