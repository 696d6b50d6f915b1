#include <gtest/gtest.h>

#include "engine/paths.h"
#include "engine/text/font_system.h"
#include "engine/ui/ui_fixture.h"

namespace {

using orbit_test::UiFixture;
using eng::vec2;

// The asset directory is global state, so it is saved, switched before the base set-up and
// restored after the base tear-down; otherwise later tests in the same process would load from the
// wrong place.
class EngineUiSprites : public UiFixture {
protected:
    void SetUp() override {
        old_ = eng::assets_dir();
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        UiFixture::SetUp();
    }
    void TearDown() override {
        UiFixture::TearDown();
        eng::set_assets_dir(old_);
    }
    std::string old_;
};

TEST_F(EngineUiSprites, SvgSpritesRasteriseAtTwiceTheirSize) {
    scene(R"(<node name="C"><c type="Canvas"/><node name="Coin"><c type="RectTransform"/><c type="Image" sprite="UI/coin"/></node></node>)");
    auto* im = comp<eng::ui::Image>("C/Coin");
    eng::ImagePtr tex = im->texture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 128);
    EXPECT_EQ(im->sprite_size(), vec2(64, 64));
    // opaque gold in the middle, transparent corners
    const uint8_t* mid = &tex->rgba[(size_t(64) * 128 + 40) * 4];
    // This samples column 40 of row 64 in an image 128 pixels wide, at byte offset (64 * 128 + 40)
    // * 4 = 32928, and checks its red channel.
    EXPECT_GT(mid[0], 200);
    EXPECT_EQ(tex->rgba[3], 0);
    im->set_native_size();
    EXPECT_EQ(comp<eng::ui::RectTransform>("C/Coin")->size(), vec2(64, 64));
    // one load per name
    EXPECT_EQ(eng::ui::system().sprite("UI/coin")->image.get(), tex.get());
}

TEST_F(EngineUiSprites, MissingOrEscapingSpritesDrawNothingAndLogOnce) {
    // Captured messages are cleared before the scene loads, so earlier ones don't count. Capture
    // stops before the texture() calls below, so those lookups can't add to the total, which must
    // be one message per bad name even after two draws.
    eng::log_capture(true);
    eng::log_clear_captured();
    scene(R"(<node name="C"><c type="Canvas"/>
               <node name="A"><c type="RectTransform"/><c type="Image" sprite="UI/no_such_picture"/></node>
               <node name="B"><c type="RectTransform"/><c type="Image" sprite="../../etc/passwd"/></node></node>)");
    draw();
    draw();
    eng::log_capture(false);
    EXPECT_FALSE(comp<eng::ui::Image>("C/A")->texture());
    EXPECT_FALSE(comp<eng::ui::Image>("C/B")->texture());
    EXPECT_EQ(eng::log_captured().size(), 2u);
}

TEST_F(EngineUiSprites, NineSliceKeepsCornersAtAnySize) {
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
               <node name="P"><c type="RectTransform" size="400 200"/><c type="Image" sprite="UI/panel" slice="30 30 30 30"/></node></node>)");
    auto q = draw().overlay;
    // Three columns by three rows. The indices used below fit rows emitted from the bottom up, so
    // 6 is the top-left corner and 4 the middle, whose size is 400 - 30 - 30 by 200 - 30 - 30.
    ASSERT_EQ(q.size(), 9u);
    // the top-left corner: 30 x 30 pixels, the sprite's first 30 of 96 units
    EXPECT_EQ(q[6].size, vec2(30, 30));
    EXPECT_FLOAT_EQ(q[6].uv.x, 0.0f);
    EXPECT_FLOAT_EQ(q[6].uv.y, 0.0f);
    EXPECT_NEAR(q[6].uv.z, 30.0f / 96.0f, 1e-6f);
    // the middle stretches
    EXPECT_EQ(q[4].size, vec2(340, 140));
    // a horizontal fill crops the slices, keeping the left cap whole
    auto* im = comp<eng::ui::Image>("C/P");
    // The panel spans x 70 to 470, so half of it ends at 70 + 200 = 270. The left cap keeps its 30
    // pixels, the middle column is cut to 170 and the right cap vanishes, leaving two columns of
    // three quads.
    im->fill_method = "horizontal";
    im->fill_amount = 0.5f;
    q = draw().overlay;
    float right = 0;
    for (auto& x : q) right = std::max(right, x.pos.x + x.size.x);
    EXPECT_FLOAT_EQ(right, 270.0f);
    EXPECT_EQ(q.size(), 6u);
}

class EngineUiText : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Skipping here keeps the test body from running, because glyph quads need a font from the
        // machine.
        if (!eng::ui::fonts().has_fonts()) GTEST_SKIP() << "no fonts on this machine";
    }
    // Returns left, top, width and height of the box round the quads. An empty list would leave
    // the huge starting values in place, so callers must draw visible text.
    static eng::vec4 bounds(const std::vector<eng::QuadDraw>& q) {
        vec2 mn(1e9f), mx(-1e9f);
        for (auto& x : q) {
            mn = glm::min(mn, x.pos);
            mx = glm::max(mx, x.pos + x.size);
        }
        return {mn, mx - mn};
    }
};

TEST_F(EngineUiText, AlignmentPlacesTheInkInsideTheRect) {
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
               <node name="T"><c type="RectTransform" size="400 100"/><c type="Text" text="1.234M" font_size="30" wrap="false"/></node></node>)");
    auto* t = comp<eng::ui::Text>("C/T");
    // the rect spans x 70..470, y 430..530
    struct Case {
        int align, valign;
        float x_edge; // the ink's left for left, centre for centre, right for right
        float y_edge;
    };
    const Case cases[] = {{0, 0, 70, 430}, {1, 1, 270, 480}, {2, 2, 470, 530}};
    for (auto& c : cases) {
        t->align = c.align;
        t->valign = c.valign;
        eng::vec4 b = bounds(draw().overlay);
        // Compares the edge that the alignment pins down: for centre, the left edge plus half the
        // width.
        float x = c.align == 0 ? b.x : c.align == 1 ? b.x + b.z * 0.5f : b.x + b.z;
        EXPECT_NEAR(x, c.x_edge, 4.0f) << c.align;
        float y = c.valign == 0 ? b.y : c.valign == 1 ? b.y + b.w * 0.5f : b.y + b.w;
        EXPECT_NEAR(y, c.y_edge, 12.0f) << c.valign; // glyph ink sits inside the line box
    }
}

TEST_F(EngineUiText, WrapsAtTheRectWidthAndScalesWithTheCanvas) {
    scene(R"(<node name="C"><c type="Canvas"/>
               <node name="T"><c type="RectTransform" size="200 300"/><c type="Text" text="one two three four five six seven eight" font_size="28"/></node></node>)");
    auto* t = comp<eng::ui::Text>("C/T");
    vec2 wrapped = t->preferred_size();
    EXPECT_LE(wrapped.x, 200.0f);
    EXPECT_GT(wrapped.y, 28.0f * 2.5f); // several lines
    // Measured before the resize, as the baseline for the ratio below.
    eng::vec4 small = bounds(draw().overlay);
    eng::world().set_screen_size(1080, 1920);
    eng::vec4 big = bounds(draw().overlay);
    EXPECT_NEAR(big.z / small.z, 2.0f, 0.1f); // the same lines, twice the pixels
    EXPECT_EQ(t->preferred_size().y, wrapped.y);
}

// A caption a little too long for its rect is set smaller to stay inside it, in both ways of
// laying out; one far too long stops shrinking at 60 % and runs over.
TEST_F(EngineUiText, TextTooBigForItsRectIsSetSmallerDownToAFloor) {
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
               <node name="T"><c type="RectTransform" size="400 100"/><c type="Text" font_size="30" align="1" wrap="false"/></node></node>)");
    auto* t = comp<eng::ui::Text>("C/T");
    auto* r = comp<eng::ui::RectTransform>("C/T");
    t->set_text("Double the gold");
    float natural = bounds(draw().overlay).z;
    struct Case {
        bool wrap;
        eng::vec2 size;
        bool inside; // the ink within the rect
    };
    const Case cases[] = {
        {false, {natural * 0.8f, 100}, true},  // shrinks to fit the width
        {false, {natural * 0.4f, 100}, false}, // would need 40 %: stops at 60 %
        {true, {natural * 0.6f, 40}, true},    // two lines, set smaller to fit the height
    };
    for (const Case& c : cases) {
        t->wrap = c.wrap;
        r->set_size(c.size);
        eng::vec4 b = bounds(draw().overlay);
        bool inside = b.z <= c.size.x + 2.0f && b.w <= c.size.y + 2.0f;
        EXPECT_EQ(inside, c.inside) << c.wrap << " " << c.size.x << "x" << c.size.y << ": ink " << b.z << "x" << b.w;
        if (!c.wrap && !c.inside) EXPECT_NEAR(b.z, natural * 0.6f, natural * 0.08f);
    }
    // room enough: the set size stays
    t->wrap = false;
    r->set_size({natural * 2.0f, 100});
    EXPECT_NEAR(bounds(draw().overlay).z, natural, 1.0f);
}

TEST_F(EngineUiText, RichColourAndAlphaReachTheQuads) {
    scene(R"(<node name="C"><c type="Canvas"/>
               <node name="T"><c type="RectTransform" size="400 100"/><c type="Text" color="1 1 1 0.5" wrap="false"/></node></node>)");
    auto* t = comp<eng::ui::Text>("C/T");
    t->set_text("<color=#ff0000>A</color>B");
    auto q = draw().overlay;
    ASSERT_EQ(q.size(), 2u);
    // The tag replaces red, green and blue, while the component's alpha of 0.5 still applies. The
    // shadow below is faded the same way, from 1 to 0.5.
    EXPECT_EQ(q[0].color, eng::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(q[1].color, eng::vec4(1, 1, 1, 0.5f));
    t->shadow = eng::vec4(0, 0, 0, 1);
    q = draw().overlay;
    // Two glyphs, each drawn once as shadow and once as text.
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].color, eng::vec4(0, 0, 0, 0.5f)); // the shadow goes first, under the text
}

} // namespace
