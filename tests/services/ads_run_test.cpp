// Whole headless runs with scripted taps on the videos: the network's fill set from the script,
// the second unit taking over from an empty first, the video closed early and watched through,
// a load that outlasts its patience, and what the report counts.
#include <gtest/gtest.h>

#include <string>

#include "game_run.h"

namespace {

// Runs the whole game headless from timed scripts and checks rewarded videos by the order of lines
// in its output and the counters in its report. Answer code 2 means no video was ready, 1 that the
// reward was earned, and 3 that the video was closed. The ad settings come in through an
// environment variable, so one run can have slow loads or broken settings.
class AdsRun : public orbit_test::GameRunFixture {
protected:
    static size_t find(const std::string& out, const std::string& what, size_t from = 0) {
        size_t at = out.find(what, from);
        EXPECT_NE(at, std::string::npos) << "missing: " << what;
        // Returning the position lets the next search begin there, which turns a chain of calls
        // into a check of order. On a miss the old position is kept, so the later checks still
        // run.
        return at == std::string::npos ? from : at;
    }
};

TEST_F(AdsRun, AnEmptyFirstUnitGivesCodeTwoThenTheSecondUnitsVideoShows) {
    auto r = run_in("data",
                    "0.5 ad-fill orbit-rewarded-main 0\n"
                    "9 ad-request DoubleGold\n"
                    "14 ad-request DoubleGold\n"
                    "16 ad-close\n"
                    "20 ad-request Event\n"
                    "33 ad-close\n"
                    "34 quit\n",
                    "--seed 5 --debug", R"(ORBITSTRIKE_ADS='{"OffAutoRequest":true}')");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string& out = r.output;
    // The request at 9 finds no video, because the main unit was emptied at 0.5. The one at 14
    // shows the backup unit's video.
    size_t at = find(out, "ad-request DoubleGold answered 2");
    at = find(out, "rewarded video failed to load: orbit-rewarded-main", at);
    at = find(out, "requesting rewarded video with AdUnit: orbit-rewarded-backup", at);
    at = find(out, "showing rewarded video of AdUnit: orbit-rewarded-backup", at);
    at = find(out, "ad-request DoubleGold answered 3", at);
    // The first " answered 1" in the whole output must be the one belonging to Event. Adding the
    // length of "ad-request Event" moves from the start of that line to the same spot.
    EXPECT_EQ(out.find(" answered 1"), out.find("ad-request Event answered 1") + std::string("ad-request Event").size())
        << "the early close paid nothing";
    at = find(out, "ad-request Event answered 1", at);
    // A video watched through gives two answers, the reward first and then the close.
    find(out, "ad-request Event answered 3", at);
    EXPECT_EQ(r.report["ads"], (nlohmann::json{{"requests", 3}, {"no_video", 1}, {"shown", 2}, {"rewarded", 1},
                                               {"closed", 2}, {"load_failed", 2}, {"timeouts", 0}}));
}

TEST_F(AdsRun, ALoadSlowerThanItsPatienceTimesOutAndTheGamePlaysOn) {
    auto r = run_in("data", "9 ad-request LuckyTurn\n16 quit\n", "--seed 5 --debug",
                    R"(ORBITSTRIKE_ADS='{"OffAutoRequest":true,"LoadTime":30,"TimeOut":3}')");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The inner search runs first, so the time-out must come after the countdown has reached 1.
    find(r.output, "Time Out!", find(r.output, "Countdown_Time !---1"));
    EXPECT_EQ(r.report["ads"]["timeouts"], 1);
    EXPECT_EQ(r.report["ads"]["no_video"], 1);
    EXPECT_GT(r.report["game_seconds"].get<double>(), 15.9) << "nothing held the game";
}

TEST_F(AdsRun, TapsOnAShowingVideoReachNothingOfTheGameBelow) {
    auto r = run_in("data",
                    "9 ad-request DoubleGold\n"
                    "10 tap 270 600\n10.5 tap 270 600\n11 hold 270 600 1\n"
                    "13 ad-close\n"
                    "14 tap 270 600\n15 quit\n",
                    "--seed 5 --debug");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_NE(r.output.find("ad video of"), std::string::npos) << "a video showed";
    // The two taps and the hold between 10 and 12 fall while the video is up, from 9 to 13. The
    // tap at 14 accounts for the single launch.
    EXPECT_EQ(r.report["missiles_launched"], 1) << "only the tap after the close launched";
    EXPECT_NEAR(r.report["game_seconds"].get<double>(), 15.0 - 4.0, 0.1) << "the four seconds of video held game time";
}

TEST_F(AdsRun, BadAdSettingsLogOneLineAndTheRunGoesOn) {
    auto r = run_in("data", "9 ad-request DoubleGold\n12 quit\n", "--seed 5 --debug",
                    R"(ORBITSTRIKE_ADS='{"TimeOut":"soon"}')");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    size_t first = r.output.find("ads off:");
    ASSERT_NE(first, std::string::npos) << r.output;
    // Searching from one character past the first match finds a second line if there is one.
    EXPECT_EQ(r.output.find("ads off:", first + 1), std::string::npos) << "one line";
    find(r.output, "ad-request DoubleGold answered 2");
    EXPECT_EQ(r.output.find("requesting rewarded video"), std::string::npos);
}

} // namespace
