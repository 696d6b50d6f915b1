// Whole headless runs of the overlord and the galaxy-map collection: a purchase's exact price
// and its buffed tap, constellations filling as planets fall, ships sighted and destroyed.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/paths.h"
#include "engine/world.h"
#include "game_run.h"
#include "progression/BuffChain.h"
#include "tables/ProgressionTables.h"
#include "tables/ReadDFData.h"

namespace {

using DataStruct::Buff_Type;

class ProgressionRun : public orbit_test::GameRunFixture {
protected:
    // Seed 11 is fixed so that runs repeat, and the folder is "data" each time, so a second call
    // in the same test starts from the first call's save. A non-zero exit code fails the test,
    // which is why scripts meant to be rejected go through run_in directly.
    orbit_test::RunResult run(const std::string& script, const std::string& extra = "--debug") {
        auto r = run_in("data", script, "--seed 11 " + extra);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return r;
    }
    // A planet falls at each of `n` moments 7 s apart from `from`; the next planet is called in
    // a second later (it moves in within five).
    static std::string falls(double from, int n) {
        // falls(8.5, 2) writes destroy-planet at 8.5 and 15.5 and next-planet at 9.5 and 16.5, one
        // action to a line.
        std::ostringstream s;
        for (int i = 0; i < n; ++i) s << from + 7 * i << " destroy-planet\n" << from + 7 * i + 1 << " next-planet\n";
        return s.str();
    }
};

// What the shipped tables say about project 101's first step and the tap missile.
struct Shipped {
    int64_t price = 0;
    float number = 0;
    float atk = 0, aoe = 0;
};

// Reads the expected numbers from the tables in the source tree, in this process, so the test
// follows a change of balance without being edited. Step one of the project is index 0 in both the
// buff list and the gold list.
Shipped shipped_damage_project() {
    eng::reset_world();
    eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    eng::Node* n = eng::world().create_node("Tables");
    auto* buffs = n->add_component<ReadBuffData>();
    auto* projects = n->add_component<ReadOverlordProjectData>();
    auto* missiles = n->add_component<ReadDFData>();
    missiles->ReadDFDataFile("Xml/导弹表");
    Shipped s;
    const auto* p = projects->GetDataByID(101);
    const auto* b = p ? buffs->GetDataByID(p->_buff_list.at(0)) : nullptr;
    const auto* m = missiles->GetData("1001", 1);
    // A missing row or a project of another kind returns zeros. The caller's ASSERT_GT on the
    // price then stops the test before it compares against them.
    if (!p || !b || !m || b->Function != Buff_Type::MISSILE_DAMAGE) return s;
    s.price = p->_buff_gold.at(0);
    s.number = b->Number;
    s.atk = m->ATK;
    s.aoe = m->AOE;
    // The numbers are already copied into s, so nothing read from the table components is needed
    // after the world is reset.
    eng::reset_world();
    return s;
}

// The pointer leads into the report, so the report must outlive it. Since the report is const
// here, both keys have to be present; indexing would not add them.
const nlohmann::json* project(const nlohmann::json& report, int id) {
    for (const auto& p : report["overlord"]["projects"])
        if (p["id"] == id) return &p;
    return nullptr;
}

TEST_F(ProgressionRun, ADamageProjectTakesItsExactPriceAndTheNextTapHitsHarderAcrossARestart) {
    Shipped s = shipped_damage_project();
    ASSERT_GT(s.price, 0) << "project 101 is a damage project with a price";
    // The purchase at 9 leaves 1000 minus the price, and the overlord-up at 9.1 has to be refused
    // with exactly that remainder in its message.
    auto r = run("8.5 add-gold 1000\n9 project-up 101\n9.1 overlord-up\n9.5 quit\n");
    EXPECT_EQ(r.report["gold"], 1000 - s.price);
    const auto* bought = project(r.report, 101);
    ASSERT_NE(bought, nullptr) << r.report["overlord"].dump();
    EXPECT_EQ((*bought)["level"], 1);
    EXPECT_NE(r.output.find("overlord-up refused: overlord level 2 costs " +
                            std::to_string(r.report["overlord"]["next_level_price"].get<int64_t>()) + " gold, there are " +
                            std::to_string(1000 - s.price)),
              std::string::npos)
        << "what the gold cannot pay for changes nothing";
    EXPECT_EQ(r.report["overlord"]["level"], 1);
    // Worked out in float, as the reported factor is read, because the comparison below is exact.
    float factor = 1.0f + s.number;
    EXPECT_EQ(r.report["buff_factors"]["missile_damage"].get<float>(), factor);

    // This run buys nothing, so a raised factor can only come from what the first run saved.
    auto again = run("9 tap 270 480\n9.5 quit\n");
    EXPECT_EQ(again.report["buff_factors"]["sources"], r.report["buff_factors"]["sources"]) << "the restart rebuilt the same map";
    EXPECT_EQ(again.report["overlord"], r.report["overlord"]);
    const auto& tap = again.report["manual_missile"];
    ASSERT_TRUE(tap.is_object()) << again.report.dump();
    EXPECT_EQ(tap["critical"], false) << "no planet fell yet: no luck is rolled";
    EXPECT_EQ(tap["attack"].get<float>(), BuffChain::RoundHalfEven(factor * s.atk));
    // Rounding could swallow a small factor and the equality above would still hold, so the gain
    // itself is checked too.
    EXPECT_GT(tap["attack"].get<float>(), s.atk) << "the first step shows";
    EXPECT_EQ(tap["range"].get<float>(), s.aoe) << "a damage project leaves the range";
}

TEST_F(ProgressionRun, FallenPlanetsFillTheConstellationsInTableOrderAndShipsAreSightedThenDestroyed) {
    // The ninth fall is at 8.5 + 56 = 64.5 and the last call at 65.5. Quitting at 72 leaves 6.5 s
    // for a planet that needs up to five.
    auto r = run(falls(8.5, 9) + "72 quit\n");
    const auto& g = r.report["galaxy"];
    EXPECT_EQ(g["fragments"], 9) << g.dump();
    EXPECT_EQ(g["constellations"], nlohmann::json({{"1001", 9}, {"1002", 0}})) << "the first full, the second reached";
    ASSERT_EQ(g["planets"].size(), 9u);
    // A set drops duplicates, so a size of nine means that no look was given twice.
    EXPECT_EQ(std::set<int>(g["planets"].begin(), g["planets"].end()).size(), 9u) << "nine looks, each once";
    const auto& held = r.report["buff_factors"]["sources"]["galaxy"];
    EXPECT_EQ(held["MANUAL_MISSILE_DOUBLE"].get<float>(), 0.045f) << held.dump();
    EXPECT_EQ(held["MISSILE_DAMAGE"].get<float>(), 0.11f) << "the second's buff applies with no fragment in it";
    EXPECT_EQ(r.report["buff_factors"]["missile_damage"].get<float>(), 1.11f);
    EXPECT_EQ(r.report["current_planet_id"], "1010");

    // Goes on from the nine planets saved above: one more fall makes ten and puts the first
    // fragment into 1002. Ship 2001 is hit for far more than it can take, while 2009 is only
    // spawned before the quit.
    auto more = run(falls(8.5, 1) + "15 spawn-ship single 2001\n15.5 hit-ships 1e9\n16 spawn-ship single 2009\n17 quit\n");
    const auto& g2 = more.report["galaxy"];
    EXPECT_EQ(g2["constellations"], nlohmann::json({{"1001", 9}, {"1002", 1}}));
    EXPECT_EQ(g2["planets"].size(), 10u);
    // The value is a state, not a count: 1 for a ship that was sighted, 2 for one that was
    // destroyed.
    EXPECT_EQ(g2["airships"], nlohmann::json({{"2001", 2}, {"2009", 1}})) << "destroyed, and sighted";
}

TEST_F(ProgressionRun, TheActionsAreForDebugRunsAndCheckTheirArguments) {
    // The first three scripts are well formed but lack --debug; the other four have it and fail on
    // their arguments alone.
    struct Case {
        const char* script;
        const char* extra;
    } cases[] = {
        {"8.5 add-gold 100\n9 quit\n", ""},
        {"8.5 project-up 101\n9 quit\n", ""},
        {"8.5 destroy-planet\n9 quit\n", ""},
        {"8.5 add-gold many\n9 quit\n", "--debug"},
        {"8.5 add-gold -5\n9 quit\n", "--debug"},
        {"8.5 project-up first\n9 quit\n", "--debug"},
        {"8.5 overlord-up 2\n9 quit\n", "--debug"},
    };
    for (const auto& c : cases) {
        auto r = run_in("data", c.script, c.extra);
        EXPECT_NE(r.exit_code, 0) << c.script;
        EXPECT_NE(r.output.find("line 1"), std::string::npos) << c.script << r.output;
    }
    // An unknown project is refused while the script runs, not when it is read, so the exit code
    // stays 0 and run() can be used.
    auto none = run("8.5 project-up 4242\n9 quit\n");
    EXPECT_NE(none.output.find("project-up refused: project 4242 is not open"), std::string::npos) << none.output;
    EXPECT_EQ(none.report["galaxy"]["constellations"], nullptr) << "a first install has no collection yet";
}

} // namespace
