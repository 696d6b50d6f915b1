// Whole headless runs of the planet events: a capsule wave completes the first planet's event
// and makes its offer; accepting pays and levels the missile; a restart keeps the event done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game_run.h"

namespace {

namespace fs = std::filesystem;

class PlanetEventsRun : public orbit_test::GameRunFixture {
protected:
    // The shipped assets with the first planet's event 1001 made "destroy 3 escape capsules
    // within 60 s", offering action 2002 (622 gold, missile 1001 one level up).
    void SetUp() override {
        GameRunFixture::SetUp();
        fs::copy(ORBIT_SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
        fs::path table = dir / "assets/Xml/事件触发表.xml";
        std::stringstream text;
        text << std::ifstream(table).rdbuf();
        std::string rows = std::regex_replace(text.str(), std::regex(R"(<item ID="1001"[^>]*/>)"),
                                              R"(<item ID="1001" Type="7" Number="3" Time="60" Action="2002"/>)");
        ASSERT_NE(rows, text.str());
        std::ofstream(table, std::ios::trunc) << rows;
    }
    orbit_test::RunResult run(const std::string& script) {
        auto r = run_in("data", script, "--seed 5 --debug", "ORBITSTRIKE_ASSETS=" + (dir / "assets").string());
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return r;
    }
    static int missile_level(const nlohmann::json& report, const std::string& key) {
        for (const auto& l : report["launchers"])
            if (l.value("key", "") == key) return l.value("level", 0);
        return 0;
    }
};

TEST_F(PlanetEventsRun, ACapsuleWaveCompletesTheEventAcceptingPaysAndARestartKeepsItDone) {
    // The wave sends a capsule every 0.2 to 0.5 s; each volley destroys what is on screen.
    auto wave = run("8.5 spawn-ship capsule 2001\n11 hit-ships 1e9\n12 hit-ships 1e9\n13 hit-ships 1e9\n14 quit\n");
    const auto& ev = wave.report["events"];
    ASSERT_TRUE(ev.is_object()) << wave.report.dump();
    EXPECT_EQ(ev["completed"], nlohmann::json::array({1001})) << ev.dump();
    EXPECT_EQ(ev["in_progress"], nlohmann::json::array());
    ASSERT_EQ(ev["offers"].size(), 1u) << ev.dump();
    EXPECT_EQ(ev["offers"][0]["id"], 2002);
    int left = ev["offers"][0]["remaining_seconds"];
    EXPECT_TRUE(left > 600 && left <= 610) << left;
    EXPECT_GE(wave.report["airships_destroyed"]["escape_capsule"].get<int>(), 3);
    const int level_before = missile_level(wave.report, "1001");

    // A restart mid-planet: the event stays completed, another wave makes no second offer.
    auto again = run("8.5 spawn-ship capsule 2001\n11 hit-ships 1e9\n12 hit-ships 1e9\n13 quit\n");
    EXPECT_EQ(again.report["events"]["completed"], nlohmann::json::array({1001}));
    EXPECT_EQ(again.report["events"]["in_progress"], nlohmann::json::array()) << "not started again";
    EXPECT_EQ(again.report["events"]["offers"].size(), 1u);

    // Quit before the new launcher's first shot can pay anything.
    auto accept = run("8.5 event-accept 2002\n8.55 event-accept 2002\n8.6 quit\n");
    EXPECT_EQ(accept.report["gold"].get<int64_t>(), again.report["gold"].get<int64_t>() + 622) << "the button's gold";
    EXPECT_EQ(accept.report["events"]["offers"], nlohmann::json::array());
    EXPECT_NE(accept.output.find("event-accept refused: offer 2002 is not pending"), std::string::npos) << "accepted once";
    EXPECT_EQ(missile_level(accept.report, "1001"), level_before + 1) << "the action: unlocked, or one level up";
    EXPECT_NE(accept.output.find("SAVE DATA:[]"), std::string::npos);
}

TEST_F(PlanetEventsRun, TheShippedFirstPlanetsShareEventCompletesOnTheKillingHitAndTheFallClearsTheList) {
    // Shipped tables: event 1001 is "50 % of the people or fewer", offering action 2001.
    auto r = run_in("data", "8.5 destroy-planet\n9 quit\n", "--seed 5 --debug");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto& ev = r.report["events"];
    EXPECT_EQ(ev["offers"].size(), 1u) << ev.dump();
    EXPECT_EQ(ev["offers"][0]["id"], 2001);
    EXPECT_EQ(ev["offers"][0]["remaining_seconds"], nullptr) << "no expiry";
    EXPECT_EQ(ev["completed"], nlohmann::json::array()) << "the fall empties the planet's list";
    EXPECT_EQ(ev["in_progress"], nlohmann::json::array());
}

} // namespace
