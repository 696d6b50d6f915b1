// The galaxy-map collection: fragments filling the constellations in table order, the buffs of
// every constellation reached, collected planets, airship states and "GalaxyMapJsonData.json".
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/WriteReadDJsonData.h"
#include "core/diag/report.h"
#include "progression/BuffChain.h"
#include "progression/buff_fixture.h"

namespace {

using bufftest::Buff_Type;

// Drives GalaxyMapManage through its save file and its methods. The stored fragment count is the
// source of truth: a load spreads it over the table rows, and from the rows reached it builds the
// buff map that BuffChain reads. Planets and airships live in the same file but never affect the
// buffs.
class GalaxyMap : public bufftest::BuffFixture {
protected:
    // Constellations of 3, 5 and 8 fragments in this order (IDs not sorted, so table order
    // shows); the second grants a chance row, the others fractional increases.
    void SetUp() override {
        BuffFixture::SetUp();
        // 1102 has Function_type 3, so its Chance of 3000 counts as 0.3. 1104 carries a Chance
        // too, but with type 1 its Number of 5000 counts.
        write_table("Buff表", buff(1101, Buff_Type::MISSILE_DAMAGE, 1000) +
                                 buff(1102, Buff_Type::MANUAL_MISSILE_DOUBLE, 5000, 0, 3, 3000) +
                                 buff(1103, Buff_Type::MISSILE_DAMAGE, 2000) +
                                 buff(1104, Buff_Type::MANUAL_MISSILE_DAMAGE, 5000, 0, 1, 3000));
        write_table("图鉴表", star(3001, 3, 1101) + star(2001, 5, 1102) + star(1001, 8, 1103));
        restart();
    }
    static std::string star(int id, int number, int content) {
        return "<item ID=\"" + std::to_string(id) + "\" Number=\"" + std::to_string(number) + "\" Content=\"" +
               std::to_string(content) + "\"/>\n";
    }
    void write_file(const std::string& json) { ASSERT_TRUE(WriteReadDJsonData::_instance->ForceSaveJson(json, GalaxyMapManage::kSaveFile)); }
    // Only the count is written, so the other fields are left to their defaults. The restart is
    // needed because the count is read at load; it also renews the galaxy pointer.
    void with_fragments(int n) {
        write_file("{\"GalaxyMapNumber\":" + std::to_string(n) + "}");
        restart();
    }
    static std::string file_json() {
        std::string json;
        EXPECT_EQ(WriteReadDJsonData::_instance->Load(GalaxyMapManage::kSaveFile, &json), LoadResult::Loaded);
        return json;
    }
    // The reached constellations in their order, as (ID, fragments) pairs.
    std::vector<std::pair<int, int>> reached() const {
        std::vector<std::pair<int, int>> out;
        // A null result gives an empty list, so a comparison with {} cannot tell no data from no
        // constellation reached. Tests that care check GetGalaxyMapData itself.
        if (const auto* m = galaxy->GetGalaxyMapData())
            for (const auto& [id, n] : *m) out.emplace_back(id, n);
        return out;
    }
};

using Pairs = std::vector<std::pair<int, int>>;

// Each row takes what it can hold and passes the rest on. With 8 fragments, 3 fill the first, 5
// fill the second, and the third is entered with 0. Being entered is enough for the buff, so the
// damage is already 0.1 + 0.2 = 0.3: values of one kind add up here, unlike those of timed buffs.
TEST_F(GalaxyMap, FragmentsFillTheConstellationsInTableOrderAndEveryOneReachedGrantsItsBuff) {
    struct Case {
        int fragments;
        Pairs want;
        float damage;  // MISSILE_DAMAGE held: 0.1 from the first, 0.2 from the third
        bool chance;   // the second's chance row is held
        int error_lines;
    } cases[] = {
        {0, {{3001, 0}}, 0.1f, false, 0},                          // a save file with no fragment yet
        {2, {{3001, 2}}, 0.1f, false, 0},
        {3, {{3001, 3}, {2001, 0}}, 0.1f, true, 0},                // used up exactly: the next enters empty
        {4, {{3001, 3}, {2001, 1}}, 0.1f, true, 0},
        {8, {{3001, 3}, {2001, 5}, {1001, 0}}, 0.3f, true, 0},
        {16, {{3001, 3}, {2001, 5}, {1001, 8}}, 0.3f, true, 0},    // the whole table
        {40, {{3001, 3}, {2001, 5}, {1001, 8}}, 0.3f, true, 1},    // beyond it: all full, one line
        {-1, {}, 0.0f, false, 1},                                  // below zero: nothing reached, one line
    };
    for (const auto& c : cases) {
        // Cleared for every case, or the error lines of earlier cases would be counted again.
        eng::log_clear_captured();
        with_fragments(c.fragments);
        EXPECT_EQ(reached(), c.want) << c.fragments << " fragments";
        // Even at -1 the map exists and is merely empty, so a save file alone is enough to create
        // it.
        ASSERT_TRUE(galaxy->_galaxyMapBuff) << c.fragments;
        const BuffMap& b = *galaxy->_galaxyMapBuff;
        EXPECT_FLOAT_EQ(b.contains(Buff_Type::MISSILE_DAMAGE) ? b.at(Buff_Type::MISSILE_DAMAGE) : 0.0f, c.damage) << c.fragments;
        EXPECT_EQ(b.contains(Buff_Type::MANUAL_MISSILE_DOUBLE), c.chance) << c.fragments;
        EXPECT_EQ(errors().size(), size_t(c.error_lines)) << c.fragments;
        // Clamping affects only the distribution; the stored 40 or -1 is not corrected.
        EXPECT_EQ(galaxy->_save_data.GalaxyMapNumber, c.fragments) << "kept as stored";
    }
}

TEST_F(GalaxyMap, AChanceRowGivesItsChanceAnyOtherRowItsNumber) {
    write_table("图鉴表", star(1, 1, 1102) + star(2, 1, 1104));
    // One fragment fills the first row, which needs just 1, and enters the second with 0, so both
    // buffs are granted.
    with_fragments(1);
    EXPECT_FLOAT_EQ(galaxy->_galaxyMapBuff->at(Buff_Type::MANUAL_MISSILE_DOUBLE), 0.3f) << "Function_type 3: its Chance";
    EXPECT_FLOAT_EQ(galaxy->_galaxyMapBuff->at(Buff_Type::MANUAL_MISSILE_DAMAGE), 0.5f) << "any other type: its Number";
    EXPECT_EQ(BuffChain::GalaxyChance(Buff_Type::MANUAL_MISSILE_DOUBLE), 0.3f);
}

TEST_F(GalaxyMap, WithoutASaveFileThereAreNoGalaxyBuffsUntilTheFirstFragment) {
    EXPECT_EQ(galaxy->GetGalaxyMapData(), nullptr);
    EXPECT_FALSE(galaxy->_galaxyMapBuff);
    EXPECT_FALSE(BuffChain::GalaxyHasBuffs()) << "so the manual launcher rolls no luck";
    EXPECT_EQ(BuffChain::MissileDamageFactor(), 1.0f);
    EXPECT_EQ(count_lines("LoadData"), 2) << "the galaxy map's and the timed buffs' loads";
    // The first fragment creates the buff map, applies the first row's 0.1 and writes the file in
    // one call.
    galaxy->AddGalaxyMapFragment();
    EXPECT_EQ(reached(), (Pairs{{3001, 1}}));
    EXPECT_TRUE(BuffChain::GalaxyHasBuffs());
    EXPECT_FLOAT_EQ(BuffChain::MissileDamageFactor(), 1.1f);
    EXPECT_EQ(file_json(), R"({"type":0,"GalaxyMapNumber":1,"_planet_list":[],"_airShip_list":{}})");
    restart();
    EXPECT_EQ(reached(), (Pairs{{3001, 1}}));
}

TEST_F(GalaxyMap, PlanetsAreCollectedOnceAndAirshipsGoFromSightedToDestroyed) {
    // The return value tells whether the planet was already collected, so false means it has just
    // been added.
    EXPECT_FALSE(galaxy->AddPlanetIllustrated(1005));
    EXPECT_FALSE(galaxy->AddPlanetIllustrated(1003));
    EXPECT_TRUE(galaxy->AddPlanetIllustrated(1005)) << "already collected";
    EXPECT_EQ(galaxy->_save_data._planet_list, (std::vector<int>{1005, 1003}));

    // The states are 0 for unknown, 1 for sighted and 2 for destroyed. Reading the state does not
    // change it.
    EXPECT_EQ(galaxy->IsFindOrUnlockAriShip(2001), 0);
    // Despite its name this call also records the sighting: it answers whether the model was met
    // before, then moves state 0 to 1. The order of these checks therefore matters.
    EXPECT_FALSE(galaxy->IsFindAirShip(2001)) << "a new model";
    EXPECT_EQ(galaxy->IsFindOrUnlockAriShip(2001), 1);
    EXPECT_TRUE(galaxy->IsFindAirShip(2001));
    galaxy->AddAirShipIllustrated(2001);
    EXPECT_EQ(galaxy->IsFindOrUnlockAriShip(2001), 2);
    EXPECT_TRUE(galaxy->IsFindAirShip(2001)) << "met before";
    EXPECT_EQ(galaxy->IsFindOrUnlockAriShip(2001), 2) << "a sighting keeps it destroyed";
    // Destruction sets state 2 directly, without passing through 1.
    galaxy->AddAirShipIllustrated(4001); // destroyed without a sighting first
    EXPECT_EQ(galaxy->IsFindOrUnlockAriShip(4001), 2);

    // Kind 2 looks in the planet list and kind 3 among the airships; kinds 1 and 4 find nothing,
    // even for an ID that is held in one of them.
    struct Case {
        int kind, id;
        bool want;
    } cases[] = {{2, 1003, true}, {2, 2001, false}, {3, 2001, true}, {3, 1003, false}, {1, 1003, false}, {4, 2001, false}};
    for (const auto& c : cases) EXPECT_EQ(galaxy->IsAddIllustrated(c.kind, c.id), c.want) << c.kind << " " << c.id;

    // In memory there is still no constellation data, although the file now exists. Only the load
    // after the restart below turns its count of 0 into an entered first constellation.
    EXPECT_EQ(galaxy->GetGalaxyMapData(), nullptr) << "sightings and kills change no buffs";
    std::string json = R"({"type":0,"GalaxyMapNumber":0,"_planet_list":[1005,1003],"_airShip_list":{"2001":2,"4001":2}})";
    EXPECT_EQ(file_json(), json);
    restart();
    EXPECT_EQ(file_json(), json);
    EXPECT_EQ(galaxy->IsFindOrUnlockAriShip(4001), 2);
    EXPECT_EQ(reached(), (Pairs{{3001, 0}})) << "a save file with no fragment reaches the first";

    auto report = diag::build_report()["galaxy"];
    EXPECT_EQ(report["fragments"], 0);
    EXPECT_EQ(report["constellations"], nlohmann::json({{"3001", 0}}));
    EXPECT_EQ(report["planets"], nlohmann::json({1005, 1003}));
    EXPECT_EQ(report["airships"], nlohmann::json({{"2001", 2}, {"4001", 2}}));
}

TEST_F(GalaxyMap, OddSavedEntriesAreKeptWithOneLineEach) {
    // 1001 is listed twice and state 7 lies outside 0 to 2; each causes one error line at load and
    // neither is repaired.
    write_file(R"({"type":5,"GalaxyMapNumber":1,"_planet_list":[1001,1002,1001],"_airShip_list":{"2001":1,"2002":7}})");
    eng::log_clear_captured();
    restart();
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[0].find("planet look 1001 is listed twice"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[1].find("airship 2002 has state 7"), std::string::npos) << errors()[1];
    EXPECT_EQ(galaxy->_save_data._planet_list.size(), 3u);
    EXPECT_EQ(galaxy->IsFindOrUnlockAriShip(2002), 7);
    galaxy->AddGalaxyMapFragment();
    // Adding a fragment moves the count from 1 to 2 and writes everything else back as it was
    // read, type 5 included.
    EXPECT_EQ(file_json(), R"({"type":5,"GalaxyMapNumber":2,"_planet_list":[1001,1002,1001],"_airShip_list":{"2001":1,"2002":7}})");
}

} // namespace
