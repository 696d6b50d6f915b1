// The airship scheduler: buffed periods, categories switched off by the row, the warship queue,
// groups on formations, escape-capsule waves, and sightings by model key.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "airship_fixture.h"
#include "airships/AirShipGroupConfig.h"

using namespace airship_test;
using DataStruct::Buff_Type;

using AirshipScheduler = AirshipFixture;

// Sets a planet row's rates and ship lists, drives one controller through its timers or through
// its Create methods, and reads the outcome from spawn counters, the ships alive of a type and the
// recorded sightings. Timer tests change the rates first and then call UpdateAirShipState, which
// sets the periods and the on/off flags, before letting time run. Types are 0 group member, 1
// single ship, 2 group carrier, 3 warship, 4 transport ship, 5 escape capsule.
TEST_F(AirshipScheduler, BuffedRateBecomesThePeriod) {
    planet_row().Airship_CD = 0.2f;
    OverlordDataManage::_instance->_buff_list[Buff_Type::SPACECRAFT_FREQUENCY] = 0.25f;
    ctl->_airship_time = 0.0f;
    ctl->UpdateAirShipState();
    // The buff raises the rate by a fraction of itself: 0.2 * (1 + 0.25) = 0.25 ships a second,
    // and the period is 1 / 0.25 = 4 s.
    EXPECT_FLOAT_EQ(ctl->_airship_cd_time, 4.0f);
    EXPECT_TRUE(ctl->is_AirShip);
    run_seconds(3.9);
    EXPECT_EQ(AirshipStats::get().spawned[1], 0);
    run_seconds(0.2);
    EXPECT_EQ(AirshipStats::get().spawned[1], 1);
    // 12.1 s have gone by after this, so the timer has fired at 4, 8 and 12 s: three ships.
    run_seconds(8.0);
    EXPECT_EQ(AirshipStats::get().spawned[1], 3);
}

TEST_F(AirshipScheduler, RateZeroSwitchesTheTimerOffButNotTheCalls) {
    auto& row = planet_row();
    row.WarShip_CD = 0.0f;
    row.TransportShip_CD = -1.0f;
    row.Airship_CD = 0.0f;
    row.AirshipGroup_CD = 0.0f;
    ctl->UpdateAirShipState();
    EXPECT_FALSE(ctl->is_WarShip);
    EXPECT_FALSE(ctl->is_TransportShip);
    run_seconds(30.0);
    EXPECT_EQ(AirshipStats::get().spawned[3], 0);
    ctl->CreateWarShip();
    EXPECT_EQ(ships(3).size(), 1u);
    EXPECT_TRUE(ctl->IS_Boss);
    // the master switch stops every call but the tutorial's
    ctl->is_CreateAirship = false;
    ctl->CreateTransportShip();
    ctl->CreateOneShip(2001);
    EXPECT_TRUE(ships(4).empty());
    ctl->CreateGuideTransportShip();
    ASSERT_EQ(ships(4).size(), 1u);
    EXPECT_TRUE(ships(4)[0]->Is_Guide);
}

TEST_F(AirshipScheduler, WarshipQueue) {
    auto& row = planet_row();
    row.WarShip_Type = {{3001, 1}};
    ctl->CreateWarShip();
    ASSERT_EQ(ships(3).size(), 1u);
    // two wheel rewards while it flies
    ctl->Boss_number += 1;
    // A call with the slot taken adds no ship and leaves the owed count alone; both rewards wait
    // in Boss_number.
    ctl->CreateWarShip();
    ctl->Boss_number += 1;
    ctl->CreateWarShip();
    EXPECT_EQ(ships(3).size(), 1u);
    EXPECT_EQ(ctl->Boss_number, 2);

    // destroyed: the next one comes at once
    AirShipView* first = ships(3)[0];
    // The replacement is made inside this call, so IS_Boss is true right after it and the owed
    // count has gone from 2 to 1. The next frame lets the old ship go before the count.
    first->changeBloodNum(-1e9f, 2, first->node().position(), false);
    EXPECT_TRUE(ctl->IS_Boss);
    EXPECT_EQ(ctl->Boss_number, 1);
    frame();
    std::vector<AirShipView*> now = ships(3);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], first);

    // flies off: counted, slot released, the last owed one follows
    std::vector<DataStruct::Event_Type> events;
    AirShipView::CountEvent.connect([&](DataStruct::Event_Type k) { events.push_back(k); });
    eng::log_clear_captured();
    now[0]->MoveCompleteOut();
    EXPECT_TRUE(eng::log_contains("MoveCompleteOut:_as_type == 3"));
    EXPECT_EQ(events, (std::vector<DataStruct::Event_Type>{DataStruct::Event_Type::WAR_SHIP_NO_BOOM}));
    EXPECT_EQ(ctl->Boss_number, 0);
    frame();
    ASSERT_EQ(ships(3).size(), 1u);
    // Nothing is owed now, so this departure frees the slot and no ship follows.
    ships(3)[0]->MoveCompleteOut();
    EXPECT_FALSE(ctl->IS_Boss);
    frame();
    EXPECT_TRUE(ships(3).empty());
}

TEST_F(AirshipScheduler, TimerWarshipWhileOneFliesDoesNothing) {
    planet_row().WarShip_CD = 0.5f; // every 2 s
    ctl->_warShip_time = 0.0f;
    ctl->UpdateAirShipState();
    run_seconds(2.05);
    ASSERT_EQ(ships(3).size(), 1u);
    run_seconds(2.05);
    EXPECT_EQ(ships(3).size(), 1u);
    EXPECT_EQ(AirshipStats::get().spawned[3], 1);
    EXPECT_LT(ctl->_warShip_time, 0.2f); // the timer started over
}

TEST_F(AirshipScheduler, GroupSizesAndFormations) {
    auto& row = planet_row();
    // The upper bound is left out: {3, 6} gives 3, 4 or 5, and {5, 6} below gives just 5.
    row.AirshipGroup_Number = {3, 6};
    row.SmallAirship = {{2001, 1}};
    row.MiddleAirship = {{2009, 1}};
    row.LargeAirship = {{2017, 1}};
    auto* config = AirShipGroupConfig::_instance;
    ASSERT_NE(config, nullptr);
    ASSERT_GE(config->_config_list.size(), 1u);
    std::set<int> sizes;
    // Sixty draws make it very unlikely that one of the three sizes fails to turn up.
    for (int i = 0; i < 60; ++i) {
        ctl->CreateAirShipGroup();
        std::vector<AirShipView*> carriers = ships(2);
        ASSERT_EQ(carriers.size(), 1u);
        AirShipView* c = carriers[0];
        sizes.insert(c->_as_number);
        EXPECT_EQ(int(c->node().child_count()), c->_as_number); // every slot class has a ship here
        for (const auto& m : c->node().children()) EXPECT_EQ(m->get_component<AirShipView>()->_as_type, 0);
        clear_ships();
    }
    EXPECT_EQ(sizes, (std::set<int>{3, 4, 5}));

    // a formation of three slots caps a group of five; a class with no ships leaves its slot empty
    eng::Node* three = eng::world().create_node("Formation_three");
    // A slot's scale picks its class, 1, 2 or 3 standing for size classes 0, 1 and 2. With the
    // middle list empty, the slot of scale 2 stays bare, so the carrier counts three slots but has
    // two children.
    for (float cls : {1.0f, 2.0f, 3.0f}) eng::world().create_node("Slot", three)->set_local_scale(eng::vec3(cls));
    auto saved = config->_config_list;
    config->_config_list = {three->ref()};
    row.AirshipGroup_Number = {5, 6};
    row.MiddleAirship.clear();
    ctl->CreateAirShipGroup();
    AirShipView* c = ships(2).at(0);
    EXPECT_EQ(c->_as_number, 3);
    ASSERT_EQ(c->node().child_count(), 2u);
    std::multiset<int> sizes_in;
    for (const auto& m : c->node().children()) sizes_in.insert(m->get_component<AirShipView>()->size_class());
    EXPECT_EQ(sizes_in, (std::multiset<int>{0, 2}));
    // a carrier takes no hits
    c->changeBloodNum(-1e9f, 2, eng::vec3(0.0f), false);
    EXPECT_FALSE(c->is_over);
    EXPECT_EQ(AirshipStats::get().destroyed[2], 0);
    config->_config_list = saved;
}

TEST_F(AirshipScheduler, EscapeCapsuleWaveOfThirty) {
    ctl->CreateEscapeCapsule(2001);
    // The wave is spread over time: not complete at 5.9 s, complete at 15.2 s, and three more
    // seconds add none.
    run_seconds(5.9);
    EXPECT_LT(AirshipStats::get().spawned[5], 30);
    run_seconds(9.3); // 15.2 s in all
    EXPECT_EQ(AirshipStats::get().spawned[5], 30);
    run_seconds(3.0);
    EXPECT_EQ(AirshipStats::get().spawned[5], 30);
    EXPECT_EQ(met(), (std::map<int, int>{{2001, 1}})) << "thirty capsules of one model: one sighting";
    for (AirShipView* v : ships(5)) {
        // Targets lie on a sphere of radius 35; dividing by it gives a direction of length 1,
        // whose z must be -0.5 or less.
        eng::vec3 d = v->_target_point / 35.0f;
        EXPECT_LE(d.z, -0.5f + 1e-4f);
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-3f);
    }
}

TEST_F(AirshipScheduler, SightingsGoByModelKey) {
    // a second row of model 2005 with other stats
    DataStruct::AirShipDataStruct twin = *ReadAirshipData::_instance->SelectAirshipDataWithID(2005);
    twin.ID = 2105;
    ReadAirshipData::_instance->_data_list.push_back(twin);
    auto& row = planet_row();
    row.TransportShip_Type = {{4002, 1}};
    ctl->CreateOneShip(2105);
    ctl->CreateTransportShip();
    row.SmallAirship = {{2001, 1}};
    ctl->CreateAirShipGroup(); // members are not recorded
    // Ship 2105 shares its model with 2005 and is counted under 2005; 2001 is absent because it
    // flew only as a group member.
    EXPECT_EQ(met(), (std::map<int, int>{{2005, 1}, {4002, 1}}));
}
