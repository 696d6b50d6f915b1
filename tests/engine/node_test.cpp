// Scene objects: hierarchy, lookup, transforms through parents, activity and references.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"

namespace {

using eng::quat;
using eng::vec3;

// Compares per component with EXPECT, so a failure names the axis and the remaining axes are still
// checked.
void expect_vec_near(const vec3& a, const vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// Same rotation up to the sign of the quaternion.
void expect_rot_near(const quat& a, const quat& b, float eps = 1e-4f) {
    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations, so 1 or -1 means they are equal.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, eps);
}

// Works on the one global world, which is reset before and after each test so that no node leaks
// from one to the next. Log lines are captured instead of printed.
class EngineNode : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
    }
    void TearDown() override {
        eng::reset_world();
        eng::log_capture(false);
        eng::log_clear_captured();
    }
    eng::World& w() { return eng::world(); }
};

TEST_F(EngineNode, FindByNameSeesOnlyActiveNodesFindByPathSeesAll) {
    eng::Node* a = w().create_node("A");
    eng::Node* b = w().create_node("B", a);
    eng::Node* c = w().create_node("C", b);
    w().create_node("Other");

    EXPECT_EQ(w().find("C"), c);
    EXPECT_EQ(w().find_path("A/B/C"), c);
    EXPECT_EQ(a->find_child("B/C"), c);
    EXPECT_EQ(a->find_child("B"), b);
    EXPECT_EQ(a->find_child("C"), nullptr) << "paths go through direct children only";
    EXPECT_EQ(a->find_child("B/X"), nullptr);
    EXPECT_EQ(w().find_path("X/B"), nullptr);
    EXPECT_EQ(w().find_path("A"), a);
    // Unlike find_child, which takes a path of direct children, this search goes down through the
    // levels and reaches C below B.
    EXPECT_EQ(a->find_descendant("C"), c);
    EXPECT_EQ(c->path(), "A/B/C");
    EXPECT_EQ(c->root(), a);

    // C keeps its own active flag here; it drops out of find because an ancestor is inactive.
    b->set_active(false); // hides the whole subtree from the global search
    EXPECT_EQ(w().find("C"), nullptr);
    EXPECT_EQ(w().find("B"), nullptr);
    EXPECT_EQ(w().find_any("C"), c);
    EXPECT_EQ(w().find_path("A/B/C"), c) << "paths find inactive nodes";
    EXPECT_EQ(a->find_child("B/C"), c);
}

TEST_F(EngineNode, ActiveSelfAndActiveInHierarchyDiffer) {
    eng::Node* a = w().create_node("A");
    eng::Node* b = w().create_node("B", a);
    // Switching a parent off leaves the child's own flag alone. Being active in the hierarchy
    // needs the node and its ancestors to be active, so switching A on again brings B back without
    // touching B.
    a->set_active(false);
    EXPECT_TRUE(b->active_self());
    EXPECT_FALSE(b->active_in_hierarchy());
    a->set_active(true);
    EXPECT_TRUE(b->active_in_hierarchy());
    b->set_active(false);
    EXPECT_TRUE(a->active_in_hierarchy());
    EXPECT_FALSE(b->active_self());
}

TEST_F(EngineNode, WorldTransformComposesParentPositionRotationAndScale) {
    eng::Node* p = w().create_node("P");
    p->set_local_position(vec3(10, 0, 0));
    p->set_local_rotation(eng::angle_axis_deg(90, vec3(0, 1, 0)));
    p->set_local_scale(vec3(2));
    eng::Node* c = w().create_node("C", p);
    c->set_local_position(vec3(1, 0, 0));
    c->set_local_rotation(eng::angle_axis_deg(90, vec3(1, 0, 0)));

    // 90 degrees about y turns +x into -z; the parent's scale doubles the offset.
    expect_vec_near(c->position(), vec3(10, 0, -2));
    expect_rot_near(c->rotation(), p->rotation() * c->local_rotation());
    expect_vec_near(c->lossy_scale(), vec3(2));
    expect_vec_near(c->forward(), c->rotation() * vec3(0, 0, 1));

    // moving the parent moves the (cached) child
    p->set_local_position(vec3(0, 5, 0));
    // The child's offset from the parent is still (0, 0, -2), now added to (0, 5, 0). A cached
    // world position that was not dropped would still give (10, 0, -2).
    expect_vec_near(c->position(), vec3(0, 5, -2));

    // Setting a world position has to solve for the local one through the parent. The offset from
    // P is (3, -1, 5); turned back about y it is (-5, -1, 3), and divided by the scale of 2 it is
    // (-2.5, -0.5, 1.5).
    c->set_position(vec3(3, 4, 5));
    expect_vec_near(c->position(), vec3(3, 4, 5));
    expect_vec_near(p->transform_point(c->local_position()), vec3(3, 4, 5));
    expect_vec_near(p->inverse_transform_point(vec3(3, 4, 5)), c->local_position());

    // The parent is still turned by 90 degrees about y, so the wanted world rotation comes out
    // only if the local one makes up for that turn.
    quat want = eng::angle_axis_deg(30, vec3(0, 0, 1));
    c->set_rotation(want);
    expect_rot_near(c->rotation(), want);
}

TEST_F(EngineNode, GrandchildFollowsEveryAncestor) {
    eng::Node* a = w().create_node("A");
    eng::Node* b = w().create_node("B", a);
    eng::Node* c = w().create_node("C", b);
    b->set_local_position(vec3(0, 1, 0));
    c->set_local_position(vec3(0, 0, 1));
    EXPECT_NEAR(c->position().z, 1.0f, 1e-5f);
    (void)c->position(); // cache everything
    // A's change has to reach C two levels down, past B's cached transform as well as C's own. C's
    // offset from A is (0, 1, 1) before the turn.
    a->set_local_rotation(eng::angle_axis_deg(90, vec3(1, 0, 0)));
    // about x: +y -> +z, +z -> -y
    expect_vec_near(c->position(), vec3(0, -1, 1));
}

TEST_F(EngineNode, SetParentKeepsWorldPoseOrLocalValues) {
    eng::Node* p = w().create_node("P");
    p->set_local_position(vec3(5, 0, 0));
    p->set_local_rotation(eng::angle_axis_deg(90, vec3(0, 0, 1)));
    p->set_local_scale(vec3(2));

    eng::Node* keep = w().create_node("Keep");
    keep->set_local_position(vec3(1, 2, 3));
    keep->set_local_rotation(eng::angle_axis_deg(45, vec3(0, 1, 0)));
    keep->set_local_scale(vec3(3));
    quat r0 = keep->rotation();
    // Keeping the world pose means new local values are worked out under P: the world scale of 3
    // under a parent scale of 2 becomes a local scale of 1.5.
    keep->set_parent(p, true);
    EXPECT_EQ(keep->parent(), p);
    expect_vec_near(keep->position(), vec3(1, 2, 3));
    expect_rot_near(keep->rotation(), r0);
    expect_vec_near(keep->lossy_scale(), vec3(3));
    expect_vec_near(keep->local_scale(), vec3(1.5f));

    eng::Node* local = w().create_node("Local");
    local->set_local_position(vec3(1, 0, 0));
    // With false the local values stay and the world pose changes instead: the same (1, 0, 0) is
    // now read in P's turned and doubled space.
    local->set_parent(p, false);
    expect_vec_near(local->local_position(), vec3(1, 0, 0));
    expect_vec_near(local->position(), vec3(5, 2, 0)); // (1,0,0) scaled 2, turned about z

    // back to the root keeping the world pose
    local->set_parent(nullptr, true);
    EXPECT_EQ(local->parent(), nullptr);
    expect_vec_near(local->position(), vec3(5, 2, 0));
    // A null parent alone would not prove the move; the node must also be listed among the world's
    // roots.
    bool is_root = false;
    for (auto& r : w().roots()) is_root |= r.get() == local;
    EXPECT_TRUE(is_root);
    // Keep is still under P, and Local has left its child list.
    EXPECT_EQ(p->child_count(), 1u);
}

TEST_F(EngineNode, SetParentRefusesCycles) {
    eng::Node* a = w().create_node("A");
    eng::Node* b = w().create_node("B", a);
    // Placing A under its own child would close a loop and cut both off from the roots. The call
    // leaves the hierarchy as it was, and so does making a node its own parent.
    a->set_parent(b);
    EXPECT_EQ(a->parent(), nullptr);
    a->set_parent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

TEST_F(EngineNode, SiblingOrderMovesWithinTheParent) {
    eng::Node* p = w().create_node("P");
    eng::Node* a = w().create_node("a", p);
    eng::Node* b = w().create_node("b", p);
    eng::Node* c = w().create_node("c", p);
    // Reads the children afresh on each call, so the string shows the order after the latest move.
    auto order = [&] {
        std::string s;
        for (auto& ch : p->children()) s += ch->name;
        return s;
    };
    EXPECT_EQ(order(), "abc");
    EXPECT_EQ(c->sibling_index(), 2u);
    c->set_as_first_sibling();
    EXPECT_EQ(order(), "cab");
    a->set_as_last_sibling();
    EXPECT_EQ(order(), "cba");
    // The index counts in the list without the moved node: taking c out of "cba" leaves "ba", and
    // putting it in at 1 gives "bca".
    c->set_sibling_index(1);
    EXPECT_EQ(order(), "bca");
    b->set_sibling_index(99); // clamped to the end
    EXPECT_EQ(order(), "cab");
    EXPECT_EQ(p->child(0), c);
    // With three children, 3 is one past the end and gives null.
    EXPECT_EQ(p->child(3), nullptr);
}

TEST_F(EngineNode, ReferencesReportDestroyedNodesGoneAfterTheFrame) {
    eng::Node* a = w().create_node("A");
    eng::Node* b = w().create_node("B", a);
    // The references are taken before the destruction, so they have to notice it by themselves.
    eng::Ref<eng::Node> ra = a->ref(), rb = b->ref();
    w().destroy(a);
    EXPECT_TRUE(a->destroying());
    EXPECT_EQ(ra.get(), a) << "the node lives until the end of the frame";
    EXPECT_EQ(w().find("A"), nullptr) << "but is no longer found";
    // The end of this frame carries out the pending destruction. From here on the raw pointers a
    // and b dangle, so the checks below go through the references.
    w().step_frame(0.02f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb) << "children go with their parent";
    EXPECT_EQ(ra.get(), nullptr);
    EXPECT_EQ(w().node_count(), 0u);
}

TEST_F(EngineNode, EulerAnglesRoundTripThroughRotation) {
    eng::Node* n = w().create_node("N");
    const vec3 cases[] = {{0, 90, 0}, {10, -33, 0}, {30, 45, 60}, {-20, 170, -90}, {0, 0, 90}};
    // Rotations are compared, not the angles themselves, because different angle triples can
    // describe the same rotation and the getter may return another one.
    for (const vec3& e : cases) {
        n->set_local_euler(e);
        quat back = eng::euler_deg(n->local_euler());
        expect_rot_near(back, n->local_rotation());
        n->set_euler(e);
        expect_rot_near(eng::euler_deg(n->euler()), n->rotation());
    }
}

TEST_F(EngineNode, LookAtTurnsForwardTowardsTheTarget) {
    eng::Node* p = w().create_node("P");
    p->set_local_rotation(eng::angle_axis_deg(70, vec3(0, 1, 0)));
    eng::Node* n = w().create_node("N", p);
    n->set_position(vec3(1, 1, 1));
    // From (1, 1, 1) to (4, 5, 1) is (3, 4, 0), so forward must become (0.6, 0.8, 0) in world
    // space although the parent is turned by 70 degrees.
    n->look_at(vec3(4, 5, 1));
    expect_vec_near(n->forward(), glm::normalize(vec3(3, 4, 0)));
    // about its own axis: a quarter turn about local y moves forward onto the old right
    vec3 right = n->right();
    n->rotate_local(vec3(0, 1, 0), 90);
    expect_vec_near(n->forward(), right);
}

} // namespace
