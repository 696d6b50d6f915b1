/*
 * Checks the save store on a real scratch folder: encrypted round trips, empty, missing and
 * damaged files, failed writes, and names it has to refuse. The common rule is that existing data
 * survives: a damaged file is moved aside whole before a new one is written, and a failed save
 * leaves the old file as it was. Tests judge this by return values, the exact bytes and names left
 * in the folder, and captured log lines. The clock is fixed, so all copies made in one test
 * compete for the same time stamp.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <sys/resource.h>

#include "core/WriteReadDJsonData.h"
#include "core/json_map.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "save_test_util.h"

namespace fs = std::filesystem;
using savetest::kKey;
using savetest::kOtherKey;
using savetest::names_in;
using savetest::slurp;
using savetest::spit;

namespace {

// Key is text while Level and Piece are integers, so JSON with a word for Level parses but cannot
// fill the record.
struct MissileRecord {
    std::string Key = "0";
    int Level = 0;
    int Piece = 0;
};
ORBIT_JSON_RECORD(MissileRecord, Key, Level, Piece)

// 2024-03-01 08:05:09 UTC; the names of damaged copies use local time, so tests match a pattern.
constexpr int64_t kNow = 1709280309;

class SaveStore : public savetest::SaveFixture {
  protected:
    void SetUp() override {
        SaveFixture::SetUp();
        // The store is built here and not as a plain member because the scratch folder exists only
        // after the base SetUp has run.
        store = std::make_unique<WriteReadDJsonData>(dir.string(), [] { return kNow; });
    }
    void TearDown() override {
        // The failure step is static and so shared by all stores. It is reset here because a test
        // that stops at a failed assertion would otherwise break the writes of the next one.
        WriteReadDJsonData::FailWriteAtForTests(WriteReadDJsonData::WriteStep::None);
        SaveFixture::TearDown();
    }
    std::vector<std::string> damaged_copies(const std::string& name) const {
        std::vector<std::string> out;
        // Dots in the name are escaped so that they match only dots. For DFJsonData.json the
        // pattern accepts DFJsonData.json.damaged-20240301-080509 and the same name followed by
        // -1.
        std::regex pat(std::regex_replace(name, std::regex("\\."), "\\.") +
                       "\\.damaged-\\d{8}-\\d{6}(-\\d+)?");
        // The names come sorted, so the copy without a counter precedes those with one.
        for (const auto& n : names_in(dir))
            if (std::regex_match(n, pat)) out.push_back(n);
        return out;
    }
    std::unique_ptr<WriteReadDJsonData> store;
};

TEST_F(SaveStore, WhatIsSavedLoadsBackAndTheFileIsOneLineOfBase64) {
    const std::string json = R"({"list":[{"Key":"1001","Level":2,"Piece":5}],"名字":"星球"})";
    ASSERT_TRUE(store->ForceSaveJson(json, "DFJsonData.json"));
    EXPECT_TRUE(eng::log_contains("保存文件成功:" + (dir / "DFJsonData.json").string()));

    std::string line = slurp(dir / "DFJsonData.json");
    EXPECT_TRUE(std::regex_match(line, std::regex("^[A-Za-z0-9+/]+={0,2}$"))) << "one line, nothing else";
    // Decrypting the raw line with the key directly shows that the file is real ciphertext,
    // without relying on the store's own loading.
    EXPECT_EQ(RSAEncryption::Decipher(line, kKey), json);

    // Lines from the save are dropped so that the next log check can be met only by the load.
    eng::log_clear_captured();
    EXPECT_EQ(store->LoadJsonFromFile("DFJsonData.json"), json);
    EXPECT_TRUE(eng::log_contains("DFJsonData.json数据读取成功"));
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"DFJsonData.json"}) << "no temporary file is left";
}

TEST_F(SaveStore, AMissingFileIsAFreshStart) {
    // A preset value shows that a missing file leaves the output string alone instead of clearing
    // it.
    std::string json = "untouched";
    EXPECT_EQ(store->Load("SkillJsonData.json", &json), LoadResult::Missing);
    EXPECT_EQ(json, "untouched");
    EXPECT_TRUE(eng::log_contains("文件不存在"));
    EXPECT_FALSE(store->LoadJsonFromFile("SkillJsonData.json"));
    EXPECT_TRUE(names_in(dir).empty());
}

TEST_F(SaveStore, AnEmptyFileIsAFreshStartAndStaysWhereItIs) {
    // The three contents are zero bytes, a lone UTF-8 byte order mark and a lone line break. All
    // count as no data, not as damage, so the file is not renamed.
    for (std::string bytes : {std::string(), std::string("\xEF\xBB\xBF"), std::string("\n")}) {
        spit(dir / "ChestJsonData.json", bytes);
        eng::log_clear_captured();
        EXPECT_FALSE(store->LoadJsonFromFile("ChestJsonData.json"));
        EXPECT_TRUE(eng::log_contains("ChestJsonData.json文件内无数据"));
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"ChestJsonData.json"});
    }
}

TEST_F(SaveStore, ALeadingByteOrderMarkAndATrailingLineBreakAreSkipped) {
    spit(dir / "PassedPlanet.json", "\xEF\xBB\xBF" + *RSAEncryption::Encrypt(R"(["3","7"])", kKey) + "\r\n");
    EXPECT_EQ(store->LoadJsonFromFile("PassedPlanet.json"), R"(["3","7"])");
}

TEST_F(SaveStore, ADamagedFileIsKeptAsideWholeAndTheManagerKeepsItsState) {
    // The rows fail at successive stages: Base64 decoding, decryption (twice), JSON parsing and
    // filling a field. The second row is valid Base64, but its four characters hold only three
    // bytes, less than one 16-byte AES block.
    struct Case {
        const char* label;
        std::string bytes;
        const char* reason; // part of the log line
    } cases[] = {
        {"not Base64", "%%%% this is not a save file", "Base64"},
        {"not whole cipher blocks", "QUJD", "decrypted"},
        {"another key", *RSAEncryption::Encrypt(R"([{"Key":"1"}])", kOtherKey), "decrypted"},
        {"decrypts to non-JSON", *RSAEncryption::Encrypt("[{\"Key\":", kKey), "JSON"},
        {"JSON of the wrong shape", *RSAEncryption::Encrypt(R"([{"Key":"1","Level":"two"}])", kKey), "Level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Files of the previous row are removed so that exactly one copy can be expected below.
        // The loop runs over a finished list of names, so deleting does not disturb it.
        for (const auto& n : names_in(dir))
            fs::remove(dir / n);
        spit(dir / "DFJsonData.json", c.bytes);
        eng::log_clear_captured();

        // The values differ from the record's defaults, so a load that cleared or partly filled
        // the vector before failing would show.
        std::vector<MissileRecord> records{{"9", 9, 9}};
        std::string why;
        EXPECT_EQ(store->LoadRecord("DFJsonData.json", records, &why), LoadResult::Damaged);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Key, "9") << "state before loading is kept";
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;

        auto copies = damaged_copies("DFJsonData.json");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(slurp(dir / copies[0]), c.bytes) << "the copy is the file as it was";
        // The original name must be gone: the file is moved, not duplicated, which frees the name
        // for the next save.
        EXPECT_FALSE(fs::exists(dir / "DFJsonData.json"));

        // The damage is to be reported exactly once, in a line that names both the file and its
        // copy, so that the copy can be found from the log.
        size_t lines = 0;
        for (const auto& l : eng::log_captured())
            if (l.find("damaged save file") != std::string::npos) {
                ++lines;
                EXPECT_NE(l.find("DFJsonData.json"), std::string::npos);
                EXPECT_NE(l.find(copies[0]), std::string::npos);
            }
        EXPECT_EQ(lines, 1u);
        EXPECT_TRUE(no_log_line_has(kKey));

        // The next save makes a new file beside the copy; nothing is deleted.
        ASSERT_TRUE(store->SaveRecord(records, "DFJsonData.json"));
        EXPECT_EQ(damaged_copies("DFJsonData.json"), copies);
        EXPECT_EQ(store->LoadJsonFromFile("DFJsonData.json"), R"([{"Key":"9","Level":9,"Piece":9}])");
    }
}

TEST_F(SaveStore, ASecondDamagedCopyInTheSameSecondGetsACounter) {
    // With the clock standing still, the three files want the same name. The first gets it plain,
    // the second gets -1 and the third gets -2.
    for (int i = 0; i < 3; ++i) {
        spit(dir / "OverlordJsonData.json", "garbage " + std::to_string(i));
        EXPECT_EQ(store->Load("OverlordJsonData.json", nullptr), LoadResult::Damaged);
    }
    auto copies = damaged_copies("OverlordJsonData.json");
    ASSERT_EQ(copies.size(), 3u);
    std::set<std::string> contents;
    for (const auto& c : copies)
        contents.insert(slurp(dir / c));
    // Comparing the contents as a set proves that no copy replaced an earlier one, whatever order
    // they are listed in.
    EXPECT_EQ(contents, (std::set<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
    EXPECT_TRUE(std::regex_search(copies.back(), std::regex("-\\d{6}-2$"))) << copies.back();
}

TEST_F(SaveStore, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
    // Every name for a copy is taken, so the damaged file has to stay where it is.
    spit(dir / "EventJsonData.json", "damaged");
    // This first load produces the plain copy name, from which the loop below builds the names
    // with counters.
    ASSERT_EQ(store->Load("EventJsonData.json", nullptr), LoadResult::Damaged);
    std::string first = damaged_copies("EventJsonData.json").at(0);
    // Counters 1 to 999 plus the plain name make 1000 names, and with all of them taken the store
    // gives up moving the file.
    for (int i = 1; i < 1000; ++i)
        spit(dir / (first + "-" + std::to_string(i)), "taken");
    spit(dir / "EventJsonData.json", "damaged again");

    EXPECT_EQ(store->Load("EventJsonData.json", nullptr), LoadResult::Damaged);
    EXPECT_TRUE(eng::log_contains("will not be overwritten"));
    // The save has to refuse here, because writing would destroy the only copy of the damaged
    // bytes.
    EXPECT_FALSE(store->ForceSaveJson("[]", "EventJsonData.json"));
    EXPECT_EQ(slurp(dir / "EventJsonData.json"), "damaged again");

    // Once there is room again the file goes aside and the save goes through.
    fs::remove(dir / (first + "-999"));
    // No load happens in between, so the save itself retries the move. It uses the one free name,
    // ending in -999, and only then writes the new file.
    EXPECT_TRUE(store->ForceSaveJson("[]", "EventJsonData.json"));
    EXPECT_EQ(slurp(dir / (first + "-999")), "damaged again");
    EXPECT_EQ(store->LoadJsonFromFile("EventJsonData.json"), "[]");
}

TEST_F(SaveStore, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    using Step = WriteReadDJsonData::WriteStep;
    ASSERT_TRUE(store->ForceSaveJson(R"({"Overlord_Level":3})", "OverlordJsonData.json"));
    const std::string before = slurp(dir / "OverlordJsonData.json");
    // Each stage of the write is made to fail in turn. The old bytes must still be there, and the
    // folder must hold no second file, so whatever was begun is also removed.
    for (Step step : {Step::Open, Step::Write, Step::Sync, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        WriteReadDJsonData::FailWriteAtForTests(step);
        eng::log_clear_captured();
        EXPECT_FALSE(store->ForceSaveJson(R"({"Overlord_Level":4})", "OverlordJsonData.json"));
        EXPECT_TRUE(eng::log_contains("保存文件失败:"));
        EXPECT_FALSE(eng::log_contains("保存文件成功:"));
        EXPECT_EQ(slurp(dir / "OverlordJsonData.json"), before);
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"OverlordJsonData.json"});
    }
    // The injected failure stays active until it is switched off. The load then shows that level 3
    // is still readable after four failed attempts to store level 4.
    WriteReadDJsonData::FailWriteAtForTests(Step::None);
    EXPECT_EQ(store->LoadJsonFromFile("OverlordJsonData.json"), R"({"Overlord_Level":3})");
}

TEST_F(SaveStore, ARealShortWriteLeavesTheOldFileWhole) {
    // A file size limit makes write() fail for real (root is not exempt, unlike permissions).
    ASSERT_TRUE(store->ForceSaveJson("[1]", "GalaxyMapJsonData.json"));
    const std::string before = slurp(dir / "GalaxyMapJsonData.json");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. It has to be
    // ignored before the limit is lowered, so that write() returns an error instead.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The JSON is 4002 bytes long, padded to 4016 for AES and 5356 characters as Base64, far
    // beyond the 64 bytes allowed. The result is stored and checked later, since the limit covers
    // the whole process, including test output redirected to a file.
    bool saved = store->ForceSaveJson("[" + std::string(4000, '1') + "]", "GalaxyMapJsonData.json");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(slurp(dir / "GalaxyMapJsonData.json"), before);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"GalaxyMapJsonData.json"});
}

TEST_F(SaveStore, WithoutAKeyNothingIsReadAsideOrWritten) {
    ASSERT_TRUE(store->ForceSaveJson("[5]", "PassedPlanet.json"));
    const std::string before = slurp(dir / "PassedPlanet.json");
    RSAEncryption::key.clear();
    // Without a key an intact file cannot be told from a damaged one. The result is therefore
    // Missing and not Damaged, which would have moved a good file aside.
    EXPECT_EQ(store->Load("PassedPlanet.json", nullptr), LoadResult::Missing);
    EXPECT_FALSE(store->ForceSaveJson("[6]", "PassedPlanet.json"));
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"PassedPlanet.json"}) << "a setup fault moves no file";
    EXPECT_EQ(slurp(dir / "PassedPlanet.json"), before);
}

TEST_F(SaveStore, NamesThatLeaveTheFolderAreRefused) {
    fs::create_directory(dir / "inner");
    // The store works one level below the scratch folder, so a file escaping through ../ would
    // land in dir and show up in the listing at the end.
    WriteReadDJsonData inner((dir / "inner").string(), [] { return kNow; });
    for (const char* name : {"../escape.json", "", ".", "..", "a/b.json"}) {
        EXPECT_FALSE(inner.ForceSaveJson("[]", name)) << name;
        EXPECT_EQ(inner.Load(name, nullptr), LoadResult::Missing) << name;
    }
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"inner"});
    EXPECT_TRUE(names_in(dir / "inner").empty());
}

TEST_F(SaveStore, AWriteIntoAMissingFolderFailsCleanly) {
    // Two folder levels are absent, and the save is expected to report failure rather than create
    // them.
    WriteReadDJsonData nowhere((dir / "no" / "such").string(), [] { return kNow; });
    EXPECT_FALSE(nowhere.ForceSaveJson("[]", "ChestJsonData.json"));
    EXPECT_TRUE(eng::log_contains("保存文件失败:"));
}

TEST_F(SaveStore, SaveRecordLogsTheJsonAndLoadRecordFillsTheRecord) {
    // The second record has Level 0, equal to the default, and the log check below shows that such
    // a field is still written out.
    std::vector<MissileRecord> mine{{"1001", 2, 5}, {"1002", 0, 3}};
    ASSERT_TRUE(store->SaveRecord(mine, "DFJsonData.json"));
    EXPECT_TRUE(eng::log_contains(
        R"(SAVE DATA:[{"Key":"1001","Level":2,"Piece":5},{"Key":"1002","Level":0,"Piece":3}])"));
    std::vector<MissileRecord> back;
    EXPECT_EQ(store->LoadRecord("DFJsonData.json", back), LoadResult::Loaded);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].Key, "1002");
    EXPECT_EQ(back[1].Piece, 3);
    // The save data may appear in the log in plain text, but the key must not.
    EXPECT_TRUE(no_log_line_has(kKey));
}

TEST_F(SaveStore, TheGameStoreUsesTheDataFolder) {
    const std::string old = eng::data_dir();
    // The data folder is a process-wide setting, so the old value is kept and put back at the end.
    // The paths checked below show that the shared store follows it.
    eng::set_data_dir(dir.string());
    ASSERT_NE(WriteReadDJsonData::_instance, nullptr);
    EXPECT_TRUE(WriteReadDJsonData::_instance->ForceSaveJson("[]", "PassedPlanet.json"));
    EXPECT_TRUE(fs::exists(dir / "PassedPlanet.json"));
    EXPECT_EQ(WriteReadDJsonData::_instance->PathOf("PassedPlanet.json"),
              (dir / "PassedPlanet.json").string());
    eng::set_data_dir(old);
}

} // namespace
