// Component hooks: when creation, first-frame, frame and enable hooks run, messages by name,
// and removal of a single component.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace {

// Registers probe components that append each hook they get to one shared trace, then steps a
// world frame by frame and compares the joined trace with the expected order. A test builds nodes
// or loads scene text, calls frame() and reads joined(); counters on the probes cover what the
// order alone does not show. The trace outlives a single test, so the fixture clears it and resets
// the world on both sides of each one. Some tests also clear it midway, so that the next
// comparison sees new entries only.
std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}
// The blank goes in only once there is text before it, so an empty trace gives an empty string and
// two entries give "p.awake p.enable" with no leading space.
std::string joined() {
    std::string s;
    for (auto& x : trace()) s += (s.empty() ? "" : " ") + x;
    return s;
}
// Records every hook as "<label>.<hook>".
class HookProbe : public eng::Component {
public:
    // Read when a hook fires, so a probe renamed after its creation leaves entries under both
    // names: "p.awake" first, "late.start" later.
    std::string label = "p";
    int value = 0;
    // -1 differs from value's default of 0, so "start never ran" can be told from "start ran
    // before the field was set".
    int seen_in_start = -1;
    int updates = 0, enables = 0, disables = 0, destroys = 0;
    std::string got;
    void awake() override { trace().push_back(label + ".awake"); }
    void start() override {
        seen_in_start = value;
        trace().push_back(label + ".start");
    }
    void update(float) override {
        ++updates;
        trace().push_back(label + ".update");
    }
    void on_enable() override {
        ++enables;
        trace().push_back(label + ".enable");
    }
    void on_disable() override {
        ++disables;
        trace().push_back(label + ".disable");
    }
    void on_destroy() override {
        ++destroys;
        trace().push_back(label + ".destroy");
    }
    void Ping() { trace().push_back(label + ".Ping"); }
    void Say(std::string s) { got = s; }
    void Scale(float f) { scale = f; }
    float scale = 0;
};
// Same hooks, but its first-frame hook must run before everyone else's.
class EarlyProbe : public HookProbe {};
// Has no Ping: messages skip it.
class SilentProbe : public eng::Component {
public:
    bool wants_update() const override { return false; }
};
// Adds a probe from its start hook: that one starts a frame later.
class Spawner : public eng::Component {
public:
    void start() override {
        auto* p = node().add_component<HookProbe>();
        // add_component has already run awake and enable under the default label by now; only
        // later hooks are recorded as "late".
        p->label = "late";
    }
    bool wants_update() const override { return false; }
};

// A namespace-scope object, so the type is registered before main runs. The string is the name
// that scene text and add_component_by_type use; the listed fields can be set as scene attributes,
// and the listed methods can be reached by send.
eng::TypeBuilder<HookProbe> reg_probe("HookProbe", [](auto& t) {
    t.field("label", &HookProbe::label).field("value", &HookProbe::value);
    t.method("Ping", &HookProbe::Ping).method("Say", &HookProbe::Say).method("Scale", &HookProbe::Scale);
});
eng::TypeBuilder<EarlyProbe> reg_early("HookEarlyProbe", [](auto& t) {
    t.field("label", &EarlyProbe::label);
    // Say and Scale are not listed here, so a Say sent to a node holding both kinds of probe
    // reaches the HookProbe alone and returns 1, although this class inherits the method.
    t.method("Ping", &EarlyProbe::Ping);
    // Moves the first-frame hook only. In the scene test "e" starts before a, b and c, yet its
    // awake and update keep their place in tree order, between b and c.
    t.order(-100);
});
eng::TypeBuilder<SilentProbe> reg_silent("HookSilentProbe", nullptr);
eng::TypeBuilder<Spawner> reg_spawner("HookSpawner", nullptr);

class EngineHooks : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
        // Cleared after the reset, so that entries a leftover world's probes may add while going
        // down do not reach the next test.
        trace().clear();
    }
    void TearDown() override {
        eng::reset_world();
        eng::log_capture(false);
        eng::log_clear_captured();
        trace().clear();
    }
    eng::World& w() { return eng::world(); }
    void frame() { w().step_frame(0.02f); }
};

// The gap between add_component and the next step_frame is what lets a creator set fields that
// start can rely on. If start ran inside add_component, seen_in_start would be 0 here instead of
// 42.
TEST_F(EngineHooks, CreationHookRunsInsideAddComponentFirstFrameAfterTheCallerSetFields) {
    eng::Node* n = w().create_node("N");
    auto* p = n->add_component<HookProbe>();
    EXPECT_EQ(joined(), "p.awake p.enable") << "before the caller's next statement";
    p->value = 42; // the creator overwrites fields after the creation hook
    frame();
    EXPECT_EQ(joined(), "p.awake p.enable p.start p.update");
    EXPECT_EQ(p->seen_in_start, 42);
    frame();
    EXPECT_EQ(p->updates, 2);
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "p.start"), 1);
}

// Awake and enable come as a pair for each component, depth first: B's own probe, then its child
// B1, then C. The first frame then finishes every start before any update.
TEST_F(EngineHooks, SceneBatchRunsAllCreationHooksBeforeFirstFramesInClassOrder) {
    ASSERT_TRUE(w().add_scene_text(R"(<scene>
        <node name="A"><c type="HookProbe" label="a"/></node>
        <node name="B"><c type="HookProbe" label="b"/><node name="B1"><c type="HookEarlyProbe" label="e"/></node></node>
        <node name="C"><c type="HookProbe" label="c"/></node>
    </scene>)"));
    // creation hooks already ran, in tree order; no first-frame yet
    EXPECT_EQ(joined(), "a.awake a.enable b.awake b.enable e.awake e.enable c.awake c.enable");
    trace().clear();
    frame();
    // the early class first, then the others in creation order, then frame hooks
    EXPECT_EQ(joined(), "e.start a.start b.start c.start a.update b.update e.update c.update");
}

// The spawner adds its probe while first-frame hooks are already running. The new start is not
// slipped into that frame, and its update is held back with it, so the second frame gives both in
// the right order.
TEST_F(EngineHooks, ComponentsAddedDuringAFirstFrameStartNextFrameBeforeTheirFirstTick) {
    eng::Node* n = w().create_node("N");
    n->add_component<Spawner>();
    frame(); // the creation hook ran before the spawner could name it
    EXPECT_EQ(joined(), "p.awake p.enable") << "no tick before its own first-frame";
    trace().clear();
    frame();
    EXPECT_EQ(joined(), "late.start late.update");
}

// The node itself is never switched off; its inactive parent is enough to hold back every hook.
// Activating the parent runs awake and enable inside set_active, while start still waits for a
// frame.
TEST_F(EngineHooks, InactiveObjectsDeferCreationAndFirstFrameUntilActivated) {
    eng::Node* parent = w().create_node("Parent");
    parent->set_active(false);
    eng::Node* n = w().create_node("N", parent);
    auto* p = n->add_component<HookProbe>();
    frame();
    frame();
    EXPECT_TRUE(trace().empty()) << joined();
    parent->set_active(true);
    EXPECT_EQ(joined(), "p.awake p.enable") << "creation runs as the object becomes active";
    frame();
    EXPECT_EQ(joined(), "p.awake p.enable p.start p.update");
    EXPECT_EQ(p->updates, 1);
}

// Start stays owed through the hidden frame and is paid in the first visible one. Of the three
// frames only the last two tick, hence two updates.
TEST_F(EngineHooks, FirstFrameMissedWhileHiddenRunsOnceShownAgain) {
    eng::Node* n = w().create_node("N");
    auto* p = n->add_component<HookProbe>();
    n->set_active(false); // hidden before its first frame
    frame();
    EXPECT_EQ(joined(), "p.awake p.enable p.disable");
    n->set_active(true);
    frame();
    frame();
    EXPECT_EQ(joined(), "p.awake p.enable p.disable p.enable p.start p.update p.update");
    EXPECT_EQ(p->updates, 2);
}

TEST_F(EngineHooks, InactiveNodesInSceneDataWaitForActivation) {
    ASSERT_TRUE(w().add_scene_text(R"(<scene>
        <node name="Panel" active="false"><node name="Inner"><c type="HookProbe" label="in"/></node></node>
    </scene>)"));
    frame();
    EXPECT_TRUE(trace().empty()) << joined();
    w().find_any("Panel")->set_active(true);
    frame();
    EXPECT_EQ(joined(), "in.awake in.enable in.start in.update");
}

// Either switch stops the ticks and neither resets the component: over the five frames updates
// reads 1, 1, 2, 2, 3, with a single start.
TEST_F(EngineHooks, FrameHookSkipsDisabledComponentsAndInactiveObjects) {
    eng::Node* n = w().create_node("N");
    auto* p = n->add_component<HookProbe>();
    frame();
    EXPECT_EQ(p->updates, 1);
    p->set_enabled(false);
    frame();
    EXPECT_EQ(p->updates, 1);
    p->set_enabled(true);
    frame();
    EXPECT_EQ(p->updates, 2);
    n->set_active(false);
    frame();
    EXPECT_EQ(p->updates, 2);
    n->set_active(true);
    frame();
    EXPECT_EQ(p->updates, 3);
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "p.start"), 1) << "first-frame runs once";
}

// Disabled is not the same as inactive: on an active node awake still runs at load, and only
// enable, start and update wait for set_enabled(true).
TEST_F(EngineHooks, DisabledComponentIsCreatedButNotStartedUntilEnabled) {
    ASSERT_TRUE(w().add_scene_text(R"(<scene><node name="N"><c type="HookProbe" enabled="false"/></node></scene>)"));
    auto* p = w().find("N")->get_component<HookProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->enabled());
    frame();
    EXPECT_EQ(joined(), "p.awake");
    p->set_enabled(true);
    EXPECT_EQ(joined(), "p.awake p.enable");
    frame();
    EXPECT_EQ(joined(), "p.awake p.enable p.start p.update");
}

// The hooks follow the combined state, component enabled and its object shown, and fire only when
// that result changes. Hence enables goes 1, 2, 3 and disables 1, 2, while flipping one switch
// under the other stays silent.
TEST_F(EngineHooks, EnableAndDisableHooksFollowComponentAndObjectState) {
    eng::Node* parent = w().create_node("Parent");
    eng::Node* n = w().create_node("N", parent);
    auto* p = n->add_component<HookProbe>();
    EXPECT_EQ(p->enables, 1);
    p->set_enabled(false);
    p->set_enabled(false); // no second call for the same state
    EXPECT_EQ(p->disables, 1);
    parent->set_active(false); // already disabled: nothing to undo
    EXPECT_EQ(p->disables, 1);
    p->set_enabled(true); // enabled while hidden: heard once the object shows
    EXPECT_EQ(p->enables, 1);
    parent->set_active(true);
    EXPECT_EQ(p->enables, 2);
    n->set_active(false);
    EXPECT_EQ(p->disables, 2);
    n->set_active(true);
    EXPECT_EQ(p->enables, 3);
}

TEST_F(EngineHooks, SendCallsTheOperationOnOwnObjectAndSubtreeSkippingOthers) {
    eng::Node* root = w().create_node("Root");
    eng::Node* kid = w().create_node("Kid", root);
    eng::Node* grand = w().create_node("Grand", kid);
    root->add_component<HookProbe>()->label = "r";
    root->add_component<SilentProbe>();
    kid->add_component<SilentProbe>();
    grand->add_component<HookProbe>()->label = "g";
    grand->add_component<EarlyProbe>()->label = "e";
    // Drops the awake and enable entries left by the setup, which were recorded as "p" before the
    // labels were set.
    trace().clear();

    EXPECT_EQ(root->send("Ping"), 1) << "own object only";
    EXPECT_EQ(joined(), "r.Ping");
    trace().clear();
    // Counts the components that were called: r, g and e. Kid has no receiver of its own, but the
    // search still goes on below it.
    EXPECT_EQ(root->send("Ping", {}, true), 3);
    EXPECT_EQ(joined(), "r.Ping g.Ping e.Ping");
    EXPECT_EQ(root->send("NoSuchOperation", {}, true), 0);

    // an argument reaches the operation; a missing one gives the default value
    EXPECT_EQ(grand->send("Say", std::string("hello")), 1);
    EXPECT_EQ(grand->get_component<HookProbe>()->got, "hello");
    grand->send("Say");
    EXPECT_EQ(grand->get_component<HookProbe>()->got, "");
    // a literal for a string, an int for a float: converted, not dropped
    grand->send("Say", "literal");
    EXPECT_EQ(grand->get_component<HookProbe>()->got, "literal");
    grand->send("Scale", 2);
    EXPECT_EQ(grand->get_component<HookProbe>()->scale, 2.0f);
    grand->send("Scale", 0.5);
    EXPECT_EQ(grand->get_component<HookProbe>()->scale, 0.5f);
    grand->send("Scale", std::string("3")); // no conversion from text: logged, default used
    // Scale was 0.5 after the previous call, so 0 shows that the operation did run, with the
    // default argument, and was not skipped.
    EXPECT_EQ(grand->get_component<HookProbe>()->scale, 0.0f);
    EXPECT_TRUE(eng::log_contains("Scale"));
}

TEST_F(EngineHooks, RemoveComponentStopsItAtOnceAndDestroysItAtTheEndOfTheFrame) {
    eng::Node* n = w().create_node("N");
    auto* p = n->add_component<HookProbe>();
    frame();
    trace().clear();
    // Taken before the removal because p dangles once the frame has ended; the reference can still
    // be asked whether the component exists.
    eng::Ref<HookProbe> ref = p->ref_as<HookProbe>();
    n->remove_component(p);
    EXPECT_EQ(joined(), "p.disable");
    EXPECT_EQ(n->get_component<HookProbe>(), nullptr);
    // Lookups and messages stop finding the component at once, though its memory and its destroy
    // hook wait for the end of the frame.
    EXPECT_EQ(n->send("Ping"), 0);
    EXPECT_TRUE(ref) << "still allocated until the end of the frame";
    frame();
    EXPECT_EQ(joined(), "p.disable p.destroy") << "no frame hook after removal";
    EXPECT_FALSE(ref);
    EXPECT_TRUE(n->components().empty());
}

TEST_F(EngineHooks, ComponentsByTypeNameComeFromTheRegistry) {
    eng::Node* n = w().create_node("N");
    eng::Component* c = n->add_component_by_type("HookProbe");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type_name(), "HookProbe");
    EXPECT_EQ(joined(), "p.awake p.enable");
    // An unknown name gives null and a log line naming the type, so a caller has to check the
    // result before using it.
    EXPECT_EQ(n->add_component_by_type("NoSuchType"), nullptr);
    EXPECT_TRUE(eng::log_contains("NoSuchType"));
    std::vector<HookProbe*> all;
    n->add_component<EarlyProbe>();
    n->get_components(all);
    EXPECT_EQ(all.size(), 2u) << "derived classes count as their base";
}

} // namespace
