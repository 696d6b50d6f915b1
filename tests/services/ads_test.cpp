// Rewarded videos end to end below the screens: CAdsManager and AdNetworkController over our
// own network (its thread included), the overlay that plays the video, the settings' bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "engine/log.h"
#include "engine/thread_queue.h"
#include "engine/world.h"
#include "recording_sound.h"
#include "services/AdNetworkController.h"
#include "services/CAdsManager.h"
#include "services/ad_network.h"
#include "services/ads.h"
#include "ui/AdVideoOverlay.h"

namespace {

using Result = std::pair<int, std::string>;

// Drives rewarded videos through simulated frames and checks the result codes and log lines that
// come out. A test changes the shared settings, calls boot() to build the network and the scene on
// them, asks for a video and steps time, since the network's notices reach the game during a
// frame. The callback files its codes in results: 2 for nothing to show, 1 for the reward point, 3
// for the close. Settings have to be changed before boot(), which builds the network from them.
// Later tests feed bad settings through the loader and put threads against the queue.
class AdsTest : public ::testing::Test {
protected:
    // A reference to the process-wide record: assigning through it changes what the controller
    // reads, and a value left behind would reach the next test, hence the reset in both SetUp and
    // TearDown.
    services::AdManagerSettings& settings = services::AdManagerSettings::Instance();

    void SetUp() override {
        eng::reset_world();
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        settings = {};
        // The order counts: loading begins with unit-a and turns to unit-b when that one fails.
        settings.AndroidVideoID = {"unit-a", "unit-b"};
        settings.TimeOut = 3;
        settings.OffAutoRequest = true; // a test asks for its loads itself
        // Longer than any test that keeps this value runs, so no repeated caching mixes into its
        // log counts.
        settings.Repeatime = 100;
        settings.LoadTime = 1;
        // The tests lean on the gaps between these times and the scene's close_after of 2: run(3)
        // lands where a video can be closed but has not paid, run(4.1) where it has paid but is
        // still playing.
        settings.VideoLength = 6;
        settings.RewardPoint = 4;
    }
    // The world goes before the network, the reverse of boot(), so the scene is reset while the
    // network it was started on is still installed.
    void TearDown() override {
        eng::reset_world();
        services::install_ad_network(nullptr);
        settings = {};
        eng::log_capture(false);
    }

    // The controller, the manager and a player for the videos, on the settings as they are now.
    void boot() {
        services::install_ad_network(services::make_house_ad_network(settings, 7));
        ASSERT_TRUE(eng::world().add_scene_text(R"(<scene>
            <node name="AdNetwork"><c type="AdNetworkController"/></node>
            <node name="AdsManager"><c type="CAdsManager"/></node>
            <node name="AdVideo">
              <c type="AdVideoOverlay" Screen="./Screen" CloseButton="./Screen/Close" close_after="2"/>
              <node name="Screen"><node name="Close"/></node>
            </node>
          </scene>)"));
        step(1);
        // ASSERT_* returns from the function it stands in, which is why boot() has to stay void.
        ASSERT_NE(CAdsManager::instance, nullptr);
        ASSERT_NE(AdNetworkController::instance, nullptr);
        ASSERT_NE(AdVideoOverlay::_instance, nullptr);
    }

    // Time moves by the dt handed to the world and nothing here sleeps, so a 30 second wait costs
    // 1500 frames rather than 30 real seconds.
    static void step(int frames, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) eng::world().step_frame(dt);
    }
    // Adding 0.5 rounds to the nearest frame: 1.1 / 0.02 may come out a hair under 55, and plain
    // truncation would then run 54 frames.
    static void run(double seconds) { step(int(seconds / 0.02 + 0.5)); }

    // The callback holds `this` and is called again frames after this function returns, for codes
    // 1 and 3, so it must write to the fixture and not to a local.
    void request(const std::string& type) {
        services::ads().ClickVideoAds(type, [this](int code, const std::string& t) { results.emplace_back(code, t); }, 0);
    }

    // Counts lines, not occurrences, among those captured since the last log_clear_captured().
    static size_t count_logged(const std::string& needle) {
        const auto& lines = eng::log_captured();
        return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
    }
    static bool logged(const std::string& needle) { return count_logged(needle) > 0; }

    std::vector<Result> results;
};

// Two loads in a row are needed: unit-a's rate of 0 makes it fail after LoadTime, then unit-b's
// rate of 1 fills it. Each run(1.1) covers one load of 1 s with a little to spare.
TEST_F(AdsTest, NoFillOnTheFirstUnitFallsBackToTheSecondAndItsVideoPaysBeforeItCloses) {
    settings.FillRate = {{"unit-a", 0.0}, {"unit-b", 1.0}};
    boot();
    request("DoubleGold");
    ASSERT_EQ(results, (std::vector<Result>{{2, "DoubleGold"}})) << "nothing cached: code 2 at once, a load started";
    EXPECT_TRUE(logged("requesting rewarded video with AdUnit: unit-a"));
    run(1.1);
    EXPECT_TRUE(logged("rewarded video failed to load: unit-a"));
    EXPECT_TRUE(logged("requesting rewarded video with AdUnit: unit-b")) << "the failure moves on to the next unit";
    run(1.1);
    EXPECT_TRUE(AdNetworkController::instance->IsVideoReady());

    request("DoubleGold");
    // Showing goes out to the network and comes back as a notice, so the overlay is looked at
    // after a couple of frames, not right after the request.
    step(2);
    auto* video = AdVideoOverlay::_instance;
    ASSERT_TRUE(video->Showing());
    EXPECT_EQ(video->ShowingUnit(), "unit-b");
    EXPECT_EQ(AdNetworkController::instance->VideoId, "unit-b");
    // Past the RewardPoint of 4 and short of the VideoLength of 6: code 1 has come, and code 3 has
    // to wait for the Close() below.
    run(4.1);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results.back(), (Result{1, "DoubleGold"})) << "the reward point reached";
    EXPECT_TRUE(video->Close());
    step(2);
    EXPECT_EQ(results, (std::vector<Result>{{2, "DoubleGold"}, {1, "DoubleGold"}, {3, "DoubleGold"}}));
    // Only two frames have passed since the close, far less than the LoadTime of 1 s, so a load
    // begun by the caching afterwards cannot have added a second failure yet.
    const auto& s = services::ad_stats();
    EXPECT_EQ(s.requests, 2);
    EXPECT_EQ(s.no_video, 1);
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(s.rewarded, 1);
    EXPECT_EQ(s.closed, 1);
    EXPECT_EQ(s.load_failed, 1);
    EXPECT_EQ(s.timeouts, 0);
    EXPECT_TRUE(logged("cache video start")) << "a closed video is followed by background caching";
}

TEST_F(AdsTest, APlayerStartedLoadTimesOutAfterTimeOutAndOneSecond) {
    settings.LoadTime = 30; // slower than the patience
    boot();
    request("LuckyTurn");
    // TimeOut is 3, so the limit is 4 s: 3.9 s stays under it and the next 0.2 s crosses it. The
    // count is logged four times on the way.
    run(3.9);
    EXPECT_FALSE(logged("Time Out!"));
    run(0.2);
    EXPECT_TRUE(logged("Time Out!"));
    EXPECT_EQ(count_logged("Countdown_Time !--"), 4u);
    EXPECT_EQ(services::ad_stats().timeouts, 1);

    // a second tap restarts the count rather than running a second one beside it
    eng::log_clear_captured();
    request("LuckyTurn");
    run(1.5);
    request("LuckyTurn");
    // This ends 5.4 s after the first tap, where a count left over from it would have run out at 4
    // s. The second tap's own count is at 3.9 s and still has to be silent.
    run(3.9);
    EXPECT_FALSE(logged("Time Out!"));
    run(0.2);
    EXPECT_EQ(count_logged("Time Out!"), 1u);
}

TEST_F(AdsTest, AllUnitsFailingEndThePlayersLoadAndItsCountDown) {
    settings.FillRate = {{"unit-a", 0.0}, {"unit-b", 0.0}};
    boot();
    int failed = 0;
    // Adds 1 only when both strings are "loadFailed", the form that marks the end of the whole
    // load, so a notice about a single unit with other strings is not counted.
    AdNetworkController::onRewardedVideoFailedEvent.connect(
        [&](const std::string& unit, const std::string& error) { failed += unit == "loadFailed" && error == "loadFailed"; });
    request("Event");
    // One second for each of the two units, plus 0.1 s.
    run(2.1);
    EXPECT_EQ(failed, 1) << "the second unit's failure ends the load";
    // Brings the total to 7.1 s, well beyond the 4 s at which a count-down still running would
    // have logged its time-out.
    run(5);
    EXPECT_EQ(failed, 1) << "and its count-down with it: no time-out later";
    EXPECT_FALSE(logged("Time Out!"));
    EXPECT_EQ(services::ad_stats().load_failed, 2);
}

TEST_F(AdsTest, AVideoClosedBeforeItsRewardPointPaysNothingAndHoldsTheGameOnlyWhileItShows) {
    orbit_test::ScopedRecordingSound sound;
    boot();
    // Loading straight through the network puts a video in the cache without a first request(), so
    // no code 2 stands in results when the checks are made.
    services::ad_network().RequestVideo("unit-a");
    run(1.1);
    request("OpenDiamond");
    step(2);
    ASSERT_TRUE(AdVideoOverlay::_instance->Showing());
    auto& clock = eng::world().clock;
    // Taken once the video shows and time has already stopped; the comparison after 150 more
    // frames can therefore be for equality.
    double game_time = clock.time;
    run(3);
    EXPECT_DOUBLE_EQ(clock.time, game_time) << "game time stands still behind the video";
    EXPECT_EQ(sound->calls.back().what, "pause_music");
    EXPECT_TRUE(AdVideoOverlay::_instance->Close());
    step(2);
    EXPECT_EQ(results, (std::vector<Result>{{3, "OpenDiamond"}})) << "closed early: code 3 only";
    EXPECT_EQ(sound->calls.back().what, "resume_music");
    EXPECT_FLOAT_EQ(clock.time_scale, 1.0f);
    // Fifty frames at full speed add about 1 s of game time; the bound of 0.9 leaves room for
    // rounding while still failing if time runs slow.
    run(1);
    EXPECT_GT(clock.time, game_time + 0.9);
    EXPECT_FALSE(AdVideoOverlay::_instance->Close()) << "nothing left to close";
}

TEST_F(AdsTest, APlayerThatGoesWhileAVideoShowsLeavesTheGameRunning) {
    boot();
    services::ad_network().RequestVideo("unit-a");
    run(1.1);
    request("DoubleGold");
    step(2);
    ASSERT_TRUE(AdVideoOverlay::_instance->Showing());
    ASSERT_FLOAT_EQ(eng::world().clock.time_scale, 0.0f);
    // The overlay is removed without a Close(), so its own removal has to put the time scale back
    // from 0 to 1 and clear the instance pointer. Otherwise the game would stay frozen with
    // nothing left to release it.
    eng::world().destroy(eng::world().find("AdVideo"));
    step(1);
    EXPECT_EQ(AdVideoOverlay::_instance, nullptr);
    EXPECT_FLOAT_EQ(eng::world().clock.time_scale, 1.0f);
}

TEST_F(AdsTest, ASecondRequestTakesOverTheFirstVideosResults) {
    // With a single unit there is no second video to fall back on, so the request made while this
    // one plays finds nothing cached.
    settings.AndroidVideoID = {"unit-a"};
    boot();
    services::ad_network().RequestVideo("unit-a");
    run(1.1);
    std::vector<Result> first;
    services::ads().ClickVideoAds("DoubleGold", [&](int code, const std::string& t) { first.emplace_back(code, t); }, 0);
    step(2);
    ASSERT_TRUE(AdVideoOverlay::_instance->Showing());
    request("LuckyTurn"); // nothing else cached: code 2, and the stored request is this one now
    // The playing video was asked for as DoubleGold, yet codes 1 and 3 carry LuckyTurn: one
    // request is stored at a time, and both callback and type come from the latest.
    run(4.1);
    AdVideoOverlay::_instance->Close();
    step(2);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(results, (std::vector<Result>{{2, "LuckyTurn"}, {1, "LuckyTurn"}, {3, "LuckyTurn"}}));
}

TEST_F(AdsTest, NoticesForUnitsNotConfiguredAreLoggedAndIgnored) {
    boot();
    services::ad_network().RequestVideo("stranger");
    run(1.1);
    EXPECT_TRUE(logged("ad notice loaded for unknown unit \"stranger\": ignored"));
    // count() looks the unit up without adding it, as operator[] on a map would.
    EXPECT_EQ(AdNetworkController::instance->_adUnitToLoadedMapping.count("stranger"), 0u);
    EXPECT_FALSE(AdNetworkController::instance->IsVideoReady());
}

TEST_F(AdsTest, BackgroundCachingStartsOnceTheNetworkIsUpAndRepeats) {
    settings.OffAutoRequest = false;
    settings.Repeatime = 5;
    boot();
    EXPECT_FALSE(logged("cache video start"));
    run(1.1);
    EXPECT_EQ(count_logged("cache video start"), 1u);
    run(1.1);
    EXPECT_TRUE(AdNetworkController::instance->IsVideoReady());
    // Caching first starts within 1.1 s of the boot and Repeatime is 5, so by about 7.2 s there
    // has been one repeat and no second.
    run(5);
    EXPECT_EQ(count_logged("cache video start"), 2u);
    request("FastAttack");
    step(2);
    EXPECT_TRUE(AdVideoOverlay::_instance->Showing()) << "the cached video shows at the first tap";
    EXPECT_TRUE(results.empty());
}

TEST(AdTypes, ComparedAsHandlersDoWhateverTheLetterCase) {
    // The rows cover a shorter text that is a prefix of the other, equal lengths that differ in
    // the last letter, and two empty texts, which count as the same.
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {{"DoubleGold", "DoubleGold", true}, {"DoubleGold", "DOUBLEGOLD", true},
                 {"doublegold", "DoubleGold", true}, {"DoubleGold", "DoubleGol", false},
                 {"Event", "Evenx", false},          {"", "", true}};
    for (const auto& c : cases) EXPECT_EQ(services::same_type(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// ---- bad settings: the start goes on, the ads are off with one line, every request answers 2

struct BadAds {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores, or gtest rejects it.
    const char* name;
    const char* ads_json; // the "ads" member of settings.json
    const char* env;      // ORBITSTRIKE_ADS, or null
    const char* line;     // what the one line says
};

class AdsBadSettings : public AdsTest, public ::testing::WithParamInterface<BadAds> {};

TEST_P(AdsBadSettings, OneLineAtStartAndEveryRequestAnswersTwo) {
    const BadAds& c = GetParam();
    if (c.env) setenv(kAdsEnv, c.env, 1);
    std::string why;
    // The ads text is spliced in unquoted, so a row can give a value of any JSON type, such as the
    // array in not_an_object.
    bool ok = load_settings_text(std::string(R"({"save_key":"0123456789abcdef0123456789abcdef","ads":)") + c.ads_json + "}",
                                 "settings.json", &why);
    // Cleared before the first ASSERT, which could otherwise leave the test with the variable
    // still set for the next one.
    unsetenv(kAdsEnv);
    ASSERT_TRUE(ok) << "the ads never stop the start: " << why;
    // Replaces the values from SetUp with the loaded block, so that boot() starts on the settings
    // under test.
    settings = app_settings().ads;
    boot();
    EXPECT_EQ(count_logged(c.line), 1u) << c.name;
    request("DoubleGold");
    run(6);
    request("DoubleGold");
    EXPECT_EQ(results, (std::vector<Result>{{2, "DoubleGold"}, {2, "DoubleGold"}})) << c.name;
    EXPECT_FALSE(logged("requesting rewarded video")) << c.name;
    reset_settings();
}

// The two env rows have a sound block in the file: a bad override alone is enough to turn the ads
// off.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsBadSettings,
    ::testing::Values(BadAds{"no_units", R"({"AndroidVideoID":[]})", nullptr, "no rewarded ad unit is configured"},
                      BadAds{"time_out_text", R"({"AndroidVideoID":["u"],"TimeOut":"ten"})", nullptr, "ads off:"},
                      BadAds{"repeat_text", R"({"AndroidVideoID":["u"],"Repeatime":"often"})", nullptr, "ads off:"},
                      BadAds{"fill_text", R"({"AndroidVideoID":["u"],"FillRate":{"u":"full"}})", nullptr, "ads off:"},
                      BadAds{"fill_above_one", R"({"AndroidVideoID":["u"],"FillRate":{"u":2}})", nullptr, "must be 0..1"},
                      BadAds{"negative_load", R"({"AndroidVideoID":["u"],"LoadTime":-1})", nullptr, "numbers >= 0"},
                      BadAds{"not_an_object", R"(["u"])", nullptr, "must be an object"},
                      BadAds{"env_not_json", R"({"AndroidVideoID":["u"]})", "{TimeOut:", "must hold one JSON object"},
                      BadAds{"env_text", R"({"AndroidVideoID":["u"]})", R"({"VideoLength":"long"})", "ads off:"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// FillRate is merged key by key, not replaced: "a" keeps 0.5 from the file and "b" comes from the
// environment. TimeOut is in both and the environment's 4 beats 9, while the units stay as the
// file has them.
TEST_F(AdsTest, TheEnvironmentOverridesTheFilesBlockMemberByMember) {
    setenv(kAdsEnv, R"({"TimeOut":4,"FillRate":{"b":0}})", 1);
    std::string why;
    ASSERT_TRUE(load_settings_text(
        R"({"save_key":"0123456789abcdef0123456789abcdef","ads":{"AndroidVideoID":["a","b"],"TimeOut":9,"FillRate":{"a":0.5}}})",
        "settings.json", &why));
    unsetenv(kAdsEnv);
    const auto& ads = app_settings().ads;
    EXPECT_TRUE(ads.problem.empty()) << ads.problem;
    EXPECT_EQ(ads.AndroidVideoID, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ads.TimeOut, 4);
    EXPECT_EQ(ads.FillRate, (std::map<std::string, double>{{"a", 0.5}, {"b", 0.0}}));
    EXPECT_EQ(services::AdManagerSettings::Instance().TimeOut, 4) << "the shared record the controller reads";
    reset_settings();
}

// ---- threads: what the network's thread hands over arrives whole, once, in order

TEST(ThreadQueue, ManyProducersOneConsumerLoseNothingAndKeepEachProducersOrder) {
    eng::ThreadQueue<std::pair<int, int>> q;
    constexpr int kProducers = 4, kEach = 5000;
    // Declared after the queue, so the threads are joined before the queue they push to is
    // destroyed.
    std::vector<std::jthread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&q, p] {
            for (int i = 0; i < kEach; ++i) q.push({p, i});
        });
    std::vector<int> next(kProducers, 0);
    int got = 0;
    // Runs until 20000 values have come, so a lost one shows as a test that does not end.
    while (got < kProducers * kEach) {
        for (auto [p, i] : q.take_all()) {
            // Values of different producers may interleave freely; only the order within one
            // producer is checked, and a repeated value fails here too.
            EXPECT_EQ(i, next[size_t(p)]) << "producer " << p;
            next[size_t(p)] = i + 1;
            ++got;
        }
    }
    EXPECT_TRUE(q.take_all().empty());
}

TEST(ThreadQueue, AWaitingConsumerWakesForAValueAndForAStop) {
    eng::ThreadQueue<int> q;
    std::atomic<int> seen{0};
    std::jthread consumer([&](std::stop_token stop) {
        while (auto v = q.wait_pop(stop)) seen += *v;
    });
    q.push(5);
    q.push(7);
    while (seen.load() != 12) std::this_thread::yield();
    // By now the consumer may be blocked on an empty queue. The stop has to wake it and make
    // wait_pop return empty, or the join() below would wait forever.
    consumer.request_stop();
    consumer.join();
    EXPECT_EQ(seen.load(), 12);
}

// The network's thread against the frame's drain: many requests from the main thread, each
// answered exactly once on the main thread, at the frame its load time says.
TEST_F(AdsTest, TheNetworksThreadAnswersEveryRequestOnTheMainThreadAtItsTime) {
    settings.FillRate = {{"unit-b", 1.0}};
    for (int i = 0; i < 200; ++i) settings.FillRate["unit-a" + std::to_string(i)] = 0.5;
    auto net = services::make_house_ad_network(settings, 11);
    const auto main_thread = std::this_thread::get_id();
    // Plain ints will do because the notices are expected on the main thread alone, which
    // off_thread checks.
    int loaded = 0, failed = 0, off_thread = 0;
    double first_answer = -1;
    net->notice.connect([&](const services::AdNotice& n) {
        off_thread += std::this_thread::get_id() != main_thread;
        if (first_answer < 0) first_answer = eng::world().clock.run_time;
        if (n.kind == services::AdNotice::Kind::Loaded) ++loaded;
        if (n.kind == services::AdNotice::Kind::LoadFailed) ++failed;
    });
    // Rates are set above for unit-a0 to unit-a199; more rounds would ask for units that have
    // none.
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) {
        net->RequestVideo("unit-a" + std::to_string(i)); // a fresh draw of the fill each round
        net->RequestVideo("unit-b");
        net->ShowVideo("unit-b"); // shows compete with loads for the same unit
        net->CloseVideo("unit-b");
        step(1);
    }
    // Longer than the LoadTime of 1 s, so the loads asked for in the last round are answered as
    // well.
    run(1.5);
    EXPECT_EQ(off_thread, 0);
    EXPECT_NEAR(first_answer, 0.02, 1e-6) << "the first show's close comes back at the next frame";
    EXPECT_EQ(loaded + failed, 2 * kRounds);
    EXPECT_GT(failed, 0);
    // unit-b always fills and accounts for exactly 200, so one more means that some unit-a load
    // succeeded too.
    EXPECT_GT(loaded, kRounds);
}

} // namespace
