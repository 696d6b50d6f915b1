// The analytics record in the data folder and the install record: what a line holds, the cap
// and its one previous file, a file that cannot be written, keys kept out of every line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/world.h"
#include "scratch_fixture.h"
#include "services/analytics.h"
#include "services/attribution.h"

namespace {

using orbit_test::ScratchFixture;

// Writes events and install data through the file services, then reads the files back from disk
// and searches the captured log. This reader keeps a line that is not JSON as a discarded value
// instead of throwing, so a torn line still counts towards the size and fails the check that looks
// at it; a missing file gives an empty list. The fixtures take their folder from ScratchFixture,
// and a test that needs an exact time sets the world's wall clock before the service writes.
std::vector<nlohmann::json> records(const std::filesystem::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
}

bool any_line_has(const std::string& needle) {
    for (const auto& l : eng::log_captured())
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

class AnalyticsFile : public ScratchFixture {
protected:
    std::filesystem::path file() const { return data_file("analytics.jsonl"); }
};

TEST_F(AnalyticsFile, OneObjectALineWithLocalTimeEventAndParameters) {
    // The clock is set by hand so that the time in the record can be compared to the second.
    eng::world().wall.set_now(*eng::WallClock::parse_local("2026-12-24 23:10:05"));
    auto a = services::make_file_analytics(file().string());
    a->LogEvent("ClickMenu", {{"ClickTime", "1"}});
    a->StartLevel("1001");
    a->OutLevel("1001", 0);
    // Any code but 0 would do for a failed level if 0 alone means finished; 3 stands for the
    // non-zero side.
    a->OutLevel("1002", 3);
    a->LogEvent("BoxAnyAppear", {{"BoxAnyAppear", ""}});

    auto r = records(file());
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], (nlohmann::json{{"time", "2026-12-24 23:10:05"}, {"event", "ClickMenu"}, {"params", {{"ClickTime", "1"}}}}));
    // Comparing parsed objects ignores the order of their members, so the raw text is read again
    // to see that "time" comes first.
    std::ifstream in(file());
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("{\"time\":", 0), 0u) << "time, event, parameters: " << first;
    EXPECT_EQ(r[1]["event"], "StartLevel");
    EXPECT_EQ(r[1]["params"], (nlohmann::json{{"level", "1001"}}));
    EXPECT_EQ(r[2]["event"], "FinishLevel") << "code 0 is a finished level";
    EXPECT_EQ(r[3]["event"], "FailLevel");
    EXPECT_EQ(r[4]["params"]["BoxAnyAppear"], "") << "an empty parameter is kept, not dropped";
}

TEST_F(AnalyticsFile, ParametersThatAreNotUtf8AreWrittenNotLost) {
    auto a = services::make_file_analytics(file().string());
    // The byte 0xFF occurs in no valid UTF-8 text, and the JSON library's dump() throws on it by
    // default. The test asks that the line still parses and keeps its event name; it does not fix
    // what becomes of the bad byte.
    a->LogEvent("MLevelAndPeople", {{"MLevelAndPeople", std::string("bad\xff") + "_2"}});
    auto r = records(file());
    ASSERT_EQ(r.size(), 1u);
    ASSERT_TRUE(r[0].is_object());
    EXPECT_EQ(r[0]["event"], "MLevelAndPeople");
}

TEST_F(AnalyticsFile, PastTheCapTheFileTurnsOverKeepingOnePrevious) {
    // A record here takes about 102 bytes with its newline, so five fit (510) and a sixth would
    // pass 600. Forty events therefore turn the file over several times, which is what shows that
    // just one previous file is kept.
    const uint64_t cap = 600;
    auto a = services::make_file_analytics(file().string(), cap);
    for (int i = 0; i < 40; ++i) a->LogEvent("UnLcokAnyMissilePeople", {{"UnLockMissileNumber", std::to_string(i)}});

    ASSERT_TRUE(std::filesystem::exists(file().string() + ".1"));
    EXPECT_LE(std::filesystem::file_size(file()), cap);
    EXPECT_LE(std::filesystem::file_size(file().string() + ".1"), cap);
    auto older = records(file().string() + ".1"), newer = records(file());
    ASSERT_FALSE(newer.empty());
    EXPECT_EQ(newer.back()["params"]["UnLockMissileNumber"], "39") << "the newest event is kept";
    // the two files hold a run of the latest events, nothing torn in between
    int expect = 40 - int(older.size() + newer.size());
    // The counter starts at 40 less the lines kept and runs on from the older file into the newer.
    // With five lines in each it starts at 30: 30 to 34 in the older, 35 to 39 in the newer. A gap
    // or a repeat at the turn-over would break the run.
    for (const auto& r : older) EXPECT_EQ(r["params"]["UnLockMissileNumber"], std::to_string(expect++));
    for (const auto& r : newer) EXPECT_EQ(r["params"]["UnLockMissileNumber"], std::to_string(expect++));
    // The count takes in the previous file as well as the current one.
    EXPECT_EQ(services::count_recorded(file().string(), "UnLcokAnyMissilePeople"), int64_t(older.size() + newer.size()));
}

TEST_F(AnalyticsFile, AFileThatCannotBeWrittenIsOneLineAndPlayGoesOn) {
    struct Case {
        const char* name;
        std::string path;
    };
    // The two paths fail at different moments: in the missing folder the file cannot be opened,
    // while /dev/full on Linux opens and then refuses the written data.
    for (const Case& c : {Case{"missing folder", (dir_ / "no-such" / "analytics.jsonl").string()},
                          Case{"full disk", std::string("/dev/full")}}) {
        SCOPED_TRACE(c.name);
        eng::log_clear_captured();
        auto a = services::make_file_analytics(c.path);
        for (int i = 0; i < 5; ++i) a->LogEvent("ClickGallery", {{"ClickTime", "1"}});
        a->StartLevel("1001");
        int said = 0;
        // The path is part of the text looked for, so only lines about this file count. Six events
        // are logged, and the failure may be told once.
        for (const auto& l : eng::log_captured()) said += l.find("analytics file " + c.path) != std::string::npos;
        EXPECT_EQ(said, 1);
    }
}

TEST_F(AnalyticsFile, TheApplicationKeyReachesNoLogLineAndNoRecord) {
    const std::string key = "0123456789abcdef01234567";
    auto a = services::make_file_analytics(file().string());
    a->Start(key, "GooglePlay");
    a->LogEvent("ClickMenu", {{"ClickTime", "1"}});
    EXPECT_FALSE(any_line_has(key));
    // A log line with a shortened key would pass the check above, so the first twelve characters
    // are looked for on their own.
    EXPECT_FALSE(any_line_has("0123456789ab")) << "not even a part of it";
    std::ifstream in(file());
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.find(key), std::string::npos);

    eng::log_clear_captured();
    // The refusal has to name the rule that was broken without quoting the key it was given.
    a->Start("short-key", "GooglePlay");
    EXPECT_TRUE(any_line_has("not 24 hexadecimal")) << "a malformed key is said";
    EXPECT_FALSE(any_line_has("short-key"));
}

TEST_F(AnalyticsFile, CountingSkipsLinesThatAreNotRecords) {
    {
        // The temporary stream is closed at the end of this statement, and the block around closes
        // the other one, so both files are complete on disk before the count.
        std::ofstream(file().string() + ".1") << R"({"time":"t","event":"FinishLevel","params":{"level":"1001"}})" << "\n";
        std::ofstream out(file());
        out << R"({"time":"t","event":"FinishLevel","params":{"level":"1002"}})" << "\n";
        out << "FinishLevel torn line\n";
        out << R"({"time":"t","event":"ClickMenu","params":{"ClickTime":"FinishLevel"}})" << "\n";
    }
    // One from the previous file and one from the current. The torn line holds the name but is no
    // JSON, and the ClickMenu record has it only as a parameter value.
    EXPECT_EQ(services::count_recorded(file().string(), "FinishLevel"), 2);
    EXPECT_EQ(services::count_recorded((dir_ / "none.jsonl").string(), "FinishLevel"), 0);
}

class InstallRecord : public ScratchFixture {};

TEST_F(InstallRecord, RecordedOncePerDataFolderWithTheDeviceId) {
    const std::string path = data_file("install.json").string();
    const std::string dev_key = "devkey-abcdefghijklmnop";
    eng::world().wall.set_now(*eng::WallClock::parse_local("2026-12-24 23:10:00"));
    std::string device = eng::world().device().unique_id();
    // The service lives for this one statement, so the record has to be on disk by the time it is
    // destroyed.
    services::make_file_attribution(path)->Start({dev_key, "app-7", device});
    auto first = services::read_install_record(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->install_id.size(), 32u);
    EXPECT_EQ(first->first_run, "2026-12-24 23:10:00");
    EXPECT_EQ(first->device_id, device);
    EXPECT_EQ(first->app_id, "app-7");

    // a later start, a day on, by a fresh service: the record stays as it was
    eng::world().wall.shift(86400);
    services::make_file_attribution(path)->Start({dev_key, "app-7", device});
    auto again = services::read_install_record(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->install_id, first->install_id);
    EXPECT_EQ(again->first_run, first->first_run);
    EXPECT_FALSE(any_line_has(dev_key));
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.find(dev_key), std::string::npos) << "the developer key is not stored";
}

TEST_F(InstallRecord, AnUnwritableFolderIsOneLine) {
    const std::string path = (dir_ / "no-such" / "install.json").string();
    // The start has to return normally although nothing can be stored: no record can be read
    // afterwards and one error is logged.
    services::make_file_attribution(path)->Start({"k", "a", "d"});
    EXPECT_FALSE(services::read_install_record(path));
    EXPECT_EQ(errors().size(), 1u);
}

} // namespace
