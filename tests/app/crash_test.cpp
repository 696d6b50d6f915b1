// Kill the game at random moments while it keeps changing gold and a save file; every restart
// must find a state the game had written completely, and start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <random>
#include <sstream>
#include <thread>

#include <sqlite3.h>

#include "core/RSAEncryption.h"
#include "core/WriteReadDJsonData.h"
#include "core/settings.h"
#include "engine/paths.h"

// Starts the real game over and over on one data folder, kills it after a random delay, and
// inspects the files before starting it again. Stored gold must not fall from round to round, and
// the decoded save must equal a text that acceptable_texts rebuilds from the log. The order
// matters: the killed process is waited for before its files are read, and they are read before
// the restart can write to them. environ hands the test's own environment to each child.
extern char** environ;
namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns -1 both when there is no database and when it has no gold row; db_ok tells separately
// whether the database is sound.
int64_t stored_gold(const fs::path& db_path, bool& db_ok) {
    sqlite3* db = nullptr;
    int64_t gold = -1;
    if (!fs::exists(db_path)) { // killed before the store was first opened
        db_ok = true;
        return -1;
    }
    db_ok = sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (db_ok) {
        sqlite3_stmt* st = nullptr;
        // SQLite answers this check with a single row "ok" for a sound database and with the
        // problems found otherwise. The order of the && terms keeps the step from running on a
        // statement that was not prepared.
        db_ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW &&
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key='GoldNumber'", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            gold = std::stoll(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return gold;
}

// Which texts a save file may hold after the runs so far: the last write reported done, plus
// any write a kill interrupted after that (its rename may or may not have happened). The log
// may have moved its older lines to the previous file.
std::vector<std::string> acceptable_texts(const fs::path& log_path, const std::string& file) {
    fs::path previous = log_path;
    previous += ".1";
    // Older lines come first, so that writes and confirmations pair up in the order they happened;
    // a missing .1 file adds nothing.
    std::istringstream in(read_all(previous) + read_all(log_path));
    std::vector<std::string> ok;
    std::string pending;
    bool has_pending = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SAVE DATA:", 0) == 0) {
            if (has_pending) ok.push_back(pending); // logged, never confirmed: a kill came first
            pending = line.substr(10);
            has_pending = true;
        } else if (line.find("保存文件成功:") != std::string::npos && has_pending) {
            // Only a confirmation naming this file replaces the list. With A confirmed, B cut off
            // by a kill and C still pending, the result is A, B, C; once C is confirmed it is C
            // alone. A confirmation for another file just drops the pending text.
            if (line.find(file) != std::string::npos) ok = {pending};
            has_pending = false;
        }
    }
    if (has_pending) ok.push_back(pending);
    return ok;
}

TEST(CrashSafety, KilledAtTwentyRandomMomentsTheGameAlwaysRestartsOnACompleteState) {
    fs::path dir = fs::temp_directory_path() / ("orbit-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    {
        std::ofstream s(dir / "busy.txt");
        // Taps come every 0.1 s, and every fifth step also adds a buff: i = 0, 5, 10, 15 give
        // 3001, 3002, 3003, 3001.
        for (int i = 0; i < 6000; ++i) {
            double t = 8.0 + i * 0.1;
            s << t << " tap 270 480\n";
            if (i % 5 == 0) s << t << " add-buff 300" << (1 + (i / 5) % 3) << "\n";
        }
    }
    std::ofstream(dir / "start.txt") << "8 quit\n";

    std::string key;
    {
        // Decoding the save needs the key from the settings, so the test loads them from the
        // source assets.
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        std::string why;
        ASSERT_TRUE(load_settings(&why)) << why;
        key = RSAEncryption::key;
    }

    auto spawn = [&](const char* script, bool report) {
        std::vector<std::string> args = {ORBIT_BINARY, "--headless", "--debug", "--seed", "1", "--data-dir",
                                         (dir / "data").string(), "--script", (dir / script).string()};
        if (report) {
            args.push_back("--report");
            args.push_back((dir / "report.json").string());
        }
        std::vector<char*> argv;
        // These pointers lead into the strings of args, which must stay unchanged until the child
        // has been started.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        return pid;
    };

    // The fixed seed repeats the same delays, though the point the game has reached when the
    // signal lands can still vary.
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> when_ms(300, 3000);
    int64_t last_gold = 0;
    for (int round = 0; round < 20; ++round) {
        pid_t pid = spawn("busy.txt", false);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(when_ms(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        // what the killed run left behind
        bool db_ok = false;
        int64_t gold = stored_gold(dir / "data" / "prefs.sqlite3", db_ok);
        EXPECT_TRUE(db_ok) << "round " << round;
        // Finding no gold is fine only while no earlier round has found some.
        if (gold < 0) {
            EXPECT_EQ(last_gold, 0) << "round " << round << ": stored gold vanished";
        } else {
            EXPECT_GE(gold, last_gold) << "round " << round << ": the store went back in time";
        }
        // This has to be worked out before the restart below, whose own writes would add lines to
        // the log.
        std::vector<std::string> ok = acceptable_texts(dir / "data" / "log.txt", "EventJsonData.json");
        fs::path save = dir / "data" / "EventJsonData.json";
        if (fs::exists(save)) {
            DecodedSave d = decode_save_bytes(read_all(save), key);
            ASSERT_EQ(d.kind, DecodedSave::Kind::Text) << "round " << round << ": " << d.text;
            bool complete = std::find(ok.begin(), ok.end(), d.text) != ok.end();
            EXPECT_TRUE(complete) << "round " << round << ": the file holds neither the last written state nor one in flight\n"
                                  << d.text;
        }

        // and the game starts on it
        pid_t again = spawn("start.txt", true);
        waitpid(again, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
        if (gold >= 0) last_gold = gold;
    }
    // A .damaged- file would mean that a start had rejected something a kill left behind.
    for (auto& e : fs::directory_iterator(dir / "data"))
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
    // a kill between the temporary file and the rename leaves litter; the next good write clears it
    std::string json = R"([{"buff_id":3001,"target_time":"2026-01-01 00:00:00"}])";
    WriteReadDJsonData store((dir / "data").string());
    ASSERT_TRUE(store.ForceSaveJson(json, "EventJsonData.json"));
    for (auto& e : fs::directory_iterator(dir / "data"))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    // After a failure the folder stays for inspection.
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
