// Whole headless runs of the auto launchers: a granted missile fires for a minute, and the next
// start an hour later offers exactly the gold of that hour to the fraction of a second (a year:
// eight hours; a clock set back: nothing, the planet untouched); the debug actions and key.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game_run.h"

#include "combat/PlanetView.h"
#include "core/PrefKeys.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadDFData.h"
#include "ui/UIManagerData.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kStart = "2026-06-01 12:00:00";

class LauncherRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("orbit-launcher-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        eng::reset_world();
        eng::log_capture(false);
        fs::remove_all(dir);
    }

    using Result = orbit_test::RunResult;
    static Result shell(const std::string& cmd) { return orbit_test::shell(cmd); }
    Result run(const std::string& script, const std::string& extra) {
        return orbit_test::run_headless(dir, dir / "data", script, "--seed 7 " + extra);
    }
    std::string stored_pref(const char* key) {
        eng::Prefs prefs;
        prefs.open((dir / "data" / "prefs.sqlite3").string());
        return prefs.get_string(key);
    }
    std::string decoded_missiles() {
        // the save tool finds the game's key setting in the folder it starts in
        return shell(std::string("cd ") + ORBIT_SOURCE_ASSETS + " && " + ORBIT_BINARY + " save decode " +
                     (dir / "data" / "DFJsonData.json").string())
            .output;
    }

    // Seconds the headless wall clock has moved when the main scene's first frame runs (where
    // the HUD settles the offline revenue): the app's loop, wall clock first, in this process.
    // The tables come with it, for the expected figure.
    double seconds_to_settlement() {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::World& w = eng::reset_world();
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        eng::set_data_dir((dir / "probe").string());
        fs::create_directories(dir / "probe");
        w.wall.set_now(0);
        EXPECT_TRUE(w.load_scene_now("Loading"));
        const double dt = 1.0 / 55.0;
        for (int i = 0; i < 55 * 30 && !UIManagerData::_instance; ++i) {
            w.wall.advance(dt);
            w.step_frame(float(dt));
        }
        EXPECT_NE(UIManagerData::_instance, nullptr);
        w.wall.advance(dt);
        w.step_frame(float(dt));
        return w.wall.seconds_since(0);
    }

    fs::path dir;
};

TEST_F(LauncherRun, TimeAwayPaysTheStoredLaunchersOnTheStoredPlanetUpToEightHours) {
    auto first = run("0 grant-missile 1001\n60 quit\n", std::string("--debug --clock \"") + kStart + "\"");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    ASSERT_EQ(first.report["launchers"], nlohmann::json::parse(R"([{"key":"1001","level":1}])")) << first.report.dump();
    EXPECT_GE(first.report["auto_missiles_launched"].get<int64_t>(), 15) << "0.4 shots a second for ~50 s";
    EXPECT_NE(first.output.find("SAVE DATA:[{\"Key\":\"1001\",\"Level\":1,\"Piece\":0}]"), std::string::npos);
    int64_t hp = first.report["current_planet_hp"];
    std::string planet_id = first.report["current_planet_id"];
    ASSERT_GT(hp, 0) << "the first planet survives a minute of one launcher";
    ASSERT_EQ(stored_pref(PrefKeys::CurrentPlanetHP), std::to_string(hp));
    auto last_mark = eng::WallClock::parse_local(stored_pref(PrefKeys::OfflineTime));
    ASSERT_TRUE(last_mark);

    // Start again so that the time away is the script's clock move plus the fraction of a
    // second the start-up adds past whole seconds (the stored mark has whole seconds only);
    // every case starts from the folder the first run left.
    double lead = seconds_to_settlement();
    int64_t lead_whole = int64_t(std::floor(lead));
    const auto* planet = PlanentDataMaganer::_instance->GetPlanetData(std::stoi(planet_id));
    const auto* missile = ReadDFData::_instance->GetData("1001", 1);
    ASSERT_TRUE(planet && missile);
    std::string start = eng::WallClock::format_local(*last_mark - lead_whole);
    fs::copy(dir / "data", dir / "after-first", fs::copy_options::recursive);

    // One launcher, no buffs in a new game: one blast of the row's range, 0.4 shots a second.
    // The blast kills the whole part of the people formula and one more by chance.
    float p = float(planet->PeopleNumber), range = missile->AOE;
    float x = (range * 40.0f * p) / ((range + 90.0f) * (p + 180.0f));
    struct Case {
        const char* move;
        double paid_seconds; // 0: nothing, and the planet untouched; otherwise the clock move
    } cases[] = {{"+3600", 3600}, {"+3600.7", 3600.7}, {"+31536000", 28800}, {"-3600", 0}};
    for (const auto& c : cases) {
        fs::remove_all(dir / "data");
        fs::copy(dir / "after-first", dir / "data", fs::copy_options::recursive);
        auto second = run(std::string("0 clock ") + c.move + "\n10 quit\n", "--clock \"" + start + "\"");
        ASSERT_EQ(second.exit_code, 0) << second.output;
        EXPECT_EQ(second.report["launchers"], first.report["launchers"]) << "the launcher comes back from the file";
        int64_t offered = second.report.value("offline_gold_offered", int64_t(0));
        if (c.paid_seconds == 0) {
            EXPECT_EQ(offered, 0) << c.move;
            EXPECT_EQ(second.report["current_planet_hp"], hp) << "a clock set back corrupts nothing";
            continue;
        }
        double away = c.paid_seconds >= 28800 ? 28800 : -double(lead_whole) + (c.paid_seconds + lead);
        bool matches = false;
        for (int64_t killed : {std::max<int64_t>(int64_t(x), 1), int64_t(x) + 1}) {
            killed = std::min(killed, hp);
            double per_second = double(missile->Frequency * float(killed) * float(planet->Profit));
            if (eng::round_half_even(away * per_second) == offered) {
                matches = true;
                EXPECT_EQ(second.report["current_planet_hp"], hp - killed) << "the blast is settled on the planet";
            }
        }
        EXPECT_TRUE(matches) << c.move << ": offered " << offered << " for " << away << " s, x = " << x
                             << ", profit " << planet->Profit;
        EXPECT_NE(second.output.find("offline gold offered: " + std::to_string(offered)), std::string::npos);
    }
}

TEST_F(LauncherRun, DebugActionsNeedTheFlagAndPlainKeys) {
    struct Case {
        const char* script;
        const char* flags;
        const char* says;
    } cases[] = {
        {"0 grant-missile 1001\n", "", "needs --debug"},
        {"0 add-fragments 1001 3\n", "", "needs --debug"},
        {"0 grant-missile ../1001\n", "--debug", "letters, digits"},
        {"0 add-fragments 1001 many\n", "--debug", "integer"},
    };
    for (const auto& c : cases) {
        auto r = run(std::string(c.script) + "1 quit\n", c.flags);
        EXPECT_NE(r.exit_code, 0) << c.script;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("line 1"), std::string::npos) << r.output;
    }
}

TEST_F(LauncherRun, FragmentsAndTheDebugKeyReachTheSaveFile) {
    auto r = run("0 add-fragments 1003 7\n0 add-fragments 1003 -2\n9 key g\n9.5 key f\n10 grant-missile 1021\n11 quit\n", "--debug");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.report["launchers"], nlohmann::json::parse(R"([{"key":"1001","level":1},{"key":"1021","level":1}])"))
        << "the key unlocks the first kind not yet owned";
    std::string file = decoded_missiles();
    EXPECT_NE(file.find(R"({"Key":"1003","Level":0,"Piece":5})"), std::string::npos) << file;
    EXPECT_NE(file.find(R"({"Key":"1001","Level":1,"Piece":10})"), std::string::npos) << "key f: 10 fragments, saved";

    // due before the manager has read its file: waits for it rather than overwrite it
    auto again = run("0 add-fragments 1003 1\n9 grant-missile 1021\n10 quit\n", "--debug");
    ASSERT_EQ(again.exit_code, 0) << again.output;
    EXPECT_EQ(again.report["launchers"], nlohmann::json::parse(R"([{"key":"1001","level":1},{"key":"1021","level":2}])"));
    EXPECT_NE(decoded_missiles().find(R"({"Key":"1003","Level":0,"Piece":6})"), std::string::npos)
        << "fragments are kept across the restart";

    auto unknown = run("9 grant-missile 7777\n10 quit\n", "--debug");
    ASSERT_EQ(unknown.exit_code, 0);
    EXPECT_NE(unknown.output.find("no kind 7777"), std::string::npos) << unknown.output;
    EXPECT_EQ(decoded_missiles().find("7777"), std::string::npos) << "no record without a table row";
}

} // namespace
