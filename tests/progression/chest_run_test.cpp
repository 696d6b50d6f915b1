// Whole headless runs with chests: the first planets grant them from kills and falls, a double
// income chest shows in the report's factor, and the held chests come back after a restart.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Kinds.h"
#include "game_run.h"

namespace {

class ChestRun : public orbit_test::GameRunFixture {
protected:
    orbit_test::RunResult run(const std::string& script) {
        auto r = run_in("data", script, "--seed 5 --debug");
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return r;
    }
    static int granted(const nlohmann::json& report, int kind) {
        return report["chests_granted"].value(std::to_string(kind), 0);
    }
};

TEST_F(ChestRun, KillsAndFallsGrantChestsThatOutlastARestart) {
    // two warships (each drops a chest) and a fall, then a double-income chest by script
    auto first = run("8 spawn-ship warship\n"
                     "8.5 hit-ships 100000000\n"
                     "11 spawn-ship warship\n"
                     "11.5 hit-ships 100000000\n"
                     "14 destroy-planet\n"
                     "15 grant-chest 4001\n"
                     "16 grant-chest 999999\n"
                     "17 quit\n");
    const auto& rep = first.report;
    ASSERT_TRUE(rep.is_object()) << first.output;
    EXPECT_EQ(granted(rep, ChestKind::Upgrade), 1) << "the fallen planet's upgrade chest";
    EXPECT_GE(granted(rep, ChestKind::Illustrated), 2) << "first kill of the warship model and the planet's look";
    int drops = 0;
    for (int kind : {1, 2, 3}) drops += granted(rep, kind);
    EXPECT_EQ(drops + granted(rep, ChestKind::DoubleTime) + granted(rep, ChestKind::Triple), 3)
        << "a chest from each warship and the scripted one";
    EXPECT_FLOAT_EQ(rep["income_multiplier"].get<float>(), 2.0f);
    EXPECT_NE(first.output.find("grant-chest 999999: nothing granted"), std::string::npos);

    std::set<int64_t> kept;
    for (const auto& c : rep["chests"]) {
        EXPECT_TRUE(c.contains("once_id") && c.contains("id") && c.contains("type") && c.contains("remaining_seconds"));
        if (c["type"] != ChestKind::Illustrated) kept.insert(c["once_id"].get<int64_t>());
        if (c["type"] == ChestKind::DoubleTime) EXPECT_EQ(c["remaining_seconds"], 600 - 2);
    }
    EXPECT_EQ(kept.size(), rep["chests"].size() - size_t(granted(rep, ChestKind::Illustrated)));

    auto second = run("9 quit\n");
    std::set<int64_t> again;
    for (const auto& c : second.report["chests"]) again.insert(c["once_id"].get<int64_t>());
    EXPECT_EQ(again, kept) << "every chest but the keepsakes is back";
    EXPECT_TRUE(second.report["chests_granted"].empty());
}

} // namespace
