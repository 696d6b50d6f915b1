// Whole headless runs of the game with the debug skill actions: the strikes as a player would
// trigger them, and the skill state across restarts.
#include <gtest/gtest.h>

#include <string>

#include "game_run.h"

namespace {

// Runs the game from a timed text script and judges it by exit code, printed output and JSON
// report. The runs of one test share the folder "data", so levels and cooldowns carry over from
// one run to the next; a test that needs a fresh player deletes the folder first. Skills are
// addressed by type (1 heavy bomb, 2 missile rain, 3 nuclear bomb), while launches are counted by
// missile kind (5, 4 and 3 in that order).
class SkillRun : public orbit_test::GameRunFixture {
protected:
    // The skill actions are refused without --debug, so it is the default; a caller's own extra
    // replaces it, as the refusal test does with an empty string.
    orbit_test::RunResult run(const std::string& script, const std::string& extra = "--debug") {
        return run_in("data", script, "--seed 7 " + extra);
    }
    static nlohmann::json skill(const nlohmann::json& report, int type) {
        for (const auto& s : report["skills"])
            if (s["type"] == type) return s;
        return nullptr;
    }
    static int64_t launched(const nlohmann::json& report, const char* kind) {
        return report["skill_missiles_launched"][kind].get<int64_t>();
    }
    static constexpr const char* kUnlockNuclear = "8.5 add-diamonds 500\n9 skill-up NUCLEAR_BOMB\n";
};

TEST_F(SkillRun, TheNuclearBombOnTheFirstPlanetAndItsCooldownAcrossRestarts) {
    auto r = run(std::string(kUnlockNuclear) + "9 use-skill 3\n20 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    EXPECT_EQ(r.report["current_planet_id"], "1001");
    EXPECT_EQ(r.report["diamonds"], 500 - 150) << "the unlock is paid";
    EXPECT_EQ(launched(r.report, "3"), 1);
    auto nuke = skill(r.report, 3);
    EXPECT_EQ(nuke["level"], 1);
    EXPECT_FALSE(nuke["ready"]);
    EXPECT_LT(nuke["progress"].get<double>(), 0.1);
    // Every other planet hit is a plain escort missile, one person each; the bomb's blast of range
    // 3000 kills 13 or 14 on planet 1001 and its row multiplies that by 30.
    int64_t fell = 857 - r.report["current_planet_hp"].get<int64_t>();
    // The bomb's own hit is one of planet_hits and is taken off. With 4 hits and 393 people lost,
    // 3 fell to escorts and 390 remain, which is 13 times 30.
    int64_t escorts = r.report["planet_hits"].get<int64_t>() - 1;
    int64_t by_bomb = fell - escorts;
    EXPECT_TRUE(by_bomb == 13 * 30 || by_bomb == 14 * 30) << "fell " << fell << " with " << escorts << " escort hits";

    // a restart keeps the level and the running cooldown; the button stays refused
    auto again = run("9 use-skill 3\n10 quit\n");
    ASSERT_EQ(again.exit_code, 0) << again.output;
    auto kept = skill(again.report, 3);
    EXPECT_EQ(kept["level"], 1);
    EXPECT_FALSE(kept["ready"]);
    EXPECT_GT(kept["progress"].get<double>(), 0.0);
    EXPECT_LT(kept["progress"].get<double>(), 0.5);
    // The count starts anew with the process, so the launch of the first run does not show here.
    EXPECT_EQ(launched(again.report, "3"), 0);
    EXPECT_NE(again.output.find("use-skill refused: NUCLEAR_BOMB is not ready"), std::string::npos);

    // four minutes later it is ready again and fires
    auto later = run("0 clock +245\n9 use-skill 3\n14 quit\n");
    ASSERT_EQ(later.exit_code, 0) << later.output;
    EXPECT_EQ(launched(later.report, "3"), 1);
    EXPECT_EQ(skill(later.report, 3)["level"], 1);
}

TEST_F(SkillRun, TheHeavyBombDropsExactlyTwoBombsAbout2_4SecondsAfterThePress) {
    const std::string unlock = "8.5 add-diamonds 500\n9 skill-up 1\n9 use-skill 1\n";
    // The quit times bracket the drop expected at 9 + 2.4 = 11.4: none by 11.3, both by 11.6, and
    // still two at 17, so no second drop follows.
    struct Case {
        const char* quit_at;
        int bombs;
    } cases[] = {{"11.3", 0}, {"11.6", 2}, {"17", 2}};
    for (const auto& c : cases) {
        // Without a fresh folder the cooldown left by the previous case would refuse the press.
        std::filesystem::remove_all(dir / "data");
        auto r = run(unlock + c.quit_at + " quit\n");
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(launched(r.report, "5"), c.bombs) << "quit at " << c.quit_at;
        EXPECT_EQ(launched(r.report, "3") + launched(r.report, "4"), 0);
    }
}

TEST_F(SkillRun, TheMissileRainSendsTwentyMissilesWithinAboutTwoSeconds) {
    const std::string unlock = "8.5 add-diamonds 500\n9 skill-up 2\n9 use-skill 2\n";
    // The first missile is due near 11.4; 13.9 leaves about two and a half seconds for the 20, and
    // 18 shows that none follow.
    struct Case {
        const char* quit_at;
        int missiles;
    } cases[] = {{"11.3", 0}, {"13.9", 20}, {"18", 20}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir / "data");
        auto r = run(unlock + c.quit_at + " quit\n");
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(launched(r.report, "4"), c.missiles) << "quit at " << c.quit_at;
    }
}

TEST_F(SkillRun, DuringShowTimeASkillUsedAtItsStartIsReadyAgainASecondLater) {
    const std::string uses = std::string(kUnlockNuclear) + "9.1 use-skill 3\n10.3 use-skill 3\n15 quit\n";
    auto plain = run(uses);
    ASSERT_EQ(plain.exit_code, 0) << plain.output;
    EXPECT_EQ(launched(plain.report, "3"), 1) << "without show-time the second press is refused";
    EXPECT_NE(plain.output.find("use-skill refused: NUCLEAR_BOMB is not ready"), std::string::npos);

    std::filesystem::remove_all(dir / "data");
    // Show-time stands in front of the 8.5 line though it is used at 9, so the test relies on
    // script times not having to ascend.
    auto show = run("9 use-skill SHOWTIME\n" + uses);
    ASSERT_EQ(show.exit_code, 0) << show.output;
    EXPECT_EQ(launched(show.report, "3"), 2);
    EXPECT_EQ(skill(show.report, 7)["level"], 1) << "everyone has show-time";
    EXPECT_FALSE(skill(show.report, 7)["ready"]);
}

TEST_F(SkillRun, TheSkillActionsNeedDebugAndASkill) {
    // The first three are good actions without --debug; the others have it but give type 0, an
    // unknown name, type 8, a negative amount or no amount. None of the scripts has a quit, so the
    // game must end by itself with code 2.
    struct Case {
        const char* script;
        const char* extra;
    } refused[] = {{"9 use-skill 3\n", ""},          {"9 skill-up 3\n", ""},           {"9 add-diamonds 5\n", ""},
                   {"9 use-skill 0\n", "--debug"},   {"9 use-skill BOMB\n", "--debug"}, {"9 skill-up 8\n", "--debug"},
                   {"9 add-diamonds -5\n", "--debug"}, {"9 add-diamonds\n", "--debug"}};
    for (const auto& c : refused) {
        auto r = run(c.script, c.extra);
        EXPECT_EQ(r.exit_code, 2) << c.script;
        EXPECT_NE(r.output.find("line 1"), std::string::npos) << r.output;
    }
    // without the diamonds the upgrade is refused and nothing is paid
    auto poor = run("8.5 add-diamonds 20\n9 skill-up nuclear_bomb\n9.5 quit\n");
    ASSERT_EQ(poor.exit_code, 0) << poor.output;
    EXPECT_EQ(poor.report["diamonds"], 20);
    EXPECT_EQ(skill(poor.report, 3)["level"], 0);
    EXPECT_NE(poor.output.find("skill-up refused: NUCLEAR_BOMB level 1 costs 150 diamonds, there are 20"), std::string::npos);
    ASSERT_EQ(poor.report["skills"].size(), 7u);
    // The three kinds are reported as zero even when nothing was launched, which lets launched()
    // read them without a check.
    EXPECT_EQ(poor.report["skill_missiles_launched"], (nlohmann::json{{"3", 0}, {"4", 0}, {"5", 0}}));
}

} // namespace
