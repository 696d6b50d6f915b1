// Whole headless runs: a debug script starts timed buffs and the report lists them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game_run.h"

namespace fs = std::filesystem;

namespace {

class BuffRun : public orbit_test::GameRunFixture {
protected:
    orbit_test::RunResult run(const std::string& script, const std::string& extra) {
        return run_in("data", script, "--seed 7 " + extra);
    }
};

TEST_F(BuffRun, AddBuffStartsAndExtendsATimedBuffThatSurvivesARestart) {
    auto r = run("8.5 add-buff 3003\n9 add-buff 3003\n9 add-buff 3001\n9.5 add-buff 1\n10 quit\n", "--debug");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(r.report["buffs"].is_array()) << r.report.dump();
    ASSERT_EQ(r.report["buffs"].size(), 2u) << "an ID with no buff row starts nothing";
    EXPECT_EQ(r.report["buffs"][0]["buff_id"], 3003);
    int64_t left = r.report["buffs"][0]["remaining_seconds"];
    EXPECT_GE(left, 1195) << "started twice: twice the shipped 600 s";
    EXPECT_LE(left, 1200);
    EXPECT_EQ(r.report["buffs"][1]["buff_id"], 3001);
    // The shipped FastAttack doubles the firing rate, QuickFilling the cooldown speed; damage and
    // range are untouched.
    EXPECT_EQ(r.report["buff_factors"]["missile_frequency"], 2.0);
    EXPECT_EQ(r.report["buff_factors"]["skill_cd_speed"], 2.0);
    EXPECT_EQ(r.report["buff_factors"]["missile_damage"], 1.0);
    EXPECT_EQ(r.report["buff_factors"]["missile_range"], 1.0);

    // the restart ends later on its own clock than the first run did, so no time is gained back
    auto again = run("11 quit\n", "");
    ASSERT_EQ(again.exit_code, 0) << again.output;
    ASSERT_EQ(again.report["buffs"].size(), 2u) << again.report.dump();
    EXPECT_EQ(again.report["buffs"][0]["buff_id"], 3003);
    EXPECT_LE(again.report["buffs"][0]["remaining_seconds"].get<int64_t>(), left);
}

TEST_F(BuffRun, AddBuffNeedsDebugAndAnIntegerId) {
    auto plain = run("8.5 add-buff 3003\n10 quit\n", "");
    EXPECT_NE(plain.exit_code, 0) << "a debug action in a normal run is refused";
    EXPECT_NE(plain.output.find("line 1"), std::string::npos) << plain.output;
    auto bad = run("8.5 add-buff fast\n10 quit\n", "--debug");
    EXPECT_NE(bad.exit_code, 0);
    EXPECT_NE(bad.output.find("line 1"), std::string::npos) << bad.output;
    auto none = run("10 quit\n", "");
    ASSERT_EQ(none.exit_code, 0) << none.output;
    EXPECT_EQ(none.report["buffs"], nlohmann::json::array());
    EXPECT_EQ(none.report["buff_factors"]["missile_frequency"], 1.0);
}

} // namespace
