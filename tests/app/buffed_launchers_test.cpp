// A timed firing-rate buff seen from outside: the auto launcher's shots per minute in two
// scripted runs, one with buff 3003 running.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

nlohmann::json run(const fs::path& dir, const std::string& name, const std::string& script) {
    fs::create_directories(dir / name);
    std::ofstream(dir / (name + ".txt")) << script;
    fs::path report = dir / (name + ".json");
    std::string cmd = std::string(ORBIT_BINARY) + " --headless --debug --seed 4 --data-dir " + (dir / name).string() +
                      " --script " + (dir / (name + ".txt")).string() + " --report " + report.string() + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    std::ifstream in(report);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(BuffedLaunchers, FiringRateBuffRaisesShotsPerMinuteByItsFactor) {
    fs::path dir = fs::temp_directory_path() / ("orbit-buffrun-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // the launcher starts with the main scene; count one minute of its shots from there
    const std::string common = "8 grant-missile 1001\n";
    auto plain = run(dir, "plain", common + "69 quit\n");
    auto buffed = run(dir, "buffed", common + "8 add-buff 3003\n69 quit\n");
    ASSERT_TRUE(plain.is_object());
    ASSERT_TRUE(buffed.is_object());
    int64_t a = plain["auto_missiles_launched"];
    int64_t b = buffed["auto_missiles_launched"];
    ASSERT_GT(a, 10);
    // buff 3003 doubles the rate: twice the shots over the same minute, give or take the shot
    // in progress at either end
    EXPECT_NEAR(double(b), 2.0 * double(a), 2.0) << a << " vs " << b;
    ASSERT_FALSE(buffed["buffs"].empty());
    EXPECT_EQ(buffed["buffs"][0]["buff_id"], 3003);
    fs::remove_all(dir);
}

} // namespace
