/*
 * Tests toggles, toggle groups and tab groups by loading small XML scenes, tapping window
 * positions or calling the components, and then comparing what is on, what is shown and what was
 * signalled. Signals are watched two ways: listeners connected in code, and a sink component that
 * scene data reaches through "@Sink:..." bindings. Positions assume the 540 x 960 screen with the
 * canvas at scale 1, so a node at pos 0 0 is centred at 270, 480 and a positive pos y moves it up.
 * Sets of toggles or pages are compared as strings of 0 and 1 in scene order.
 */
#include <gtest/gtest.h>

#include "engine/registry.h"
#include "engine/ui/ui_fixture.h"

namespace {

using orbit_test::UiFixture;
using orbit_test::EngineUi;
using eng::vec2;
using eng::ui::TabGroup;
using eng::ui::Toggle;
using eng::ui::ToggleGroup;

// Receives scene-bound toggle and tab calls.
class ChoiceSink : public eng::Component {
public:
    // One entry per call, in call order, so a repeated or missing signal shows as a wrong length
    // and not just a wrong last value.
    std::vector<bool> flags;
    std::vector<int> tabs;
    bool wants_update() const override { return false; }
    void OnFlag(bool on) { flags.push_back(on); }
    void OnTab(int i) { tabs.push_back(i); }
};
// The strings are what scenes use: the type name in a c element, the method names after the colon
// in a binding such as "@Sink:OnFlag". Renaming one here means changing the scene text too.
eng::TypeBuilder<ChoiceSink> reg_sink("TestUiChoiceSink", [](auto& t) {
    t.method("OnFlag", &ChoiceSink::OnFlag).method("OnTab", &ChoiceSink::OnTab);
});

// Three toggles in a row (centres at x 170, 270, 370, y 480), the first one on, each showing
// its "Check" while on.
std::string group_scene(bool allow_off) {
    std::string s = R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
        <node name="Opts"><c type="RectTransform" size="300 100"/><c type="ToggleGroup" allow_switch_off=")" +
                    std::string(allow_off ? "true" : "false") + "\"/>";
    // Toggle i is placed at -100 + 100 * i from the centre, which is x 170 + 100 * i on screen;
    // at() relies on the same sum.
    for (int i = 0; i < 3; ++i)
        s += "<node name=\"T" + std::to_string(i) + "\"><c type=\"RectTransform\" size=\"100 100\" pos=\"" +
             std::to_string(-100 + 100 * i) + " 0\"/><c type=\"Image\"/><c type=\"Toggle\" group=\"@C/Opts\" on_show=\"./Check\"" +
             (i == 0 ? " is_on=\"true\"" : "") +
             "/><node name=\"Check\"><c type=\"RectTransform\" size=\"40 40\"/><c type=\"Image\"/></node></node>";
    return s + "</node></node>";
}

class EngineUiToggles : public UiFixture {
protected:
    // Listeners are connected only after the scene has loaded, so the log holds changes made by
    // the test and not T0 being authored on.
    void build(bool allow_off) {
        scene(group_scene(allow_off));
        for (int i = 0; i < 3; ++i) {
            t[i] = comp<Toggle>("C/Opts/T" + std::to_string(i));
            t[i]->changed.connect([this, i](bool on) { log.push_back("T" + std::to_string(i) + (on ? " on" : " off")); });
        }
    }
    vec2 at(int i) const { return vec2(170 + 100 * i, 480); }
    std::string states() const {
        std::string s;
        // Character i stands for toggle i: "010" means only T1 is on.
        for (auto* x : t) s += x->on() ? '1' : '0';
        return s;
    }
    bool checked(int i) { return node("C/Opts/T" + std::to_string(i) + "/Check")->active_self(); }
    // These point into the scene loaded last; after a world reset they must not be used until
    // build() has filled them again.
    Toggle* t[3] = {};
    std::vector<std::string> log;
};

TEST_F(EngineUiToggles, OneOnAtATimeWithOrWithoutSwitchingOff) {
    for (bool allow_off : {false, true}) {
        SCOPED_TRACE(allow_off ? "may switch off" : "one always on");
        // Both cases run inside one test, so the fixture's setup does not run between them: the
        // world, the screen size and the log have to be reset by hand.
        eng::reset_world();
        eng::world().set_screen_size(540, 960);
        log.clear();
        build(allow_off);
        EXPECT_EQ(states(), "100");
        EXPECT_TRUE(checked(0));
        EXPECT_FALSE(checked(1));
        tap(at(1));
        EXPECT_EQ(states(), "010");
        EXPECT_EQ(log, (std::vector<std::string>{"T0 off", "T1 on"})); // the old one goes off first
        EXPECT_FALSE(checked(0));
        EXPECT_TRUE(checked(1));
        tap(at(1)); // pressing the one that is on
        EXPECT_EQ(states(), allow_off ? "000" : "010");
        // T2 goes on first, which gives "001" in both cases; switching it off then gives "000", or
        // is refused where one must stay on.
        t[2]->set_on(true);
        t[2]->set_on(false); // from code: the group's rule holds as for a press
        EXPECT_EQ(states(), allow_off ? "000" : "001");
        auto* g = comp<ToggleGroup>("C/Opts");
        // Where one must stay on, even this leaves a toggle on, so any_on() is the opposite of
        // allow_off.
        g->set_all_off();
        EXPECT_EQ(g->any_on(), !allow_off);
    }
}

TEST_F(EngineUi, ALoneToggleFlipsAndTellsSceneData) {
    scene(R"(<node name="Sink"><c type="TestUiChoiceSink"/></node>
      <node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
        <node name="Music"><c type="RectTransform" size="100 100"/><c type="Image"/>
          <c type="Toggle" on_value_changed="@Sink:OnFlag" off_show="./Cross"/>
          <node name="Cross"><c type="RectTransform" size="40 40"/><c type="Image"/></node></node></node>)");
    auto* music = comp<Toggle>("C/Music");
    auto* sink = comp<ChoiceSink>("Sink");
    EXPECT_TRUE(node("C/Music/Cross")->active_self());
    tap({270, 480});
    tap({270, 480});
    EXPECT_EQ(sink->flags, (std::vector<bool>{true, false}));
    // The silent setter still updates the visuals: no third flag arrives, yet the cross hides.
    music->set_on_without_notify(true);
    EXPECT_EQ(sink->flags.size(), 2u);
    EXPECT_FALSE(node("C/Music/Cross")->active_self());
    // pressed through its button, which it added: a button that may not be pressed stops it
    comp<eng::ui::Button>("C/Music")->set_interactable(false);
    // The toggle was left on above, so a tap that got through would turn it off and fail the next
    // check.
    tap({270, 480});
    EXPECT_TRUE(music->on());
}

TEST_F(EngineUi, TwoTogglesAuthoredOnInOneGroupLeaveTheFirstOn) {
    scene(R"(<node name="C"><c type="Canvas"/><node name="G"><c type="ToggleGroup"/>
        <node name="A"><c type="RectTransform"/><c type="Image"/><c type="Toggle" group="@C/G" is_on="true"/></node>
        <node name="B"><c type="RectTransform"/><c type="Image"/><c type="Toggle" group="@C/G" is_on="true"/></node>
        </node></node>)");
    EXPECT_TRUE(comp<Toggle>("C/G/A")->on());
    EXPECT_FALSE(comp<Toggle>("C/G/B")->on());
}

// Three tabs along the top (centres x 170, 270, 370 at y 80) and their pages; tab 1 starts on.
const char* kTabs = R"(<node name="Sink"><c type="TestUiChoiceSink"/></node>
  <node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
    <node name="Screen">
      <node name="Tabs"><c type="RectTransform" size="300 100" pos="0 400"/>
        <c type="TabGroup" tabs="./A;./B;./D" pages="@C/Screen/Pages/A;@C/Screen/Pages/B;@C/Screen/Pages/D" selected="1"
           on_changed="@Sink:OnTab"/>
        <node name="A"><c type="RectTransform" size="100 100" pos="-100 0"/><c type="Image"/></node>
        <node name="B"><c type="RectTransform" size="100 100"/><c type="Image"/>
          <c type="Toggle" on_sprite="UI/tab_on" off_sprite="UI/tab_off"/></node>
        <node name="D"><c type="RectTransform" size="100 100" pos="100 0"/><c type="Image"/></node>
      </node>
      <node name="Pages">
        <node name="A"><c type="RectTransform"/></node><node name="B"><c type="RectTransform"/></node><node name="D"><c type="RectTransform"/></node>
      </node>
    </node>
  </node>)";

class EngineUiTabs : public UiFixture {
protected:
    std::string pages() {
        std::string s;
        // One character per page in the order A, B, D, matching tab indices 0, 1, 2.
        for (const char* p : {"A", "B", "D"}) s += node(std::string("C/Screen/Pages/") + p)->active_self() ? '1' : '0';
        return s;
    }
};

TEST_F(EngineUiTabs, TabsSwitchPagesAndSayWhichOnce) {
    scene(kTabs);
    auto* tabs = comp<TabGroup>("C/Screen/Tabs");
    auto* sink = comp<ChoiceSink>("Sink");
    std::vector<int> seen;
    tabs->changed.connect([&](int i) { seen.push_back(i); });
    EXPECT_EQ(tabs->selected_index(), 1);
    EXPECT_EQ(pages(), "010");
    EXPECT_EQ(comp<eng::ui::Image>("C/Screen/Tabs/B")->sprite, "UI/tab_on");
    // x 370 is the third tab, index 2; B goes off and swaps to its off sprite.
    tap({370, 80});
    EXPECT_EQ(pages(), "001");
    EXPECT_EQ(comp<eng::ui::Image>("C/Screen/Tabs/B")->sprite, "UI/tab_off");
    tap({370, 80}); // the tab that is on: nothing
    tabs->select(0);
    // Selecting the current tab again is silent, so seen holds 2 and 0 with no second 0.
    tabs->select(0);
    EXPECT_EQ(pages(), "100");
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    EXPECT_EQ(sink->tabs, seen);
    // Moves the page back to B without a signal; the out-of-range select after it must change
    // neither the page nor the count.
    tabs->select_without_notify(1);
    tabs->select(7); // no such tab
    EXPECT_EQ(pages(), "010");
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(comp<Toggle>("C/Screen/Tabs/B")->on());
    // Tab A is authored without a Toggle, so this lookup relies on one having been added at run
    // time.
    EXPECT_FALSE(comp<Toggle>("C/Screen/Tabs/A")->on());
}

TEST_F(EngineUiTabs, ASelectionMadeWhileTheScreenIsHiddenShowsWhenItOpens) {
    // a screen that starts hidden: its tab group has not run a hook yet
    std::string hidden = kTabs;
    // 20 is the length of the searched tag; changing that tag in kTabs makes find fail and replace
    // throw.
    hidden.replace(hidden.find("<node name=\"Screen\">"), 20, "<node name=\"Screen\" active=\"false\">");
    scene(hidden);
    comp<TabGroup>("C/Screen/Tabs")->select(2);
    node("C/Screen")->set_active(true);
    eng::world().step_frame(0.02f);
    EXPECT_EQ(pages(), "001");
    // Just the selection made from code is reported, once; the authored start on tab 1 is not.
    EXPECT_EQ(comp<ChoiceSink>("Sink")->tabs, (std::vector<int>{2}));
    tap({170, 80});
    EXPECT_EQ(pages(), "100");
}

} // namespace
