#include <gtest/gtest.h>

#include <functional>

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/ui/ui_fixture.h"

namespace {

using orbit_test::UiFixture;
using orbit_test::EngineUi;
using eng::vec2;

// Counts calls bound in scene data.
class ClickSink : public eng::Component {
public:
    int closes = 0;
    float last = -1.0f;
    bool wants_update() const override { return false; }
    void CloseNextPlane() { ++closes; }
    void OnVolume(float v) { last = v; }
};
eng::TypeBuilder<ClickSink> reg_sink("TestUiClickSink", [](auto& t) {
    t.method("CloseNextPlane", &ClickSink::CloseNextPlane).method("OnVolume", &ClickSink::OnVolume);
});

// Button "Ok" centred at the window centre (200 x 100 px at scale 1); "Cover" lies over its
// right half; the sink listens to Ok's scene-bound click.
const char* kScene = R"(
  <node name="Manager"><c type="TestUiClickSink"/></node>
  <node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
    <node name="Ok"><c type="RectTransform" size="200 100"/><c type="Image"/>
      <c type="Button" on_click="@Manager:CloseNextPlane"/>
      <node name="Label"><c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="0 0"/><c type="Text" text="OK"/></node>
    </node>
    <node name="Cover"><c type="RectTransform" size="100 100" pos="50 0"/><c type="Image"/></node>
    <node name="Volume"><c type="RectTransform" size="300 20" pos="0 -300"/><c type="Image"/>
      <c type="Slider" fill_rect="./Fill" on_value_changed="@Manager:OnVolume"/>
      <node name="Fill"><c type="RectTransform" anchor_min="0 0" anchor_max="0 1" size="0 0"/><c type="Image"/></node>
    </node>
  </node>)";

class EngineUiButton : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        scene(kScene);
        ok = comp<eng::ui::Button>("C/Ok");
        sink = comp<ClickSink>("Manager");
        ok->add_listener([this] { ++code_clicks; });
    }
    void press(vec2 p) {
        eng::world().input().press(p);
        eng::world().step_frame(0.016f);
    }
    void release(vec2 p) {
        eng::world().input().release(p);
        eng::world().step_frame(0.016f);
    }
    eng::ui::Button* ok = nullptr;
    ClickSink* sink = nullptr;
    int code_clicks = 0;
    const vec2 inside{270 - 50, 480};  // the uncovered left half
    const vec2 covered{270 + 50, 480};
    const vec2 outside{20, 20};
};

TEST_F(EngineUiButton, PressAndReleaseInsideFiresOnce) {
    press(inside);
    EXPECT_TRUE(ok->pressed());
    EXPECT_EQ(code_clicks, 0); // nothing on the press
    release(inside + vec2(30, 10)); // moved a little, still on the button
    EXPECT_EQ(code_clicks, 1);
    EXPECT_EQ(sink->closes, 1);
    EXPECT_FALSE(ok->pressed());
    // both in one frame still count as a tap
    eng::world().input().press(inside);
    eng::world().input().release(inside);
    eng::world().step_frame(0.016f);
    EXPECT_EQ(code_clicks, 2);
}

TEST_F(EngineUiButton, NoClickWhenPressOrReleaseIsElsewhere) {
    struct Case {
        const char* what;
        vec2 down, up;
    };
    const Case cases[] = {
        {"released outside", inside, outside},
        {"pressed outside, released inside", outside, inside},
        {"pressed on the cover", covered, covered},
        {"released on the cover", inside, covered},
    };
    for (auto& c : cases) {
        press(c.down);
        release(c.up);
        EXPECT_EQ(code_clicks, 0) << c.what;
        EXPECT_EQ(sink->closes, 0) << c.what;
    }
}

TEST_F(EngineUiButton, NotInteractableOrHiddenDoesNothing) {
    ok->set_interactable(false);
    tap(inside);
    EXPECT_EQ(code_clicks, 0);
    ok->set_interactable(true);
    // a group above that is not interactable blocks too
    auto* g = node("C")->add_component<eng::ui::UiGroup>();
    g->interactable = false;
    tap(inside);
    EXPECT_EQ(code_clicks, 0);
    g->interactable = true;
    // hidden between press and release
    press(inside);
    node("C/Ok")->set_active(false);
    release(inside);
    EXPECT_EQ(code_clicks, 0);
    node("C/Ok")->set_active(true);
    tap(inside);
    EXPECT_EQ(code_clicks, 1);
}

TEST_F(EngineUiButton, RemoveAllListenersKeepsSceneCalls) {
    ok->remove_all_listeners();
    int rewired = 0;
    ok->add_listener([&] { ++rewired; });
    tap(inside);
    EXPECT_EQ(code_clicks, 0);
    EXPECT_EQ(rewired, 1);
    EXPECT_EQ(sink->closes, 1);
}

TEST_F(EngineUiButton, AnyClickHookAndPressBounce) {
    int seen = 0;
    eng::ui::system().on_any_click = [&](eng::ui::Button& b) {
        EXPECT_EQ(&b, ok);
        ++seen;
    };
    auto c = eng::ui::AnimController::parse(R"(<controller><layer index="0"><state name="Click">
        <track prop="scale" keys="0:1; 0.1:0.8; 0.2:1"/></state></layer></controller>)", "bounce");
    eng::ui::AnimController::add("Test/Anim/Bounce", c);
    auto* bounce = node("C/Ok")->add_component<eng::ui::ButtonBounce>();
    bounce->controller = "Test/Anim/Bounce";
    tap(inside);
    EXPECT_EQ(seen, 1);
    auto* anim = node("C/Ok")->get_component<eng::ui::Animator>();
    ASSERT_NE(anim, nullptr); // added on the first press
    EXPECT_EQ(anim->current_state(0), "Click");
    anim->step(0.1f); // added during the click: its clock starts with the next frame
    EXPECT_NEAR(node("C/Ok")->local_scale().x, 0.8f, 0.01f);
}

TEST_F(EngineUiButton, SliderFollowsTheDragAndNotifies) {
    auto* s = comp<eng::ui::Slider>("C/Volume");
    std::vector<float> seen;
    s->add_listener([&](float v) { seen.push_back(v); });
    // the track spans x 120..420 at y 780
    press(vec2(120 + 75, 780));
    EXPECT_NEAR(s->get_value(), 0.25f, 1e-4f);
    eng::world().input().move(vec2(120 + 225, 790));
    eng::world().step_frame(0.016f);
    EXPECT_NEAR(s->get_value(), 0.75f, 1e-4f);
    release(vec2(600, 790)); // past the end: clamped
    EXPECT_FLOAT_EQ(s->get_value(), 1.0f);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(sink->last, 1.0f);
    // the fill's anchors follow
    EXPECT_FLOAT_EQ(comp<eng::ui::RectTransform>("C/Volume/Fill")->anchor_max.x, 1.0f);
    s->set_value_without_notify(0.5f);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(comp<eng::ui::RectTransform>("C/Volume/Fill")->anchor_max.x, 0.5f);
    s->set_value(0.5f); // no change, no call
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(EngineUi, ButtonSceneCallsNeedAReadableTarget) {
    eng::log_capture(true);
    eng::log_clear_captured();
    scene(R"(<node name="C"><c type="Canvas"/><node name="B"><c type="RectTransform"/><c type="Image"/>
               <c type="Button" on_click="@Nowhere/Else:Close;Method:With:Colons"/></node></node>)");
    eng::log_capture(false);
    // the second item is unreadable (logged at load); the first names a missing node (logged at click)
    EXPECT_EQ(eng::log_captured().size(), 1u) << ::testing::PrintToString(eng::log_captured());
    eng::log_capture(true);
    eng::log_clear_captured();
    comp<eng::ui::Button>("C/B")->click();
    eng::log_capture(false);
    EXPECT_EQ(eng::log_captured().size(), 1u);
}

} // namespace

namespace {

// Stands in for the launcher: on the press frame it asks whether the pointer is over the UI.
class PressProbe : public eng::Component {
public:
    std::vector<bool> over;
    void update(float) override {
        if (eng::world().input().pointer_down()) over.push_back(eng::ui::UiRaycaster::over_layer(eng::world().input().pointer_position()));
    }
};
eng::TypeBuilder<PressProbe> reg_probe("TestUiPressProbe", nullptr);

TEST_F(EngineUi, PointerCheckOnThePressFrame) {
    // the probe is created before the canvas, so its frame hook runs first
    scene(R"(<node name="Probe"><c type="TestUiPressProbe"/></node>)" + std::string(kScene));
    auto* probe = comp<PressProbe>("Probe");
    tap(vec2(270 - 50, 480)); // on the button
    tap(vec2(20, 20));        // open space
    node("C/Ok")->set_active(false);
    tap(vec2(270 - 50, 480)); // the button is hidden now
    EXPECT_EQ(probe->over, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(eng::ui::UiRaycaster::over_layer(vec2(270 + 50, 480), "no such layer"));
}

TEST(EngineUiLayers, NamesAndMasks) {
    eng::reset_world();
    EXPECT_EQ(eng::layer_name(eng::kLayerUi), "UI");
    EXPECT_EQ(eng::layer_from_name("PlanetPick"), 10);
    EXPECT_EQ(eng::layer_mask({"PlanetPick"}), 1024u);
    EXPECT_EQ(eng::layer_mask({"People", "PlanetPick", "nothing"}), 512u | 1024u);
    EXPECT_FALSE(eng::set_layer_name(eng::kLayerUi, "Other")); // taken
    EXPECT_FALSE(eng::set_layer_name(12, "UI"));               // the name is taken
    EXPECT_FALSE(eng::set_layer_name(40, "Far"));
    EXPECT_TRUE(eng::set_layer_name(20, "Viewer3D"));
    EXPECT_EQ(eng::layer_from_name("Viewer3D"), 20);
    EXPECT_TRUE(eng::set_layer_name(20, "Viewer3D")); // again: no change
    eng::reset_world(); // names added at run time go with the engine
    EXPECT_EQ(eng::layer_from_name("Viewer3D"), -1);
    EXPECT_EQ(eng::layer_from_name("UI"), eng::kLayerUi);
}

} // namespace

namespace {

eng::Node* at(const char* path) { return eng::world().find_path(path); }

// What a scripted press finds at a button: each case changes the scene above, then asks about
// "C/Ok" (or another node) and expects the answer and the line that explains it.
TEST_F(EngineUi, PressCheckSaysWhatStandsInTheWay) {
    using S = eng::ui::PressCheck::Status;
    struct Case {
        const char* what;
        const char* path;
        std::function<void()> change;
        S status;
        const char* why;
    } cases[] = {
        {"half under the cover", "C/Ok", [] {}, S::Covered, "covered by C/Cover"},
        {"the cover moved away", "C/Ok", [] { at("C/Cover")->set_local_position({400, 0, 0}); }, S::Ok, ""},
        {"an image", "C/Cover", [] {}, S::NotAButton, "not a button"},
        {"its canvas hidden", "C/Ok", [] { at("C")->set_active(false); }, S::Hidden, "hidden (C is hidden)"},
        {"faded out", "C/Ok", [] { at("C")->add_component<eng::ui::UiGroup>()->alpha = 0.0f; }, S::Hidden,
         "hidden (faded out)"},
        {"switched off", "C/Ok",
         [] { at("C/Ok")->get_component<eng::ui::Button>()->set_interactable(false); },
         S::NotInteractable, "not interactable"},
        {"off the window", "C/Ok", [] { at("C/Ok")->set_local_position({0, 900, 0}); }, S::OffScreen,
         "outside the window"},
        {"behind a modal window that does not cover it", "C/Ok",
         [] {
             at("C/Cover")->set_local_position({400, 0, 0});
             at("C")->add_component<eng::ui::WindowStack>();
             eng::Node* pop = eng::world().create_node("Pop", at("C"));
             pop->add_component<eng::ui::RectTransform>()->size_delta = {50, 50};
             pop->set_local_position({-200, 400, 0});
             pop->add_component<eng::ui::Image>();
             auto* w = pop->add_component<eng::ui::UiWindow>();
             w->dim = false;
             w->open();
             eng::world().step_frame(0.016f);
         },
         S::Covered, "behind an open window"},
    };
    for (auto& c : cases) {
        eng::reset_world();
        eng::world().set_screen_size(540, 960);
        scene(kScene);
        c.change();
        eng::ui::PressCheck check = eng::ui::system().check_press(*node(c.path));
        EXPECT_EQ(check.status, c.status) << c.what << ": " << check.why;
        EXPECT_EQ(check.why, c.why) << c.what;
        if (check.ok()) EXPECT_EQ(check.point, vec2(270, 480)) << c.what;
    }
}

} // namespace
