// The manual launcher: taps, charged volleys, the meter, the tutorial lock, airship picking and
// the luck rolls.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/ContinuousClick.h"
#include "core/PrefKeys.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/ui/layers.h"
#include "engine/ui/ui.h"
#include "launcher_fixture.h"
#include "progression/GalaxyMapManage.h"
#include "tables/ReadDFData.h"

namespace {

using DataStruct::Buff_Type;

// Tests here drive the launcher through pointer input or call its methods directly, then read the
// results from the missile nodes, the launcher's fields and the report counters. Those counters
// are reset in SetUp only, so a test with several cases has to compare differences.
class Launcher : public orbit_test::LauncherFixture {
protected:
    // The scene's galaxy-map source, holding just these luck chances.
    void galaxy(std::initializer_list<std::pair<Buff_Type, float>> chances) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(GalaxyMapManage::_instance, nullptr);
        // The emplace throws away the chances held before, so a kind that is not passed has no
        // entry. Calling galaxy({}) leaves an empty map, which is not the same as having no map.
        auto& map = GalaxyMapManage::_instance->_galaxyMapBuff.emplace();
        for (auto& [k, v] : chances) map[k] = v;
    }
    // Reading the row through the launcher's current id keeps the expected strengths in step with
    // the table, instead of repeating its numbers here.
    const DataStruct::DFDataStruct& manual_row() { return *ReadDFData::_instance->GetData(launcher->_manual_DF_ID, 1); }
};

// The press and release are written out instead of using hold(), because the meter must be sampled
// while the pointer is still down.
TEST_F(Launcher, HoldLengthDecidesTheVolley) {
    struct Case {
        int steps;     // charge steps held
        int missiles;  // fired on release
        bool meter;    // the meter opened during the hold
        float fill;    // its target fill
    } cases[] = {
        {0, 1, false, 0.0f},    // released before the first step: a single shot
        {1, 1, false, 0.0f},    // one step is still a single shot
        {2, 2, false, 0.0f},    // two steps: a volley of two, meter not shown
        {3, 3, true, 0.15f},    // the meter opens at the third step
        {20, 20, true, 1.0f},   // the most
        {26, 20, true, 1.0f},   // holding longer adds nothing
    };
    auto* meter = ContinuousClick::_instance;
    ASSERT_NE(meter, nullptr);
    for (const auto& c : cases) {
        // Missiles from the previous case would otherwise be counted by missiles() below.
        eng::world().destroy_children(missiles_root);
        frame();
        int64_t before = launched();
        bool opened = false;
        float fill = 0.0f;
        auto& in = eng::world().input();
        in.press(kPlanetCentre);
        // Three frames are 0.09 s, well short of a step. Otherwise whole steps are held: 3 steps
        // are 21 frames, or 0.63 s.
        int frames = c.steps == 0 ? 3 : c.steps * kFramesPerStep;
        for (int i = 0; i < frames; ++i) {
            frame();
            // This latches, so the meter counts as opened if it was open after any frame of the
            // hold.
            opened = opened || meter->is_Enter;
            // The last value before release is kept. This is the target and not the smoothed fill:
            // 3 steps of 20 give 0.15, and 20 of 20 give 1.
            fill = meter->nowfillAmount;
        }
        // The charge is read before the release and stops at 20, so the 26-step case also expects
        // 20.
        EXPECT_EQ(launcher->_storing_number, float(c.steps > 20 ? 20 : c.steps)) << c.steps;
        in.release(kPlanetCentre);
        frame();
        EXPECT_EQ(launched() - before, c.missiles) << c.steps << " steps";
        EXPECT_EQ(int(missiles().size()), c.missiles) << c.steps << " steps";
        EXPECT_EQ(opened, c.meter) << c.steps << " steps";
        if (c.meter) {
            EXPECT_FLOAT_EQ(fill, c.fill) << c.steps;
        }
        // This holds for the short cases too, where the meter was not opened at all.
        EXPECT_FALSE(meter->is_begin) << "the meter closes on release";
    }
}

TEST_F(Launcher, ExcessFrameTimeIsDroppedAtEachStep) {
    // 0.15 s frames: the step comes on the second frame (0.3 s) and starts the next from zero,
    // so three frames make one step, not two.
    auto& in = eng::world().input();
    in.press(kPlanetCentre);
    for (int i = 0; i < 3; ++i) frame(0.15f);
    EXPECT_EQ(launcher->_storing_number, 1.0f);
    // The third frame left 0.15 s towards the next step. The fourth completes step two and clears
    // the clock, and the fifth only brings it back to 0.15 s.
    for (int i = 0; i < 2; ++i) frame(0.15f);
    EXPECT_EQ(launcher->_storing_number, 2.0f);
}

TEST_F(Launcher, FullMeterSparksAndFollowsTheFinger) {
    auto* meter = ContinuousClick::_instance;
    ASSERT_NE(meter, nullptr);
    auto& in = eng::world().input();
    in.press(kPlanetCentre);
    // One step more than the twenty that fill the meter.
    for (int i = 0; i < 21 * kFramesPerStep; ++i) frame();
    ASSERT_TRUE(meter->is_begin);
    // the critically damped fill reaches the target within a few smoothing times
    for (int i = 0; i < 60; ++i) frame();
    // fill() is the smoothed value that trails the target, hence the extra 60 frames (1.8 s)
    // before it is read.
    EXPECT_GT(meter->fill(), 0.99f);
    EXPECT_LE(meter->fill(), 1.0f + 1e-4f);
    EXPECT_TRUE(meter->Is_ShowSpark);
    in.release(kPlanetCentre);
    frame();
    EXPECT_FALSE(meter->Is_ShowSpark);
    EXPECT_FALSE(meter->is_Enter);
}

// Guide values "0" and "3" turn a full hold into a single shot. Text that is not a number, empty
// or "x", does not lock the charge and behaves like "4" and later.
TEST_F(Launcher, TutorialStepsBeforeFourNeverCharge) {
    struct Case {
        const char* guide;
        int missiles;
    } cases[] = {{"0", 1}, {"3", 1}, {"4", 20}, {"30", 20}, {"", 20}, {"x", 20}};
    for (const auto& c : cases) {
        eng::world().prefs().set_string(PrefKeys::guide, c.guide);
        eng::world().destroy_children(missiles_root);
        frame();
        int64_t before = launched();
        // 22 steps go past the maximum of 20, so the expected volley does not hang on the exact
        // frame of the last step.
        hold(kPlanetCentre, 22 * kFramesPerStep);
        EXPECT_EQ(launched() - before, c.missiles) << "guide '" << c.guide << "'";
    }
}

TEST_F(Launcher, NothingFiresFromAPressOverTheUi) {
    // a button-sized element in the middle of the HUD canvas
    eng::Node* hud = eng::world().find("HUD");
    ASSERT_NE(hud, nullptr);
    eng::Node* b = eng::world().create_node("Blocker", hud);
    b->layer = eng::kLayerUi;
    // Being 200 wide and high, it reaches 100 from its centre, so the point 200 px away used below
    // lies outside it.
    b->add_component<eng::ui::RectTransform>()->size_delta = {200.0f, 200.0f};
    b->add_component<eng::ui::Image>();
    frame();
    hold(kPlanetCentre, 2);
    hold(kPlanetCentre, 5 * kFramesPerStep);
    // pressed on the button, released over the planet
    auto& in = eng::world().input();
    // hold() presses and releases at one point, so this gesture is spelled out. It shows that the
    // place of the press decides, even when the release is clear of the element.
    in.press(kPlanetCentre);
    frame();
    in.move(kPlanetCentre + eng::vec2(0.0f, 200.0f));
    frame();
    in.release(kPlanetCentre + eng::vec2(0.0f, 200.0f));
    frame();
    // The counter runs on from SetUp, so this single check covers the tap, the long hold and the
    // drag.
    EXPECT_EQ(launched(), 0);
    // The same point where the drag ended now fires, which shows that the zero above came from the
    // blocked press and not from a point that cannot fire.
    hold(kPlanetCentre + eng::vec2(0.0f, 200.0f), 2);
    EXPECT_EQ(launched(), 1) << "next to the button the tap fires";
}

TEST_F(Launcher, MarkersAndMeterLetTapsThrough) {
    hold(kPlanetCentre, 5 * kFramesPerStep);
    eng::Node* markers = launcher->LuckEffectParent.get();
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(markers->child_count(), 5u) << "one marker per volley missile";
    // This is asked while the five markers are still on screen, since they would be the elements
    // in the way.
    EXPECT_FALSE(launcher->IsPointerOverUIObject());
    hold(kPlanetCentre, 2);
    // Five from the volley plus one from the tap made through its markers.
    EXPECT_EQ(launched(), 6);
    eng::Node* aimed = launcher->TempLuckEffect.get();
    ASSERT_NE(aimed, nullptr);
    EXPECT_EQ(aimed->parent(), markers);
    eng::vec2 at(aimed->position());
    EXPECT_NEAR(glm::length(at - kPlanetCentre), 0.0f, 2.0f) << "the marker sits on the picked point";
    // The next tap destroys this node, so a Ref is kept that can be asked whether it is alive. The
    // raw pointer must not be used after that.
    eng::Ref<eng::Node> first = aimed->ref();
    hold(kPlanetCentre + eng::vec2(30.0f, 0.0f), 2);
    EXPECT_FALSE(first.alive()) << "a new aimed tap replaces the marker";
    EXPECT_TRUE(launcher->TempLuckEffect.alive());
    run_seconds(1.0);
    EXPECT_EQ(markers->child_count(), 0u) << "markers remove themselves";
}

TEST_F(Launcher, StoppedLauncherIgnoresTouches) {
    launcher->IS_Shooting = false;
    hold(kPlanetCentre, 2);
    EXPECT_EQ(launched(), 0);
}

TEST_F(Launcher, TapOnThePlanetAimsInsideThePickedPoint) {
    galaxy({});
    // Even a map with zero chances leaves a flat five percent of criticals. The component itself
    // has to go, or the attack and range checked below would sometimes be twice the table's.
    GalaxyMapManage::_instance->node().remove_component(GalaxyMapManage::_instance); // no critical
    frame();
    hold(kPlanetCentre, 2);
    auto ms = missiles();
    ASSERT_EQ(ms.size(), 1u);
    RocketView* rv = ms[0];
    EXPECT_TRUE(rv->is_target_planet);
    EXPECT_EQ(rv->_type, 2);
    // the body's collider has the radius its people walk on
    const auto* body = eng::world().find("星球")->get_component<eng::SphereCollider>();
    // The length is taken from the world origin, so the check relies on the planet being centred
    // there.
    EXPECT_NEAR(glm::length(rv->TargetPosition), body->world_radius() * 0.8f, 0.05f) << "the surface point times 0.8";
    EXPECT_LT(rv->TargetPosition.z, 0.0f) << "on the side facing the camera";
    // it starts at one of the launch points
    bool at_launch_point = false;
    // The launch points are the launcher's child nodes. Any of them is accepted, since the test
    // does not fix which one is used.
    for (auto& lp : launcher->node().children())
        at_launch_point = at_launch_point || glm::length(lp->position() - rv->StartPositon) < 1e-4f;
    EXPECT_TRUE(at_launch_point);
    EXPECT_EQ(rv->_attack, manual_row().ATK);
    EXPECT_EQ(rv->_range, manual_row().AOE);
}

TEST_F(Launcher, TapOnEmptySpaceStillFiresAtASelfChosenPlanetPoint) {
    hold({30.0f, 600.0f}, 2); // beside the planet, clear of the main window's buttons
    auto ms = missiles();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_TRUE(ms[0]->is_target_planet);
    EXPECT_NEAR(glm::length(ms[0]->TargetPosition), 4.5f, 1e-3f);
    // With a radius of 4.5 this means z is at most -2.25, which keeps the point within 60 degrees
    // of the direction facing the camera.
    EXPECT_LE(ms[0]->TargetPosition.z, -0.5f * 4.5f + 1e-3f);
}

TEST_F(Launcher, TapNearAnAirshipFiresAtItEvenWithThePlanetBehind) {
    // Offsets of 60 and 40 px are both inside the 100 px picking limit, so the ship wins although
    // the touch itself is on the planet.
    eng::Node* ship = airship_at_screen(kPlanetCentre + eng::vec2(60.0f, -40.0f));
    hold(kPlanetCentre, 2);
    auto ms = missiles();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_FALSE(ms[0]->is_target_planet);
    EXPECT_EQ(ms[0]->_traget_obj.get(), ship);
    EXPECT_EQ(ms[0]->_index_random, -1);
}

// The limits apply to each axis separately: (99, -99) is about 140 px away in a straight line and
// is still picked.
TEST_F(Launcher, AirshipPickingDistances) {
    struct Case {
        eng::vec2 offset;
        bool picked;  // within 100 px on both axes
        bool listed;  // within 150 px on both axes
    } cases[] = {
        {{99.0f, -99.0f}, true, true},
        {{100.5f, 0.0f}, false, true},
        {{0.0f, 149.0f}, false, true},
        {{151.0f, 10.0f}, false, false},
    };
    for (const auto& c : cases) {
        eng::world().destroy_children(ships_root);
        frame();
        eng::Node* ship = airship_at_screen(kPlanetCentre + c.offset);
        eng::vec2 seen = screen_of(ship->position());
        // The touch is worked back from where the ship is really seen, so that rounding on the way
        // through world space cannot push a case such as 100.5 across its limit.
        eng::vec2 touch = seen - c.offset;
        EXPECT_EQ(launcher->GetAirShipObj(touch) == ship, c.picked) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(launcher->GetAirShipList(touch).size(), c.listed ? 1u : 0u) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(Launcher, GroupIsPickedByAMemberAndSkippedWithoutOne) {
    // The handler answers through the optional: kind 2 marks a node as a group, and 1 is given to
    // other nodes.
    RocketView::AirShipType.connect([](const eng::Node& n, std::optional<int>& kind) { kind = n.name == "Group" ? 2 : 1; });
    eng::Node* empty = airship_at_screen(kPlanetCentre, 22.0f, false);
    empty->name = "Group";
    EXPECT_EQ(launcher->GetAirShipObj(kPlanetCentre), nullptr) << "a group without members is skipped";
    eng::Node* member = eng::world().create_node("Member", empty);
    member->set_position(empty->position());
    // The member makes the group pickable, but the group node is what comes back, not the member.
    EXPECT_EQ(launcher->GetAirShipObj(kPlanetCentre), empty);
}

TEST_F(Launcher, VolleyGoesRoundTheListedAirships) {
    eng::Node* a = airship_at_screen(kPlanetCentre + eng::vec2(-40.0f, 0.0f));
    eng::Node* b = airship_at_screen(kPlanetCentre + eng::vec2(40.0f, 0.0f));
    hold(kPlanetCentre, 5 * kFramesPerStep);
    auto ms = missiles();
    ASSERT_EQ(ms.size(), 5u);
    for (size_t i = 0; i < ms.size(); ++i) {
        // Five missiles over two ships go a, b, a, b, a. This relies on missiles() listing them in
        // the order they were launched.
        EXPECT_EQ(ms[i]->_traget_obj.get(), i % 2 == 0 ? a : b) << i;
        EXPECT_FALSE(ms[i]->is_target_planet);
    }
}

TEST_F(Launcher, VolleyWithoutAirshipsAimsAtThePlanet) {
    hold(kPlanetCentre, 4 * kFramesPerStep);
    auto ms = missiles();
    ASSERT_EQ(ms.size(), 4u);
    for (auto* rv : ms) {
        EXPECT_TRUE(rv->is_target_planet);
        // Volley missiles get points at radius 4.5, as a tap on empty space does, and not the
        // scaled surface point of an aimed tap.
        EXPECT_NEAR(glm::length(rv->TargetPosition), 4.5f, 1e-3f);
    }
}

TEST_F(Launcher, WithoutAGalaxyMapNoLuckIsRolled) {
    ASSERT_NE(GalaxyMapManage::_instance, nullptr);
    GalaxyMapManage::_instance->node().remove_component(GalaxyMapManage::_instance);
    frame();
    ASSERT_EQ(GalaxyMapManage::_instance, nullptr);
    int crits = 0;
    // At the flat five percent, 2000 rolls would bring about 100 criticals, so a count of zero
    // cannot be put down to luck.
    for (int i = 0; i < 2000; ++i) {
        launcher->ComputeDFData();
        crits += launcher->Is_damage_DF;
    }
    EXPECT_EQ(crits, 0);
}

TEST_F(Launcher, WithAllChancesZeroFivePercentAreCritical) {
    galaxy({{Buff_Type::MANUAL_MISSILE_DOUBLE, 0.0f},
            {Buff_Type::OTHER_MISSILE_DOUBLE, 0.0f},
            {Buff_Type::MANUAL_MISSILE_DAMAGE, 0.0f}});
    // A fixed seed makes the counts the same on each run.
    eng::world().random.reseed(20261223);
    const int n = 20000;
    int crits = 0, doubles = 0, others = 0;
    for (int i = 0; i < n; ++i) {
        launcher->ComputeDFData();
        crits += launcher->Is_damage_DF;
        doubles += launcher->Is_double_DF;
        others += launcher->Is_other_DF;
        const auto& row = manual_row();
        // A critical doubles attack and range together. ASSERT ends the test at the first mismatch
        // instead of reporting up to 20000 of them.
        ASSERT_EQ(launcher->_used_attack, launcher->Is_damage_DF ? 2 * row.ATK : row.ATK);
        ASSERT_EQ(launcher->_used_aoe, launcher->Is_damage_DF ? 2 * row.AOE : row.AOE);
    }
    // binomial(20000, 0.05): sd = 31; five of them either side
    EXPECT_NEAR(crits, n * 0.05, 155);
    // Unlike criticals, these two have no flat chance beneath the map's, so zero means none.
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(others, 0);
}

TEST_F(Launcher, LuckFlagsAddMissilesToATapButNotToAVolley) {
    galaxy({{Buff_Type::MANUAL_MISSILE_DOUBLE, 1.0f}, {Buff_Type::OTHER_MISSILE_DOUBLE, 1.0f}});
    // This handler names the owned kind for the extra missile, and the key reappears below as that
    // missile's node name.
    DF_28Controller::RandomOwnedDF.connect([](std::string& key) { key = "1005"; });
    hold(kPlanetCentre, 2);
    auto ms = missiles();
    ASSERT_EQ(ms.size(), 3u) << "the shot, its double and one of another owned kind";
    EXPECT_EQ(ms[2]->node().name, "1005");
    eng::world().destroy_children(missiles_root);
    frame();
    hold(kPlanetCentre, 3 * kFramesPerStep);
    // Both chances are still 1 here, so any extras would push the count above the three charged
    // steps.
    EXPECT_EQ(missiles().size(), 3u) << "volley missiles never bring extras";
}

TEST_F(Launcher, CriticalChanceFromTheGalaxyMapComesOnTopOfTheFlatOne) {
    galaxy({{Buff_Type::MANUAL_MISSILE_DAMAGE, 0.5f}});
    eng::world().random.reseed(77);
    // With 10000 rolls the standard deviation of the share is about 0.005, so the 0.02 allowed
    // below is four of them.
    const int n = 10000;
    int crits = 0;
    for (int i = 0; i < n; ++i) {
        launcher->ComputeDFData();
        crits += launcher->Is_damage_DF;
    }
    // 0.05 + 0.95 * 0.5 = 0.525
    EXPECT_NEAR(double(crits) / n, 0.525, 0.02);
}

TEST_F(Launcher, OwnedLauncherStrengthIsUsedBeforeTheTable) {
    DF_28Controller::OwnedDFData.connect([](const std::string& key, std::optional<DF_28Controller::OwnedDF>& own) {
        // Only this key is answered; for others the optional stays empty. The values are attack
        // first, then range.
        if (key == "1001") own = DF_28Controller::OwnedDF{77.0f, 55.0f};
    });
    launcher->ComputeDFData();
    // The critical roll is left to chance here, so both outcomes are accepted: 77 or 154 for
    // attack, 55 or 110 for range.
    EXPECT_EQ(launcher->_used_attack, launcher->Is_damage_DF ? 154.0f : 77.0f);
    EXPECT_EQ(launcher->_used_aoe, launcher->Is_damage_DF ? 110.0f : 55.0f);
}

TEST_F(Launcher, CriticalMissilesAreCountedAndMarked) {
    galaxy({{Buff_Type::MANUAL_MISSILE_DAMAGE, 1.0f}});
    hold(kPlanetCentre, 3 * kFramesPerStep);
    auto ms = missiles();
    ASSERT_EQ(ms.size(), 3u);
    for (auto* rv : ms) EXPECT_TRUE(rv->Is_double);
    // Criticals are counted per missile and not per volley.
    EXPECT_EQ(diag::report_counter("criticals"), 3);
}

} // namespace
