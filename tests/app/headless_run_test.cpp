// Whole runs of the game binary: scripts in, reports and stored values out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "game_run.h"

namespace fs = std::filesystem;

namespace {

using orbit_test::RunResult;

// Feeds scripts to the game binary and checks its exit code and output, its JSON report, and the
// values read straight from prefs.sqlite3 once the process has ended. Runs that name the same data
// folder follow on from each other like restarts of one game; a new folder name gives a fresh
// install. Some tests plant bad data in the store, in a table or in the script before the run that
// has to cope with it.
class HeadlessRun : public orbit_test::GameRunFixture {
protected:
    RunResult run(const std::string& script, const std::string& extra = "", const std::string& data = "data") {
        return run_in(data, script, extra);
    }

    // An empty result covers a missing database, a missing table and a missing key alike.
    std::string stored(const std::string& key, const std::string& data = "data") {
        sqlite3* db = nullptr;
        std::string out;
        if (sqlite3_open_v2((dir / data / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }

    // One tap per line at a fixed spot: taps(3) gives 8.5, 8.75 and 9 s.
    static std::string taps(int n, double start = 8.5, double every = 0.25) {
        std::ostringstream s;
        for (int i = 0; i < n; ++i) s << start + i * every << " tap 270 480\n";
        return s.str();
    }
};

TEST_F(HeadlessRun, FreshInstallStartsAtTheFirstPlanetAtFullStrength) {
    auto r = run("9 quit\n");
    // This is an ASSERT because the report is of use only after a run that ended well.
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.report["current_planet_id"], "1001");
    EXPECT_EQ(r.report["gold"], 0);
    EXPECT_EQ(r.report["diamonds"], 0);
    EXPECT_EQ(stored("CurrentPlanetID"), "1001");
    EXPECT_EQ(stored("NextPlanetID"), r.report["next_planet_id"].get<std::string>());
    // The store holds text and the report a number, hence to_string.
    EXPECT_EQ(stored("CurrentPlanetHP"), std::to_string(r.report["current_planet_hp"].get<int64_t>()));
    EXPECT_GT(r.report["current_planet_hp"].get<int64_t>(), 0);
    EXPECT_EQ(r.report["scene"], "MainScene");
}

TEST_F(HeadlessRun, TapsLowerPeopleRaiseGoldAndMatchTheStore) {
    // A run without taps in a folder of its own gives the full hit points to compare with.
    auto fresh = run("9 quit\n", "--seed 3", "fresh");
    int64_t full = fresh.report["current_planet_hp"];
    auto r = run(taps(12) + "13 quit\n", "--seed 3");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    int64_t hp = r.report["current_planet_hp"];
    int64_t gold = r.report["gold"];
    EXPECT_LT(hp, full);
    EXPECT_GT(gold, 0);
    EXPECT_EQ(stored("GoldNumber"), std::to_string(gold));
    EXPECT_EQ(stored("CurrentPlanetHP"), std::to_string(hp));
}

TEST_F(HeadlessRun, SameSeedSameReport) {
    // Two folders are used, so that run b does not start from what run a stored.
    auto a = run(taps(20) + "15 quit\n", "--seed 42", "a");
    auto b = run(taps(20) + "15 quit\n", "--seed 42", "b");
    ASSERT_EQ(a.exit_code, 0) << a.output;
    EXPECT_EQ(a.report, b.report);
}

TEST_F(HeadlessRun, RestartKeepsGoldAndHitPointsExactly) {
    auto first = run(taps(10) + "12 quit\n", "--seed 5");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    // Same folder, no taps and another seed: equal values have to come from the store.
    auto second = run("9 quit\n", "--seed 6");
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(second.report["gold"], first.report["gold"]);
    EXPECT_EQ(second.report["current_planet_hp"], first.report["current_planet_hp"]);
}

TEST_F(HeadlessRun, FirstPlanetFallsToTappingAndTheNextRowComesUp) {
    // a minute and a half of steady tapping, then the next-planet button
    auto r = run(taps(420, 8.5, 0.2) + "95 tap 270 732\n103 quit\n", "--seed 9");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.report["current_planet_id"], "1002");
    EXPECT_EQ(stored("CurrentPlanetID"), "1002");
    EXPECT_EQ(stored("CurrentPlanetHP"), std::to_string(r.report["current_planet_hp"].get<int64_t>()));
    EXPECT_NE(r.output.find("MoveCompleteOut"), std::string::npos);
    EXPECT_NE(r.output.find("MoveCompleteIn"), std::string::npos);
}

TEST_F(HeadlessRun, SaveToolChecksARealDataFolderFromAnyWorkingFolder) {
    auto r = run("9 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto check = orbit_test::shell("cd " + fs::temp_directory_path().string() + " && " + ORBIT_BINARY + " save check " +
                                   (dir / "data").string());
    // A missing save file does not fail the check: code 0 goes together with the DFJsonData.json
    // line below.
    EXPECT_EQ(check.exit_code, 0) << check.output;
    EXPECT_NE(check.output.find("PassedPlanet.json: valid"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("DFJsonData.json: missing"), std::string::npos) << check.output;
}

TEST_F(HeadlessRun, MalformedScriptLineStopsTheRunNamingTheLine) {
    struct Case {
        const char* script;
        const char* needle;
    } cases[] = {
        {"1 tap 10\n", "line 1"},
        {"# comment\n1 fly 1 2\n", "line 2"},
        {"x tap 1 2\n", "line 1"},
        {"1 clock 50\n", "line 1"},
        {"1 tap 1 2\n2 hold 1 2 -1\n", "line 2"},
    };
    for (auto& c : cases) {
        auto r = run(c.script);
        EXPECT_EQ(r.exit_code, 2) << c.script;
        EXPECT_NE(r.output.find(c.needle), std::string::npos) << c.script << "\n" << r.output;
        EXPECT_TRUE(r.report.is_null()) << "a bad script must stop before the run";
    }
}

TEST_F(HeadlessRun, DamagedPreferencesAreKeptAsideAndTheGameStarts) {
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the game starts.
    std::ofstream(dir / "data" / "prefs.sqlite3") << "this is not a database at all, just text";
    auto r = run("9 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.report["current_planet_id"], "1001");
    bool kept = false;
    // The rest of the name varies, so only the prefix is compared.
    for (auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().rfind("prefs.sqlite3.damaged-", 0) == 0) kept = true;
    EXPECT_TRUE(kept);
}

TEST_F(HeadlessRun, StoredNonsenseCountsAsNotStored) {
    {
        // This run creates the prefs table that the statements below change.
        auto r = run("9 quit\n");
        ASSERT_EQ(r.exit_code, 0);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    // The insert puts the bad gold value in even when there was no row for the UPDATE to change.
    // 12abc must not be read as 12, and 999999 is a number but must not be taken for a planet.
    sqlite3_exec(db, "UPDATE prefs SET value='12abc' WHERE key='GoldNumber';"
                     "INSERT OR REPLACE INTO prefs VALUES('GoldNumber','string','12abc');"
                     "UPDATE prefs SET value='999999' WHERE key='CurrentPlanetID';",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    auto r = run("9 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.report["gold"], 0);
    EXPECT_EQ(r.report["current_planet_id"], "1001");
    EXPECT_NE(r.output.find("GoldNumber"), std::string::npos);
}

// A shipped planet table broken at row 1030 while the stored game stands on planet 1042: the
// game says so in one line and does not start, the stored game is untouched, and a game on a
// planet before the bad row plays on. With the table mended, the player is back on 1042.
TEST_F(HeadlessRun, ABrokenPlanetTableLeavesTheStoredGameAsItWas) {
    // The damage goes into a copy, so the shipped table stays good for the mended run.
    fs::copy(ORBIT_SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
    const fs::path table = dir / "assets" / "Xml" / "星球表.xml";
    std::stringstream text;
    text << std::ifstream(table).rdbuf();
    std::string xml = text.str();
    size_t row = xml.find("<item ID=\"1030\"");
    ASSERT_NE(row, std::string::npos);
    // The search starts at the row, so the HP found is not an earlier planet's. The text HP=" has
    // four characters, so hp + 4 lies just inside the opening quote: a value of 500 would become
    // "lots of 500".
    size_t hp = xml.find("HP=\"", row);
    xml.insert(hp + 4, "lots of ");
    std::ofstream(table, std::ios::trunc) << xml;
    // Runs given this setting use the broken copy; runs without it use the intact assets.
    const std::string broken = "ORBITSTRIKE_ASSETS=" + (dir / "assets").string();

    // Creates the store that set writes into.
    auto first = run("1 quit\n");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    // Writes while no game is running. A failed ASSERT in here leaves just the lambda, not the
    // test.
    auto set = [&](const char* key, const std::string& value) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
        std::string sql = "INSERT OR REPLACE INTO prefs VALUES('" + std::string(key) + "','string','" + value + "');";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    const std::pair<const char*, const char*> game[] = {
        {"CurrentPlanetID", "1042"}, {"CurrentPlanetHP", "17"}, {"NextPlanetID", "1043"}, {"GoldNumber", "123456"}};
    for (const auto& [k, v] : game) set(k, v);

    // The stored planet 1042 lies beyond the bad row 1030, so the game must refuse rather than
    // fall back to an earlier planet. The code is 1 here, not the 2 of a bad script.
    auto refused = run_in("data", "9 quit\n", "", broken);
    EXPECT_EQ(refused.exit_code, 1) << refused.output;
    EXPECT_NE(refused.output.find("row 30 (ID 1030)"), std::string::npos) << "the bad row is named\n" << refused.output;
    EXPECT_NE(refused.output.find("planet 1042, where the stored game stands"), std::string::npos) << refused.output;
    for (const auto& [k, v] : game) EXPECT_EQ(stored(k), v) << k;

    auto mended = run("9 quit\n");
    ASSERT_EQ(mended.exit_code, 0) << mended.output;
    EXPECT_EQ(mended.report["current_planet_id"], "1042");
    EXPECT_EQ(mended.report["current_planet_hp"], 17);
    EXPECT_EQ(mended.report["gold"], 123456);

    set("CurrentPlanetID", "1002");
    // Rows 1001 to 1029 come before the bad one, which makes 29 planets, 1002 among them. Only the
    // ID was changed in the store, so the hit points are still 17.
    auto before_bad_row = run_in("data", "9 quit\n", "", broken);
    ASSERT_EQ(before_bad_row.exit_code, 0) << before_bad_row.output;
    EXPECT_EQ(before_bad_row.report["current_planet_id"], "1002");
    EXPECT_EQ(before_bad_row.report["current_planet_hp"], 17);
    EXPECT_NE(before_bad_row.output.find("warning: table Xml/星球表: only the 29 planets"), std::string::npos)
        << before_bad_row.output;
    EXPECT_EQ(stored("CurrentPlanetID"), "1002");
}

TEST_F(HeadlessRun, MissingAssetsFolderExitsWithCode2) {
    // a copy of the binary away from the build tree, with the source-tree fallback off
    fs::path copy = dir / "orbitstrike";
    fs::copy_file(ORBIT_BINARY, copy);
    std::string cmd2 = "env ORBITSTRIKE_ASSETS=/nonexistent/x ORBITSTRIKE_NO_SOURCE_ASSETS=1 " + copy.string() +
                       " --headless --seconds 1 --data-dir " + (dir / "data").string() + " 2>&1";
    FILE* p = popen(cmd2.c_str(), "r");
    std::string out;
    char buf[1024];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose gives a wait status, from which the exit code has to be extracted.
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(out.find("looked in"), std::string::npos) << out;
}

} // namespace
