// The linter over the shipped tables and over copies with one planted fault each: every fault is
// named by its file, the line of its row and its attribute.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tables/TableLint.h"

namespace fs = std::filesystem;

namespace {

// Runs the table linter over the shipped assets and over scratch copies of their tables. The
// fixture copies the Xml and Json folders into a folder of its own; a test then edits a table
// there, by a regex replacement or by writing a file anew, lints the copy and searches the
// returned problems. The second root given to the linter stays the shipped assets folder, because
// nothing but the tables is copied. The last test makes the same round through the command line
// binary.
const fs::path kAssets = ORBIT_SOURCE_ASSETS;

// A file that cannot be opened yields an empty string, so plant() then reports a pattern without a
// match. Binary mode keeps the line endings as they are on disk.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One problem a line. The result serves both as failure output and as the text that some tests
// search.
std::string all(const std::vector<tables::LintProblem>& ps) {
    std::string out;
    for (const auto& p : ps) out += tables::to_string(p) + "\n";
    return out;
}

class TableLint : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, which keeps the tests of this suite out of
        // each other's copies.
        dir_ = fs::temp_directory_path() / ("orbit-lint-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Needed because SetUp also runs inside a test, once per case: copying over files that
        // already exist would throw, and the previous case's edit has to go.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(kAssets / "Xml", dir_ / "Xml");
        fs::copy(kAssets / "Json", dir_ / "Json");
    }
    // One removal is enough even after repeated SetUp calls, since within one test they build the
    // same path.
    void TearDown() override { fs::remove_all(dir_); }

    // Replaces the first match of `pattern` in the table file; returns the line it was on.
    int plant(const std::string& file, const std::string& pattern, const std::string& with) {
        fs::path p = dir_ / file;
        std::string text = read(p);
        std::smatch m;
        // The pattern is a regex, so a literal | is written \|, while `with` goes in as plain
        // text. Without a match the test is marked as failed but goes on, with 0 as the line.
        if (!std::regex_search(text, m, std::regex(pattern))) {
            ADD_FAILURE() << "no \"" << pattern << "\" in " << file;
            return 0;
        }
        size_t at = size_t(m.position(0));
        int line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
        text.replace(at, size_t(m.length(0)), with);
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the linter reads it.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        return line;
    }
    std::vector<tables::LintProblem> lint() { return tables::lint_tables({dir_.string(), kAssets.string()}); }

    fs::path dir_;
};

TEST_F(TableLint, TheShippedTablesHoldTogether) {
    auto problems = tables::lint_tables({kAssets.string(), kAssets.string()});
    EXPECT_TRUE(problems.empty()) << all(problems);
}

TEST_F(TableLint, EachPlantedFaultIsNamedByFileLineAndAttribute) {
    // Some patterns stop before the closing quote, so that one entry of a list changes and the
    // rest stays: "2001|10 becomes "2999|10, with whatever follows it untouched.
    struct Case {
        const char* file;
        const char* pattern; // the first match is replaced
        const char* with;
        const char* attribute;
        const char* says; // part of the message
    } cases[] = {
        {"Xml/星球表.xml", R"(AirShip_Type="2001\|10)", R"(AirShip_Type="2999|10)", "AirShip_Type", "airship 2999"},
        {"Xml/星球表.xml", R"(WarShip_Type="3001\|10")", R"(WarShip_Type="3001|0")", "WarShip_Type", "never be picked"},
        {"Xml/星球表.xml", R"(Planet_over="7001")", R"(Planet_over="7999")", "Planet_over", "chest 7999"},
        {"Xml/星球表.xml", R"(Event_ID="1001")", R"(Event_ID="1999")", "Event_ID", "event 1999"},
        {"Xml/星球表.xml", R"(NextID="1002")", R"(NextID="1001")", "NextID", "never ends"},
        {"Xml/星球表.xml", R"(HP="857")", R"(HP="8x57")", "HP", "not a number"},
        {"Xml/星球表.xml", R"( Profit="10")", "", "Profit", "missing"},
        {"Xml/导弹表.xml", R"(Key="1001" Level="2")", R"(Key="1001" Level="3")", "Level", "level 3 where 2 was due"},
        {"Xml/导弹表.xml", R"(Default="1")", R"(Default="0")", "Default", "0 starting missiles"},
        {"Xml/飞船表.xml", R"(ID="2001" Key="2001")", R"(ID="2001" Key="2999")", "Key", "Prefab/AirShip/2999"},
        {"Xml/飞船表.xml", R"(Size="0")", R"(Size="5")", "Size", "not 0 to 3"},
        {"Xml/宝箱表.xml", R"(Reward="100101\|7)", R"(Reward="199901|7)", "Reward", "missile row 199901"},
        {"Xml/宝箱表.xml", R"(Reward="5001")", R"(Reward="5999")", "Reward", "buff 5999"},
        {"Xml/宝箱表.xml", R"(Number="5\|10")", R"(Number="10|5")", "Number", "minimum is above"},
        {"Xml/霸主表.xml", R"(Project_1="101")", R"(Project_1="999")", "Project_1", "project 999"},
        {"Xml/霸主选项表.xml", R"(Gold="372\|)", R"(Gold=")", "Gold", "one price a level"},
        {"Xml/图鉴表.xml", R"(Content="1101")", R"(Content="9")", "Content", "buff 9"},
        {"Xml/事件触发表.xml", R"(Action="2001")", R"(Action="2999")", "Action", "event action 2999"},
        {"Xml/事件行为表.xml", R"(Action_type="1" Action_number="1001")", R"(Action_type="1" Action_number="1999")",
         "Action_number", "no missile with key 1999"},
        {"Xml/事件行为表.xml", R"(Action_type="8" Action_number="3001")", R"(Action_type="8" Action_number="3004")",
         "Action_number", "3001, 3002 or 3003"},
        {"Xml/技能表.xml", R"(Type="1" Level="2")", R"(Type="1" Level="1")", "Level", "skill 1 has level 1 twice"},
        {"Xml/技能表.xml", R"(CDTime="0.016667")", R"(CDTime="0")", "CDTime", "never ends the cooldown"},
        {"Xml/文本表.xml", R"( Korean="로딩 중")", "", "Korean", "\"loading\" has no Korean text"},
        {"Xml/文本表.xml", R"(<Row ID="name_1001" Chinese="新地星")", R"(<Row ID="name_x" Chinese="新地星")", "ID",
         "no text \"name_1001\" in the text table \"Planent\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.pattern);
        SetUp(); // a clean copy per case
        int line = plant(c.file, c.pattern, c.with);
        auto problems = lint();
        bool found = false;
        // There is no break on a hit: one match is enough for `found`, but each further problem
        // with this attribute and message has to pass the place checks below as well.
        for (const auto& p : problems)
            if (p.attribute == c.attribute && p.message.find(c.says) != std::string::npos) {
                found = true;
                const std::string attr = c.attribute, file = c.file;
                // The edit is in the text table while the problem belongs to the row that asks for
                // name_1001, so neither file nor line can be compared with the planted one.
                if (attr == "ID" && file == "Xml/文本表.xml") continue; // found from the planet row asking
                EXPECT_EQ(fs::path(p.file).filename(), fs::path(c.file).filename());
                // For NextID the line is left open and the file alone is compared; the other row
                // faults must carry the planted line.
                if (attr == "Default") {
                    EXPECT_EQ(p.line, 0) << "a fault of the whole table";
                } else if (attr != "NextID") {
                    EXPECT_EQ(p.line, line);
                }
            }
        EXPECT_TRUE(found) << all(problems);
    }
}

TEST_F(TableLint, AFileThatIsMissingOrNotXmlIsOneProblemAndTheRestIsStillChecked) {
    fs::remove(dir_ / "Xml" / "图鉴表.xml");
    // Cut off inside an attribute: the file exists but does not parse, which has to be told apart
    // from the missing file above.
    std::ofstream(dir_ / "Xml" / "Buff表.xml", std::ios::trunc) << "<root><item ID=";
    auto problems = lint();
    std::string text = all(problems);
    EXPECT_NE(text.find("图鉴表.xml:0:: cannot be read"), std::string::npos) << text;
    EXPECT_NE(text.find("Buff表.xml:0:: not XML"), std::string::npos) << text;
    // with the buffs unreadable, names of buffs are not judged; the rest still is
    EXPECT_EQ(text.find("buff "), std::string::npos) << text;
    // Both files are still broken here. The chest table's missile reference can be judged all the
    // same, because neither of the two tables it needs was touched.
    plant("Xml/宝箱表.xml", R"(Reward="100101\|7)", R"(Reward="199901|7)");
    EXPECT_NE(all(lint()).find("missile row 199901"), std::string::npos);
}

TEST_F(TableLint, AnEmptyIdEndsTheRowsTheLoaderReads) {
    // Only the ID is emptied; the row keeps its place, so the returned line is the one where
    // reading has to stop.
    int line = plant("Xml/星球表.xml", R"(<item ID="1002")", R"(<item ID="")");
    auto problems = lint();
    bool stop = false;
    for (const auto& p : problems)
        if (p.attribute == "ID" && p.line == line && p.message.find("stops here") != std::string::npos) stop = true;
    EXPECT_TRUE(stop) << all(problems);
}

TEST_F(TableLint, LoginRewardsNeedSevenDaysOfKnownKindsAndChests) {
    std::ofstream(dir_ / "Json" / "LogInReward.json", std::ios::trunc)
        << R"({"1": {"Type": [1], "Num": [5000]}, "2": {"Type": [1, 2], "Num": [5]}, "3": {"Type": [3], "Num": [3999]},
              "4": {"Type": [4], "Num": [1]}, "5": {"Type": [1], "Num": [1]}, "6": {"Type": [1], "Num": [1]}})";
    // By day: 2 has two types for one number, 3 names chest 3999, 4 has a kind above 3 and 7 is
    // absent. Days 1, 5 and 6 are well formed.
    std::string text = all(lint());
    // The day stands right before the message, in the place where a table problem has its
    // attribute.
    EXPECT_NE(text.find(":2: \"Type\" and \"Num\" need one entry each"), std::string::npos) << text;
    EXPECT_NE(text.find(":3: chest 3999"), std::string::npos) << text;
    EXPECT_NE(text.find(":4: reward 1 is not a kind 1 to 3"), std::string::npos) << text;
    EXPECT_NE(text.find(":7: no reward for day 7"), std::string::npos) << text;
    // Guards against a false alarm: day 1 is valid, so no problem may carry its number.
    EXPECT_EQ(text.find(":1: "), std::string::npos) << text;
}

} // namespace

#include "game_run.h"

namespace {

// The command: clean tables exit 0, a planted fault exits 1 with its line on stdout.
TEST_F(TableLint, TheCommandExitsOneAndPrintsEachProblemLine) {
    // The untouched copy goes first, so that the exit code 1 further down can be put down to the
    // planted fault.
    auto clean = orbit_test::shell(std::string(ORBIT_BINARY) + " lint --tables '" + dir_.string() + "'");
    EXPECT_EQ(clean.exit_code, 0) << clean.output;
    int line = plant("Xml/星球表.xml", R"(Planet_over="7001")", R"(Planet_over="7999")");
    auto broken = orbit_test::shell(std::string(ORBIT_BINARY) + " lint --tables '" + dir_.string() + "'");
    EXPECT_EQ(broken.exit_code, 1) << broken.output;
    EXPECT_NE(broken.output.find("星球表.xml:" + std::to_string(line) + ":Planet_over: chest 7999"), std::string::npos)
        << broken.output;
}

} // namespace
