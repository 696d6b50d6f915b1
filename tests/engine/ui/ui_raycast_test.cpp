#include <gtest/gtest.h>

#include "engine/ui/ui_fixture.h"

namespace {

using orbit_test::UiFixture;
using orbit_test::EngineUi;
using eng::vec2;

// Two overlapping buttons (the later sibling on top), a hidden one, a text that is no ray
// cast target, a masked child poking out of its viewport, and a second canvas above.
const char* kScene = R"(
  <node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
    <node name="Back"><c type="RectTransform" size="200 200"/><c type="Image"/><c type="Button"/></node>
    <node name="Front"><c type="RectTransform" size="100 100" pos="50 0"/><c type="Image"/><c type="Button"/></node>
    <node name="Hidden" active="false"><c type="RectTransform" size="540 960"/><c type="Image"/></node>
    <node name="Caption"><c type="RectTransform" size="100 40" pos="-200 300"/><c type="Text" text="hi"/></node>
    <node name="Ghost"><c type="RectTransform" size="100 40" pos="-200 -300"/><c type="Image" raycast_target="false"/></node>
    <node name="View"><c type="RectTransform" size="100 100" pos="0 -400"/><c type="UiMask"/><c type="Image"/>
      <node name="Item"><c type="RectTransform" size="100 300"/><c type="Image"/></node>
    </node>
  </node>
  <node name="Top"><c type="Canvas" scale_mode="constant" scale_factor="1" sort_order="5"/>
    <node name="Veil" layer="3"><c type="RectTransform" size="40 40" pos="-60 0"/><c type="Image"/></node>
  </node>)";

std::vector<std::string> names(const std::vector<eng::ui::UiHit>& hits) {
    std::vector<std::string> v;
    for (auto& h : hits) v.push_back(h.node->name);
    return v;
}

TEST_F(EngineUi, RaycastOrderAndMisses) {
    scene(kScene);
    using V = std::vector<std::string>;
    struct Case {
        vec2 px;
        V want;
    };
    const Case cases[] = {
        {{270 + 60, 480}, V{"Front", "Back"}},   // covered: still listed, under the later sibling
        {{270 - 90, 480}, V{"Back"}},
        {{270 - 60, 480}, V{"Veil", "Back"}},    // a higher canvas comes first
        {{270 - 200, 480 - 300}, V{}},           // text: not a ray cast target
        {{270 - 200, 480 + 300}, V{}},           // raycast_target off
        {{270, 480 + 400}, V{"Item", "View"}},   // inside the viewport
        {{270, 480 + 400 + 120}, V{}},           // the item's part outside the mask
        {{5, 5}, V{}},                           // the inactive full-screen image
    };
    for (auto& c : cases) EXPECT_EQ(names(eng::ui::raycast(c.px)), c.want) << c.px.x << "," << c.px.y;
}

TEST_F(EngineUi, RaycastReportsLayersForThePointerCheck) {
    scene(kScene);
    EXPECT_EQ(eng::layer_from_name("UI"), eng::kLayerUi);
    EXPECT_EQ(eng::layer_from_name("no such layer"), -1);
    auto hits = eng::ui::raycast({270 - 60, 480});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].layer, 3); // authored
    EXPECT_EQ(hits[1].layer, eng::kLayerUi); // joined the UI layer under its canvas
    EXPECT_TRUE(eng::ui::is_over_ui({270 - 60, 480}));
    EXPECT_FALSE(eng::ui::is_over_ui({5, 5}));
    // only the veil (layer 3) there: not "over the UI" by layer
    node("C/Back")->set_active(false);
    EXPECT_FALSE(eng::ui::is_over_ui({270 - 60, 480}));
}

TEST_F(EngineUi, RaycastSeesThisFramesLayout) {
    scene(kScene);
    // shown and moved in game code this frame, before anyone asks
    node("C/Hidden")->set_active(true);
    EXPECT_EQ(names(eng::ui::raycast({5, 5})), std::vector<std::string>{"Hidden"});
    comp<eng::ui::RectTransform>("C/Front")->set_anchored_position(vec2(-200, 0));
    EXPECT_EQ(names(eng::ui::raycast({270 + 60, 480}))[0], "Hidden");
}

} // namespace

namespace {

// A long thin bar turned a quarter: hits follow the turned shape, and its drawn quad turns too.
TEST_F(EngineUi, RaycastAndDrawFollowRotationAndScale) {
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
               <node name="Bar" rot="0 0 90" scale="2"><c type="RectTransform" size="100 10"/><c type="Image"/></node></node>)");
    EXPECT_EQ(names(eng::ui::raycast({270, 480 - 90})), std::vector<std::string>{"Bar"}); // up the turned bar
    EXPECT_TRUE(eng::ui::raycast({270 + 90, 480}).empty());                              // where it lay unturned
    auto q = draw().overlay;
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(std::abs(q[0].rotation), 1.5707963f, 1e-4f);
    EXPECT_NEAR(q[0].size.x, 200.0f, 1e-3f);
    EXPECT_NEAR(q[0].pos.x + q[0].size.x * 0.5f, 270.0f, 1e-3f);
}

TEST_F(EngineUi, ClonedButtonKeepsSceneCallsNotCodeListeners) {
    scene(R"(<node name="C"><c type="Canvas"/>
               <node name="B"><c type="RectTransform" size="100 100"/><c type="Image"/><c type="Button" on_click="@C/B:Ping"/></node></node>)");
    auto* b = comp<eng::ui::Button>("C/B");
    int original = 0;
    b->add_listener([&] { ++original; });
    eng::Node* copy = eng::world().clone(b->node(), node("C"));
    auto* cb = copy->get_component<eng::ui::Button>();
    EXPECT_EQ(cb->listener_count(), 0u);
    ASSERT_EQ(cb->on_click.size(), 1u);
    EXPECT_EQ(cb->on_click[0].target.get(), copy); // a reference inside the copied subtree follows it
    cb->click();
    EXPECT_EQ(original, 0);
}

} // namespace
