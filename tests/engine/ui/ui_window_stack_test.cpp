#include <gtest/gtest.h>

#include "engine/ui/ui_fixture.h"

namespace {

using orbit_test::EngineUi;
using orbit_test::UiFixture;
using eng::vec2;
using eng::ui::UiWindow;
using eng::ui::WindowStack;

const char* kController = R"(
<controller>
  <layer index="1" default="None">
    <state name="None"/>
    <state name="OpenWindow"><track path="Popups" prop="alpha" keys="0:0; 0.2:1"/></state>
    <state name="CloseWindow"><track path="Popups" prop="alpha" keys="0:1; 0.1:0"/></state>
  </layer>
  <layer index="3" default="None">
    <state name="None"/>
    <state name="OpenChestUI"><track path="Popups/Chest" prop="scale" keys="0:0.5; 0.1:1"/></state>
    <state name="CloseChestUI"><track path="Popups/Chest" prop="scale" keys="0:1; 0.3:0.5"/></state>
  </layer>
</controller>)";

// "Under" is a button of the main screen (top left), "Help" one on a canvas above; the pop-ups
// A and B sit in "Popups" and each has a button "Ok"; "Chest" names its own states and layer.
const char* kScene = R"(
  <node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
    <c type="Animator" controller="Test/Anim/Windows"/><c type="WindowStack"/>
    <node name="Under"><c type="RectTransform" size="100 100" pos="-200 400"/><c type="Image"/><c type="Button"/></node>
    <node name="Popups"><c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="0 0"/><c type="UiGroup"/>
      <node name="A" active="false"><c type="RectTransform" size="300 300"/><c type="Image"/><c type="UiWindow"/>
        <node name="Ok"><c type="RectTransform" size="100 50" pos="0 -100"/><c type="Image"/><c type="Button"/></node>
      </node>
      <node name="B" active="false"><c type="RectTransform" size="200 200" pos="0 100"/><c type="Image"/><c type="UiWindow"/>
        <node name="Ok"><c type="RectTransform" size="100 50"/><c type="Image"/><c type="Button" on_click="@C/Popups/B:close"/></node>
      </node>
      <node name="Chest" active="false"><c type="RectTransform" size="400 400"/><c type="Image"/>
        <c type="UiWindow" layer="3" open_state="OpenChestUI" close_state="CloseChestUI" dim="false"/>
      </node>
    </node>
  </node>
  <node name="Top"><c type="Canvas" scale_mode="constant" scale_factor="1" sort_order="5"/>
    <node name="Help"><c type="RectTransform" size="100 100" pos="200 400"/><c type="Image"/><c type="Button"/></node>
  </node>)";

const vec2 kUnder{70, 80}, kHelp{470, 80}, kAOk{270, 580}, kBOk{270, 380}, kABody{270, 480};

class EngineUiWindows : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        eng::ui::AnimController::add("Test/Anim/Windows", eng::ui::AnimController::parse(kController, "test"));
        scene(kScene);
        stack = comp<WindowStack>("C");
        a = comp<UiWindow>("C/Popups/A");
        b = comp<UiWindow>("C/Popups/B");
        chest = comp<UiWindow>("C/Popups/Chest");
        anim = comp<eng::ui::Animator>("C");
        stack->opened.connect([this](UiWindow& w) { events.push_back("opened " + w.node().name); });
        stack->closing_started.connect([this](UiWindow& w) { events.push_back("closing " + w.node().name); });
        stack->closed.connect([this](UiWindow& w) { events.push_back("closed " + w.node().name); });
        for (const char* path : {"C/Under", "Top/Help", "C/Popups/A/Ok", "C/Popups/B/Ok"})
            comp<eng::ui::Button>(path)->add_listener([this, path] { clicks.push_back(path); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::world().step_frame(0.02f);
    }
    eng::Node* mask() { return stack->mask_node(); }
    WindowStack* stack = nullptr;
    UiWindow *a = nullptr, *b = nullptr, *chest = nullptr;
    eng::ui::Animator* anim = nullptr;
    std::vector<std::string> events, clicks;
};

TEST_F(EngineUiWindows, OpenAndCloseTakeEffectAtTheNextPassAndPlayTheStates) {
    a->open();
    // asked for: the question answers at once, the screen changes with the next pass
    EXPECT_TRUE(stack->any_open());
    EXPECT_TRUE(a->is_open());
    EXPECT_EQ(stack->top(), nullptr);
    EXPECT_FALSE(a->node().active_self());
    frames(1);
    EXPECT_EQ(stack->top(), a);
    EXPECT_TRUE(a->node().active_self());
    EXPECT_EQ(anim->current_state(1), "OpenWindow");
    EXPECT_EQ(events, (std::vector<std::string>{"opened A"}));
    // the mask sits just below the window and fades in
    ASSERT_NE(mask(), nullptr);
    EXPECT_EQ(mask()->parent(), a->node().parent());
    EXPECT_EQ(mask()->sibling_index() + 1, a->node().sibling_index());
    frames(10);
    EXPECT_FLOAT_EQ(mask()->get_component<eng::ui::UiGroup>()->alpha, 1.0f);

    a->close();
    EXPECT_FALSE(stack->any_open());
    frames(1);
    EXPECT_EQ(anim->current_state(1), "CloseWindow");
    EXPECT_TRUE(a->node().active_self()); // the close state is still playing
    EXPECT_TRUE(stack->closing(*a));
    frames(5); // 0.1 s of close state
    EXPECT_FALSE(a->node().active_self());
    EXPECT_EQ(events, (std::vector<std::string>{"opened A", "closing A", "closed A"}));
    frames(10);
    EXPECT_FALSE(mask()->active_self());
}

TEST_F(EngineUiWindows, OnlyTheFrontWindowTakesPresses) {
    a->dim = false; // no mask: the swallowing itself is seen
    eng::world().input().press(kUnder);
    frames(1);
    a->open(); // opens while the finger is down on a button of the main screen
    frames(1);
    eng::world().input().release(kUnder);
    frames(1);
    EXPECT_TRUE(eng::ui::is_over_ui(kUnder + vec2(200, 600))); // open space counts as taken too
    tap(kUnder);
    tap(kAOk);
    tap(kHelp); // a canvas above the windows keeps its input
    EXPECT_EQ(clicks, (std::vector<std::string>{"C/Popups/A/Ok", "Top/Help"}));
    // B in front of A: A's button is under B's front window now
    b->dim = false;
    b->open();
    frames(1);
    tap(kAOk);
    tap(kBOk); // bound in scene data to B's close
    EXPECT_EQ(clicks, (std::vector<std::string>{"C/Popups/A/Ok", "Top/Help", "C/Popups/B/Ok"}));
    frames(1);
    EXPECT_EQ(stack->top(), a);
    // a window whose close state plays takes no presses
    a->close();
    frames(1);
    ASSERT_TRUE(stack->closing(*a));
    tap(kAOk);
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_FALSE(eng::ui::system().window_captures_input());
}

TEST_F(EngineUiWindows, TheMaskClosesOnlyTheFrontWindowOncePerOpening) {
    a->open();
    b->open();
    frames(1);
    EXPECT_EQ(stack->depth(), 2u);
    EXPECT_EQ(mask()->sibling_index() + 1, b->node().sibling_index());
    tap(kUnder); // the mask covers the main screen
    EXPECT_TRUE(clicks.empty());
    frames(1);
    EXPECT_EQ(stack->top(), a);
    EXPECT_TRUE(a->node().active_self());
    EXPECT_EQ(mask()->sibling_index() + 1, a->node().sibling_index()); // moved down with the front
    // a window that handles the mask itself hears it once per opening
    a->close_by_mask = false;
    int heard = 0;
    a->mask_pressed.connect([&](UiWindow&) { ++heard; });
    tap(kUnder);
    tap(kUnder);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(stack->top(), a);
    a->close_by_mask = true;
    a->close();
    frames(10);
    a->open(); // a new opening takes the mask again
    frames(1);
    EXPECT_EQ(stack->top(), a);
    tap(kUnder);
    EXPECT_EQ(heard, 2);
    frames(1);
    EXPECT_EQ(stack->top(), nullptr);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(EngineUiWindows, RequestsMadeWhileHandlingAPressWaitForTheNextPass) {
    a->open();
    frames(1);
    std::vector<std::string> seen;
    comp<eng::ui::Button>("C/Popups/A/Ok")->add_listener([&] {
        stack->close(*a);
        stack->open(*b);
        seen.push_back(stack->top()->node().name + (a->node().active_self() ? " shown" : " hidden"));
    });
    // a listener of the opening asks for more: that waits for the pass after
    b->opened.connect([&](UiWindow&) {
        chest->open();
        seen.push_back("depth " + std::to_string(stack->depth()));
    });
    eng::world().input().press(kAOk);
    eng::world().input().release(kAOk);
    eng::world().step_frame(0.02f);
    EXPECT_EQ(seen, (std::vector<std::string>{"A shown"}));
    EXPECT_EQ(stack->top(), a);
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"A shown", "depth 1"}));
    EXPECT_EQ(stack->top(), b);
    frames(1);
    EXPECT_EQ(stack->top(), chest);
    // asked to open and to close before any pass: nothing happens at all
    frames(10);
    events.clear();
    a->open();
    a->close();
    EXPECT_FALSE(stack->has_pending());
    frames(1);
    EXPECT_FALSE(a->node().active_self());
    EXPECT_TRUE(events.empty());
}

TEST_F(EngineUiWindows, ClosingAWindowThatIsNotInFront) {
    a->open();
    b->open();
    frames(1);
    // A shares the canvas layer with B: playing its close state would take B along, so it just goes
    a->close();
    frames(1);
    EXPECT_FALSE(a->node().active_self());
    EXPECT_EQ(anim->current_state(1), "OpenWindow");
    EXPECT_EQ(stack->top(), b);
    EXPECT_EQ(stack->depth(), 1u);
    EXPECT_EQ(mask()->sibling_index() + 1, b->node().sibling_index());
    // closing what is not open does nothing; the chest plays its own states on its own layer
    events.clear();
    a->close();
    chest->open();
    frames(1);
    EXPECT_EQ(anim->current_state(3), "OpenChestUI");
    EXPECT_EQ(stack->top(), chest);
    b->close(); // below the chest, but on another layer: it plays its close state
    frames(1);
    EXPECT_EQ(anim->current_state(1), "CloseWindow");
    EXPECT_TRUE(b->node().active_self());
    b->open(); // back before the close state ended: it stays, and comes to the front
    frames(10);
    EXPECT_TRUE(b->node().active_self());
    EXPECT_EQ(stack->top(), b);
    EXPECT_GT(b->node().sibling_index(), chest->node().sibling_index()); // drawn over the chest now
    EXPECT_EQ(events, (std::vector<std::string>{"opened Chest", "closing B", "opened B"}));
    // the chest needs no mask: with it in front the mask goes
    chest->open(); // already open: comes to the front as it is
    frames(1);
    EXPECT_EQ(stack->top(), chest);
    EXPECT_EQ(events.size(), 3u);
    frames(10);
    EXPECT_FALSE(mask()->active_self());
}

TEST_F(EngineUiWindows, EscapeClosesTheFrontWindowAndCloseAllEmptiesTheStack) {
    a->open();
    b->open();
    frames(1);
    eng::world().input().key("escape");
    frames(1); // the key is seen, the request waits
    frames(1);
    EXPECT_EQ(stack->top(), a);
    stack->close_all();
    b->open();
    stack->close_all(); // takes back the open asked for since
    frames(20);
    EXPECT_EQ(stack->depth(), 0u);
    EXPECT_FALSE(a->node().active_self());
    EXPECT_FALSE(b->node().active_self());
}

TEST_F(EngineUiWindows, AWindowDestroyedWhileOpenLeavesTheStack) {
    a->open();
    b->open();
    frames(1);
    eng::world().destroy(&b->node()); // gone at the end of the next frame, out of the stack at once
    frames(1);
    EXPECT_EQ(stack->top(), a);
    EXPECT_EQ(mask()->sibling_index() + 1, a->node().sibling_index());
    eng::world().destroy(&a->node());
    frames(12);
    EXPECT_FALSE(stack->any_open());
    EXPECT_FALSE(mask()->active_self());
    tap(kUnder);
    EXPECT_EQ(clicks, (std::vector<std::string>{"C/Under"}));
}

TEST_F(EngineUi, WindowsOpenedFromCodeAndAnAuthoredMask) {
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
               <c type="WindowStack" mask="./Dim" mask_fade="0"/>
               <node name="Dim"><c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="0 0"/><c type="Image" color="0 0 0 0.5"/></node>
               <node name="Panel" active="false"><c type="RectTransform" size="200 200"/><c type="Image"/></node>
             </node>)");
    auto* stack = comp<WindowStack>("C");
    eng::Node* dim = node("C/Dim");
    EXPECT_FALSE(dim->active_self()); // waits for a window
    // no animator on the stack's node: windows just show and hide
    stack->open(*node("C/Panel"));
    eng::world().step_frame(0.02f);
    EXPECT_TRUE(node("C/Panel")->active_self());
    EXPECT_TRUE(dim->active_self());
    EXPECT_EQ(dim->sibling_index() + 1, node("C/Panel")->sibling_index());
    tap({10, 10});
    eng::world().step_frame(0.02f);
    EXPECT_FALSE(node("C/Panel")->active_self());
    EXPECT_FALSE(dim->active_self());
    EXPECT_FALSE(stack->any_open());
}

} // namespace
