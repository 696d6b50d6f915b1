// Colliders: shape overlaps, trigger contacts, ray casts and sphere queries with layer masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace {

using eng::Collider;
using eng::vec3;

// Records contacts as copied tag strings rather than pointers, so the log stays readable after the
// other node is destroyed. It takes no updates and acts only when a contact starts.
class TriggerLog : public eng::Component {
public:
    std::vector<std::string> tags; // tag of the other collider, per contact start
    bool wants_update() const override { return false; }
    void on_trigger_enter(Collider& other) override { tags.push_back(other.node().tag); }
};
// Destroys the other side at once from its contact hook (a blast removing what it touched).
class Smasher : public eng::Component {
public:
    bool wants_update() const override { return false; }
    // The other node is already gone when this returns, so whatever delivers the contact must not
    // touch it afterwards.
    void on_trigger_enter(Collider& other) override { world().destroy_now(&other.node()); }
};
// These file-scope objects register the two component types during program start, before a test
// adds them to a node.
eng::TypeBuilder<TriggerLog> reg_log("PhysicsTriggerLog", nullptr);
eng::TypeBuilder<Smasher> reg_smasher("PhysicsSmasher", nullptr);

// The world is one global object shared by all tests, so the fixture resets it both before and
// after each one. The helpers build nodes with a single collider in that world.
class EnginePhysics : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
    }
    void TearDown() override {
        // Capture is still on during this reset, so lines logged while the world is torn down are
        // caught and then cleared.
        eng::reset_world();
        eng::log_capture(false);
        eng::log_clear_captured();
    }
    eng::World& w() { return eng::world(); }
    // Contacts are looked for when the world steps, so tests of trigger hooks need a frame after
    // each move, while overlap checks and queries are called directly.
    void frame() { w().step_frame(0.02f); }

    eng::Node* sphere(const std::string& name, vec3 pos, float r, int layer = 0) {
        eng::Node* n = w().create_node(name);
        n->set_position(pos);
        n->layer = layer;
        n->add_component<eng::SphereCollider>()->radius = r;
        return n;
    }
    // The size is the full edge length, so a box of size 2 reaches 1 to each side of its centre.
    eng::Node* box(const std::string& name, vec3 pos, vec3 size, int layer = 0) {
        eng::Node* n = w().create_node(name);
        n->set_position(pos);
        n->layer = layer;
        n->add_component<eng::BoxCollider>()->size = size;
        return n;
    }
    // upright along local y: a segment of height - 2 r between the cap centres
    eng::Node* capsule(const std::string& name, vec3 pos, float r, float h, vec3 euler = vec3(0.0f)) {
        eng::Node* n = w().create_node(name);
        n->set_position(pos);
        n->set_euler(euler);
        auto* c = n->add_component<eng::CapsuleCollider>();
        c->radius = r;
        c->height = h;
        return n;
    }
    // Finds the collider by its base type, whatever its shape. The result is dereferenced
    // unchecked, so use it only on nodes that have one.
    static Collider& col(eng::Node* n) { return *n->get_component<Collider>(); }
};

TEST_F(EnginePhysics, ShapesOverlapByTheirTrueGeometry) {
    // Shared by the sphere and box rows. Two balls of 0.5 touch up to 1.0 apart, so 0.95 hits and
    // 1.05 misses. The box at 1.3, 1.3 has its corner at 0.3, 0.3, which is 0.42 away and hits; at
    // 1.45 the corner is 0.64 away and misses, though each axis alone is within 0.5.
    eng::Node* origin_ball = sphere("Ball", vec3(0), 0.5f);
    // With the caps it reaches up to y = 2. A ball of 0.5 touches it within 1.0 of the segment: at
    // y = 2.4 it is 0.9 from the cap centre and hits, at 2.6 it is 1.1 away and misses. The
    // diagonal ball is 0.75 off on both axes, 1.06 in all, and misses.
    eng::Node* upright = capsule("Upright", vec3(0), 0.5f, 4.0f); // segment y in [-1.5, 1.5]
    // The crossing capsules meet in x and y and differ only in depth: 0.9 apart is under the two
    // radii of 1.0 together, 1.1 is over. The lying capsule's top is at y = -9.5 and the box above
    // it starts at -9.6, so they share 0.1. Many of these nodes sit on top of each other, which is
    // harmless because each check looks only at its own pair.
    struct Case {
        const char* what;
        eng::Node* a;
        eng::Node* b;
        bool hit;
    } cases[] = {
        {"spheres touching", origin_ball, sphere("S1", vec3(0.95f, 0, 0), 0.5f), true},
        {"spheres apart", origin_ball, sphere("S2", vec3(1.05f, 0, 0), 0.5f), false},
        {"sphere into a box face", origin_ball, box("B1", vec3(1.4f, 0, 0), vec3(2)), true},
        {"sphere short of a box face", origin_ball, box("B2", vec3(1.6f, 0, 0), vec3(2)), false},
        {"sphere at a box corner", origin_ball, box("B3", vec3(1.3f, 1.3f, 0), vec3(2)), true},
        {"sphere inside the corner's bounding square only", origin_ball, box("B4", vec3(1.45f, 1.45f, 0), vec3(2)), false},
        {"sphere beside a capsule's side", sphere("S3", vec3(0.9f, 1.0f, 0), 0.5f), upright, true},
        {"sphere above a capsule's cap", sphere("S4", vec3(0, 2.6f, 0), 0.5f), upright, false},
        {"sphere touching a capsule's cap", sphere("S5", vec3(0, 2.4f, 0), 0.5f), upright, true},
        {"sphere diagonal off a capsule's cap", sphere("S6", vec3(0.75f, 2.25f, 0), 0.5f), upright, false},
        {"boxes sharing a corner region", box("B5", vec3(0), vec3(2)), box("B6", vec3(1.9f, 1.9f, 0), vec3(2)), true},
        {"boxes apart", box("B7", vec3(0), vec3(2)), box("B8", vec3(2.1f, 0, 0), vec3(2)), false},
        {"capsule cap into a box", upright, box("B9", vec3(0, 2.4f, 0), vec3(1)), true},
        {"capsule cap short of a box", upright, box("B10", vec3(0, 2.6f, 0), vec3(1)), false},
        {"lying capsule under a box's edge", capsule("C1", vec3(0, -10, 0), 0.5f, 10.0f, vec3(0, 0, 90)),
         box("B11", vec3(4, -9.1f, 0), vec3(1)), true},
        {"crossing capsules", capsule("C2", vec3(20, 0, 0), 0.5f, 10.0f),
         capsule("C3", vec3(24, 3, 0.9f), 0.5f, 10.0f, vec3(0, 0, 90)), true},
        {"crossing capsules apart", capsule("C4", vec3(40, 0, 0), 0.5f, 10.0f),
         capsule("C5", vec3(44, 3, 1.1f), 0.5f, 10.0f, vec3(0, 0, 90)), false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(eng::Physics::overlaps(col(c.a), col(c.b)), c.hit) << c.what;
        // The answer must not depend on which shape is passed first, so mixed pairs are tried both
        // ways round.
        EXPECT_EQ(eng::Physics::overlaps(col(c.b), col(c.a)), c.hit) << c.what << " (swapped)";
    }
}

TEST_F(EnginePhysics, ScaleOfTheNodeScalesTheCollider) {
    eng::Node* big = sphere("Big", vec3(0), 0.5f);
    big->set_local_scale(vec3(4)); // radius 2
    // The scaled ball's 2 plus the probe's 0.5 reach 2.5, so the probe hits at 2.4 and misses at
    // 2.6.
    eng::Node* probe = sphere("Probe", vec3(2.4f, 0, 0), 0.5f);
    EXPECT_TRUE(eng::Physics::overlaps(col(big), col(probe)));
    // No frame is run between the move and the check, so the overlap has to use the node's present
    // position.
    probe->set_position(vec3(2.6f, 0, 0));
    EXPECT_FALSE(eng::Physics::overlaps(col(big), col(probe)));
    eng::Node* b = box("Box", vec3(10, 0, 0), vec3(1));
    // Each axis scales on its own: x grows fourfold while y still ends at 0.5. The probe at x =
    // 7.6 reaches 8.1 and hits. Above the box, its lower edge is at 0.4 from y = 0.9, which hits,
    // and at 0.6 from y = 1.1, which misses.
    b->set_local_scale(vec3(4, 1, 1)); // spans x 8..12
    probe->set_position(vec3(7.6f, 0, 0));
    EXPECT_TRUE(eng::Physics::overlaps(col(b), col(probe)));
    probe->set_position(vec3(10, 0.9f, 0));
    EXPECT_TRUE(eng::Physics::overlaps(col(b), col(probe)));
    probe->set_position(vec3(10, 1.1f, 0));
    EXPECT_FALSE(eng::Physics::overlaps(col(b), col(probe)));
}

// The two spheres touch within 2.5 of each other. Only the missile has a body and is a trigger,
// yet the planet's hook must be called as well.
TEST_F(EnginePhysics, TriggerEnterFiresOncePerContactStartOnBothSides) {
    eng::Node* missile = sphere("Missile", vec3(10, 0, 0), 0.5f);
    missile->tag = "Missile";
    col(missile).is_trigger = true;
    missile->add_component<eng::Body>();
    auto* mlog = missile->add_component<TriggerLog>();
    eng::Node* planet = sphere("Planet", vec3(0), 2.0f, 10);
    planet->tag = "Plant";
    auto* plog = planet->add_component<TriggerLog>();

    frame();
    EXPECT_TRUE(mlog->tags.empty());
    missile->set_position(vec3(2.3f, 0, 0));
    for (int i = 0; i < 5; ++i) frame(); // staying in contact: no repeat
    EXPECT_EQ(mlog->tags, std::vector<std::string>{"Plant"});
    EXPECT_EQ(plog->tags, std::vector<std::string>{"Missile"});
    missile->set_position(vec3(5, 0, 0));
    // This frame sees the spheres 5 apart and so ends the contact. Without it the move back to 1
    // would look like the same unbroken touch.
    frame();
    missile->set_position(vec3(1, 0, 0));
    frame();
    EXPECT_EQ(mlog->tags.size(), 2u) << "a new contact after leaving";

    // a disabled collider touches nothing; enabled again, it is a new contact
    col(planet).set_enabled(false);
    // The missile stays where it is, so only the switched-off collider can end the contact here.
    frame();
    col(planet).set_enabled(true);
    frame();
    EXPECT_EQ(mlog->tags.size(), 3u);
}

// The spheres have radius 1 and stand 1.5 apart, so they overlap in every row and only the flags
// decide whether the hook is called.
TEST_F(EnginePhysics, TriggerNeedsABodyOnOneSideAndATriggerOnEither) {
    struct Case {
        const char* what;
        bool body_on_a, body_on_parent_of_a, trigger_a, body_on_b, trigger_b;
        bool fires;
        // Defaults to true so that only the row about being left out has to name it.
        bool b_in_contacts = true;
    } cases[] = {
        {"body and trigger on the mover", true, false, true, false, false, true},
        {"body on the mover, trigger on the target", true, false, false, false, true, true},
        {"body on the target, trigger on the mover", false, false, true, true, false, true},
        {"body on the mover's parent", false, true, true, false, false, true},
        {"no body anywhere", false, false, true, false, true, false},
        {"bodies but no trigger", true, false, false, true, false, false},
        {"a target left out of contacts", true, false, true, true, true, false, false},
    };
    for (auto& c : cases) {
        // Each row starts from an empty world, so bodies and contacts from the row before cannot
        // affect it. Node pointers from earlier rows are dead after this.
        eng::reset_world();
        eng::Node* holder = w().create_node("Holder");
        eng::Node* a = sphere("A", vec3(0), 1.0f);
        a->set_parent(holder);
        col(a).is_trigger = c.trigger_a;
        if (c.body_on_a) a->add_component<eng::Body>();
        // A body counts for colliders further down its tree, so one on the parent must do as well
        // as one on the collider's own node.
        if (c.body_on_parent_of_a) holder->add_component<eng::Body>();
        auto* alog = a->add_component<TriggerLog>();
        eng::Node* b = sphere("B", vec3(1.5f, 0, 0), 1.0f);
        col(b).is_trigger = c.trigger_b;
        col(b).contacts = c.b_in_contacts;
        if (c.body_on_b) b->add_component<eng::Body>();
        frame();
        EXPECT_EQ(alog->tags.size(), c.fires ? 1u : 0u) << c.what;
        if (!c.b_in_contacts) {
            std::vector<Collider*> found;
            // The target's near edge is 0.5 from the query's centre, well inside the radius of 1,
            // so both spheres must be found even though one takes no part in contacts.
            w().physics().overlap_sphere(vec3(0), 1.0f, eng::kAllLayers, found);
            EXPECT_EQ(found.size(), 2u) << "queries still find it";
        }
    }
}

TEST_F(EnginePhysics, AContactHookMayDestroyTheOtherSideAtOnce) {
    eng::Node* blast = w().create_node("Blast");
    // Added before the log component on purpose: hooks run in that order, so the other side is
    // already destroyed when the log's turn comes, and the log must stay empty.
    blast->add_component<Smasher>();
    blast->add_component<eng::Body>();
    auto* trig = blast->add_component<eng::SphereCollider>();
    trig->is_trigger = true;
    trig->radius = 3.0f;
    blast->add_component<TriggerLog>();
    // The figures stand at 0, 1 and 2, all inside the blast's radius of 3, so several contacts
    // start in one frame and each loses a side midway. Their own log hooks would be called on dead
    // components if the delivery did not check.
    for (int i = 0; i < 3; ++i) sphere("Figure", vec3(float(i), 0, 0), 0.5f)->add_component<TriggerLog>();
    frame();
    EXPECT_EQ(w().find("Figure"), nullptr);
    EXPECT_EQ(blast->get_component<TriggerLog>()->tags.size(), 0u) << "the smasher came first each time";
    frame();
    // Only the blast's own collider may remain, so destroyed nodes must also have left the physics
    // list.
    EXPECT_EQ(w().physics().collider_count(), 1u);
}

TEST_F(EnginePhysics, RayCastFindsTheClosestHitWithinMaskAndDistance) {
    sphere("Near", vec3(0, 0, 10), 1.0f, 9);
    sphere("Far", vec3(0, 0, 20), 2.0f, 10);
    box("Wall", vec3(0, 0, 30), vec3(10, 10, 2), 10);
    eng::Node* off = sphere("Off", vec3(0, 0, 5), 1.0f, 10);
    // Its front would be at 4, nearer than anything else on the ray, so it would win if inactive
    // nodes counted.
    off->set_active(false);
    eng::RayHit hit;

    ASSERT_TRUE(w().physics().raycast(vec3(0), vec3(0, 0, 1), 1000, eng::kAllLayers, hit));
    EXPECT_EQ(hit.collider->node().name, "Near") << "inactive objects are not hit";
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-4f);

    // The direction is five units long. Measured in multiples of it the hit would be at 3.6, so 18
    // shows that the distance is in world units. The layer mask removes the nearer sphere.
    ASSERT_TRUE(w().physics().raycast(vec3(0), vec3(0, 0, 5), 1000, eng::layer_bit(10), hit));
    EXPECT_EQ(hit.collider->node().name, "Far");
    EXPECT_NEAR(hit.distance, 18.0f, 1e-4f) << "a long direction is normalised";

    // The nearest front is at 9, just past the limit of 8.5.
    EXPECT_FALSE(w().physics().raycast(vec3(0), vec3(0, 0, 1), 8.5f, eng::kAllLayers, hit)) << "beyond max distance";
    EXPECT_FALSE(w().physics().raycast(vec3(0), vec3(0, 0, -1), 1000, eng::kAllLayers, hit)) << "behind the origin";
    EXPECT_FALSE(w().physics().raycast(vec3(0), vec3(0, 0, 1), 1000, eng::layer_bit(3), hit));

    // through the wall only
    ASSERT_TRUE(w().physics().raycast(vec3(4, 4, 0), vec3(0, 0, 1), 1000, eng::layer_bit(10), hit));
    // At x = 4, y = 4 the ray passes 5.7 from the axis, clear of the far sphere's radius of 2, but
    // still inside the wall's half width of 5. The wall's front is at 30 - 1 = 29.
    EXPECT_EQ(hit.collider->node().name, "Wall");
    EXPECT_NEAR(hit.point.z, 29.0f, 1e-4f);
    // 5.5 lies just outside the wall's half width.
    EXPECT_FALSE(w().physics().raycast(vec3(5.5f, 0, 0), vec3(0, 0, 1), 1000, eng::layer_bit(10), hit));

    // a disabled collider is skipped
    w().find("Near")->get_component<Collider>()->set_enabled(false);
    ASSERT_TRUE(w().physics().raycast(vec3(0), vec3(0, 0, 1), 1000, eng::kAllLayers, hit));
    EXPECT_EQ(hit.collider->node().name, "Far");
}

TEST_F(EnginePhysics, RayCastFollowsACapsulesOutline) {
    capsule("Ship", vec3(0, 0, 10), 0.5f, 4.0f); // upright: segment y in [-1.5, 1.5]
    eng::RayHit hit;
    ASSERT_TRUE(w().physics().raycast(vec3(0, 1, 0), vec3(0, 0, 1), 100, eng::kAllLayers, hit));
    // At y = 1 the ray meets the straight part, so the hit is one radius before the axis: 10 -
    // 0.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f) << "the side of the body";
    ASSERT_TRUE(w().physics().raycast(vec3(0, 1.9f, 0), vec3(0, 0, 1), 100, eng::kAllLayers, hit));
    // The ray is 0.4 above the cap centre at 1.5, so the round surface there is only 0.3 deep and
    // the hit is at 9.7.
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(0.25f - 0.16f), 1e-3f) << "the round cap";
    EXPECT_FALSE(w().physics().raycast(vec3(0.8f, 0, 0), vec3(0, 0, 1), 100, eng::kAllLayers, hit))
        << "beside the body, though within its bounding sphere";
    EXPECT_FALSE(w().physics().raycast(vec3(0, 2.1f, 0), vec3(0, 0, 1), 100, eng::kAllLayers, hit)) << "above the cap";
    // along the axis from below
    ASSERT_TRUE(w().physics().raycast(vec3(0, -20, 10), vec3(0, 1, 0), 100, eng::kAllLayers, hit));
    // The lower tip is at y = -2, which is 18 from the start at -20.
    EXPECT_NEAR(hit.distance, 18.0f, 1e-3f);
}

// Such layers have no bit in the mask, so layer_bit gives 0 for 40 instead of shifting out of
// range, and even the mask for all layers does not match these nodes.
TEST_F(EnginePhysics, LayersOutsideTheMaskRangeMatchNothing) {
    sphere("Odd", vec3(0, 0, 5), 1.0f, 40);
    sphere("Negative", vec3(0, 0, 7), 1.0f, -1);
    eng::RayHit hit;
    EXPECT_FALSE(w().physics().raycast(vec3(0), vec3(0, 0, 1), 100, eng::kAllLayers, hit));
    std::vector<Collider*> found;
    // Both spheres are 1 from the query's centre, so only their layers can keep them out.
    w().physics().overlap_sphere(vec3(0, 0, 6), 3, eng::kAllLayers, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(eng::layer_bit(40), 0u);
    EXPECT_EQ(eng::layer_bit(9), 512u);
    EXPECT_EQ(eng::layer_bit(10), 1024u);
}

TEST_F(EnginePhysics, OverlapSphereReturnsCollidersOnMaskedLayers) {
    for (int i = 0; i < 4; ++i) sphere("Figure" + std::to_string(i), vec3(float(i) * 2, 0, 0), 0.3f, 9);
    sphere("Planet", vec3(0, -30, 0), 29.0f, 10);
    capsule("Ship", vec3(0, 4, 0), 0.5f, 2.0f);
    std::vector<Collider*> found;
    w().physics().overlap_sphere(vec3(0), 2.5f, eng::layer_bit(9), found);
    std::vector<std::string> names;
    for (auto* c : found) names.push_back(c->node().name);
    // Sorted so that the test does not depend on the order in which the query returns colliders.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Figure0", "Figure1"})) << "Figure1's edge at 1.7, Figure2's at 3.7";

    // Emptied before each query so that the count covers that query alone.
    found.clear();
    w().physics().overlap_sphere(vec3(0), 2.5f, eng::kAllLayers, found);
    EXPECT_EQ(found.size(), 3u) << "the planet's surface is 1 away, the ship's cap 3 away";
    found.clear();
    // The slightly larger radius takes in the ship, whose lowest point is at 4 - 1 = 3, but still
    // not Figure2 at 3.7.
    w().physics().overlap_sphere(vec3(0), 3.1f, eng::kAllLayers, found);
    EXPECT_EQ(found.size(), 4u);
}

} // namespace
