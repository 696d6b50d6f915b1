// Five minutes on planet 1001 as the shipped tables set it: single ships at the row's rate
// (nothing else is switched on there), each shot down the moment it appears, each paying exactly
// its computed income; the report carries the counts.
#include <gtest/gtest.h>

#include <set>

#include "airship_fixture.h"
#include "core/diag/report.h"

using namespace airship_test;

using AirshipSession = orbit_test::GameFixture;

TEST_F(AirshipSession, FiveMinutesOnTheFirstPlanet) {
    boot_main_scene();
    auto* ctl = AirShipController::_instance;
    ASSERT_NE(ctl, nullptr);
    const auto& row = PlanentDataMaganer::_instance->used_planet_data;
    ASSERT_EQ(row.ID, 1001);
    ASSERT_GT(row.Airship_CD, 0.0f);
    EXPECT_FLOAT_EQ(ctl->_airship_cd_time, 1.0f / row.Airship_CD);
    EXPECT_FALSE(ctl->is_AirShipGroup || ctl->is_WarShip || ctl->is_TransportShip);
    AirshipStats::get().reset();

    std::set<int> allowed, picked;
    for (const auto& e : row.AirShip_Type) allowed.insert(e[0]);
    eng::Node* parent = eng::world().find("AirShip_Parent");
    int kills = 0;
    for (int f = 0; f < 300 * 55; ++f) {
        eng::world().step_frame(1.0f / 55.0f);
        for (const auto& c : parent->children()) {
            auto* v = c->get_component<AirShipView>();
            if (!v || v->is_over || c->destroying()) continue;
            picked.insert(v->_air_id);
            int64_t before = PlayerDataManager::_instance->GoldCoin;
            int64_t expect = v->ComputeIncome(v->_air_data->Profit, 2);
            v->changeBloodNum(-1e9f, 2, c->position(), false);
            ASSERT_TRUE(v->is_over);
            EXPECT_EQ(PlayerDataManager::_instance->GoldCoin - before, expect);
            ++kills;
        }
    }
    const auto& st = AirshipStats::get();
    // one every 1 / rate seconds, give or take the frame the timer crosses on
    int expected = int(300.0f * row.Airship_CD);
    EXPECT_GE(st.spawned[1], expected - 1);
    EXPECT_LE(st.spawned[1], expected);
    EXPECT_EQ(st.spawned[1], kills);
    EXPECT_EQ(st.spawned[0] + st.spawned[2] + st.spawned[3] + st.spawned[4] + st.spawned[5], 0);
    for (int id : picked) EXPECT_TRUE(allowed.count(id)) << id;
    EXPECT_GE(picked.size(), 2u);

    nlohmann::json r = diag::build_report();
    EXPECT_EQ(r["airships_spawned"]["single"], st.spawned[1]);
    EXPECT_EQ(r["airships_destroyed"]["single"], kills);
    EXPECT_EQ(r["airship_gold"], st.gold);
    EXPECT_GT(st.gold, 0);
}
