#include <gtest/gtest.h>

#include "engine/registry.h"
#include "engine/ui/ui_fixture.h"

namespace {

using orbit_test::UiFixture;
using eng::vec2;
using eng::ui::ScrollView;

// Receives the scroll view's scene-bound calls.
class ScrollSink : public eng::Component {
public:
    std::vector<vec2> got;
    bool wants_update() const override { return false; }
    void OnScroll(vec2 p) { got.push_back(p); }
};
eng::TypeBuilder<ScrollSink> reg_sink("TestUiScrollSink", [](auto& t) { t.method("OnScroll", &ScrollSink::OnScroll); });

// A 300 x 400 list (window pixels x 120..420, y 280..680) of ten 100-unit rows: 600 units to scroll.
std::string list_scene(int rows, const std::string& extra = "") {
    std::string items;
    for (int i = 0; i < rows; ++i)
        items += "<node name=\"Item" + std::to_string(i) +
                 "\"><c type=\"RectTransform\" size=\"300 100\"/><c type=\"Image\"/><c type=\"Button\"/></node>";
    return R"(<node name="Sink"><c type="TestUiScrollSink"/></node>
      <node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
        <node name="List"><c type="RectTransform" size="300 400"/><c type="Image" color="0 0 0 0.3"/>
          <c type="ScrollView" content="./Content" on_scrolled="@Sink:OnScroll" )" + extra + R"(/>
          <node name="Content"><c type="RectTransform" anchor_min="0 1" anchor_max="1 1" pivot="0.5 1" size="0 0"/>
            <c type="ListLayout" fit_content="true"/>)" + items + R"(</node>
        </node>
      </node>)";
}

class EngineUiScroll : public UiFixture {
protected:
    void build(int rows, const std::string& extra = "") {
        scene(list_scene(rows, extra));
        list = comp<ScrollView>("C/List");
        for (int i = 0; i < rows; ++i) {
            std::string path = "C/List/Content/Item" + std::to_string(i);
            comp<eng::ui::Button>(path)->add_listener([this, i] { clicks.push_back(i); });
        }
    }
    void frame() { eng::world().step_frame(0.02f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Press, move in equal steps one per frame, release where it ended.
    void drag(vec2 from, vec2 to, int steps) {
        eng::world().input().press(from);
        frame();
        for (int i = 1; i <= steps; ++i) {
            eng::world().input().move(from + (to - from) * (float(i) / float(steps)));
            frame();
        }
        eng::world().input().release(to);
        frame();
    }
    float off() { return list->offset().y; }
    // A clean engine for the next case of a table.
    void fresh() {
        eng::reset_world();
        eng::world().set_screen_size(540, 960);
        clicks.clear();
    }
    ScrollView* list = nullptr;
    std::vector<int> clicks;
};

const vec2 kRow1{270, 430}; // the middle of the second row at the start

TEST_F(EngineUiScroll, APressBecomesADragPastTheDeadZone) {
    struct Case {
        const char* what;
        vec2 to;
        int steps;
        bool clicks;
    };
    const Case cases[] = {
        {"inside the dead zone", kRow1 + vec2(0, -8), 4, true},
        {"up past it", kRow1 + vec2(0, -60), 6, false},
        {"sideways past it on a vertical list", kRow1 + vec2(40, 0), 4, false},
        {"released far away in the next frame", kRow1 + vec2(0, -60), 0, false},
    };
    for (auto& c : cases) {
        fresh();
        build(10);
        drag(kRow1, c.to, c.steps);
        EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u) << c.what;
        EXPECT_EQ(eng::ui::system().pressed_button(), nullptr) << c.what;
    }
}

TEST_F(EngineUiScroll, TheContentFollowsTheFingerFromWhereTheDragBegan) {
    build(10, "inertia=\"false\"");
    eng::world().input().press(kRow1);
    frame();
    eng::world().input().move(kRow1 + vec2(0, -20)); // past the dead zone: the drag starts here
    frame();
    EXPECT_TRUE(list->dragging());
    EXPECT_FALSE(comp<eng::ui::Button>("C/List/Content/Item1")->pressed());
    EXPECT_FLOAT_EQ(off(), 0.0f);
    eng::world().input().move(kRow1 + vec2(0, -120));
    frame();
    EXPECT_NEAR(off(), 100.0f, 1e-3f);
    eng::world().input().move(kRow1 + vec2(0, -20));
    frame();
    // past the start it gives less than the finger moved
    eng::world().input().move(kRow1 + vec2(0, 180));
    frame();
    EXPECT_LT(off(), 0.0f);
    EXPECT_GT(off(), -200.0f);
    eng::world().input().release(kRow1 + vec2(0, 180));
    frame();
    frames(50);
    EXPECT_NEAR(off(), 0.0f, 1e-3f); // pulled back to the start
    EXPECT_TRUE(clicks.empty());
}

TEST_F(EngineUiScroll, AFlingSlowsDownAndStopsAtTheEnds) {
    struct Case {
        const char* movement;
        vec2 to;
        bool reaches_end;
    };
    const Case cases[] = {
        {"elastic", kRow1 + vec2(0, -80), false}, // a gentle one stops on its own
        {"elastic", kRow1 + vec2(0, -240), true},
        {"clamped", kRow1 + vec2(0, -240), true},
        {"clamped", kRow1 + vec2(0, 240), true}, // towards the start: it stays at 0
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.movement) + " to " + std::to_string(c.to.y));
        fresh();
        build(10, std::string("movement=\"") + c.movement + "\"");
        drag(kRow1, c.to, 4);
        const float at_release = off();
        const bool forward = c.to.y < kRow1.y;
        float speed = std::abs(list->velocity().y), most = off(), least = off();
        bool slowing = true;
        for (int i = 0; i < 200; ++i) {
            frame();
            most = std::max(most, off());
            least = std::min(least, off());
            float now = std::abs(list->velocity().y);
            if (off() > 0.0f && off() < 600.0f && now > speed + 1e-3f) slowing = false;
            speed = now;
        }
        EXPECT_TRUE(slowing);
        EXPECT_FALSE(list->moving());
        EXPECT_EQ(list->velocity(), vec2(0.0f));
        if (!c.reaches_end) {
            EXPECT_GT(off(), at_release + 20.0f); // it went on after the finger left
            EXPECT_LT(off(), 600.0f);
            continue;
        }
        EXPECT_FLOAT_EQ(off(), forward ? 600.0f : 0.0f);
        EXPECT_FLOAT_EQ(list->vertical_position(), forward ? 0.0f : 1.0f);
        if (std::string(c.movement) == "clamped") {
            EXPECT_LE(most, 600.0f);
            EXPECT_GE(least, 0.0f);
        } else {
            EXPECT_LT(most, 600.0f + 200.0f); // it gives, a little
        }
    }
}

TEST_F(EngineUiScroll, APressOnAMovingListOnlyStopsIt) {
    build(10);
    drag(kRow1, kRow1 + vec2(0, -100), 3);
    frame();
    ASSERT_TRUE(list->moving());
    tap(kRow1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(list->velocity(), vec2(0.0f));
    float stopped = off();
    frames(10);
    EXPECT_FLOAT_EQ(off(), stopped);
    tap(kRow1); // still now: a tap is a tap
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EngineUiScroll, PositionsAndTheScrolledSignal) {
    build(10);
    std::vector<vec2> seen;
    list->scrolled.connect([&](vec2 p) { seen.push_back(p); });
    EXPECT_EQ(list->max_offset(), vec2(0, 600));
    EXPECT_EQ(list->normalized_position(), vec2(0, 1));
    list->set_vertical_position(0.0f);
    EXPECT_FLOAT_EQ(off(), 600.0f);
    list->set_vertical_position(0.5f);
    EXPECT_FLOAT_EQ(off(), 300.0f);
    list->set_offset(vec2(0, 150));
    EXPECT_FLOAT_EQ(list->vertical_position(), 0.75f);
    list->set_offset(vec2(0, 5000)); // clamped
    EXPECT_FLOAT_EQ(off(), 600.0f);
    list->set_vertical_position(0.0f); // no change, no signal
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[1].y, 0.5f);
    auto* sink = comp<ScrollSink>("Sink");
    ASSERT_EQ(sink->got.size(), 4u);
    EXPECT_FLOAT_EQ(sink->got[2].y, 0.75f);
    // the first row at the top of the view
    EXPECT_NEAR(comp<eng::ui::RectTransform>("C/List/Content/Item6")->pixel_rect().y, 280.0f, 1e-3f);
    frames(5);
    EXPECT_EQ(seen.size(), 4u); // resting: nothing more
}

TEST_F(EngineUiScroll, PixelOffsetsAndTheDeadZoneFollowTheCanvasScale) {
    build(10);
    comp<eng::ui::Canvas>("C")->set_scale_factor(2.0f); // the list is 600 x 800 pixels now
    list->set_pixel_offset(vec2(0, 300));
    EXPECT_FLOAT_EQ(off(), 150.0f);
    EXPECT_EQ(list->pixel_offset(), vec2(0, 300));
    EXPECT_FLOAT_EQ(list->dead_zone_pixels(), 24.0f);
    list->set_offset(vec2(0.0f));
    const vec2 row1{270, 80 + 300}; // rows are 200 pixels high now
    drag(row1, row1 + vec2(0, -20), 4);
    EXPECT_EQ(clicks, (std::vector<int>{1}));
    drag(row1, row1 + vec2(0, -30), 4);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EngineUiScroll, AShortListDoesNotScrollAndKeepsItsTop) {
    build(3);
    EXPECT_EQ(list->max_offset(), vec2(0.0f));
    list->set_vertical_position(0.0f);
    EXPECT_EQ(list->normalized_position(), vec2(0, 1));
    drag(kRow1, kRow1 + vec2(0, -150), 5);
    frames(60);
    EXPECT_FLOAT_EQ(off(), 0.0f);
    EXPECT_NEAR(comp<eng::ui::RectTransform>("C/List/Content/Item0")->pixel_rect().y, 280.0f, 1e-3f);
}

TEST_F(EngineUiScroll, ScrollToAnItemMovesTheLeastThatShowsIt) {
    build(10);
    struct Case {
        size_t item;
        float offset;
    };
    // rows are 100 high, the view 400: a row below comes to the bottom, one above to the top
    const Case cases[] = {{7, 400.0f}, {5, 400.0f}, {2, 200.0f}, {9, 600.0f}, {0, 0.0f}};
    for (auto& c : cases) {
        list->scroll_to_index(c.item);
        EXPECT_FLOAT_EQ(off(), c.offset) << c.item;
    }
    list->scroll_to_index(8, 0.3f); // glides there with an ease-out
    frames(4);
    EXPECT_GT(off(), 250.0f); // more than half the way after a quarter of the time
    EXPECT_LT(off(), 500.0f);
    frames(20);
    EXPECT_FLOAT_EQ(off(), 500.0f);
    EXPECT_FALSE(list->moving());
}

TEST_F(EngineUiScroll, RowsOutsideTheViewAreClippedAway) {
    build(10);
    // a tip poking 40 units out of the top of rows 5 and 7
    for (const char* row : {"C/List/Content/Item5", "C/List/Content/Item7"}) {
        eng::Node* tip = eng::world().create_node("Tip", node(row));
        auto* r = tip->add_component<eng::ui::RectTransform>();
        r->anchor_min = r->anchor_max = vec2(0.5f, 1.0f);
        r->pivot = vec2(0.5f, 0.0f);
        r->size_delta = vec2(40.0f);
        tip->add_component<eng::ui::Image>();
    }
    list->set_offset(vec2(0, 70));
    auto f = draw();
    // rows 0 and 4 show in part, 1 to 3 whole; row 5 lies just below the view and its tip pokes
    // into it; rows 6 to 9 and the tip of row 7 are not drawn at all
    int clipped = 0;
    for (auto& q : f.overlay)
        if (q.clip.z > 0.0f) {
            ++clipped;
            EXPECT_EQ(q.clip, eng::vec4(120, 280, 300, 400));
        }
    EXPECT_EQ(clipped, 6);
    // and a press on a row's hidden part reaches nothing
    EXPECT_TRUE(eng::ui::raycast({270, 700}).empty());
}

TEST_F(EngineUiScroll, ASideScrollingRowWithAHorizontalLayout) {
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
        <node name="Row"><c type="RectTransform" size="300 100"/><c type="Image"/>
          <c type="ScrollView" content="./Content" horizontal="true" vertical="false" movement="clamped"/>
          <node name="Content"><c type="RectTransform" anchor_min="0 0" anchor_max="0 1" pivot="0 0.5" size="0 0"/>
            <c type="ListLayout" axis="horizontal" fit_content="true" spacing="20 0"/>
            <node name="A"><c type="RectTransform" size="100 100"/><c type="Image"/></node>
            <node name="B"><c type="RectTransform" size="100 100"/><c type="Image"/></node>
            <node name="C"><c type="RectTransform" size="100 100"/><c type="Image"/></node>
            <node name="D"><c type="RectTransform" size="100 100"/><c type="Image"/></node>
          </node></node></node>)");
    auto* row = comp<ScrollView>("C/Row");
    EXPECT_EQ(row->max_offset(), vec2(160, 0)); // 4 x 100 + 3 x 20 - 300
    EXPECT_EQ(row->normalized_position(), vec2(0, 1));
    drag({400, 480}, {200, 480}, 10); // right to left: later items come in
    frames(100);
    EXPECT_FLOAT_EQ(row->offset().x, 160.0f);
    EXPECT_FLOAT_EQ(row->horizontal_position(), 1.0f);
    EXPECT_FLOAT_EQ(row->offset().y, 0.0f);
}

} // namespace

namespace {

// The mouse wheel over a list moves it by whole notches, clamped at its ends; over nothing that
// scrolls it does nothing.
TEST_F(EngineUiScroll, TheWheelOverAListMovesItByNotchesWithinItsEnds) {
    build(10);
    frame();
    const vec2 over(270, 480), beside(20, 40);
    struct Case {
        vec2 at;
        float notches;
        float expect; // offset after, from the last
        bool took;
    } cases[] = {
        {over, -2.0f, 2 * ScrollView::kWheelStep, true},   // down two notches
        {over, 1.0f, ScrollView::kWheelStep, true},        // back up one
        {beside, -1.0f, ScrollView::kWheelStep, false},    // not over the list
        {over, -100.0f, 600.0f, true},                     // clamped at the end
        {over, 100.0f, 0.0f, true},                        // and at the start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notches);
        EXPECT_EQ(eng::ui::scroll_wheel(c.at, c.notches), c.took);
        frame();
        EXPECT_NEAR(off(), c.expect, 0.5f);
    }
    EXPECT_TRUE(clicks.empty()) << "a wheel is no press";
}

} // namespace
