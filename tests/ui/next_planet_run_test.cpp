// Whole headless runs: the next-planet script action and the report fields of planet progress.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game_run.h"
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

class NextPlanetRun : public orbit_test::GameRunFixture {
protected:
    nlohmann::json run(const std::string& script, std::string* output = nullptr) {
        auto r = run_in("data", script, "--seed 21");
        EXPECT_EQ(r.exit_code, 0) << r.output;
        if (output) *output = r.output;
        return r.report;
    }
    // Leaves the stored planet with only a few people, so a handful of taps destroys it.
    void store_hp(const std::string& hp) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
        std::string sql = "UPDATE prefs SET value = '" + hp + "' WHERE key = 'CurrentPlanetHP'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    static std::string taps(double from, int n) {
        std::ostringstream s;
        for (int i = 0; i < n; ++i) s << from + 0.3 * i << " tap 270 480\n";
        return s.str();
    }
};

TEST_F(NextPlanetRun, NextPlanetPressesTheButtonOnlyWhenItIsShown) {
    auto first = run("9 quit\n");
    EXPECT_EQ(first["planets_destroyed"], 0);
    EXPECT_EQ(first["success_screen_open"], false);
    std::string look = first["current_look"];
    EXPECT_FALSE(look.empty());
    store_hp("3");

    std::string out;
    // a press before the planet falls does nothing
    auto r = run("8.6 next-planet\n" + taps(8.7, 10) + "13 quit\n", &out);
    EXPECT_NE(out.find("next-planet: no next-planet button on screen"), std::string::npos);
    EXPECT_EQ(r["current_planet_id"], "1001");
    EXPECT_EQ(r["current_planet_hp"], 0);
    EXPECT_EQ(r["planets_destroyed"], 1);
    EXPECT_EQ(r["success_screen_open"], true);
    EXPECT_EQ(r["current_look"], look);

    // a restart on the fallen planet shows the screen again; the press moves on
    r = run("9 next-planet\n20 quit\n", &out);
    EXPECT_EQ(r["planets_destroyed"], 0) << "nothing fell in this run";
    EXPECT_EQ(r["success_screen_open"], false);
    EXPECT_EQ(r["current_planet_id"], "1002");
    EXPECT_GT(r["current_planet_hp"].get<int64_t>(), 0);
    EXPECT_NE(r["current_look"], look);
    EXPECT_NE(out.find("MoveCompleteIn"), std::string::npos);

    // and the look survives the next restart
    auto again = run("9 quit\n");
    EXPECT_EQ(again["current_look"], r["current_look"]);
}

// "click" presses a button by its path from the scene root as a finger would, and says in a line
// why when it cannot.
TEST_F(NextPlanetRun, ClickPressesAButtonByPathOrSaysWhyNot) {
    run("9 quit\n");
    store_hp("0"); // the restart brings the success screen back
    std::string out;
    auto r = run("8.5 click HUD/Nope/NextButton\n"
                 "8.6 click HUD/NextPlanetRoot/Panel/OverPlane/Close_Button_02\n"
                 "8.7 click HUD/NextPlanetRoot/Panel/Title\n"
                 "8.8 click Nowhere\n"
                 "9 click HUD/NextPlanetRoot/Panel/NextButton\n"
                 "20 quit\n",
                 &out);
    for (const char* line : {"click HUD/Nope/NextButton: HUD has no child \"Nope\"",
                             "click HUD/NextPlanetRoot/Panel/OverPlane/Close_Button_02: hidden "
                             "(HUD/NextPlanetRoot/Panel/OverPlane is hidden)",
                             "click HUD/NextPlanetRoot/Panel/Title: not a button",
                             "click Nowhere: no scene root named \"Nowhere\""})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find("the press did not reach the button"), std::string::npos) << out;
    EXPECT_EQ(r["current_planet_id"], "1002") << "the next-planet button was pressed";
    EXPECT_EQ(r["success_screen_open"], false);
}

} // namespace
