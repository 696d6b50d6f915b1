// Signals: call order, listeners that die, changes while emitting, and a clean start per engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/signal.h"
#include "engine/world.h"

namespace {

class Listener : public eng::Component {
public:
    bool wants_update() const override { return false; }
};

struct SignalTest : ::testing::Test {
    void SetUp() override { eng::reset_world(); }
    // Listeners append here, so one comparison checks both who ran and in what order.
    std::vector<std::string> calls;
};

TEST_F(SignalTest, ListenersRunInConnectionOrderWithTheArguments) {
    eng::Signal<int, const std::string&> s;
    s.connect([&](int n, const std::string& t) { calls.push_back("a" + std::to_string(n) + t); });
    s.connect([&](int n, const std::string& t) { calls.push_back("b" + std::to_string(n) + t); });
    s.emit(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST_F(SignalTest, ADestroyedOwnerIsNeverCalledAgain) {
    eng::Signal<> s;
    eng::Node* a = eng::world().create_node("A");
    eng::Node* b = eng::world().create_node("B");
    auto* la = a->add_component<Listener>();
    s.connect(*la, [&] { calls.push_back("component"); });
    s.connect(*b, [&] { calls.push_back("node"); });
    s.connect([&] { calls.push_back("free"); });

    eng::world().destroy(a);
    // Still reaches the component, since its node lives until the frame below ends; destroy_now on
    // b takes effect at once. The first emit therefore makes three calls and the second just
    // "free".
    s.emit(); // destroy waits for the end of the frame
    eng::world().step_frame(0.02f);
    eng::world().destroy_now(b);
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"component", "node", "free", "free"}));
    // Connections of dead owners are dropped, not merely skipped.
    EXPECT_EQ(s.size(), 1u);
}

TEST_F(SignalTest, ChangesDuringAnEmitAreSafeAndTakeEffectInOrder) {
    eng::Signal<> s;
    // Declared before the listener that captures it, as that listener has to cut a connection made
    // after its own. By the time emit runs, it has been assigned.
    eng::Connection second;
    s.connect([&] {
        calls.push_back("first");
        second.disconnect();                             // not called in this emit any more
        s.connect([&] { calls.push_back("late"); });     // waits for the next emit
    });
    second = s.connect([&] { calls.push_back("second"); });
    eng::Connection self;
    self = s.connect([&] {
        calls.push_back("once");
        self.disconnect();
    });
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once"}));
    calls.clear();
    // The "late" added by the first emit runs now; this emit adds another, which waits in turn.
    // "once" has disconnected itself.
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
    EXPECT_FALSE(second.connected());
}

TEST_F(SignalTest, AnEmitInsideAListenerReachesEveryone) {
    eng::Signal<int> s;
    s.connect([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        // The guard ends the recursion at depth 1. The inner emit runs to its end before the outer
        // one goes on, hence b1 before b0.
        if (depth == 0) s.emit(1);
    });
    s.connect([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    s.emit(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
}

TEST_F(SignalTest, ResettingTheEngineEndsEveryConnection) {
    // Static, so the signal outlives the world, and the first listener would still be called after
    // the reset unless the reset ended its connection.
    static eng::Signal<> lives_in_a_static;
    lives_in_a_static.connect([&] { calls.push_back("old engine"); });
    eng::reset_world();
    lives_in_a_static.connect([&] { calls.push_back("new engine"); });
    lives_in_a_static.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"new engine"}));
}

TEST_F(SignalTest, ScopedConnectionsEndWithTheirHolderAndQueriesCollectAnswers) {
    // The argument is a reference, so a listener can write an answer back to the caller; without
    // listeners the caller's default stands.
    eng::Signal<bool&> any_open;
    {
        eng::ScopedConnection c = any_open.connect([](bool& open) { open = true; });
        bool open = false;
        any_open.emit(open);
        EXPECT_TRUE(open);
    }
    bool open = false;
    any_open.emit(open);
    EXPECT_FALSE(open);
    EXPECT_TRUE(any_open.empty());
}

} // namespace
