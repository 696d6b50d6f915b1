// A whole headless run played by clicking only: the upgrade screen buys an overlord project and
// a skill, the skill fires from its slot, every screen opens and closes; the report and the
// stored files say the same.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game_run.h"

namespace {

const std::string kPanel = "MainWindow/UpgradeScreen/sp_skillLayer/Panel/";

class MainWindowRun : public orbit_test::GameRunFixture {
protected:
    nlohmann::json decoded(const char* file) {
        // the save tool finds the game's key setting in the folder it starts in
        auto r = orbit_test::shell(std::string("cd ") + ORBIT_SOURCE_ASSETS + " && " + ORBIT_BINARY + " save decode " +
                                   (dir / "data" / file).string());
        return nlohmann::json::parse(r.output, nullptr, false);
    }
};

TEST_F(MainWindowRun, PlaysByClickingOnly) {
    // a player three planets on with gold and diamonds to spend (the debug actions set it up)
    std::string setup = "9 add-gold 50000\n9 add-diamonds 500\n";
    for (int i = 0; i < 3; ++i) {
        double t = 10 + 10.0 * i;
        setup += std::to_string(t) + " destroy-planet\n" + std::to_string(t + 1.5) + " next-planet\n";
    }
    setup += "42 quit\n";
    auto first = run_in("data", setup, "--seed 5 --debug");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    ASSERT_EQ(first.report["planets_destroyed"], 3) << first.output;

    std::string play = "9 click MainWindow/BottomBar/bt_upGradeLayer\n"
                       "10 click " + kPanel + "ly_overlord/List/View/Content/Cell/button\n"
                       "10.5 click " + kPanel + "Tabs/Tab_Skills/bt_skills\n"
                       "11 click " + kPanel + "ly_skills/List/View/Content/Cell/button\n"
                       "11.5 click " + kPanel + "Tabs/Tab_Missile/bt_missile\n"
                       "12 click " + kPanel + "bt_close\n"
                       "13 click MainWindow/BottomBar/SkillBar/重磅炸弹技能/bt_heavyBomb\n"
                       "20 quit\n";
    auto r = run_in("data", play, "--seed 5");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // a click that cannot press its button says why after the path
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("click MainWindow") != std::string::npos) EXPECT_EQ(line.find(": "), std::string::npos) << line;
    const auto& rep = r.report;
    EXPECT_EQ(rep["open_windows"], nlohmann::json::array()) << "every screen closed again";

    // the overlord project bought by its cell: the first project, level 1
    int project = -1, project_level = -1;
    for (const auto& p : rep["overlord"]["projects"])
        if (p["level"] == 1) project = p["id"], project_level = 1;
    ASSERT_GT(project, 0) << rep["overlord"].dump();
    auto overlord = decoded("OverlordJsonData.json");
    ASSERT_TRUE(overlord.is_object()) << "stored overlord";
    bool stored = false;
    for (const auto& [id, level] : overlord["Project_Level_list"].items())
        if (id == std::to_string(project)) stored = level == project_level;
    if (overlord["Project_Level_list"].is_array())
        for (const auto& e : overlord["Project_Level_list"])
            if (e.is_array() && e[0] == project) stored = e[1] == project_level;
    EXPECT_TRUE(stored) << overlord.dump();

    // the heavy bomb bought (60 diamonds) and fired from its slot
    nlohmann::json bomb;
    for (const auto& s : rep["skills"])
        if (s["type"] == 1) bomb = s;
    ASSERT_EQ(bomb["level"], 1) << rep["skills"].dump();
    EXPECT_FALSE(bomb["ready"].get<bool>()) << "used: recharging";
    EXPECT_GT(rep["skill_missiles_launched"]["5"].get<int>(), 0);
    auto saved = decoded("SkillJsonData.json");
    bool saved_used = false;
    for (const auto& s : saved)
        if (s["_type"] == 1) saved_used = s["_level"] == 1 && s["_start_time"] != "0";
    EXPECT_TRUE(saved_used) << saved.dump();

    // a run that ends with the upgrade screen up says so
    auto open = run_in("data", "9 click MainWindow/BottomBar/bt_upGradeLayer\n10 quit\n", "--seed 5");
    EXPECT_EQ(open.report["open_windows"], nlohmann::json::array({"sp_skillLayer"}));
}

} // namespace
