// A scripted headless session's analytics file holds exactly the catalogue's events for what
// was done, in order, and a second session on the same data folder keeps the once-only rules.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "game_run.h"
#include "services/attribution.h"

namespace {

using orbit_test::GameRunFixture;
using Event = std::pair<std::string, std::map<std::string, std::string>>;

// Reads the file one JSON record per line, in file order. When times is given it receives one
// entry per event, so both lists share their indices.
std::vector<Event> events_in(const std::filesystem::path& file, std::vector<std::string>* times = nullptr) {
    std::vector<Event> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, a malformed line parses to a discarded value, which is no object;
        // it is reported as a failure and skipped, and the rest is still read.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) {
            ADD_FAILURE() << "not a record: " << line;
            continue;
        }
        // A record without a time adds an empty string, which later fails the format check instead
        // of passing unnoticed.
        if (times) times->push_back(j.value("time", ""));
        // The conversion throws unless the parameters are all strings, so a level written as a
        // number would fail the test.
        out.push_back({j["event"].get<std::string>(), j["params"].get<std::map<std::string, std::string>>()});
    }
    return out;
}

TEST_F(GameRunFixture, AnalyticsSessionRecordsExactlyTheCatalogueEvents) {
    // Each line is a time in seconds, then an action. The repeated actions are there to separate
    // events sent every time from those sent once or only when a count rises.
    const std::string first =
        "1 add-gold 900000000\n"
        "1 add-diamonds 100000\n"
        "9 project-up 101\n"
        "9.2 project-up 101\n" // the same project again: the number above 0 does not rise
        "9.4 project-up 102\n"
        "10 grant-missile 1001\n"
        "10.2 grant-missile 1001\n"
        "10.4 grant-missile 1002\n"
        "11 skill-up SHOWTIME\n"
        "11.2 skill-up SHOWTIME\n"
        "11.4 skill-up NUCLEAR_BOMB\n"
        "12 destroy-planet\n"
        "16 next-planet\n"
        "18 social-login\n"
        "19 type Cmdr Mo\n"
        "19.5 key return\n"
        "21 quit\n";
    // The fixed seed keeps the chests, and so the events they send, the same from run to run.
    auto r = run_in("data", first, "--debug --seed 3");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The whole list is compared, so an extra, missing or reordered event fails. Granting 1001
    // twice gives levels 1001_1 and 1001_2 but raises the missile count only once; 1002 then makes
    // it 2. Show-time already has level 1 from the start, so its two upgrades report 2 and 3, with
    // the first-upgrade event sent only before the 2.
    const std::vector<Event> want = {
        {"StartLevel", {{"level", "1001"}}},
        // a first start gives show-time its first level
        {"UnLockSkillPeople", {{"UnLookPeople", "1"}}},
        {"UnLockAnySkillPeople", {{"UnLookNumberPeople", "1"}}},
        {"SkillLevelAndPeople", {{"SHOWTIME", "1"}}},
        {"UpGradeOverlordPeople", {{"UpGradeOverlord", "1"}}},
        {"UpGradeAnyOverlordPeople", {{"UpGradeAnyOverlordNumber", "1"}}},
        {"UpGradeAnyOverlordPeople", {{"UpGradeAnyOverlordNumber", "2"}}},
        {"UnLockMissilePeople", {{"UnLockMissile", "1"}}},
        {"UnLcokAnyMissilePeople", {{"UnLockMissileNumber", "1"}}},
        {"MLevelAndPeople", {{"MLevelAndPeople", "1001_1"}}},
        {"MLevelAndPeople", {{"MLevelAndPeople", "1001_2"}}},
        {"UnLcokAnyMissilePeople", {{"UnLockMissileNumber", "2"}}},
        {"MLevelAndPeople", {{"MLevelAndPeople", "1002_1"}}},
        {"UpGradeSkillPeople", {{"UpGradeSkill", "1"}}},
        {"SkillLevelAndPeople", {{"SHOWTIME", "2"}}},
        {"SkillLevelAndPeople", {{"SHOWTIME", "3"}}},
        // a second skill at level 1: the count again, the first-unlock event not
        {"UnLockAnySkillPeople", {{"UnLookNumberPeople", "1"}}},
        {"SkillLevelAndPeople", {{"NUCLEAR_BOMB", "1"}}},
        {"FinishLevel", {{"level", "1001"}}},
        // the fall's chest (Planet_over 7001, a missile upgrade), then the new look's keepsake
        {"BoxAppear", {{"BoxAppear", "Appear"}}},
        {"BoxAnyAppear", {{"BoxAnyAppear", "Upgrade"}}},
        {"OccupyingPlanetNumber", {{"PlanetNumber", "1"}}},
        {"BoxAppear", {{"BoxAppear", "Appear"}}},
        {"BoxAnyAppear", {{"BoxAnyAppear", "Illustrated"}}},
        {"StartLevel", {{"level", "1002"}}},
    };
    std::vector<std::string> times;
    EXPECT_EQ(events_in(dir / "data" / "analytics.jsonl", &times), want);
    const std::regex local(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_TRUE(std::regex_match(times[i], local)) << times[i];
        // Text order equals time order because every field is padded to a fixed width. Equal
        // neighbours are allowed, as the stamps have whole seconds only.
        if (i > 0) EXPECT_LE(times[i - 1], times[i]);
    }
    EXPECT_EQ(r.report["social_nickname"], "Cmdr Mo") << "the login filled the nickname, and sent no event";
    // Read before the second run, to have the first run's identity to compare with.
    auto install = services::read_install_record((dir / "data" / "install.json").string());
    ASSERT_TRUE(install);

    // The once-only flags hold across runs: no first-unlock or first-upgrade event again.
    const std::string second =
        "9 project-up 102\n"
        "10 grant-missile 1003\n"
        "11 skill-up NUCLEAR_BOMB\n"
        "11.2 skill-up LASER\n"
        "13 quit\n";
    // The same data folder again, so this run adds its events behind those of the first.
    r = run_in("data", second, "--debug --seed 4");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto all = events_in(dir / "data" / "analytics.jsonl");
    // Must stop the test here if it fails, because the iterator offset on the next line would
    // otherwise run past the end.
    ASSERT_GE(all.size(), want.size());
    const std::vector<Event> later(all.begin() + long(want.size()), all.end());
    // The second run resumes on planet 1002. Project 102 was already above 0, so upgrading it
    // again sends nothing. Missile 1003 is the third kind owned, and LASER reaching level 1
    // repeats the skill count but not the first-unlock event.
    const std::vector<Event> want_later = {
        {"StartLevel", {{"level", "1002"}}},
        {"UnLcokAnyMissilePeople", {{"UnLockMissileNumber", "3"}}},
        {"MLevelAndPeople", {{"MLevelAndPeople", "1003_1"}}},
        {"SkillLevelAndPeople", {{"NUCLEAR_BOMB", "2"}}},
        {"UnLockAnySkillPeople", {{"UnLookNumberPeople", "1"}}},
        {"SkillLevelAndPeople", {{"LASER", "1"}}},
    };
    EXPECT_EQ(later, want_later);
    auto again = services::read_install_record((dir / "data" / "install.json").string());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->install_id, install->install_id) << "one install per data folder";
    EXPECT_EQ(again->first_run, install->first_run);
}

TEST_F(GameRunFixture, AnalyticsFileThatCannotBeWrittenIsOneLineAndPlayGoesOn) {
    // A directory at that path makes opening the file fail for any user, while removed permissions
    // would not stop root.
    std::filesystem::create_directories(dir / "data" / "analytics.jsonl"); // a folder where the file goes
    auto r = run_in("data", "12 destroy-planet\n16 next-planet\n18 quit\n", "--debug --seed 3");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // Counts how often the message appears: several events come up in this run, yet the failure
    // must be told only once. Moving one past each match lets the search go on.
    size_t said = 0, at = 0;
    while ((at = r.output.find("the analytics file", at)) != std::string::npos) ++said, ++at;
    EXPECT_EQ(said, 1u) << r.output;
    EXPECT_EQ(r.report["current_planet_id"], "1002") << "the planet fell and the next one came";
}

} // namespace
