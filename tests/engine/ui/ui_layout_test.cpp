/*
 * Checks how canvas scaling, anchored rects, image fills and list layout turn scene text into
 * window pixels. Tests build a small scene through the fixture, which starts at 540 x 960 and
 * steps one frame, then read geometry from the components or inspect the quads that draw() puts in
 * the overlay. Two coordinate systems meet throughout: scene positions and sizes are canvas units
 * with y up, while pixel rects and quads are window pixels with y down from the top-left. Canvases
 * without an explicit scale factor measure the window against a 720 x 1280 reference, so expected
 * pixels are units times that scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_fixture.h"

namespace {

using orbit_test::UiFixture;
using orbit_test::EngineUi;
using eng::vec2;
using eng::vec4;

// One window size with the canvas scale it should give. With w/720 and h/1280 as the two ratios,
// match 0 takes the first, 1 the second, and values between blend them as powers: 1080 x 1280 at
// 0.5 gives sqrt(1.5 * 1.0) = 1.2247.
struct ScaleCase {
    int w, h;
    float match;
    float want;
};

class EngineUiCanvas : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(EngineUiCanvas, ReferenceFitScalesWithTheWindow) {
    const ScaleCase c = GetParam();
    // Replaces the fixture's 540 x 960 before the scene exists, so the canvas meets this size from
    // its first frame.
    eng::world().set_screen_size(c.w, c.h);
    scene(R"(<node name="C"><c type="Canvas" match=")" + std::to_string(c.match) + R"("/></node>)");
    auto* cv = comp<eng::ui::Canvas>("C");
    EXPECT_NEAR(cv->scale_factor(), c.want, 1e-4f);
    // Size in units times scale must give back the window width, whichever side the match favours.
    EXPECT_NEAR(cv->size().x * cv->scale_factor(), float(c.w), 1e-3f);
    // the canvas centre is the window centre; y grows upwards in canvas units
    EXPECT_NEAR(cv->to_pixels(vec2(0, 0)).x, c.w * 0.5f, 1e-3f);
    // Up in canvas units is a smaller pixel y, hence the minus: at 540 x 960, ten units up lands
    // at 480 - 7.5 = 472.5.
    EXPECT_NEAR(cv->to_pixels(vec2(0, 10)).y, c.h * 0.5f - 10 * c.want, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EngineUiCanvas,
                         ::testing::Values(ScaleCase{540, 960, 0.5f, 0.75f}, ScaleCase{1080, 1920, 0.5f, 1.5f},
                                           // a wider screen: by width, by height, and the geometric middle
                                           ScaleCase{1080, 1280, 0.0f, 1.5f}, ScaleCase{1080, 1280, 1.0f, 1.0f},
                                           ScaleCase{1080, 1280, 0.5f, 1.2247449f}));

// "fit" keeps the whole 720x1280 reference inside the window: one side matches, the other has room.
TEST_F(EngineUi, CanvasFitKeepsTheReferenceAreaInsideAnyWindow) {
    // The scale is the smaller of w/720 and h/1280: 960 x 540 gives 1.333 and 0.421875, so height
    // decides. The match field is a filler here, as the scene text doesn't use it.
    const ScaleCase cases[] = {{540, 960, 0, 0.75f}, {360, 640, 0, 0.5f}, {960, 540, 0, 0.421875f},
                               {1080, 2340, 0, 1.5f}, {1920, 1080, 0, 0.84375f}};
    for (const ScaleCase& c : cases) {
        // SetUp runs once per test, not per case, so the loop clears the world itself; otherwise
        // earlier canvases named C would still be there when the path is looked up.
        eng::reset_world();
        eng::world().set_screen_size(c.w, c.h);
        scene(R"(<node name="C"><c type="Canvas" scale_mode="fit"/></node>)");
        auto* cv = comp<eng::ui::Canvas>("C");
        EXPECT_NEAR(cv->scale_factor(), c.want, 1e-5f) << c.w << "x" << c.h;
        EXPECT_GE(cv->size().x, 720.0f - 1e-2f) << c.w << "x" << c.h;
        EXPECT_GE(cv->size().y, 1280.0f - 1e-2f) << c.w << "x" << c.h;
        EXPECT_TRUE(std::abs(cv->size().x - 720.0f) < 1e-2f || std::abs(cv->size().y - 1280.0f) < 1e-2f);
    }
}

TEST_F(EngineUi, CanvasExplicitScaleFactorOverridesTheFit) {
    scene(R"(<node name="C"><c type="Canvas"/></node>)");
    auto* cv = comp<eng::ui::Canvas>("C");
    cv->set_scale_factor(2.0f);
    EXPECT_FLOAT_EQ(cv->scale_factor(), 2.0f);
    // 540 pixels / 2 = 270 units, where the reference fit would have given 720.
    EXPECT_FLOAT_EQ(cv->size().x, 270.0f);
}

// A top-right badge, a bottom-stretched bar with a pivot at its left, and a centred panel:
// their pixel rects at two window sizes.
TEST_F(EngineUi, RectAnchorsAndPivotAtTwoScreenSizes) {
    scene(R"(
      <node name="C"><c type="Canvas"/>
        <node name="Badge"><c type="RectTransform" anchor_min="1 1" anchor_max="1 1" pivot="1 1" size="100 40" pos="-20 -20"/></node>
        <node name="Bar"><c type="RectTransform" anchor_min="0 0" anchor_max="1 0" pivot="0 0" size="-40 30" pos="20 10"/></node>
        <node name="Panel"><c type="RectTransform" size="200 100" pos="0 50"/>
          <node name="Inner"><c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="-20 -20"/></node>
        </node>
      </node>)");
    // Expected rects as x, y, width, height in pixels, with y at the top edge. A stretched axis
    // adds its size to the parent's: Bar is 720 - 40 = 680 units, or 510 pixels at 0.75, and Inner
    // is 200 - 20 by 100 - 20 units, or 135 x 60.
    struct Want {
        int w, h;
        vec4 badge, bar, inner;
    };
    // 540x960: scale 0.75; 1080x1920: scale 1.5
    const Want wants[] = {
        {540, 960, {540 - 15 - 75, 15, 75, 30}, {15, 960 - 7.5f - 22.5f, 540 - 30, 22.5f}, {270 - 67.5f, 480 - 37.5f - 30, 135, 60}},
        {1080, 1920, {1080 - 30 - 150, 30, 150, 60}, {30, 1920 - 15 - 45, 1080 - 60, 45}, {540 - 135, 960 - 75 - 60, 270, 120}},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.w);
        // The scene is resized in place and no frame is stepped before the reads, so pixel_rect
        // has to reflect the new window size by itself.
        eng::world().set_screen_size(w.w, w.h);
        auto expect_rect = [](vec4 got, vec4 want) {
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 0.01f) << "component " << i;
        };
        expect_rect(comp<eng::ui::RectTransform>("C/Badge")->pixel_rect(), w.badge);
        expect_rect(comp<eng::ui::RectTransform>("C/Bar")->pixel_rect(), w.bar);
        expect_rect(comp<eng::ui::RectTransform>("C/Panel/Inner")->pixel_rect(), w.inner);
    }
}

TEST_F(EngineUi, RectSizeAboutPivotAndOffsets) {
    scene(R"(<node name="C"><c type="Canvas"/>
               <node name="R"><c type="RectTransform" pivot="0 1" size="100 50" pos="10 20"/></node></node>)");
    auto* r = comp<eng::ui::RectTransform>("C/R");
    // lower-left offset -= d * pivot, upper-right += d * (1 - pivot): the top-left corner stays
    vec2 omin = r->offset_min(), omax = r->offset_max();
    // The size grows by d = (60, 30) and the pivot is (0, 1), so the lower-left offset goes from
    // (10, -30) to (10, -60) and the upper-right from (110, 20) to (170, 20).
    eng::ui::set_rect_size(r->node(), vec2(160, 80));
    EXPECT_EQ(r->size(), vec2(160, 80));
    EXPECT_EQ(r->offset_min(), vec2(omin.x, omin.y - 30));
    EXPECT_EQ(r->offset_max(), vec2(omax.x + 60, omax.y));
    // Moving one corner leaves the opposite one in place, so this resizes the rect, to 170 x 20,
    // instead of shifting it.
    r->set_offset_min(vec2(0, 0));
    EXPECT_EQ(r->offset_min(), vec2(0, 0));
    EXPECT_EQ(r->offset_max(), vec2(omax.x + 60, omax.y));
}

TEST_F(EngineUi, RectLocalPositionSetFromOutsideIsKept) {
    scene(R"(<node name="C"><c type="Canvas"/>
               <node name="P"><c type="RectTransform" anchor_min="0 0" anchor_max="0 0" size="10 10" pos="100 100"/></node></node>)");
    auto* r = comp<eng::ui::RectTransform>("C/P");
    eng::Node& n = r->node();
    eng::vec3 lp = n.local_position();
    n.set_local_position(lp + eng::vec3(5, -7, 0)); // a tween or the game moving it
    // Local and anchored positions share canvas units, so the (5, -7) step carries over unscaled
    // although the canvas scale is 0.75.
    EXPECT_EQ(r->get_anchored_position(), vec2(105, 93));
    // the world position of a UI node is in window pixels: a screen point can be assigned
    n.set_position(eng::vec3(270, 480, 0));
    vec4 pr = r->pixel_rect();
    // The default pivot is the centre, so the assigned point is compared with the middle of the
    // rect, not its corner.
    EXPECT_NEAR(pr.x + pr.z * 0.5f, 270.0f, 0.01f);
    EXPECT_NEAR(pr.y + pr.w * 0.5f, 480.0f, 0.01f);
}

// ---------------------------------------------------------------- drawing

TEST_F(EngineUi, FillAmountsShapeTheEmittedQuads) {
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
               <node name="H"><c type="RectTransform" size="200 20"/><c type="Image" fill_method="horizontal" fill_amount="0.25"/></node>
               <node name="R"><c type="RectTransform" size="200 20"/><c type="Image" fill_method="horizontal" fill_amount="0.5" fill_origin="1"/></node>
               <node name="V"><c type="RectTransform" size="20 100"/><c type="Image" fill_method="vertical" fill_amount="0.3"/></node>
             </node>)");
    // Leaves one of the three images active, so the overlay holds that image's quads alone. keep
    // is a std::string, so the comparison is by text, not by pointer.
    auto only = [&](const std::string& keep) {
        for (auto* n : {"H", "R", "V"}) node(std::string("C/") + n)->set_active(keep == n);
        return draw().overlay;
    };
    auto h = only("H");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_FLOAT_EQ(h[0].size.x, 50.0f);
    EXPECT_FLOAT_EQ(h[0].pos.x, 270.0f - 100.0f);
    // uv holds left, top, right, bottom, not a size. Cropping it along with the quad cuts the
    // picture off at a quarter instead of squeezing it.
    EXPECT_FLOAT_EQ(h[0].uv.z, 0.25f);
    auto r = only("R");
    ASSERT_EQ(r.size(), 1u);
    // Origin 1 fills from the right: the full rect spans 170..370, so half of it starts at 270 and
    // shows the sprite from u = 0.5.
    EXPECT_FLOAT_EQ(r[0].pos.x, 270.0f);
    EXPECT_FLOAT_EQ(r[0].uv.x, 0.5f);
    auto v = only("V");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FLOAT_EQ(v[0].size.y, 30.0f);
    EXPECT_FLOAT_EQ(v[0].pos.y + v[0].size.y, 480.0f + 50.0f); // grows from the bottom edge
    // v runs downwards, so the lowest 30 % of the sprite is 0.7..1.
    EXPECT_FLOAT_EQ(v[0].uv.y, 0.7f);
    EXPECT_FLOAT_EQ(v[0].uv.w, 1.0f);

    // An empty fill must emit no quad at all, not one of zero width.
    comp<eng::ui::Image>("C/H")->set_fill(0.0f);
    EXPECT_TRUE(only("H").empty());
}

TEST_F(EngineUi, RadialFillMasksTheSprite) {
    auto pic = std::make_shared<eng::ImageData>();
    pic->width = pic->height = 32;
    // Opaque white throughout, so a zero alpha found later can come only from the fill mask.
    pic->rgba.assign(32 * 32 * 4, 255);
    scene(R"(<node name="C"><c type="Canvas"/><node name="Ring"><c type="RectTransform" size="64 64"/>
               <c type="Image" fill_method="radial360" fill_amount="0.25" fill_origin="2"/></node></node>)");
    auto* im = comp<eng::ui::Image>("C/Ring");
    im->set_sprite(pic);
    auto q = draw().overlay;
    ASSERT_EQ(q.size(), 1u);
    ASSERT_TRUE(q[0].texture);
    // Reads the alpha byte of a pixel, with row 0 at the top. The row length of 32 assumes that
    // the masked texture keeps the sprite's size.
    auto alpha = [&](int x, int y) { return q[0].texture->rgba[(size_t(y) * 32 + x) * 4 + 3]; };
    // from the top, clockwise a quarter: the top-right quadrant only
    EXPECT_EQ(alpha(24, 8), 255);
    EXPECT_EQ(alpha(8, 8), 0);
    EXPECT_EQ(alpha(24, 24), 0);
    EXPECT_EQ(alpha(8, 24), 0);
    im->set_fill(1.0f);
    q = draw().overlay;
    // The bottom-left pixel was masked at a quarter; a full fill has to bring it back.
    EXPECT_EQ(q[0].texture->rgba[(size_t(24) * 32 + 8) * 4 + 3], 255);
}

TEST_F(EngineUi, GroupAlphaTintsAndInactiveNodesAreNotDrawn) {
    scene(R"(<node name="C"><c type="Canvas"/>
               <node name="G"><c type="UiGroup" alpha="0.5"/>
                 <node name="A"><c type="RectTransform" size="10 10"/><c type="Image" color="1 0 0 0.8"/></node>
                 <node name="B" active="false"><c type="RectTransform" size="10 10"/><c type="Image"/></node>
               </node></node>)");
    auto q = draw().overlay;
    ASSERT_EQ(q.size(), 1u);
    // The group's alpha multiplies the image's own: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(q[0].color.a, 0.4f);
    comp<eng::ui::Canvas>("C")->set_enabled(false);
    EXPECT_TRUE(draw().overlay.empty());
}

} // namespace

namespace {

// Items cloned at local zero under a list end up in slots; hidden ones leave no gap.
TEST_F(EngineUi, ListLayoutArrangesClonesInSlots) {
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
               <node name="List"><c type="RectTransform" anchor_min="0 1" anchor_max="0 1" pivot="0 1" size="200 10"/>
                 <c type="ListLayout" spacing="0 10" padding="0 5 0 5" fit_content="true"/>
                 <node name="Item"><c type="RectTransform" size="100 40"/><c type="Image"/></node>
               </node>
               <node name="Grid"><c type="RectTransform" anchor_min="0 0" anchor_max="0 0" pivot="0 0" size="230 400"/>
                 <c type="ListLayout" axis="grid" cell_size="70 50" spacing="10 10"/>
               </node></node>)");
    eng::Node* list = node("C/List");
    for (int i = 0; i < 3; ++i) {
        eng::Node* c = eng::world().clone(*list->child(0), list);
        // Puts the clones on top of one another, so the distinct positions checked below must come
        // from the layout.
        c->set_local_position(eng::vec3(0.0f));
    }
    list->child(1)->set_active(false);
    // No frame is stepped after the cloning and hiding, so the slots have to be worked out by this
    // draw or by the reads that follow.
    draw();
    auto top = [&](size_t i) { return list->child(i)->get_component<eng::ui::RectTransform>()->pixel_rect(); };
    // window top-left is the list's top-left: item tops at 5, (hidden), 55, 105; centred in 200
    EXPECT_FLOAT_EQ(top(0).y, 5.0f);
    EXPECT_FLOAT_EQ(top(2).y, 55.0f);
    EXPECT_FLOAT_EQ(top(3).y, 105.0f);
    EXPECT_FLOAT_EQ(top(0).x, 50.0f);
    // Four items less the hidden one leaves three rows with two gaps: 5 + 120 + 20 + 5 = 150.
    // fit_content puts this in place of the height of 10 from the scene.
    EXPECT_FLOAT_EQ(list->get_component<eng::ui::RectTransform>()->height(), 5 + 40 * 3 + 10 * 2 + 5);

    eng::Node* grid = node("C/Grid");
    // The cells get no size of their own; the 70 x 50 expected below comes from cell_size.
    for (int i = 0; i < 4; ++i) {
        eng::Node* c = eng::world().create_node("Cell", grid);
        c->add_component<eng::ui::RectTransform>();
    }
    draw();
    // three columns fit in 230: the fourth cell starts the second row
    auto cell = [&](size_t i) { return grid->child(i)->get_component<eng::ui::RectTransform>()->pixel_rect(); };
    // The grid is pinned by its lower-left corner and is 400 high, so its top edge is at pixel
    // 560, and rows run down from there.
    float grid_top = 960.0f - 400.0f;
    EXPECT_EQ(cell(0), eng::vec4(0, grid_top, 70, 50));
    // Columns are 70 + 10 apart, so the third starts at 160 and ends exactly at 230; a fourth
    // would need 310. The next row is 50 + 10 lower.
    EXPECT_EQ(cell(2), eng::vec4(160, grid_top, 70, 50));
    EXPECT_EQ(cell(3), eng::vec4(0, grid_top + 60, 70, 50));
}

} // namespace
