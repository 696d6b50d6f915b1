// Missile flight and impact: targets, the curve, path ends, contacts, effects and people.
#include <gtest/gtest.h>

#include "core/PlayerDataManager.h"
#include "engine/registry.h"
#include "engine/tween.h"
#include "launcher_fixture.h"

namespace {

// A person on the planet that records the blasts it was caught in.
class BlastProbe : public eng::Component {
public:
    int blasts = 0;
    BlastArgs last;
    // Counts calls instead of setting a flag, so a person caught twice by one blast would show up.
    void OnBeenExplosion(BlastArgs a) {
        ++blasts;
        last = a;
    }
    bool wants_update() const override { return false; }
};
// The blast code knows nothing of this class; registering the method under its name is what lets
// the call arrive.
eng::TypeBuilder<BlastProbe> probe_reg("TestBlastProbe", [](auto& t) {
    t.method("OnBeenExplosion", &BlastProbe::OnBeenExplosion);
});

// The tests spawn a missile with known values, then either step it with frame() or place it by
// hand and call its contact or impact method. Results are read from the planet's HP, the
// "planet_hits" counter and the effect nodes left in the scene.
class Rocket : public orbit_test::LauncherFixture {
protected:
    // A missile of the manual template from the first launch point, before its first frame.
    RocketView* spawn(int kind = 2, eng::vec3 from = eng::vec3(0, -13, -6)) {
        eng::Node* n = eng::world().instantiate("Prefab/Rocket/1001", from, eng::quat(1, 0, 0, 0), missiles_root);
        EXPECT_NE(n, nullptr);
        auto* rv = n->get_component<RocketView>();
        // Set before the missile's first frame, because the first-frame hook already depends on
        // the kind, for example to lengthen the path of kind 4.
        rv->_type = kind;
        rv->_range = 30.0f;
        rv->_attack = 12.0f;
        return rv;
    }
    int64_t hp() { return PlayerDataManager::_instance->CurrentPlanetHP; }
    // The node that carries the planet's collider and under which its explosions are attached.
    eng::Node* planet_body() { return eng::world().find("当前星球对象")->find_child("星球"); }
    int children_named(eng::Node* parent, const std::string& name) {
        int n = 0;
        // Adds 0 or 1 per direct child. A node already marked for destruction is still in the list
        // until a later step, so it is left out of the count.
        for (auto& c : parent->children()) n += c->name == name && !c->destroying();
        return n;
    }
};

TEST_F(Rocket, WithoutAirshipsEveryMissileAimsAtThePlanetFront) {
    for (int i = 0; i < 200; ++i) {
        RocketView* rv = spawn();
        ASSERT_TRUE(rv->is_target_planet);
        ASSERT_NEAR(glm::length(rv->TargetPosition), 4.5f, 1e-3f);
        // The planet's front looks along -z. A z of at most half the radius, -2.25, keeps the
        // target within 60 degrees of that axis.
        ASSERT_LE(rv->TargetPosition.z, -0.5f * 4.5f + 1e-3f);
        // Target and segment count are already chosen when the template is instantiated, as no
        // frame has run yet.
        ASSERT_GE(rv->_segmentNum, 80);
        ASSERT_LE(rv->_segmentNum, 99);
        eng::world().destroy_now(&rv->node());
    }
}

TEST_F(Rocket, ControlPointLiesOnTheWayAndBendsTowardsTheTargetSide) {
    for (int i = 0; i < 200; ++i) {
        RocketView* rv = spawn();
        eng::vec3 d = rv->TargetPosition - rv->StartPositon;
        eng::vec3 c = rv->_pao_point - rv->StartPositon;
        float along = c.x / d.x; // x and z are not bent
        ASSERT_GE(along, 0.5f - 1e-4f);
        ASSERT_LE(along, 1.0f + 1e-4f);
        ASSERT_NEAR(c.z, d.z * along, 1e-3f);
        // What remains of y once the straight line is taken off. From (0, -13, -6) to (1.5, 3, -3)
        // d is (1.5, 16, 3); a control offset of (0.9, 12.6, 1.8) gives along 0.6, a straight y of
        // 9.6 and a bend of 3.
        float bend = c.y - d.y * along;
        // Targets above the centre bend the path up by 0 to 9, the others, a y of exactly 0
        // included, down by 1 to 10.
        if (rv->TargetPosition.y > 0) {
            ASSERT_GE(bend, -1e-3f);
            ASSERT_LE(bend, 9.0f + 1e-3f);
        } else {
            ASSERT_GE(bend, -10.0f - 1e-3f);
            ASSERT_LE(bend, -1.0f + 1e-3f);
        }
        eng::world().destroy_now(&rv->node());
    }
}

TEST_F(Rocket, AboutAThirdOfMissilesChooseAnAirshipWhenOneIsThere) {
    eng::Node* ship = airship_at(eng::vec3(8, 6, -10), false);
    int at_ship = 0;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        RocketView* rv = spawn();
        if (!rv->is_target_planet) {
            ++at_ship;
            EXPECT_EQ(rv->_traget_obj.get(), ship);
            EXPECT_EQ(rv->TargetPosition, ship->position());
        }
        eng::world().destroy_now(&rv->node());
    }
    // With 2000 draws at 0.3 the share has a standard deviation of about 0.01, so the tolerance is
    // a little over three of them.
    EXPECT_NEAR(double(at_ship) / n, 0.3, 0.035);
}

TEST_F(Rocket, GroupWithoutMembersFallsBackToThePlanet) {
    // Reports every airship as kind 2. Had the ship still been chosen at the usual 0.3, 100
    // missiles in a row at the planet would be next to impossible.
    RocketView::AirShipType.connect([](const eng::Node&, std::optional<int>& kind) { kind = 2; });
    airship_at(eng::vec3(8, 6, -10), false);
    for (int i = 0; i < 100; ++i) {
        RocketView* rv = spawn();
        ASSERT_TRUE(rv->is_target_planet);
        ASSERT_NEAR(glm::length(rv->TargetPosition), 4.5f, 1e-3f);
        eng::world().destroy_now(&rv->node());
    }
}

TEST_F(Rocket, FliesOneCurveStepPerFrame) {
    RocketView* rv = spawn();
    rv->setTargetPosition(eng::vec3(0, 0, -30)); // far from the planet: no contact on the way
    // Not counted as a step on the curve: the frame after it is the one that reaches t = 1 /
    // _segmentNum.
    frame();
    for (int step = 1; step < 5; ++step) {
        frame();
        float t = float(step) / float(rv->_segmentNum);
        // Worked out from the missile's own start, control point and target, so the random bend
        // and segment count don't matter.
        eng::vec3 want = RocketView::CalculateCubicBezierPoint(t, rv->StartPositon, rv->_pao_point, rv->TargetPosition);
        EXPECT_NEAR(glm::length(rv->node().position() - want), 0.0f, 1e-4f) << step;
        eng::vec3 fwd = rv->node().forward();
        // The heading is compared with the chord from the previous curve point to this one; 0.999
        // allows about 2.5 degrees.
        EXPECT_GT(glm::dot(fwd, glm::normalize(want - RocketView::CalculateCubicBezierPoint(
                                    float(step - 1) / float(rv->_segmentNum), rv->StartPositon, rv->_pao_point,
                                    rv->TargetPosition))),
                  0.999f)
            << "faces along its step";
    }
}

TEST_F(Rocket, PlanetAimedMissileExplodesAtThePathEndWithoutContact) {
    RocketView* rv = spawn();
    rv->setTargetPosition(eng::vec3(0, 0, -20)); // the path never touches the planet
    // Read now, as the missile is gone by the end of the test; the Ref below can still be asked
    // whether its node lives.
    int segs = rv->_segmentNum;
    eng::Ref<eng::Node> missile = rv->node().ref();
    int64_t hp0 = hp();
    // The first frame is no step, so a path of 80 segments ends on frame 81 and the missile must
    // survive frame 80.
    for (int i = 0; i < segs; ++i) frame();
    EXPECT_TRUE(missile.alive()) << "one frame more to reach the end";
    frame();
    EXPECT_FALSE(missile.alive());
    EXPECT_LT(hp(), hp0) << "full effect on the planet";
    EXPECT_EQ(diag::report_counter("planet_hits"), 1);
    EXPECT_EQ(children_named(planet_body(), "DF_boom"), 1);
}

TEST_F(Rocket, ContactHitsThePlanetOnceBeforeThePathEnds) {
    RocketView* rv = spawn();
    // Scaling by 0.8 pulls the end point in towards the planet's centre, so the curve has to meet
    // the surface before it ends.
    rv->setTargetPosition(planet->UpdateDF_TargetPosition() * 0.8f);
    int segs = rv->_segmentNum;
    eng::Ref<eng::Node> missile = rv->node().ref();
    int64_t hp0 = hp();
    int frames = 0;
    // The cap stops the loop if the missile never dies; a path of at most 99 segments would be
    // over by frame 100.
    while (missile.alive() && frames < 200) {
        frame();
        ++frames;
    }
    // Reaching the path end takes segs + 1 frames, so a smaller number shows that contact ended
    // the flight.
    EXPECT_LT(frames, segs + 1);
    EXPECT_LT(hp(), hp0);
    EXPECT_EQ(diag::report_counter("planet_hits"), 1);
    // stepping on changes nothing more
    int64_t hp1 = hp();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(hp(), hp1);
}

TEST_F(Rocket, MissileFollowingALostAirshipTurnsToThePlanetWithAFreshPath) {
    eng::Node* ship = airship_at(eng::vec3(10, 5, -12), false);
    RocketView* rv = spawn();
    // Handing over the node instead of a point makes the missile follow it, which the moved ship
    // below confirms.
    rv->setTargetPosition(*ship);
    eng::vec3 bend = rv->_pao_point;
    for (int i = 0; i < 10; ++i) frame();
    ship->set_position(eng::vec3(11, 5, -12));
    frame();
    EXPECT_EQ(rv->TargetPosition, ship->position()) << "the end point follows the ship";
    eng::world().destroy(ship);
    frame();
    EXPECT_TRUE(rv->is_target_planet);
    EXPECT_EQ(rv->_new_segmentNum, 1) << "restarted, then one step on";
    // Position and start are equal although the counter already reads 1: this frame stands at t =
    // 0 of the new curve, and the first real advance comes with the next.
    EXPECT_EQ(rv->StartPositon, rv->node().position());
    EXPECT_NEAR(glm::length(rv->TargetPosition), 4.5f, 1e-3f);
    EXPECT_EQ(rv->_pao_point, bend) << "the old control point stays";
}

TEST_F(Rocket, MissileAtAnAirshipPathEndKeepsChasingTenStepsAtATime) {
    eng::Node* ship = airship_at(eng::vec3(10, 5, -12), false); // no collider: never touched
    RocketView* rv = spawn();
    rv->setTargetPosition(*ship);
    int segs = rv->_segmentNum;
    // Runs segs + 1 frames, the number after which a planet-aimed missile explodes. Here the path
    // grows by 10 instead: 85 segments become 95 after 86 frames and 105 after 96.
    for (int i = 0; i <= segs; ++i) frame();
    EXPECT_EQ(rv->_segmentNum, segs + 10);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(rv->_segmentNum, segs + 20);
    EXPECT_TRUE(rv->node().world()) << "still flying";
    EXPECT_FALSE(rv->node().destroying());
}

TEST_F(Rocket, RainMissileFliesAFifthLonger) {
    // Kind 4 gets 1.2 times its segments with the fraction dropped, so 99 gives 118.8 and then
    // 118. Other kinds keep theirs.
    struct Case {
        int kind, segments, expected;
    } cases[] = {{4, 90, 108}, {4, 80, 96}, {4, 99, 118}, {2, 90, 90}, {1, 90, 90}};
    for (const auto& c : cases) {
        RocketView* rv = spawn(c.kind);
        // Replaces the random count before the hook reads it.
        rv->_segmentNum = c.segments;
        frame(); // first-frame hook
        EXPECT_EQ(rv->_segmentNum, c.expected) << "kind " << c.kind << " " << c.segments;
        eng::world().destroy_now(&rv->node());
    }
}

TEST_F(Rocket, NuclearMissileAlwaysHitsThePlanet) {
    airship_at(eng::vec3(8, 6, -10), false);
    for (int i = 0; i < 40; ++i) {
        RocketView* rv = spawn(3);
        // spawn() sets the kind after the target has been drawn, so some of these missiles start
        // out aimed at the ship. The first frame has to turn them back to the planet.
        frame();
        ASSERT_TRUE(rv->is_target_planet);
        ASSERT_NEAR(glm::length(rv->TargetPosition), 4.5f, 1e-3f);
        eng::world().destroy_now(&rv->node());
    }
}

TEST_F(Rocket, PlanetEffectsByKind) {
    struct Case {
        int kind;
        const char* effect; // explosion attached to the planet, or none
        bool shake;
    } cases[] = {{1, "DF_boom", false}, {2, "DF_boom", false}, {4, "DF_boom", false},
                 {5, "Skill_boom_2", false}, {3, "Skill_boom_0", true}, {6, nullptr, false}};
    for (const auto& c : cases) {
        // Explosions and shakes of the previous case would spoil the exact counts below, so both
        // are cleared and a frame lets the removal finish.
        eng::world().destroy_children(planet_body());
        eng::world().tweens().clear();
        frame();
        RocketView* rv = spawn(c.kind);
        frame();
        rv->node().set_position(eng::vec3(0, 0, -4.6f));
        // Called directly, without a contact, so the effect depends only on the kind and the
        // position set above.
        rv->OnPlanetDFBoom();
        if (c.effect) {
            ASSERT_EQ(children_named(planet_body(), c.effect), 1) << c.kind;
            eng::Node* fx = planet_body()->find_child(c.effect);
            float r = glm::length(fx->position());
            // The effect sits where the missile was, 4.6 from the centre, except for kind 5, which
            // is pushed out to 5.06.
            EXPECT_NEAR(r, c.kind == 5 ? 4.6f * 1.1f : 4.6f, 1e-3f) << c.kind;
        } else {
            EXPECT_EQ(planet_body()->child_count(), 0u) << "no explosion";
        }
        // The shake is seen as one running tween; for the other kinds there must be none.
        EXPECT_EQ(eng::world().tweens().count(), c.shake ? 1u : 0u) << c.kind;
        frame();
    }
}

TEST_F(Rocket, PlanetExplosionIsRemovedAfterASecond) {
    RocketView* rv = spawn();
    frame();
    rv->node().set_position(eng::vec3(0, 0, -4.6f));
    rv->OnPlanetDFBoom();
    // The two runs put the check on either side of one second: still there at 0.9 s, gone at 1.1
    // s.
    run_seconds(0.9);
    EXPECT_EQ(children_named(planet_body(), "DF_boom"), 1);
    run_seconds(0.2);
    EXPECT_EQ(children_named(planet_body(), "DF_boom"), 0);
}

TEST_F(Rocket, AirshipContactDamagesByAttackAndExplodesBySize) {
    struct Hit {
        float delta;
        int kind;
        bool crit;
    };
    std::vector<Hit> hits;
    RocketView::AirShipHit.connect([&](eng::Node&, float d, int k, const eng::vec3&, bool c) { hits.push_back({d, k, c}); });
    // The reported size picks the explosion one number lower: 3 leads to "AS_boom_2" below.
    RocketView::AirShipSize.connect([](const eng::Node&, std::optional<int>& size) { size = 3; });
    eng::Node* ship = airship_at(eng::vec3(0, -8, -8));
    // Starts half a unit from the ship, so contact comes within the two frames stepped below.
    RocketView* rv = spawn(2, eng::vec3(0, -8, -8.5f));
    rv->Is_double = true;
    rv->setTargetPosition(*ship);
    eng::Ref<eng::Node> missile = rv->node().ref();
    int64_t hp0 = hp();
    frame();
    frame();
    EXPECT_FALSE(missile.alive());
    ASSERT_EQ(hits.size(), 1u);
    // The attack of 12 set by spawn(), negated. Is_double does not change the amount here; it only
    // arrives as the crit flag.
    EXPECT_EQ(hits[0].delta, -12.0f);
    EXPECT_EQ(hits[0].kind, 2);
    EXPECT_TRUE(hits[0].crit);
    EXPECT_EQ(hp(), hp0) << "the planet is not touched";
    EXPECT_NE(eng::world().find("AS_boom_2"), nullptr);
    EXPECT_TRUE(eng::log_contains("tag:AirShip"));
}

TEST_F(Rocket, BlastReachesPeopleOnLayerNineWithinItsRadius) {
    struct Case {
        int kind;
        float distance;
        bool caught;
    } cases[] = {{2, 0.9f, true}, {2, 1.3f, false}, {3, 4.5f, true}, {3, 5.5f, false}};
    for (const auto& c : cases) {
        eng::Node* person = eng::world().create_node("Person");
        person->layer = 9;
        person->set_position(eng::vec3(0, 0, -4.6f) + eng::vec3(c.distance, 0, 0));
        person->add_component<eng::SphereCollider>()->radius = 0.05f;
        auto* probe = person->add_component<BlastProbe>();
        RocketView* rv = spawn(c.kind);
        frame();
        rv->node().set_position(eng::vec3(0, 0, -4.6f));
        // Kept only to compare addresses, since the contact sends the missile on its way out.
        eng::Node* missile = &rv->node();
        // a contact with the planet collider itself
        eng::Collider* planet_collider = planet_body()->get_component<eng::Collider>();
        rv->on_trigger_enter(*planet_collider);
        EXPECT_EQ(probe->blasts, c.caught ? 1 : 0) << c.kind << " at " << c.distance;
        if (c.caught) {
            EXPECT_EQ(probe->last.planet, planet_body());
            EXPECT_EQ(probe->last.missile, missile);
        }
        frame();
        eng::world().destroy_now(person);
    }
}

TEST_F(Rocket, SecondContactInTheSameFrameIsIgnored) {
    RocketView* rv = spawn();
    frame();
    rv->node().set_position(eng::vec3(0, 0, -4.6f));
    eng::Collider* planet_collider = planet_body()->get_component<eng::Collider>();
    int64_t hp0 = hp();
    rv->on_trigger_enter(*planet_collider);
    int64_t hp1 = hp();
    // Both ways to hit the planet, another contact and the direct impact call, must find the
    // missile already spent.
    rv->on_trigger_enter(*planet_collider);
    rv->OnPlanetDFBoom();
    EXPECT_LT(hp1, hp0);
    EXPECT_EQ(hp(), hp1);
    EXPECT_EQ(diag::report_counter("planet_hits"), 1);
}

TEST_F(Rocket, DestroyedPlanetClearsTheMissilesInFlight) {
    for (int i = 0; i < 5; ++i) spawn();
    frame();
    ASSERT_EQ(missiles().size(), 5u);
    RocketView* last = missiles().back();
    // Placed at the surface, where a contact would normally cost HP, so the unchanged HP is down
    // to StopAllDFAS().
    last->node().set_position(eng::vec3(0, 0, -4.6f));
    int64_t hp0 = hp();
    planet->StopAllDFAS();
    // contacts later in the same frame find it on its way out
    last->on_trigger_enter(*planet_body()->get_component<eng::Collider>());
    EXPECT_EQ(hp(), hp0);
    frame();
    EXPECT_EQ(missiles_root->child_count(), 0u);
    EXPECT_EQ(diag::report_counter("planet_hits"), 0);
}

} // namespace
