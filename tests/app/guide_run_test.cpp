// A new player follows the tutorial's hand from a fresh data folder: a script of nothing but
// taps where the hand points finishes it, and the files the run leaves hold the player's own
// launchers and skills, never the demonstration ones the last lesson lends.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game_run.h"

namespace {

using orbit_test::GameRunFixture;

// The last "SAVE DATA:" line written just before the line naming `file`.
std::string last_save_of(const std::string& output, const std::string& file) {
    std::istringstream in(output);
    std::string line, last_save, found;
    while (std::getline(in, line)) {
        if (line.rfind("SAVE DATA:", 0) == 0) last_save = line;
        else if (line.find(file) != std::string::npos && !last_save.empty()) found = last_save;
    }
    return found;
}

TEST_F(GameRunFixture, TappingWhereTheHandPointsFinishesTheTutorial) {
    std::string script;
    for (int i = 0; i < 840; ++i) script += std::to_string(8.5 + 0.3 * i) + " guide-tap\n";
    auto r = run_in("data", script, "--tutorial-fresh --seed 1 --seconds 265");
    ASSERT_EQ(r.exit_code, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    EXPECT_EQ(r.report.value("guide", -1), 30);
    EXPECT_TRUE(r.report.value("guide_done", false));
    for (int step : {1, 2, 3, 4, 5, 10, 13, 15, 17, 18, 20, 22, 23, 24, 30})
        EXPECT_NE(r.output.find("guide: step " + std::to_string(step) + " at"), std::string::npos) << "step " << step;

    // every animation the screens ask for on the way exists
    EXPECT_EQ(r.output.find("error: animator"), std::string::npos)
        << r.output.substr(r.output.find("error: animator"), 200);

    std::string launchers = last_save_of(r.output, "DFJsonData.json");
    ASSERT_FALSE(launchers.empty());
    EXPECT_EQ(launchers.find("\"Level\":20"), std::string::npos) << launchers;
    std::string skills = last_save_of(r.output, "SkillJsonData.json");
    ASSERT_FALSE(skills.empty());
    EXPECT_EQ(skills.find("\"_level\":15"), std::string::npos) << skills;
}

} // namespace
