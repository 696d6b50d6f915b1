// The tables the game ships: complete, consistent, and paced as the generator promises.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadDFData.h"

namespace {

// Both shipped tables are loaded once more for each test, so no test sees what another did.
class TableShipped : public tabletest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        eng::Node* n = eng::world().create_node("Tables");
        planets_ = n->add_component<PlanentDataMaganer>();
        missiles_ = n->add_component<ReadDFData>();
        // These two loaders read their files when they start, not when they are added, so the
        // tables stay empty until this frame has run.
        frame();
    }
    PlanentDataMaganer* planets_ = nullptr;
    ReadDFData* missiles_ = nullptr;
};

// Each pair is an ID and a weight. The ID must lie from `lo` to `hi`, both included, and the
// weight must be above 0. An empty list passes.
bool in_range(const DataStruct::PairList& list, int lo, int hi) {
    for (const auto& p : list)
        if (p[0] < lo || p[0] > hi || p[1] <= 0) return false;
    return true;
}

TEST_F(TableShipped, PlanetTableIsWholeAndChained) {
    EXPECT_TRUE(errors().empty()) << (errors().empty() ? "" : errors()[0]);
    EXPECT_EQ(count_lines("ReadAllData"), 1);
    const auto& rows = planets_->GetAllData();
    ASSERT_GE(rows.size(), 60u);

    // 1001 is the first planet; following NextID visits every row once and ends at a missing row.
    std::set<int> visited;
    const DataStruct::DynamicPlanentDataStruct* p = planets_->GetPlanetData(1001);
    ASSERT_NE(p, nullptr);
    int64_t last_hp = 0;
    while (p) {
        // Must stop the test at once: with a NextID that leads back, the loop would otherwise not
        // end.
        ASSERT_TRUE(visited.insert(p->ID).second) << "NextID loops back to " << p->ID;
        // HP has to rise strictly along the chain, not in row order. Starting from 0 also makes
        // the first planet's HP positive.
        EXPECT_GT(p->HP, last_hp) << p->ID;
        last_hp = p->HP;
        EXPECT_EQ(count_lines(std::to_string(p->ID)), 1) << "ID logged once: " << p->ID;
        EXPECT_FALSE(p->Key.empty());
        EXPECT_GT(p->Profit, 0);
        EXPECT_GT(p->PeopleNumber, 0);
        EXPECT_FALSE(p->Event_list.empty()) << p->ID;
        for (int e : p->Event_list) EXPECT_TRUE(e >= 1001 && e <= 1060) << p->ID << " event " << e;
        EXPECT_TRUE(in_range(p->AirShip_Type, 2001, 2024)) << p->ID;
        EXPECT_TRUE(in_range(p->AirshipGroup_Type, 2001, 2024)) << p->ID;
        EXPECT_TRUE(in_range(p->WarShip_Type, 3001, 3006)) << p->ID;
        EXPECT_TRUE(in_range(p->TransportShip_Type, 4001, 4004)) << p->ID;
        // The first number is the lower bound and the second the upper, and they may not be equal.
        EXPECT_LT(p->AirshipGroup_Number[0], p->AirshipGroup_Number[1]) << p->ID;
        EXPECT_GE(p->Planet_over, 7001);
        EXPECT_GT(p->Airship_CD, 0.0f);
        // The last planet names a NextID without a row, so the lookup gives null and the walk
        // ends.
        p = planets_->GetPlanetData(p->NextID);
    }
    // Equal counts mean that no row lies off the chain and that no ID is used twice.
    EXPECT_EQ(visited.size(), rows.size());
}

TEST_F(TableShipped, MissileTableHasEveryKindAtLevelsOneToTwenty) {
    EXPECT_TRUE(errors().empty()) << (errors().empty() ? "" : errors()[0]);
    EXPECT_EQ(count_lines("ReadDFDataFile"), 1);
    const auto& rows = missiles_->GetAllData();
    // 21 kinds with 20 levels each make at least 420 rows.
    ASSERT_GE(rows.size(), 21u * 20u);
    std::set<int> ids;
    std::set<std::pair<std::string, int>> kind_levels;
    int defaults = 0;
    for (const auto& r : rows) {
        EXPECT_TRUE(ids.insert(r.ID).second) << "row ID twice: " << r.ID;
        // Lookups go by Key and Level together, so a second row with the same pair could not be
        // reached by them.
        EXPECT_TRUE(kind_levels.insert({r.Key, r.Level}).second) << r.Key << " level " << r.Level << " twice";
        EXPECT_GT(r.AOE, 0.0f);
        EXPECT_GT(r.ATK, 0.0f);
        EXPECT_GT(r.Frequency, 0.0f);
        // The comparison adds 1 for each row marked as default; exactly one may be, because it
        // decides the starting missile.
        defaults += r.Default == 1;
    }
    EXPECT_EQ(defaults, 1);
    for (int k = 1001; k <= 1021; ++k) {
        // Reset for each kind, so a level is measured against the level below it and not against
        // another missile.
        float last_aoe = 0, last_atk = 0, last_freq = 0;
        for (int level = 1; level <= 20; ++level) {
            const DataStruct::DFDataStruct* r = missiles_->GetData(std::to_string(k), level);
            ASSERT_NE(r, nullptr) << k << " level " << level;
            // The radius may stay the same from one level to the next, while damage and frequency
            // must both grow.
            EXPECT_GE(r->AOE, last_aoe);
            EXPECT_GT(r->ATK, last_atk);
            EXPECT_GT(r->Frequency, last_freq);
            last_aoe = r->AOE, last_atk = r->ATK, last_freq = r->Frequency;
            // Level 1 is exempt because there is no upgrade that leads to it.
            if (level > 1) {
                EXPECT_GT(r->Diamonds, 0) << k << " level " << level;
                EXPECT_GT(r->Piece, 0) << k << " level " << level;
            }
        }
    }
    const DataStruct::DFDataStruct* start = missiles_->GetInitDFData();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Key, "1001");
    EXPECT_EQ(start->Level, 1);
}

TEST_F(TableShipped, FirstPlanetFallsToAboutAMinuteOfTapping) {
    const auto* first = planets_->GetPlanetData(1001);
    const auto* missile = missiles_->GetInitDFData();
    ASSERT_TRUE(first && missile);
    // The planet's blast formula, on average (its rounding is unbiased above one person).
    float r = missile->AOE, p = float(first->PeopleNumber);
    // With a radius of 30 and 100 people this is 30 * 40 * 100 / (120 * 280), about 3.57 for each
    // tap. The floor of 1 keeps a tiny blast from giving no damage.
    double per_tap = std::max(1.0, double(r * 40.0f * p / ((r + 90.0f) * (p + 180.0f))));
    // Reckons with four taps a second: at 860 HP and 3.57 a tap the planet lasts about 60 seconds,
    // within the bounds below. A change to the first planet's HP or people, or to the starting
    // missile, moves this figure.
    double seconds = double(first->HP) / (4.0 * per_tap);
    EXPECT_GT(seconds, 45.0);
    EXPECT_LT(seconds, 80.0);
}

// Runs the generator in its checking mode, so a table edited by hand, or a generator changed
// without a new run, fails here.
TEST_F(TableShipped, GeneratorOutputIsUpToDate) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to run the generator";
    std::string cmd = std::string("python3 '") + ORBIT_SOURCE_ASSETS + "/../tools/gen_tables.py' --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gen_tables.py and commit its output";
}

} // namespace
