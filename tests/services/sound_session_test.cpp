// A whole headless session on the dummy audio driver: back after two hours to the offline gold,
// taps, a charged volley, all seven skills, ships of every size and a war ship, a fallen planet
// left and brought back, the next planet. The game's own callers sound every kind they own; the
// kinds whose screens are not built yet are sounded by the debug action, once each.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game_run.h"
#include "services/EffectSoundManager.h"

namespace {

// Their callers come with the screens and systems still to be built.
const std::set<std::string> kNoCallerYet = {
    "MUSICSTARTGAME", "MUSICESCAPESUPPLY", "EFFECTUPGRADE", "EFFECTBOXADDCARD",
    "EFFECTBOXOPEN", "EFFECTBUTTONONE",
    "EFFECTBUTTONGLAXY", "EFFECTMOREBOOMBIG", "EFFECTLAYERCOME", "EFFECTGETDIMEMDE", "EFFECTTURNBIG", "EFFECTTURNSMALL",
    "EFFECTGOLDDOUBLE", "EFFECTGOLDDOUBLEFINISH", "EFFECTLUCKYTURN",
};

// the day's sign-in that the collected offline gold opens is closed before the taps
constexpr const char* kPlay = R"(8 click HUD/OfflinePlane/Panel/Receive
8.4 key escape
8.5 add-diamonds 5000
9 skill-up 1
9 skill-up 2
9 skill-up 3
9 skill-up 4
9 skill-up 5
9 skill-up 6
9 skill-up 7
9 volume effect 0.8
9.5 tap 270 480
10 tap 270 480
10.5 tap 270 480
11 hold 270 480 6
18 use-skill 1
19 use-skill 2
20 use-skill 3
24 use-skill 4
30 use-skill 5
34 use-skill 6
38 use-skill 7
)";
// a war ship on screen as the planet falls, the screen left and brought back, the next planet
constexpr const char* kEnd = R"(46 spawn-ship warship
48 destroy-planet
51 hit-ships 1e12
55 click HUD/NextPlanetRoot/Panel/Close_Button_01
57 click MainWindow/BottomBar/bt_tothePlanet
)";

class SoundSession : public orbit_test::GameRunFixture {};

TEST_F(SoundSession, AFullSessionSoundsEveryKindAndEndsWithTheTrackAlone) {
    auto first = run_in("data", "0 grant-missile 1001\n10 quit\n", "--seed 3 --debug --clock \"2024-03-01 12:00:00\"");
    ASSERT_EQ(first.exit_code, 0) << first.output;

    std::string script = kPlay;
    // a ship of each size shot down fifteen times (each size picks one of two blasts), a war ship
    for (int i = 0; i < 15; ++i) {
        std::string t = std::to_string(21 + 1.4 * i);
        script += t + " spawn-ship single 2001\n" + t + " spawn-ship single 2009\n" + t + " spawn-ship single 2017\n";
        script += std::to_string(21.7 + 1.4 * i) + " hit-ships 1e12\n";
    }
    script += "42 spawn-ship warship\n45 hit-ships 1e12\n";
    script += kEnd;
    double at = 64;
    for (const std::string& k : kNoCallerYet) {
        script += std::to_string(at) + " sound " + k + (k == "EFFECTSKILLLASERTEAM" ? " loop\n" : "\n");
        at += 0.3;
    }
    script += std::to_string(at) + " sound-stop EFFECTSKILLLASERTEAM\n";
    script += std::to_string(at + 8) + " quit\n";
    auto r = run_in("data", script, "--seed 3 --debug --clock \"2024-03-01 14:00:00\"");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;

    const auto& played = r.report["sounds_played"];
    for (int i = 1; i < kEffectSoundTypes; ++i) {
        std::string k(EffectSoundTypeName(static_cast<EffectSoundType>(i)));
        ASSERT_TRUE(played.contains(k)) << k << " never sounded\n" << played.dump(1);
        if (kNoCallerYet.count(k)) EXPECT_EQ(played[k], 1) << k << " has a caller now: take it off the list";
        else EXPECT_GE(played[k], 1) << k;
    }
    EXPECT_EQ(played.size(), size_t(kEffectSoundTypes - 1)) << "a name that is no kind: " << played.dump(1);
    // every clip was there and read, and the cues left nothing behind
    EXPECT_EQ(r.output.find("audio:"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("sound:"), std::string::npos) << r.output;
    EXPECT_EQ(r.report["background_music"], "playing");
    EXPECT_EQ(r.report["sounds_looping"], nlohmann::json::array());
    EXPECT_EQ(r.report["sound_volumes"], (nlohmann::json{{"music", 0.5}, {"effect", 0.8}}));
}

} // namespace
