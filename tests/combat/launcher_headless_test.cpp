// Scripted holds through the game binary: the volley sizes a player gets and the report fields.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game_run.h"

namespace fs = std::filesystem;

namespace {

class ManualLauncherRun : public orbit_test::GameRunFixture {
protected:
    nlohmann::json run(const std::string& script) {
        auto r = run_in("data", script, "--seed 11");
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return r.report;
    }
};

TEST_F(ManualLauncherRun, HoldAndTapLaunchTheRightCounts) {
    struct Case {
        const char* script;
        int launched;
    } cases[] = {
        {"8.5 hold 270 480 4.5\n16 quit\n", 20},
        {"8.5 hold 270 480 0.1\n12 quit\n", 1},
        {"8.5 tap 270 480\n8.8 tap 200 450\n12 quit\n", 2},
        {"9 quit\n", 0},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        auto r = run(c.script);
        ASSERT_TRUE(r.is_object()) << c.script;
        EXPECT_EQ(r["missiles_launched"], c.launched) << c.script;
        ASSERT_TRUE(r.contains("planet_hits"));
        ASSERT_TRUE(r.contains("criticals"));
        // everything launched at the planet has landed by the end of the run
        EXPECT_EQ(r["planet_hits"], c.launched) << c.script;
        EXPECT_LE(r["criticals"].get<int>(), c.launched);
    }
}

} // namespace
