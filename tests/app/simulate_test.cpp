// The balance simulator as a designer runs it: short runs of both strategies, the same seed
// twice, and a table change that must show in what the runs reach.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game_run.h"

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Rows of a CSV as text cells, the header first.
std::vector<std::vector<std::string>> rows(const fs::path& p) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(read(p));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream ls(line);
        for (std::string c; std::getline(ls, c, ',');) cells.push_back(c);
        out.push_back(cells);
    }
    return out;
}

double cell(const std::vector<std::vector<std::string>>& t, size_t row, const std::string& name) {
    const auto& h = t.front();
    size_t i = size_t(std::find(h.begin(), h.end(), name) - h.begin());
    return i < t[row].size() ? std::stod(t[row][i]) : -1.0;
}

class Simulate : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("orbit-sim-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    orbit_test::RunResult simulate(const std::string& out, const std::string& extra) {
        return orbit_test::shell(std::string(ORBIT_BINARY) + " simulate --hours 0.05 --seeds 1 --out '" +
                                 (dir / out).string() + "' " + extra);
    }
    fs::path dir;
};

TEST_F(Simulate, BothStrategiesPlayAndWriteTheirTimelines) {
    auto r = simulate("both", "--seed 3");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto active = rows(dir / "both" / "active-seed3" / "timeline.csv");
    auto idle = rows(dir / "both" / "idle-seed3" / "timeline.csv");
    ASSERT_GE(active.size(), 10u);
    ASSERT_GE(idle.size(), 2u);
    // three minutes of tapping bring the first planet down and earn gold from it
    EXPECT_GE(cell(active, active.size() - 1, "planets_destroyed"), 1.0);
    double planet_income = 0;
    for (size_t i = 1; i < active.size(); ++i) planet_income += cell(active, i, "income_planet_per_second");
    EXPECT_GT(planet_income, 0.0);
    EXPECT_NEAR(cell(active, active.size() - 1, "game_seconds"), 180.0, 1.0);
    // the idle player's clock is the wall's: it ends past the hours asked, with little play in it
    EXPECT_GE(cell(idle, idle.size() - 1, "wall_seconds"), 180.0);
    auto planets = rows(dir / "both" / "active-seed3" / "planets.csv");
    ASSERT_GE(planets.size(), 2u);
    EXPECT_EQ(planets[1][0], "1001");
    EXPECT_GT(cell(planets, 1, "minutes_played"), 0.1);
    EXPECT_NE(read(dir / "both" / "summary.json").find("\"planets_destroyed\""), std::string::npos);
    EXPECT_NE(r.output.find("active 1 runs over"), std::string::npos) << r.output;
}

// Nine minutes: every fallen planet is left for the next (whatever pop-up opened on top), and
// the chests the kills drop are opened, so the fragments buy the first launcher.
TEST_F(Simulate, TheActivePlayerMovesOnAndOpensItsChests) {
    auto r = orbit_test::shell(std::string(ORBIT_BINARY) + " simulate --hours 0.15 --seeds 1 --seed 3 --strategy active --out '" +
                               (dir / "on").string() + "'");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto planets = rows(dir / "on" / "active-seed3" / "planets.csv");
    ASSERT_GE(planets.size(), 4u) << read(dir / "on" / "active-seed3" / "planets.csv");
    for (size_t i = 1; i < planets.size(); ++i) EXPECT_LT(cell(planets, i, "minutes_played"), 4.0) << planets[i][0];
    auto report = nlohmann::json::parse(read(dir / "on" / "active-seed3" / "report.json"));
    EXPECT_FALSE(report["launchers"].empty()) << report["launchers"].dump();
}

TEST_F(Simulate, TheSameSeedPlaysTheSameGame) {
    ASSERT_EQ(simulate("a", "--strategy active --seed 5").exit_code, 0);
    ASSERT_EQ(simulate("b", "--strategy active --seed 5").exit_code, 0);
    EXPECT_EQ(read(dir / "a" / "active-seed5" / "timeline.csv"), read(dir / "b" / "active-seed5" / "timeline.csv"));
}

TEST_F(Simulate, TablesGivenArePlayedInsteadOfTheShippedOnes) {
    // the first planet a hundred times as hard: three minutes no longer bring it down
    fs::create_directories(dir / "tables");
    std::string planets = read(fs::path(ORBIT_SOURCE_ASSETS) / "Xml" / "星球表.xml");
    planets = std::regex_replace(planets, std::regex(R"(ID="1001" Key="1001" HP="857")"), R"(ID="1001" Key="1001" HP="85700")",
                                 std::regex_constants::format_first_only);
    std::ofstream(dir / "tables" / "星球表.xml") << planets;
    auto r = simulate("hard", "--strategy active --seed 3 --tables '" + (dir / "tables").string() + "'");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto t = rows(dir / "hard" / "active-seed3" / "timeline.csv");
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(cell(t, t.size() - 1, "planets_destroyed"), 0.0);
}

} // namespace
