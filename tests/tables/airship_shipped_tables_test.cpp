// The shipped airship and chest tables: what other tables and the game name must be there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadAirshipData.h"
#include "tables/ReadChestData.h"
#include "tables/ReadDFData.h"

namespace {

// Puts the four table readers on one node and loads them from the assets directory of the source
// tree, so the tests can follow an ID from one table into another.
class AirshipShippedTables : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::reset_world();
        // The directory has to be set before the components are added, because the airship reader
        // loads in its creation hook.
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        root_ = eng::world().create_node("GameRoot");
        ships_ = root_->add_component<ReadAirshipData>();
        chests_ = root_->add_component<ReadChestData>();
        planets_ = root_->add_component<PlanentDataMaganer>();
        missiles_ = root_->add_component<ReadDFData>();
        // The planet reader loads in the first frame, so one frame has to pass before a test looks
        // at the rows.
        eng::world().step_frame(1.0f / 60.0f);
    }
    void TearDown() override {
        eng::reset_world();
    }
    eng::Node* root_ = nullptr;
    ReadAirshipData* ships_ = nullptr;
    ReadChestData* chests_ = nullptr;
    PlanentDataMaganer* planets_ = nullptr;
    ReadDFData* missiles_ = nullptr;
};

} // namespace

TEST_F(AirshipShippedTables, ModelsAndSizes) {
    std::set<std::string> keys;
    // A set drops repeats, so the equality check after the loop demands that each of the four
    // sizes occurs and that no other does.
    std::set<int> sizes;
    for (const auto& a : ships_->GetAllData()) {
        keys.insert(a.Key);
        sizes.insert(a.Size);
        EXPECT_GT(a.HP, 0) << a.ID;
        EXPECT_TRUE(eng::world().has_template("Prefab/AirShip/" + a.Key)) << a.Key;
        for (const auto& c : a.ChestID) EXPECT_NE(chests_->GetDataByID(c[0]), nullptr) << a.ID << " drops " << c[0];
    }
    EXPECT_GE(keys.size(), 20u);
    EXPECT_EQ(sizes, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(AirshipShippedTables, EveryPlanetListNamesRealShips) {
    ASSERT_EQ(planets_->GetAllData().size(), 60u); // no planet row stopped on an unknown group ship
    for (const auto& p : planets_->GetAllData()) {
        // The first number of an entry is the airship ID. The loop runs over pointers, so the four
        // lists aren't copied.
        for (const auto* list : {&p.AirShip_Type, &p.AirshipGroup_Type, &p.WarShip_Type, &p.TransportShip_Type})
            for (const auto& e : *list) EXPECT_NE(ships_->SelectAirshipDataWithID(e[0]), nullptr) << p.ID << ": " << e[0];
        for (const auto& e : p.WarShip_Type) EXPECT_EQ(ships_->SelectAirshipDataWithID(e[0])->Size, 3);
        // SmallAirship is not a column of its own: it holds the group entries whose airship has
        // size 0.
        EXPECT_FALSE(p.SmallAirship.empty()) << p.ID;
        const auto* over = chests_->GetDataByID(p.Planet_over);
        ASSERT_NE(over, nullptr) << p.ID;
        EXPECT_EQ(over->Type, 7) << p.ID;
    }
}

TEST_F(AirshipShippedTables, ChestKindsAndNamedRows) {
    std::set<int> kinds;
    for (const auto& c : chests_->GetAllData()) {
        kinds.insert(c.Type);
        // For these two types a reward's first number is a missile row ID such as 100101.
        if (c.Type == 3 || c.Type == 7)
            for (const auto& r : c.Reward) EXPECT_NE(missiles_->GetData(r[0]), nullptr) << c.ID << " names " << r[0];
        if (c.Type == 4 || c.Type == 5) EXPECT_NE(c.getChestReward(), 0) << c.ID;
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    for (int id : {3001, 3002, 3003}) {
        ASSERT_NE(chests_->GetDataByID(id), nullptr);
        EXPECT_EQ(chests_->GetDataByID(id)->Type, 3);
        // Number is a range and this is its lower end, so a draw gives at least one fragment.
        EXPECT_GT(chests_->GetDataByID(id)->Number[0], 0);
    }
    EXPECT_NE(chests_->GetDataByID(9001), nullptr);
    ASSERT_NE(chests_->GetDataByID(9002), nullptr);
    EXPECT_GE(chests_->GetDataByID(9002)->Reward.size(), 2u);
}

TEST_F(AirshipShippedTables, GeneratorsMatchTheShippedFiles) {
    for (const char* tool : {"gen_airship_tables.py", "gen_airships.py"}) {
        // The tools directory is reached as a sibling of the assets; exit status 0 means the
        // generator's check passed.
        std::string cmd = std::string("python3 ") + ORBIT_SOURCE_ASSETS + "/../tools/" + tool + " --check";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << tool;
    }
}
