/*
 * Runs UI animation controllers, parsed from XML, on small scenes and checks what their tracks
 * write to the nodes. A controller is parsed and registered under a name before the scene whose
 * Animator refers to it is loaded. play then enters a state on a layer, and time moves on through
 * either the world's step_frame or the animator's own step. Tracks reach their targets by paths
 * relative to the animator's node, and clip events call methods of the same name on the sink
 * beside it.
 */
#include <gtest/gtest.h>

#include "engine/registry.h"
#include "engine/ui/ui_fixture.h"

namespace {

using orbit_test::UiFixture;
using orbit_test::EngineUi;
using eng::vec2;

// Receives the clip's events by name.
class EventSink : public eng::Component {
public:
    std::vector<std::string> got;
    // Needs no frame updates; it acts only when an event calls one of its methods.
    bool wants_update() const override { return false; }
    void OpenAn_end() { got.push_back("OpenAn_end"); }
    void Halfway() { got.push_back("Halfway"); }
};
// Makes the type usable by name in scene markup and its methods callable by string. The method
// names must match the event names in the controller.
eng::TypeBuilder<EventSink> reg_sink("TestUiEventSink", [](auto& t) {
    t.method("OpenAn_end", &EventSink::OpenAn_end).method("Halfway", &EventSink::Halfway);
});

// Keys are time:value pairs and values between them are interpolated: scale runs from 0.5 to 1
// over 0.4 s, so it is 0.75 at 0.2 s. Layer 0 follows the Walk parameter, while layer 1 is driven
// by play. A state either holds its own tracks or borrows a clip by name.
const char* kController = R"(
<controller>
  <param name="Walk" default="false"/>
  <layer index="0" default="Idle">
    <state name="Idle"/>
    <state name="Walk" when="Walk"><track path="Body" prop="rotation" keys="0:0; 1:90"/></state>
  </layer>
  <layer index="1" default="None">
    <state name="None"/>
    <state name="OpenWindow" clip="Open"/>
    <state name="CloseWindow"><track path="Panel" prop="active" keys="0:1; 0.2:0"/></state>
  </layer>
  <clip name="Open" length="0.4">
    <track path="Panel" prop="scale" keys="0:0.5; 0.4:1"/>
    <track path="Panel" prop="alpha" keys="0:0; 0.4:1"/>
    <track path="Panel" prop="position" keys="0:0 -100; 0.4:0 0"/>
    <track path="Panel/Bar" prop="fill" keys="0:0; 0.4:1"/>
    <event time="0.2" name="Halfway"/>
    <event time="0.4" name="OpenAn_end"/>
  </clip>
</controller>)";

class EngineUiAnimator : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto c = eng::ui::AnimController::parse(kController, "test");
        ASSERT_TRUE(c);
        eng::ui::AnimController::add("Test/Anim/Main", c);
        scene(R"(<node name="C"><c type="Canvas"/><c type="Animator" controller="Test/Anim/Main"/><c type="TestUiEventSink"/>
                   <node name="Panel"><c type="RectTransform" size="300 200"/><c type="UiGroup"/>
                     <node name="Bar"><c type="RectTransform" size="200 20"/><c type="Image" fill_method="horizontal"/></node>
                   </node>
                   <node name="Body"/>
                 </node>)");
        // Fetched only after the scene is loaded, since the components do not exist before that.
        anim = comp<eng::ui::Animator>("C");
        sink = comp<EventSink>("C");
    }
    eng::ui::Animator* anim = nullptr;
    EventSink* sink = nullptr;
};

TEST_F(EngineUiAnimator, StateByNameChangesPropertiesOverTime) {
    EXPECT_EQ(anim->current_state(1), "None");
    ASSERT_TRUE(anim->play("OpenWindow", 1));
    eng::Node* panel = node("C/Panel");
    // the first frame of the clip shows at once
    EXPECT_FLOAT_EQ(panel->local_scale().x, 0.5f);
    EXPECT_FLOAT_EQ(panel->get_component<eng::ui::UiGroup>()->alpha, 0.0f);
    // Half of the 0.4 s clip, so each track stands midway: alpha and fill at 0.5, and y at -50 on
    // its way from -100 to 0.
    for (int i = 0; i < 10; ++i) eng::world().step_frame(0.02f); // 0.2 s
    EXPECT_NEAR(panel->local_scale().x, 0.75f, 1e-4f);
    EXPECT_NEAR(panel->get_component<eng::ui::UiGroup>()->alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(panel->get_component<eng::ui::RectTransform>()->get_anchored_position().y, -50.0f, 1e-3f);
    EXPECT_NEAR(comp<eng::ui::Image>("C/Panel/Bar")->fill_amount, 0.5f, 1e-4f);
    EXPECT_TRUE(anim->is_playing(1));
    // Brings the total to 0.6 s, well past the end of the clip.
    for (int i = 0; i < 20; ++i) eng::world().step_frame(0.02f);
    EXPECT_FLOAT_EQ(panel->local_scale().x, 1.0f); // holds the last frame
    EXPECT_FALSE(anim->is_playing(1));

    anim->play("CloseWindow", 1);
    anim->step(0.1f);
    EXPECT_TRUE(panel->active_self());
    // Now 0.25 s in, past the key at 0.2 that switches the panel off; at 0.1 s it was still on.
    anim->step(0.15f);
    EXPECT_FALSE(panel->active_self());
}

TEST_F(EngineUiAnimator, EventsFireOnceWhenTheirTimeIsPassed) {
    anim->play("OpenWindow", 1);
    anim->step(0.1f);
    EXPECT_TRUE(sink->got.empty());
    // At 0.25 s only the event at 0.2 has been passed. The next step crosses 0.4, and the one
    // after it must add nothing.
    anim->step(0.15f);
    EXPECT_EQ(sink->got, std::vector<std::string>{"Halfway"});
    anim->step(0.5f);
    anim->step(0.5f);
    EXPECT_EQ(sink->got, (std::vector<std::string>{"Halfway", "OpenAn_end"}));
    // playing again starts over and fires again
    anim->play("OpenWindow");
    // A single long step crosses both events and must fire both, which takes the count from two to
    // four.
    anim->step(1.0f);
    EXPECT_EQ(sink->got.size(), 4u);
}

TEST_F(EngineUiAnimator, BoolParameterEntersItsState) {
    EXPECT_EQ(anim->current_state(0), "Idle");
    anim->set_bool("Walk", true);
    // The state changes within set_bool itself; no step is needed before it can be seen.
    EXPECT_EQ(anim->current_state(0), "Walk");
    anim->step(0.5f);
    // Half a second into a turn from 0 to 90 degrees over one second.
    EXPECT_NEAR(node("C/Body")->local_euler().z, 45.0f, 1e-3f);
    anim->set_bool("Walk", false);
    EXPECT_EQ(anim->current_state(0), "Idle");
}

TEST_F(EngineUiAnimator, UnknownStateIsRefusedAndLogged) {
    eng::log_capture(true);
    eng::log_clear_captured();
    EXPECT_FALSE(anim->play("NoSuchState", 1));
    EXPECT_FALSE(anim->play("OpenWindow", 0)); // exists, but on another layer
    eng::log_capture(false);
    // A refused play leaves the layer in the state it was in.
    EXPECT_EQ(anim->current_state(1), "None");
    // Lines already captured can still be read after capture is turned off. Each refusal logs one.
    EXPECT_EQ(eng::log_captured().size(), 2u);
}

// An animator under a node that was hidden from the start never woke; a play asked of it (the
// upgrade hint's press) still finds its states.
TEST_F(EngineUi, AHiddenAnimatorPlaysWithoutHavingWoken) {
    // This case runs on the plain fixture, so it has to register the controller itself.
    auto c = eng::ui::AnimController::parse(kController, "test");
    ASSERT_TRUE(c);
    eng::ui::AnimController::add("Test/Anim/Main", c);
    scene(R"(<node name="C"><c type="Canvas"/>
               <node name="Hint" active="false"><c type="Animator" controller="Test/Anim/Main"/>
                 <node name="Panel"><c type="RectTransform" size="300 200"/><c type="UiGroup"/></node>
               </node></node>)");
    eng::log_capture(true);
    eng::log_clear_captured();
    // This scene has no Bar, so the clip's "Panel/Bar" track has no node to drive; the empty log
    // below covers that as well.
    EXPECT_TRUE(comp<eng::ui::Animator>("C/Hint")->play("OpenWindow", 1));
    eng::log_capture(false);
    EXPECT_TRUE(eng::log_captured().empty());
}

TEST_F(EngineUi, AnimatorControllerErrorsAreReported) {
    eng::log_capture(true);
    eng::log_clear_captured();
    // The four inputs fail for different reasons: a state naming a clip that does not exist, an
    // unknown property, keys with one value and then two, and a wrong root element. Together they
    // must log four lines.
    EXPECT_FALSE(eng::ui::AnimController::parse("<controller><layer><state name='A' clip='Gone'/></layer></controller>", "t"));
    EXPECT_FALSE(eng::ui::AnimController::parse("<controller><clip name='X'><track prop='wobble' keys='0:1'/></clip></controller>", "t"));
    EXPECT_FALSE(eng::ui::AnimController::parse("<controller><clip name='X'><track prop='scale' keys='0:1; 1:1 2'/></clip></controller>", "t"));
    EXPECT_FALSE(eng::ui::AnimController::parse("<nothing/>", "t"));
    eng::log_capture(false);
    EXPECT_EQ(eng::log_captured().size(), 4u);
}

} // namespace
