/*
 * Checks a key-value store kept in an SQLite file, both through its own calls and by looking at
 * its files from outside. Each test gets a fresh temporary folder and captured log lines, so it
 * can count the errors a run reports. Values are written, the store is closed, and a second open
 * shows what reached the disk. Other tests damage the file, block its folder, read it over a
 * second connection, or stop and kill a child process that is writing. Open must be called first,
 * and sets between begin_frame and end_frame are stored together.
 */
#include "engine/prefs.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/log.h"

namespace fs = std::filesystem;
using eng::Prefs;

namespace {

// Reads the bytes unchanged, as binary. A file that cannot be opened gives an empty string, so a
// caller that cares has to check that it exists.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file. The stream is closed on return, so the bytes are in place when the next
// open reads them.
void spit(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp writes the final name into tmpl's own buffer, so the paths are built after it.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "prefs.sqlite3").string();
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
    }
    void TearDown() override {
        eng::log_capture(false);
        eng::log_clear_captured();
        eng::log_set_quiet(false);
        // With an error code the removal does not throw when something in the folder cannot be
        // deleted.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    int prefs_errors() const {
        int n = 0;
        // rfind with position 0 matches only at the start of the line, so text that merely
        // mentions the prefix further in is not counted.
        for (const auto& l : eng::log_captured())
            if (l.rfind("error: prefs:", 0) == 0) ++n;
        return n;
    }
    // Files kept aside, by name.
    std::vector<std::string> aside() const {
        // Directory order is unspecified, so the names are sorted. They come without the folder.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            auto name = e.path().filename().string();
            if (name.find(".damaged-") != std::string::npos) out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // A child process that opens the store and runs `body` with the write end of a pipe; the
    // read end comes back in `from_child`. The child never returns from here.
    pid_t fork_writer(Prefs::Sync sync, int& from_child, const std::function<void(Prefs&, int)>& body) {
        // The pipe must exist before the fork for both sides to share it. The child opens its own
        // store after the fork, because an SQLite connection must not be carried across one. It
        // leaves by _exit, which skips destructors and the rest of the test run; otherwise the
        // child would go on with the parent's tests and remove the folder.
        int fds[2];
        if (pipe(fds) != 0) return -1;
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            Prefs p;
            if (!p.open(path_, sync)) _exit(2);
            body(p, fds[1]);
            _exit(0);
        }
        // The parent gives up its copy of the write end. If the child dies, a read then returns 0
        // instead of waiting for ever.
        close(fds[1]);
        from_child = fds[0];
        return child;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(PrefsTest, EachTypeRoundTripsAndSurvivesReopen) {
    // The largest 64-bit number, far beyond int, which is why it is stored as text.
    const std::string gold = "9223372036854775807";
    // The quote would end a string literal if keys or values were pasted into the SQL, so this
    // checks that they arrive as plain data.
    const std::string hostile = "x'); DROP TABLE prefs; --";
    {
        // The block ends the first store's life, so the values below come from the file and not
        // from its memory.
        Prefs p;
        ASSERT_TRUE(p.open(path_));
        EXPECT_FALSE(p.in_memory());
        p.set_string("GoldNumber", gold);
        p.set_string("名字", "星球 1001");
        p.set_string(hostile, hostile);
        p.set_int("All_Reward", INT_MIN);
        p.set_int("BuffAnimtion01", INT_MAX);
        p.set_float("music", 0.1f);
        p.set_float("effect", -3.25e-7f);
        p.set_string("GoldNumber", "12"); // overwrite keeps only the last
        p.set_string("GoldNumber", gold);
    }
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    EXPECT_EQ(p.get_string("GoldNumber"), gold);
    EXPECT_EQ(p.get_string("名字"), "星球 1001");
    EXPECT_EQ(p.get_string(hostile), hostile);
    EXPECT_EQ(p.get_int("All_Reward"), INT_MIN);
    EXPECT_EQ(p.get_int("BuffAnimtion01"), INT_MAX);
    EXPECT_EQ(p.get_float("music"), 0.1f); // exact: the text reads back to the same float
    EXPECT_EQ(p.get_float("effect"), -3.25e-7f);
    EXPECT_EQ(prefs_errors(), 0);
}

TEST_F(PrefsTest, HasHasValueAndRemove) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(path_));
        EXPECT_FALSE(p.has("guide"));
        EXPECT_EQ(p.get_string("guide", "none"), "none");
        EXPECT_EQ(p.get_int("guide", 7), 7);

        // An empty string is stored, so has says yes, while has_value asks for content as well and
        // says no.
        p.set_string("guide", "");
        EXPECT_TRUE(p.has("guide"));
        EXPECT_FALSE(p.has_value("guide")); // empty counts as not stored for the game
        p.set_string("guide", "3");
        EXPECT_TRUE(p.has_value("guide"));

        p.set_string("CurrentPlanetHP", "500");
        p.remove("CurrentPlanetHP");
        // Removing a key that was not set is harmless and leaves the other keys alone.
        p.remove("never-set");
        EXPECT_FALSE(p.has("CurrentPlanetHP"));
        EXPECT_EQ(p.get_string("CurrentPlanetHP", "def"), "def");
        p.set_int("kept", 1);
    }
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    EXPECT_FALSE(p.has("CurrentPlanetHP")) << "a removed key came back after reopening";
    EXPECT_EQ(p.get_string("guide"), "3");
    EXPECT_EQ(p.get_int("kept"), 1);

    p.clear_all();
    EXPECT_FALSE(p.has("guide"));
    // The same object can be closed and opened again; reading after that shows the clearing
    // reached the file.
    p.close();
    ASSERT_TRUE(p.open(path_));
    EXPECT_FALSE(p.has("guide"));
    EXPECT_FALSE(p.has("kept"));
}

TEST_F(PrefsTest, ReadingAnotherTypeConverts) {
    struct Case {
        const char* name;
        std::function<void(Prefs&)> store;
        std::string as_string;
        int as_int; // with default -99
        float as_float; // with default -99
    };
    // An int read truncates towards zero, so -2.75 gives -2. Where the number does not fit, such
    // as 3e9 above 2147483647, the default comes back, not a clamped value. Text has to be a
    // number to its end: "12abc" gives the default, not 12.
    const std::vector<Case> cases = {
        {"int", [](Prefs& p) { p.set_int("k", 42); }, "42", 42, 42.0f},
        {"negative int", [](Prefs& p) { p.set_int("k", -7); }, "-7", -7, -7.0f},
        {"float", [](Prefs& p) { p.set_float("k", 0.5f); }, "0.5", 0, 0.5f},
        {"negative float truncates", [](Prefs& p) { p.set_float("k", -2.75f); }, "-2.75", -2, -2.75f},
        {"float beyond int", [](Prefs& p) { p.set_float("k", 3e9f); }, "3e+09", -99, 3e9f},
        {"decimal text", [](Prefs& p) { p.set_string("k", "123"); }, "123", 123, 123.0f},
        {"float text", [](Prefs& p) { p.set_string("k", "1.5"); }, "1.5", 1, 1.5f},
        {"64-bit text", [](Prefs& p) { p.set_string("k", "99999999999"); }, "99999999999", -99, 1e11f},
        {"word", [](Prefs& p) { p.set_string("k", "abc"); }, "abc", -99, -99.0f},
        {"trailing junk", [](Prefs& p) { p.set_string("k", "12abc"); }, "12abc", -99, -99.0f},
        {"empty", [](Prefs& p) { p.set_string("k", ""); }, "", -99, -99.0f},
    };
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    // The cases share one key, so each store also replaces a value of another type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.store(p);
        EXPECT_EQ(p.get_string("k", "default"), c.as_string);
        EXPECT_EQ(p.get_int("k", -99), c.as_int);
        EXPECT_FLOAT_EQ(p.get_float("k", -99.0f), c.as_float);
    }
}

// A file that is not a usable store is kept aside byte for byte and a new store starts.
TEST_F(PrefsTest, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
    // Builds a store of 300 values of 100 bytes, big enough to span many pages. Closing it first
    // matters: until then part of the data may be in the log file and the main file alone would be
    // incomplete.
    auto real_db = [&] {
        Prefs p;
        EXPECT_TRUE(p.open(path_));
        for (int i = 0; i < 300; ++i) p.set_string("key" + std::to_string(i), std::string(100, 'a' + i % 26));
        p.close(); // checkpoints everything into the main file
        return slurp(path_);
    };
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"garbage", [&] { spit(path_, "this is not a database, just some text\n" + std::string(5000, 'z')); }},
        {"garbage with its log files",
         [&] {
             spit(path_, std::string(8192, '\x5a'));
             spit(path_ + "-wal", "not a log");
             spit(path_ + "-shm", "not an index");
         }},
        {"truncated database",
         [&] {
             std::string bytes = real_db();
             ASSERT_GT(bytes.size(), 8192u);
             // The half that is left still starts with a valid header, so the file looks like a
             // database until its missing pages are needed.
             spit(path_, bytes.substr(0, bytes.size() / 2));
         }},
        {"only the start of a header", [&] { spit(path_, real_db().substr(0, 60)); }},
        {"damaged key index", // the rows read fine, only the integrity check sees it
         [&] {
             std::string bytes = real_db();
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
             sqlite3_stmt* st = nullptr;
             // Asks SQLite itself where the root page of the index is, so the damage hits the
             // index and leaves the table's rows whole.
             ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &st,
                                          nullptr),
                       SQLITE_OK);
             ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
             const size_t page = static_cast<size_t>(sqlite3_column_int(st, 0));
             sqlite3_finalize(st);
             ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr), SQLITE_OK);
             ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
             const size_t size = static_cast<size_t>(sqlite3_column_int(st, 0));
             sqlite3_finalize(st);
             // Closed before the file is written over, so no open connection holds the old pages.
             sqlite3_close(db);
             // Page 1 holds the file header and the schema; damage there would make this a
             // different case.
             ASSERT_GT(page, 1u);
             ASSERT_LE(page * size, bytes.size());
             // Pages are numbered from 1, so page n starts at (n - 1) * size: with 4096-byte
             // pages, page 3 starts at byte 8192. The replacement has the same length, so the
             // other pages keep their places.
             bytes.replace((page - 1) * size, size, std::string(size, '\xff'));
             spit(path_, bytes);
         }},
        {"another program's database",
         [&] {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
             // A sound SQLite file whose table has the expected name but other columns. Opening it
             // succeeds in SQLite, so the store has to look at the layout to turn it down.
             ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, amount INTEGER)", nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, including the files it kept aside, which would
        // otherwise be counted again.
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
        c.make();
        // An ASSERT inside a lambda leaves just that lambda, so a failed preparation has to be
        // caught here.
        ASSERT_FALSE(HasFatalFailure());
        // The damaged bytes are saved before the open, which moves the files away.
        std::map<std::string, std::string> before;
        for (const char* f : {"", "-wal"})
            if (fs::exists(path_ + f)) before[f] = slurp(path_ + f);
        eng::log_clear_captured();

        Prefs p;
        EXPECT_TRUE(p.open(path_));
        EXPECT_FALSE(p.in_memory());
        EXPECT_EQ(prefs_errors(), 1);
        EXPECT_TRUE(eng::log_contains("kept aside as " + path_ + ".damaged-"));
        EXPECT_FALSE(p.has("key1")) << "nothing from a damaged file is trusted";

        // The file and its log are kept byte for byte. The index beside them is scratch that
        // SQLite rebuilds on every open, and opening may have added an empty log and index;
        // all of them go along.
        auto kept = aside();
        ASSERT_FALSE(kept.empty());
        // The file and its companions share one suffix, so it can be taken from whichever name
        // sorts first and used to find the others.
        const std::string suffix = kept[0].substr(kept[0].find(".damaged-"));
        for (const auto& [f, bytes] : before) {
            SCOPED_TRACE(f);
            // Compared inside EXPECT_TRUE so that a failure does not print thousands of binary
            // bytes.
            EXPECT_TRUE(slurp(path_ + f + suffix) == bytes) << "the file kept aside differs from the damaged one";
        }
        for (const auto& k : kept) {
            EXPECT_EQ(k.substr(k.find(".damaged-")), suffix);
            // 13 is the length of "prefs.sqlite3". For a name such as
            // "prefs.sqlite3-wal.damaged-..." the mark is found at 17, so 4 characters are taken
            // and f is "-wal".
            std::string f = k.substr(std::string("prefs.sqlite3").size(), k.find(".damaged-") - 13);
            EXPECT_TRUE(before.count(f) || f == "-wal" || f == "-shm") << k;
        }

        p.set_string("GoldNumber", "1234567890123456789");
        p.close();
        // The second open finds a sound file: the value is there and the error count stays at 1.
        EXPECT_TRUE(p.open(path_));
        EXPECT_EQ(p.get_string("GoldNumber"), "1234567890123456789");
        EXPECT_EQ(prefs_errors(), 1);
    }
}

// Damage found again within the same second must not overwrite what was kept aside before.
TEST_F(PrefsTest, RepeatedDamageOverwritesNothing) {
    std::set<std::string> written;
    for (int round = 0; round < 3; ++round) {
        // The round number makes each content unique, so a file kept aside and then overwritten
        // would be missing from the set.
        const std::string junk = "garbage round " + std::to_string(round) + std::string(600, '#');
        spit(path_, junk);
        written.insert(junk);
        // The store lives for one round and is closed before the next round writes junk over its
        // fresh file.
        Prefs p;
        EXPECT_TRUE(p.open(path_));
    }
    std::set<std::string> kept;
    // Takes the main files alone; the logs and indexes kept aside have "-wal" or "-shm" before the
    // mark.
    for (const auto& name : aside())
        if (name.rfind("prefs.sqlite3.damaged-", 0) == 0) kept.insert(slurp(dir_ / name));
    EXPECT_EQ(kept, written);
}

// The file is damaged behind the store's back while it is open: the next write notices, keeps the
// file aside and carries every value this run holds into a new file.
TEST_F(PrefsTest, DamageFoundByALaterWriteKeepsTheValues) {
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    p.set_string("GoldNumber", "777");
    p.set_int("All_Reward", 5);

    // Move everything into the main file and empty the log, so the store must read it again.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const auto size = fs::file_size(path_);
    {
        // Opening for both reading and writing without truncation changes the bytes in place. It
        // stays the same file at the same size, so the store's open handle meets the junk.
        std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
        std::string junk(size, '\x7f');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    eng::log_clear_captured();

    // This set runs into the damage, and its own value must be saved as well, not just the two
    // from before.
    p.set_string("DiamondNumber", "42");
    EXPECT_EQ(prefs_errors(), 1);
    auto kept = aside();
    ASSERT_FALSE(kept.empty());
    // kept[0] may be the index or the log, since '-' sorts before '.', so only its suffix is used
    // and the main file's name is built from the path.
    const std::string main_aside = path_ + kept[0].substr(kept[0].find(".damaged-"));
    EXPECT_TRUE(slurp(main_aside) == std::string(size, '\x7f'));
    // A further set shows that the replaced file takes writes in the same run, without a new open.
    p.set_string("guide", "2");
    p.close();

    ASSERT_TRUE(p.open(path_));
    EXPECT_EQ(p.get_string("GoldNumber"), "777");
    EXPECT_EQ(p.get_int("All_Reward"), 5);
    EXPECT_EQ(p.get_string("DiamondNumber"), "42");
    EXPECT_EQ(p.get_string("guide"), "2");
}

TEST_F(PrefsTest, UnusableFolderFallsBackToMemory) {
    // A plain file stands where the folder should be, so no file can be created below it, whatever
    // rights the user has.
    spit(dir_ / "not-a-folder", "x");
    Prefs p;
    // False means that values will not last, not that the store is unusable: is_open is true and
    // sets, reads and removals work in memory.
    EXPECT_FALSE(p.open((dir_ / "not-a-folder" / "prefs.sqlite3").string()));
    EXPECT_TRUE(p.in_memory());
    EXPECT_TRUE(p.is_open());
    EXPECT_EQ(prefs_errors(), 1);
    EXPECT_TRUE(eng::log_contains("kept in memory"));

    p.set_string("GoldNumber", "5");
    p.set_int("All_Reward", 3);
    EXPECT_EQ(p.get_string("GoldNumber"), "5");
    EXPECT_EQ(p.get_int("All_Reward"), 3);
    p.remove("GoldNumber");
    EXPECT_FALSE(p.has("GoldNumber"));
    EXPECT_EQ(prefs_errors(), 1) << "every set must not log again";
}

TEST_F(PrefsTest, MemoryStoreOnPurposeIsQuiet) {
    Prefs p;
    // SQLite's own name for a database in memory. As memory was asked for, open returns true and
    // logs nothing, unlike the fallback.
    EXPECT_TRUE(p.open(":memory:"));
    EXPECT_TRUE(p.in_memory());
    p.set_string("guide", "4");
    p.set_float("music", 0.25f);
    EXPECT_EQ(p.get_int("guide"), 4);
    EXPECT_EQ(p.get_string("music"), "0.25");
    EXPECT_TRUE(eng::log_captured().empty());
    EXPECT_FALSE(fs::exists(":memory:"));
}

TEST_F(PrefsTest, AFramesSetsAreOneCommitAndReadsSeeThem) {
    Prefs p;
    ASSERT_TRUE(p.open(path_, Prefs::Sync::Full));
    p.set_string("GoldNumber", "1");
    sqlite3* db = nullptr;
    // A second, read-only connection sees just what has been committed, so it can be set against
    // what p itself returns in the middle of a frame.
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Gives "-" where the key has no row. The text belongs to the statement and is copied before
    // it is finalized; finalizing also ends the read, so the next call sees newer commits.
    auto on_disk = [&](const char* key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        std::string v = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "-";
        sqlite3_finalize(st);
        return v;
    };
    EXPECT_EQ(on_disk("GoldNumber"), "1") << "a set outside a frame is stored at once";

    p.begin_frame();
    p.set_string("GoldNumber", "2");
    p.set_string("CurrentPlanetHP", "900");
    // Removed and set again within one frame: the operations count in their order, so the last one
    // decides and 3 is stored.
    p.remove("GoldNumber");
    p.set_string("GoldNumber", "3");
    EXPECT_EQ(p.get_string("GoldNumber"), "3");
    EXPECT_EQ(p.get_string("CurrentPlanetHP"), "900");
    EXPECT_EQ(on_disk("GoldNumber"), "1") << "nothing of the frame is stored before its end";
    EXPECT_EQ(on_disk("CurrentPlanetHP"), "-");
    EXPECT_TRUE(p.end_frame());
    EXPECT_EQ(on_disk("GoldNumber"), "3");
    EXPECT_EQ(on_disk("CurrentPlanetHP"), "900");

    p.begin_frame();
    // Order counts here too: the clearing takes the older keys, and the value set after it stays.
    p.clear_all();
    p.set_int("All_Reward", 4);
    EXPECT_TRUE(p.end_frame());
    EXPECT_EQ(on_disk("GoldNumber"), "-");
    EXPECT_EQ(on_disk("All_Reward"), "4");

    p.begin_frame();
    p.set_string("GoldNumber", "5");
    // The frame has not been ended, yet its value is on disk after this call.
    EXPECT_TRUE(p.sync_to_disk()) << "going to the background stores the open frame";
    EXPECT_EQ(on_disk("GoldNumber"), "5");
    // No end_frame follows this set either, so it is close that has to store it.
    p.set_string("GoldNumber", "6");
    p.close(); // and so does the exit
    EXPECT_EQ(on_disk("GoldNumber"), "6");
    sqlite3_close(db);
    EXPECT_EQ(prefs_errors(), 0);
}

// A folder where the store's log and index cannot be made (read-only, or a full disk): the
// player's values are read and kept for the run, and the file is never written over.
TEST_F(PrefsTest, AStoreThatCannotBeWrittenKeepsItsValuesReadOnly) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(path_));
        p.set_string("GoldNumber", "123456789012");
        p.set_string("CurrentPlanetID", "1007");
        p.set_int("guide", 31);
    }
    // Taken after the store was closed, so the main file holds the values and can be compared byte
    // for byte at the end.
    const std::string before = slurp(path_);
    // Directories where SQLite wants its files: even root cannot create them there.
    fs::create_directory(path_ + "-wal");
    fs::create_directory(path_ + "-shm");
    {
        Prefs p;
        EXPECT_FALSE(p.open(path_));
        // The store runs from memory but starts with the values read from the file, so the player
        // does not begin from nothing.
        EXPECT_TRUE(p.in_memory());
        EXPECT_EQ(p.get_string("GoldNumber"), "123456789012");
        EXPECT_EQ(p.get_string("CurrentPlanetID"), "1007");
        EXPECT_EQ(p.get_int("guide"), 31);
        EXPECT_EQ(prefs_errors(), 1);
        EXPECT_TRUE(eng::log_contains("read-only"));
        p.begin_frame();
        p.set_string("GoldNumber", "0");
        p.set_string("CurrentPlanetID", "1001");
        // The frame takes effect for this run, but false says that it was not stored.
        EXPECT_FALSE(p.end_frame());
        EXPECT_EQ(p.get_string("GoldNumber"), "0") << "the run goes on with its own values";
        p.clear_all();
        EXPECT_FALSE(p.sync_to_disk());
        EXPECT_EQ(prefs_errors(), 1) << "one line for the whole run";
    }
    EXPECT_EQ(slurp(path_), before) << "the player's file is left exactly as it was";
    // Both folders are empty, so a plain remove is enough. With them gone the same file opens
    // normally and still has the old values, not the 0 and 1001 set meanwhile.
    fs::remove(path_ + "-wal");
    fs::remove(path_ + "-shm");
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    EXPECT_EQ(p.get_string("GoldNumber"), "123456789012");
    EXPECT_EQ(p.get_string("CurrentPlanetID"), "1007");
}

// A power cut freezes the disk at any instant, without the process's help: the process is
// stopped at random moments between and inside its frames and the store's files are copied as
// they are (without the memory-mapped index, which a power cut takes too). Each copy must open
// and hold one whole frame, at least the last one the process reported stored.
TEST_F(PrefsTest, ACopyTakenAtAnyMomentHoldsAWholeFrame) {
    // The child writes the same frame number to the 12 keys and to "frame", so a copy that caught
    // half a commit would show two different numbers.
    constexpr int kKeys = 12;
    int fds[1]; // the child's reports
    pid_t child = fork_writer(Prefs::Sync::Full, fds[0], [](Prefs& p, int out) {
        for (int frame = 1;; ++frame) {
            p.begin_frame();
            for (int k = 0; k < kKeys; ++k) p.set_string("GoldNumber" + std::to_string(k), std::to_string(frame));
            p.set_int("frame", frame);
            if (!p.end_frame()) _exit(3);
            // The number is sent after end_frame has returned true, so a number in the pipe stands
            // for a frame already stored.
            if (write(out, &frame, sizeof frame) != sizeof frame) _exit(4);
        }
    });
    ASSERT_GT(child, 0);
    int first = 0;
    // Waits for the first report, so the store exists and holds a frame before the first stop.
    ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first)) << "the child stored nothing";
    const fs::path copies = dir_ / "copies";
    fs::create_directory(copies);
    std::srand(static_cast<unsigned>(getpid()));
    int last_reported = first, checked = 0;
    for (int round = 0; round < 20; ++round) {
        // Waits between 1 and just under 16 milliseconds. The seed is the process id, so the stops
        // fall at different moments from run to run.
        usleep(static_cast<useconds_t>(1000 + std::rand() % 15000));
        ASSERT_EQ(kill(child, SIGSTOP), 0);
        int st = 0;
        // kill returns before the child has really stopped. This wait ends once it has, so the
        // files do not change while they are copied.
        ASSERT_EQ(waitpid(child, &st, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(st));
        // what the child reported before it stopped is stored
        for (int n = 0; fcntl(fds[0], F_SETFL, O_NONBLOCK) == 0 && read(fds[0], &n, sizeof n) == sizeof n;) last_reported = n;
        const fs::path c = copies / std::to_string(round);
        fs::create_directory(c);
        for (const char* f : {"", "-wal"})
            if (fs::exists(path_ + f)) fs::copy_file(path_ + f, (c / "prefs.sqlite3").string() + f);
        // The child goes on before the copy is checked; the checks touch the copy alone.
        kill(child, SIGCONT);

        Prefs copy;
        ASSERT_TRUE(copy.open((c / "prefs.sqlite3").string())) << "copy " << round;
        int frame = copy.get_int("frame", -1);
        // The copy may be ahead of the reports: the child can be stopped after a commit but before
        // it writes the number. Being behind would mean a stored frame was lost.
        EXPECT_GE(frame, last_reported) << "copy " << round << " lost a stored frame";
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(copy.get_int("GoldNumber" + std::to_string(k), -1), frame) << "copy " << round << " key " << k;
        ++checked;
    }
    // The child's loop has no end, so it is killed, and the wait afterwards clears its process
    // entry.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fds[0]);
    EXPECT_EQ(checked, 20);
    EXPECT_EQ(prefs_errors(), 0);
}

// Runs the same test once for each of the two sync modes. A killed process does not take the
// system's file cache with it, so the weaker mode has to pass as well.
class PrefsKillTest : public PrefsTest, public ::testing::WithParamInterface<Prefs::Sync> {};

// A process killed right after its last set keeps every value.
TEST_P(PrefsKillTest, ValuesSurviveAKillRightAfterTheSet) {
    constexpr int kSets = 200;
    int fds[1]; // the child's reports
    pid_t child = fork_writer(GetParam(), fds[0], [](Prefs& p, int out) {
        for (int i = 0; i < kSets; ++i)
            p.set_string("GoldNumber" + std::to_string(i), std::to_string(1000000000000000000LL + i));
        p.set_int("All_Reward", 77);
        p.set_string("CurrentPlanetHP", "1");
        // The removal has to survive the kill like the sets do, so the key must be absent
        // afterwards.
        p.remove("CurrentPlanetHP");
        // Replaces the first value of the loop, which is why the check below starts at 1 and looks
        // at key 0 on its own.
        p.set_string("GoldNumber0", "9223372036854775807");
        char marker = 'k';
        // The marker is sent after the last set, and no frame is open, so each change should be
        // stored by then.
        if (write(out, &marker, 1) != 1) _exit(3);
        // Keeps the child alive with its store open until the kill, so no close or destructor can
        // save anything late.
        for (;;) pause();
    });
    ASSERT_GT(child, 0);
    char got = 0;
    // Blocks until the marker comes. If the child exits early the read returns 0 and the test
    // stops here.
    ASSERT_EQ(read(fds[0], &got, 1), 1) << "the child did not finish its sets";
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(fds[0]);
    // Confirms that the kill ended the child; a normal exit would prove nothing about sudden
    // death.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Prefs p;
    ASSERT_TRUE(p.open(path_, GetParam()));
    EXPECT_EQ(p.get_string("GoldNumber0"), "9223372036854775807");
    for (int i = 1; i < kSets; ++i)
        ASSERT_EQ(p.get_string("GoldNumber" + std::to_string(i)), std::to_string(1000000000000000000LL + i)) << i;
    EXPECT_EQ(p.get_int("All_Reward"), 77);
    EXPECT_FALSE(p.has("CurrentPlanetHP"));
    EXPECT_EQ(prefs_errors(), 0);
}

// The lambda names the two runs Normal and Full in place of bare numbers, so a failure shows its
// mode.
INSTANTIATE_TEST_SUITE_P(Sync, PrefsKillTest, ::testing::Values(Prefs::Sync::Normal, Prefs::Sync::Full),
                         [](const auto& param_info) { return param_info.param == Prefs::Sync::Full ? "Full" : "Normal"; });

} // namespace
