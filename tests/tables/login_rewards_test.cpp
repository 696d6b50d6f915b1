// The seven-day sign-in reward table: the shipped days, reading, and what a missing or bad
// resource leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/paths.h"
#include "tables/LoadLogInRewardData.h"
#include "tables/text_fixture.h"

namespace {

using DataStruct::LogInRewardStruct;

class LoginRewards : public texttest::DataFixture {
protected:
    // The resource has to be in place before this call, because the reader has read it by the end
    // of the frame run here.
    LoadLogInRewardData* load() {
        auto* rewards = spawn<LoadLogInRewardData>();
        frame();
        return rewards;
    }
};

TEST_F(LoginRewards, ShippedTablePaysSomethingSensibleOnEachOfTheSevenDays) {
    // Replaces the fixture's own assets directory with the shipped one, and must come before the
    // load.
    eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    auto* rewards = load();
    ASSERT_EQ(rewards->LogInRewardDataDic.size(), 7u);
    std::set<int> kinds;
    int best_gold_before_day_7 = 0;
    for (int day = 1; day <= 7; ++day) {
        auto r = rewards->SelectLogInRewardDataByID(day);
        ASSERT_TRUE(r) << "day " << day;
        ASSERT_FALSE(r->Type.empty()) << "day " << day;
        // Type and Num are parallel lists: entry i of one belongs to entry i of the other. The
        // loop below indexes both with one counter, so unequal lengths must end the test here.
        ASSERT_EQ(r->Type.size(), r->Num.size()) << "day " << day;
        EXPECT_LE(r->Type.size(), 3u) << "a card shows at most three rewards";
        for (size_t i = 0; i < r->Type.size(); ++i) {
            kinds.insert(r->Type[i]);
            EXPECT_GT(r->Num[i], 0) << "day " << day;
            // For type 3 the number is a chest ID and not an amount.
            if (r->Type[i] == 3) {
                // The sign-in rolls the chest's missile fragments: only the fragment boxes fit.
                EXPECT_TRUE(r->Num[i] >= 3001 && r->Num[i] <= 3003) << "day " << day << " chest " << r->Num[i];
            }
            // Type 1 is gold. Day 7 is left out because its gold is compared with this maximum
            // after the loop.
            if (r->Type[i] == 1 && day < 7) best_gold_before_day_7 = std::max(best_gold_before_day_7, r->Num[i]);
        }
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3})) << "gold, diamonds and chests all come up in the week";
    auto last = rewards->SelectLogInRewardDataByID(7);
    ASSERT_TRUE(last);
    EXPECT_GE(last->Type.size(), 2u) << "the seventh day is the big one";
    auto gold = std::find(last->Type.begin(), last->Type.end(), 1);
    ASSERT_NE(gold, last->Type.end());
    // The position of the gold entry in Type gives its amount in Num.
    EXPECT_GT(last->Num[gold - last->Type.begin()], best_gold_before_day_7);
    EXPECT_TRUE(errors().empty());
}

TEST_F(LoginRewards, ADayMayListSeveralRewardsInParallelLists) {
    // The table need not hold all seven days, and chest 5 loads without an error: the reader
    // doesn't check chest IDs against the chest table.
    write_asset("Json/LogInReward.json", R"({"1": {"Type": [1, 3], "Num": [2000, 5]},
                                              "2": {"Type": [1, 2, 3], "Num": [5000, 20, 3001]}})");
    auto* rewards = load();
    auto one = rewards->SelectLogInRewardDataByID(1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Type, (std::vector<int>{1, 3}));
    EXPECT_EQ(one->Num, (std::vector<int>{2000, 5})); // 2000 gold and chest 5
    auto two = rewards->SelectLogInRewardDataByID(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->Num, (std::vector<int>{5000, 20, 3001}));
    EXPECT_TRUE(errors().empty());
}

// A missing file and an empty one each have their own log line, but both leave an empty
// dictionary, and a lookup then logs an error naming the day.
TEST_F(LoginRewards, MissingOrEmptyResourceIsLoggedAndEveryDayYieldsNothing) {
    struct Case {
        const char* what;
        const char* file; // nullptr: no resource
        const char* line;
    } cases[] = {
        {"missing", nullptr, "LogInReward.json文件不存在"},
        {"empty", "", "LogInReward.json文件内容为空"},
    };
    for (const auto& c : cases) {
        // Drops the reader of the previous case, and the next line drops its file, so neither can
        // affect this one.
        eng::reset_world();
        std::filesystem::remove(dir_ / "assets" / "Json" / "LogInReward.json");
        // This tests the pointer and not the text: the empty string still writes a file, one with
        // nothing in it.
        if (c.file) write_asset("Json/LogInReward.json", c.file);
        eng::log_clear_captured();
        auto* rewards = load();
        EXPECT_EQ(count_lines(c.line), 1) << c.what;
        EXPECT_TRUE(rewards->LogInRewardDataDic.empty()) << c.what;
        for (int day : {1, 7}) {
            // Clears the load's own message, so the exact comparison below sees just the line from
            // this lookup.
            eng::log_clear_captured();
            EXPECT_FALSE(rewards->SelectLogInRewardDataByID(day)) << c.what;
            std::vector<std::string> expected{"error: 查询的七日奖励字典中。不含有该ID——ErroID：" + std::to_string(day)};
            EXPECT_EQ(errors(), expected) << c.what;
        }
    }
}

TEST_F(LoginRewards, BadTextPaysNothingItCannotRead) {
    struct Case {
        const char* what;
        const char* json;
        // In the unequal cases the faulty day is dropped and the good one stays. The other cases
        // leave no day at all.
        std::set<int> days; // days left to look up
    } cases[] = {
        {"not JSON", R"({"1": {"Type": [1], "Num": [5)", {}},
        {"an array", R"([{"Type": [1], "Num": [5]}])", {}},
        {"day not a number", R"({"one": {"Type": [1], "Num": [5]}})", {}},
        {"amount not a number", R"({"1": {"Type": [1], "Num": ["5000"]}})", {}},
        // Unequal lists would be read past their end by the sign-in screen.
        {"Num shorter than Type", R"({"1": {"Type": [1, 2], "Num": [5]}, "2": {"Type": [2], "Num": [20]}})", {2}},
        {"Type shorter than Num", R"({"1": {"Type": [1], "Num": [5, 6]}, "3": {"Type": [3], "Num": [3001]}})", {3}},
    };
    for (const auto& c : cases) {
        eng::log_clear_captured();
        // A plain object is enough here: the text goes straight to the parser, without a node, a
        // file or a frame.
        LoadLogInRewardData rewards;
        // The result is false even when some days were read, so false doesn't mean that the
        // dictionary is empty.
        EXPECT_FALSE(rewards.ReadLogInRewardText(c.json)) << c.what;
        std::set<int> days;
        for (const auto& [day, reward] : rewards.LogInRewardDataDic) days.insert(day);
        EXPECT_EQ(days, c.days) << c.what;
        EXPECT_FALSE(errors().empty()) << c.what << ": the problem is logged";
    }
}

} // namespace
