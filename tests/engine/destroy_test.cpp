// Destruction: at the end of the frame, after a delay, children, at once, and references to
// objects that are gone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace {

// Checks when destroyed nodes and components really go: at the end of the frame, after a delay, or
// at once through destroy_now. The components here count their destroy hooks, follow a target
// through a reference, kill a node in mid-frame or add things while dying. What must be read after
// a component is freed lives in g_destroyed and g_lost, which SetUp clears only after resetting
// the world, so hooks of leftover nodes are not counted.
int g_destroyed = 0;
bool g_lost = false;
class Mortal : public eng::Component {
public:
    // Readable only while the component exists; after the node has gone, tests use g_destroyed
    // instead.
    int destroys = 0;
    void on_destroy() override {
        ++destroys;
        ++g_destroyed;
    }
    bool wants_update() const override { return false; }
};

// Follows a target; when the target is gone it removes itself, like a missile whose airship
// was shot down by another one.
class Chaser : public eng::Component {
public:
    eng::Ref<eng::Node> target;
    int steps = 0;
    void update(float) override {
        // The reference gives null once the target has been destroyed, so it is asked again on
        // each frame and the raw pointer is not kept between frames.
        if (eng::Node* t = target.get()) {
            ++steps;
            node().set_position(t->position());
        } else if (!g_lost) {
            // Raised before the request, so no later update asks a second time. The node lasts
            // until the end of this frame, which lets the hook return normally.
            g_lost = true;
            world().destroy(&node());
        }
    }
};
// Counts its frame hooks; may destroy a node at once from its own frame hook.
class Ticker : public eng::Component {
public:
    int ticks = 0;
    eng::Node* kill = nullptr;
    void update(float) override {
        ++ticks;
        // kill is emptied before the call, not after it: k may be this component's own node, and
        // then no member may be touched once destroy_now returns.
        if (eng::Node* k = std::exchange(kill, nullptr)) world().destroy_now(k);
    }
};
eng::TypeBuilder<Ticker> reg_ticker("DestroyTicker", nullptr);
// Leaves something behind on its own node while going down.
class Litterer : public eng::Component {
public:
    void on_destroy() override {
        // Both additions happen while the node is being torn down: one grows the component list
        // that held this hook's owner, the other gives the node a new child.
        node().add_component<Ticker>();
        world().create_node("Debris", &node())->add_component<Mortal>();
    }
    bool wants_update() const override { return false; }
};
eng::TypeBuilder<Litterer> reg_litterer("DestroyLitterer", nullptr);
eng::TypeBuilder<Mortal> reg_mortal("DestroyMortal", nullptr);
eng::TypeBuilder<Chaser> reg_chaser("DestroyChaser", [](auto& t) { t.field("target", &Chaser::target); });

class EngineDestroy : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
        g_destroyed = 0;
        g_lost = false;
    }
    void TearDown() override {
        eng::reset_world();
        eng::log_capture(false);
        eng::log_clear_captured();
    }
    eng::World& w() { return eng::world(); }
    void frame() { w().step_frame(0.02f); }
};

TEST_F(EngineDestroy, DestroyWaitsForTheEndOfTheFrame) {
    eng::Node* n = w().create_node("N");
    auto* m = n->add_component<Mortal>();
    auto ref = n->ref();
    w().destroy(n);
    w().destroy(n); // twice is once
    // m may still be read here because nothing has been freed yet; after frame() only the global
    // count is left to check.
    EXPECT_EQ(m->destroys, 0);
    EXPECT_TRUE(ref);
    frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(w().node_count(), 0u);
}

TEST_F(EngineDestroy, DestroyAfterADelayInGameSeconds) {
    eng::Node* n = w().create_node("N");
    n->add_component<Mortal>();
    auto ref = n->ref();
    w().destroy(n, 0.5);
    // 24 frames of 0.02 s make 0.48 s, just short of the delay; the 25th reaches 0.5 s and the
    // node goes in that frame.
    for (int i = 0; i < 24; ++i) frame();
    EXPECT_TRUE(ref) << "0.48 s";
    frame();
    EXPECT_FALSE(ref) << "0.5 s";
    EXPECT_EQ(g_destroyed, 1);

    // already gone before its time: nothing happens later
    eng::Node* m = w().create_node("M");
    w().destroy(m, 0.1);
    w().destroy_now(m);
    // Ten frames cover 0.2 s, well past the 0.1 s delay, so the pending request comes due after
    // its node has been freed and must find nothing to do.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(w().node_count(), 0u);
}

TEST_F(EngineDestroy, DestroyChildrenKeepsTheParent) {
    eng::Node* p = w().create_node("DF_28Parent");
    for (int i = 0; i < 5; ++i) w().create_node("Missile", p)->add_component<Mortal>();
    w().destroy_children(p);
    EXPECT_EQ(p->child_count(), 5u) << "still counted during this frame";
    frame();
    EXPECT_EQ(p->child_count(), 0u);
    EXPECT_EQ(g_destroyed, 5);
    EXPECT_EQ(w().find("DF_28Parent"), p);
}

// Only the parent is named, yet the child and its component go too, hook included, before
// destroy_now returns.
TEST_F(EngineDestroy, DestroyNowFreesAtOnceWithHooks) {
    eng::Node* p = w().create_node("P");
    eng::Node* c = w().create_node("C", p);
    auto* m = c->add_component<Mortal>();
    (void)m;
    auto ref = c->ref();
    w().destroy_now(p);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(w().node_count(), 0u);
    frame();
}

TEST_F(EngineDestroy, DestroyNowFromAFrameHookSkipsNobodyElse) {
    for (bool self : {true, false}) {
        // Clears the nodes of the previous round, so that A, B and C are again the only ones, in
        // that order.
        eng::reset_world();
        auto* a = w().create_node("A")->add_component<Ticker>();
        auto* b = w().create_node("B")->add_component<Ticker>();
        auto* c = w().create_node("C")->add_component<Ticker>();
        frame();
        b->kill = self ? &b->node() : &a->node(); // itself, or one already ticked this frame
        frame();
        EXPECT_EQ(c->ticks, 2) << "the one after it still ticks; self: " << self;
        // In the other case b has freed itself and its counter can't be read. Here it must have
        // ticked in both frames, although A, ahead of it, vanished during the pass.
        if (!self) {
            EXPECT_EQ(b->ticks, 2);
        }
        frame();
        EXPECT_EQ(c->ticks, 3);
    }
}

// The Ticker and the Debris child appear after destruction has begun. Neither may survive:
// node_count() has to be 0 for both the delayed and the immediate way.
TEST_F(EngineDestroy, WhatADestroyHookAddsToItsNodeGoesDownWithIt) {
    for (bool at_once : {false, true}) {
        eng::Node* n = w().create_node("N");
        for (int i = 0; i < 8; ++i) n->add_component<Mortal>(); // a full list: adding reallocates
        n->add_component<Litterer>();
        if (at_once) w().destroy_now(n);
        else w().destroy(n);
        frame();
        frame();
        EXPECT_EQ(w().node_count(), 0u);
    }
}

TEST_F(EngineDestroy, ParentAndChildDestroyedInTheSameFrameInEitherOrder) {
    for (bool parent_first : {true, false}) {
        g_destroyed = 0;
        eng::Node* p = w().create_node("P");
        p->add_component<Mortal>();
        eng::Node* c = w().create_node("C", p);
        c->add_component<Mortal>();
        eng::Node* g = w().create_node("G", c);
        g->add_component<Mortal>();
        // This round leaves C out of the requests: it lies between P and G and must go with its
        // parent. The other round names all three, deepest first. Both give 3 hooks, none doubled.
        if (parent_first) {
            w().destroy(p);
            w().destroy(g);
        } else {
            w().destroy(g);
            w().destroy(c);
            w().destroy(p);
        }
        frame();
        EXPECT_EQ(w().node_count(), 0u);
        EXPECT_EQ(g_destroyed, 3) << "each destroy hook once; parent first: " << parent_first;
    }
}

TEST_F(EngineDestroy, RemovedComponentOfANodeDestroyedAtOnce) {
    eng::Node* n = w().create_node("N");
    auto* m = n->add_component<Mortal>();
    // The second component stays on the node, so the expected 2 is one hook from the pending
    // removal and one from the node's own destruction.
    n->add_component<Mortal>();
    n->remove_component(m);
    w().destroy_now(n); // the pending removal must not outlive the node
    frame();
    EXPECT_EQ(g_destroyed, 2);

    // removed and then destroyed at the end of the same frame: one destroy hook each
    g_destroyed = 0;
    eng::Node* k = w().create_node("K");
    auto* a = k->add_component<Mortal>();
    k->add_component<Mortal>();
    k->remove_component(a);
    w().destroy(k);
    frame();
    EXPECT_EQ(g_destroyed, 2);
}

// The ship is destroyed between frames but goes only at the end of the third, so that update still
// counts a step. The fourth finds null, and the missile goes at the end of that same frame; chaser
// must not be read after it.
TEST_F(EngineDestroy, AChaserNoticesItsTargetIsGone) {
    eng::Node* ship = w().create_node("AirShip");
    ship->set_position(eng::vec3(3, 4, 5));
    eng::Node* missile = w().create_node("Missile");
    auto* chaser = missile->add_component<Chaser>();
    chaser->target = ship->ref();
    auto missile_ref = missile->ref();
    frame();
    frame();
    EXPECT_EQ(chaser->steps, 2);
    EXPECT_EQ(missile->position(), eng::vec3(3, 4, 5));
    w().destroy(ship); // shot down by someone else
    frame();
    EXPECT_EQ(chaser->steps, 3) << "the target still exists during the frame it was shot";
    EXPECT_FALSE(g_lost);
    frame(); // sees the target gone and removes itself
    EXPECT_TRUE(g_lost);
    EXPECT_FALSE(missile_ref);
}

} // namespace
