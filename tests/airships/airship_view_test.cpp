// One airship: flights of each kind, hits and death, what a kill pays and grants, the bar, the
// explosions, and missiles of the launchers finding real ships.
#include <gtest/gtest.h>

#include "airship_fixture.h"
#include "airships/ShipBlood.h"
#include "combat/DF_28Controller.h"
#include "combat/PlanetCycle.h"
#include "combat/RocketView.h"
#include "core/GuideStep.h"
#include "engine/render_components.h"
#include "engine/tween.h"
#include "progression/BuffChain.h"

using namespace airship_test;
using DataStruct::Buff_Type;
using DataStruct::Event_Type;

namespace {

// Adds shortcuts for single ships and the player's gold to the paused main scene.
class AirshipView : public AirshipFixture {
protected:
    // Returns the last ship of type 1 under the parent, so a test that already has one flying gets
    // the one added last, or null if nothing was created.
    AirShipView* single(int id) {
        ctl->CreateOneShip(id);
        auto list = ships(1);
        return list.empty() ? nullptr : list.back();
    }
    int64_t gold() const { return PlayerDataManager::_instance->GoldCoin; }
};

} // namespace

// Checks the boundary: 100 - 100 leaves exactly 0 and the ship lives on without paying, while a
// further 0.5 takes it below zero and kills it.
TEST_F(AirshipView, DeathOnlyBelowZero) {
    AirShipView* v = single(2009); // 100 hit points, Size 1
    ASSERT_NE(v, nullptr);
    ASSERT_FLOAT_EQ(v->_max_bloodNum, 100.0f);
    int64_t before = gold();
    v->changeBloodNum(-100.0f, 2, v->node().position(), false);
    EXPECT_FLOAT_EQ(v->_new_bloodNum, 0.0f);
    EXPECT_FALSE(v->is_over);
    EXPECT_EQ(gold(), before);
    v->changeBloodNum(-0.5f, 1, v->node().position(), false);
    EXPECT_TRUE(v->is_over);
    // The income is computed for source 1, the source of the killing hit, although source 2 did
    // nearly all the damage.
    EXPECT_EQ(gold() - before, v->ComputeIncome(v->_air_data->Profit, 1));
    EXPECT_EQ(AirshipStats::get().destroyed[1], 1);
    EXPECT_EQ(AirshipStats::get().gold, gold() - before);
    // later hits of a dying ship run no kill step again
    v->changeBloodNum(-50.0f, 2, v->node().position(), false);
    EXPECT_EQ(AirshipStats::get().destroyed[1], 1);
}

// Bonuses are stored as additions to 1 and multiply each other: source 2 earns 1000 x 2 x 1.5 =
// 3000 and source 3 earns 1000 x 2 x 4 = 8000, while sources 0 and 1 get only the general
// doubling.
TEST_F(AirshipView, IncomeFollowsSourceBuffsAndChests) {
    AirShipView* v = single(2001);
    ASSERT_NE(v, nullptr);
    auto& o = OverlordDataManage::_instance->_buff_list;
    o[Buff_Type::SPACECRAFT_INCOME] = 1.0f;     // x2
    o[Buff_Type::MANUAL_MISSILE_INCOME] = 0.5f; // x1.5 for manual missiles only
    o[Buff_Type::SKILL_INCOME] = 3.0f;          // x4 for skills
    EXPECT_EQ(v->ComputeIncome(1000, 2), 3000);
    EXPECT_EQ(v->ComputeIncome(1000, 1), 2000);
    EXPECT_EQ(v->ComputeIncome(1000, 3), 8000);
    EXPECT_EQ(v->ComputeIncome(1000, 0), 2000);
    o.clear();
    std::vector<float> running;
    // The listener captures the vector by reference, so assigning to running changes the next
    // result without connecting again. Factors from here are used as they are: 2 and 3 give 6000.
    BuffChain::IncomeMultipliers.connect([&](std::vector<float>& m) { m.insert(m.end(), running.begin(), running.end()); });
    running = {3.0f};
    EXPECT_EQ(v->ComputeIncome(1000, 2), 3000);
    running = {2.0f, 3.0f};
    EXPECT_EQ(v->ComputeIncome(1000, 2), 6000);
    // warships take their own damage kind
    o[Buff_Type::DAMAGE_TO_SPACECRAFT] = 1.0f;
    EXPECT_FLOAT_EQ(v->ComputeDamage(-10.0f, 2), -20.0f);
    // Changing the type on the living ship isolates the rule: the same bonus that doubled -10 to
    // -20 no longer applies to type 3.
    v->_as_type = 3;
    EXPECT_FLOAT_EQ(v->ComputeDamage(-10.0f, 2), -10.0f);
}

// With Is_Game_Over set, the kill must leave the gold untouched and still send its event, mark the
// model destroyed and grant the handbook chest. Comparing whole vectors also proves that each
// happened exactly once.
TEST_F(AirshipView, FinalPlanetPaysNothingButStillCounts) {
    std::vector<Event_Type> events;
    std::vector<int> handbook;
    AirShipView::CountEvent.connect([&](Event_Type k) { events.push_back(k); });
    AirShipView::GrantHandbookChest.connect([&](int key) { handbook.push_back(key); });
    planet_row().TransportShip_Type = {{4001, 1}};
    ctl->CreateTransportShip();
    AirShipView* v = ships(4).at(0);
    frame();
    v->Is_Game_Over = true;
    int64_t before = gold();
    v->changeBloodNum(-1e9f, 2, eng::vec3(0.0f), false);
    EXPECT_EQ(gold(), before);
    EXPECT_EQ(AirshipStats::get().gold, 0);
    EXPECT_EQ(events, (std::vector<Event_Type>{Event_Type::TRANSPORT_SHIP_BOOM}));
    EXPECT_EQ(met(), (std::map<int, int>{{4001, 2}}));
    EXPECT_EQ(handbook, (std::vector<int>{4001}));
}

// The collection goes by model, not by row: 2101 is a copy of row 2001 under a new ID, so killing
// it after 2001 must grant no second chest.
TEST_F(AirshipView, FirstKillOfAModelGrantsOneIllustratedChest) {
    int handbook = 0;
    AirShipView::GrantHandbookChest.connect([&](int) { ++handbook; });
    DataStruct::AirShipDataStruct twin = *ReadAirshipData::_instance->SelectAirshipDataWithID(2001);
    twin.ID = 2101; // another row of model 2001
    ReadAirshipData::_instance->_data_list.push_back(twin);
    AirShipView* first = single(2001);
    EXPECT_EQ(met(), (std::map<int, int>{{2001, 1}})) << "sighted when it appears";
    first->changeBloodNum(-1e9f, 2, eng::vec3(0.0f), false);
    // The entry climbs from 1 to 2 on the kill, and the later sighting of the twin must not pull
    // it back to 1.
    EXPECT_EQ(met(), (std::map<int, int>{{2001, 2}}));
    AirShipView* twin_ship = single(2101);
    EXPECT_EQ(met(), (std::map<int, int>{{2001, 2}})) << "seeing a destroyed model again keeps it destroyed";
    twin_ship->changeBloodNum(-1e9f, 2, eng::vec3(0.0f), false);
    EXPECT_EQ(handbook, 1);
}

// Kills one ship each of types 3, 4 and 1 and expects two grants. The chest ids are only required
// to be positive, so the test does not depend on which chest is chosen.
TEST_F(AirshipView, WarshipsAndTransportsDropChests) {
    std::vector<int> granted;
    AirShipView::GrantCommonChest.connect([&](int id, const eng::vec3&) { granted.push_back(id); });
    planet_row().WarShip_Type = {{3001, 1}};
    planet_row().TransportShip_Type = {{4001, 1}};
    ctl->CreateWarShip();
    ctl->CreateTransportShip();
    ships(3).at(0)->changeBloodNum(-1e9f, 2, eng::vec3(0.0f), false);
    ships(4).at(0)->changeBloodNum(-1e9f, 2, eng::vec3(0.0f), false);
    single(2001)->changeBloodNum(-1e9f, 2, eng::vec3(0.0f), false); // a single ship drops nothing
    ASSERT_EQ(granted.size(), 2u);
    for (int id : granted) EXPECT_GT(id, 0);
}

// Covers two endings of a flight: the standard ship disappears when its time is up, while the
// guide transport stays at the end of its path and reports a step.
TEST_F(AirshipView, FlightsFollowTheirPaths) {
    AirShipView* v = single(2001);
    ASSERT_TRUE(eng::world().tweens().moving(v->node()));
    EXPECT_GE(v->_ari_time, 9.0f);
    // The flight time may lie anywhere from 9 to 11 seconds, so the wait below uses the ship's own
    // value plus a small margin.
    EXPECT_LE(v->_ari_time, 11.0f);
    // a standard ship leaves after its flight time and is gone
    run_seconds(v->_ari_time + 0.2);
    EXPECT_TRUE(ships(1).empty());

    ctl->CreateGuideTransportShip();
    AirShipView* guide = ships(4).at(0);
    int step = 0;
    // The name before the double colon is looked up as a namespace, so the local variable guide
    // does not hide it. The lambda checks the ship as well, because the step number alone would
    // not tell which one reported.
    guide::event.connect([&](int s, eng::Node* ship) {
        step = s;
        EXPECT_EQ(ship, &guide->node());
    });
    run_seconds(5.2);
    EXPECT_EQ(step, 14);
    const auto* path = eng::world().paths().get("AS_Path_Guide");
    ASSERT_NE(path, nullptr);
    EXPECT_LT(glm::length(guide->node().position() - path->back()), 0.05f); // waits at the end
}

// Builds the capsule by hand from a prefab, filling in target and type before setAirShipData, and
// follows it from hidden through its first visible frame until it is gone.
TEST_F(AirshipView, EscapeCapsuleHiddenUntilItMoves) {
    planet_row();
    eng::Node* n = eng::world().instantiate("Prefab/AirShip/2001", eng::vec3(0, 0, -5.5f), eng::quat(1, 0, 0, 0), parent);
    auto* v = n->get_component<AirShipView>();
    v->_target_point = eng::vec3(0, 0, -35);
    v->_as_type = 5;
    v->setAirShipData(2001);
    auto* mesh = n->get_component_in_children<eng::MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->enabled());
    frame();
    EXPECT_TRUE(mesh->enabled());
    run_seconds(15.5);
    EXPECT_TRUE(ships(5).empty());
}

// Small ships get no "HP" node even when hit. On a ship with 100 points, two hits of 25 move the
// bar to 0.75 and then to 0.5, and the second also restarts the time until it hides.
TEST_F(AirshipView, HitPointBarOnBiggerShips) {
    AirShipView* small = single(2001);
    small->changeBloodNum(-1.0f, 2, eng::vec3(0.0f), false);
    EXPECT_EQ(small->node().find_descendant("HP"), nullptr);

    AirShipView* mid = single(2009);
    mid->changeBloodNum(-25.0f, 2, eng::vec3(0.0f), true);
    eng::Node* hp = mid->node().find_descendant("HP");
    ASSERT_NE(hp, nullptr);
    auto* bar = hp->get_component<ShipBlood>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->Blood_Obj);
    EXPECT_FLOAT_EQ(bar->shown_fraction(), 0.75f);
    EXPECT_FLOAT_EQ(bar->Blood_Obj.get()->local_scale().x, 0.7f);
    // the floating number: "-25" in the critical colour
    std::vector<ShipBloodText*> texts;
    bar->Blood_Obj.get()->get_components_in_children(texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "-25");
    // rfind with position 0 can match only at the start, so this asks whether the state's name
    // begins with "Big".
    EXPECT_EQ(texts[0]->state.rfind("Big", 0), 0u);
    EXPECT_NEAR(texts[0]->color.r, 0xF5 / 255.0f, 1e-4f);
    // The floating number goes well before the bar does, so the bar's children are collected
    // afresh.
    run_seconds(0.6);
    texts.clear();
    bar->Blood_Obj.get()->get_components_in_children(texts);
    EXPECT_TRUE(texts.empty());
    // hidden about five seconds after the last hit
    run_seconds(3.0);
    mid->changeBloodNum(-25.0f, 2, eng::vec3(0.0f), false);
    EXPECT_FLOAT_EQ(bar->shown_fraction(), 0.5f);
    // This is 4.5 seconds after the second hit but 8.1 after the first, so a bar still visible
    // proves that the second hit renewed the wait. One more second takes it past the limit.
    run_seconds(4.5);
    EXPECT_TRUE(bar->bar_visible());
    run_seconds(1.0);
    EXPECT_FALSE(bar->bar_visible());
}

// A small ship goes at once and its explosion is there a frame later. The boss lingers: still
// present with sparks after 1 second, replaced by its explosion by 2.3, and that is gone by 4.4.
TEST_F(AirshipView, ExplosionsBySize) {
    AirShipView* small = single(2001);
    eng::Node* node = &small->node();
    small->changeBloodNum(-1e9f, 2, eng::vec3(0.0f), false);
    EXPECT_TRUE(node->destroying());
    frame();
    EXPECT_NE(eng::world().find("AirShip_boom_1"), nullptr);

    planet_row().WarShip_Type = {{3001, 1}};
    ctl->CreateWarShip();
    AirShipView* boss = ships(3).at(0);
    // The node is destroyed during the test, so it is held through a reference that turns false
    // instead of a raw pointer that would dangle.
    eng::Ref<eng::Node> boss_node = boss->node().ref();
    boss->changeBloodNum(-1e9f, 2, eng::vec3(0.0f), false);
    EXPECT_EQ(boss_node.get()->parent(), nullptr); // off "AirShip_Parent": missiles leave it alone
    EXPECT_FALSE(ctl->IS_Boss);
    run_seconds(1.0);
    ASSERT_TRUE(boss_node);
    EXPECT_GT(boss_node.get()->child_count(), 3u); // sparks on its hull
    EXPECT_EQ(eng::world().find("AirShip_boss_1"), nullptr);
    run_seconds(1.3);
    EXPECT_FALSE(boss_node);
    EXPECT_NE(eng::world().find("AirShip_boss_1"), nullptr);
    run_seconds(2.1);
    EXPECT_EQ(eng::world().find("AirShip_boss_1"), nullptr);
}

// Fires a real rocket instead of calling changeBloodNum, so that aiming, flight and contact are
// tested together, then checks how the launcher picks a ship from a screen point.
TEST_F(AirshipView, MissilesHitRealShips) {
    AirShipView* v = single(2017); // large, 400 hit points
    ASSERT_NE(v, nullptr);
    frame();
    eng::Node* missiles = eng::world().find("DF_28Parent");
    ASSERT_NE(missiles, nullptr);
    eng::Node* m = eng::world().instantiate("Prefab/Rocket/1001", eng::vec3(0, -13, -6), eng::quat(1, 0, 0, 0), missiles);
    auto* rocket = m->get_component<RocketView>();
    rocket->_attack = 30.0f;
    rocket->_type = 2;
    rocket->setTargetPosition(v->node());
    float hp = v->_new_bloodNum;
    // Stops at the first loss of hit points. The limit of 400 frames is about 7.3 seconds at 1/55
    // second each, so a miss fails the check below instead of hanging.
    for (int i = 0; i < 400 && v->_new_bloodNum == hp; ++i) frame();
    EXPECT_FLOAT_EQ(v->_new_bloodNum, hp - 30.0f);

    // a tap within 100 px picks it
    auto* launcher = DF_28Controller::_instance;
    ASSERT_NE(launcher, nullptr);
    eng::Camera* cam = eng::world().main_camera();
    eng::vec3 s = cam->world_to_screen(v->node().position());
    // An offset of 60 on both axes is about 85 pixels away and inside the radius; 120 on one axis
    // is outside.
    EXPECT_EQ(launcher->GetAirShipObj(eng::vec2(s.x + 60, s.y - 60)), &v->node());
    EXPECT_EQ(launcher->GetAirShipObj(eng::vec2(s.x + 120, s.y)), nullptr);
}

// The rocket must first be following the ship, or its final aim at the planet would prove nothing.
TEST_F(AirshipView, FollowersReaimWhenTheirShipDies) {
    AirShipView* v = single(2009); // middle: gone at once
    frame();
    eng::Node* m = eng::world().instantiate("Prefab/Rocket/1001", eng::vec3(0, -13, -6), eng::quat(1, 0, 0, 0),
                                            eng::world().find("DF_28Parent"));
    auto* rocket = m->get_component<RocketView>();
    rocket->setTargetPosition(v->node());
    frame();
    ASSERT_FALSE(rocket->is_target_planet);
    v->changeBloodNum(-1e9f, 2, v->node().position(), false); // shot down by someone else
    EXPECT_TRUE(v->node().destroying());
    // Allows two frames for the ship to go and for the rocket to notice and choose the planet.
    frame();
    frame();
    EXPECT_TRUE(rocket->is_target_planet);
}

// Sets up a boss, a boss count and a capsule before stopping, so that each reset has something to
// undo.
TEST_F(AirshipView, PlanetDestroyedStopsTheScheduler) {
    planet_row().WarShip_Type = {{3001, 1}};
    ctl->CreateWarShip();
    ctl->Boss_number = 2;
    ctl->CreateEscapeCapsule(2001);
    run_seconds(1.0);
    eng::world().find("AirShip_Parent")->send("StopAll");
    EXPECT_FALSE(ctl->enabled());
    EXPECT_FALSE(ctl->IS_Boss);
    EXPECT_EQ(ctl->Boss_number, 0);
    // Read after the stop, so that the capsules launched during the first second do not count; the
    // total must then hold still for 3 seconds.
    int64_t capsules = AirshipStats::get().spawned[5];
    run_seconds(3.0);
    EXPECT_EQ(AirshipStats::get().spawned[5], capsules);
}

// Starts from a stopped scheduler and follows the two steps of a new planet: ResumeCombat switches
// the controller back on, and arrived brings the warship, for which Is_ShowBoss and the planet's
// list are prepared first.
TEST_F(AirshipView, NextPlanetBringsTheSchedulerBack) {
    eng::world().find("AirShip_Parent")->send("StopAll");
    planet_row().Airship_CD = 0.5f;
    planet_row().WarShip_Type = {{3001, 1}};
    PlayerDataManager::_instance->Is_ShowBoss = true;
    PlanetCycle::ResumeCombat();
    EXPECT_TRUE(ctl->enabled());
    EXPECT_TRUE(ctl->is_AirShip);
    EXPECT_FLOAT_EQ(ctl->_airship_cd_time, 2.0f);
    // Emitting a signal without listeners would do nothing, so a missing connection is reported
    // here and not as a missing warship.
    ASSERT_FALSE(PlanetCycle::arrived.empty());
    PlanetCycle::arrived.emit();
    EXPECT_EQ(ships(3).size(), 1u);
}
