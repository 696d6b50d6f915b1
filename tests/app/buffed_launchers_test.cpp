// A timed firing-rate buff seen from outside: the auto launcher's shots per minute in two
// scripted runs, one with buff 3003 running.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game_run.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json run(const fs::path& dir, const std::string& name, const std::string& script) {
    auto r = orbit_test::run_headless(dir, dir / name, script, "--debug --seed 4");
    EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.output;
    return r.report;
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
