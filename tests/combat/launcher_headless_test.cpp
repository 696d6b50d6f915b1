// Scripted holds through the game binary: the volley sizes a player gets and the report fields.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

class ManualLauncherRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("orbit-launch-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    nlohmann::json run(const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        fs::path report = dir / "report.json";
        std::string cmd = std::string(ORBIT_BINARY) + " --headless --seed 11 --data-dir " + (dir / "data").string() +
                          " --script " + (dir / "script.txt").string() + " --report " + report.string() + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        while (fread(buf, 1, sizeof buf, p) > 0) {
        }
        int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::ifstream in(report);
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }
    fs::path dir;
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
