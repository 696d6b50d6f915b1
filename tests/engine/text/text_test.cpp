/*
 * Lays out strings with real font faces and checks the line metrics, glyph boxes and atlas pixels
 * that come back. The Text cases share one FontSystem, so a glyph rasterised in one case is still
 * cached in the next, and the cases that watch the cache compare before with after or clear it
 * first. A glyph finds its pixels in two steps: page indexes the layout's own list of pages, and
 * uv gives the cell's corners as fractions of that page. Lines index the layout's flat glyph array
 * in the same way, through first_glyph and glyph_count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/log.h"
#include "engine/text/font_system.h"

namespace {

// One font system for the suite: opening faces is the slow part, and glyph caching across
// cases is exactly what the game does.
class Text : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts_ = new eng::FontSystem(); }
    static void TearDownTestSuite() {
        delete fonts_;
        fonts_ = nullptr;
    }
    // A fatal failure in SetUp skips the test body, so no case goes on to index glyphs that a
    // system without fonts would not have produced.
    void SetUp() override { ASSERT_TRUE(fonts_->has_fonts()) << "fonts-wqy-microhei is a build dependency"; }

    // The defaults give plain, left-aligned text with no wrapping; a max_width of 0 means no
    // limit.
    static eng::TextLayout lay(const std::string& s, float px = 24.0f, bool rich = false, float max_width = 0.0f,
                               int align = 0) {
        eng::TextStyle st;
        st.px = px;
        st.rich = rich;
        st.max_width = max_width;
        st.align = align;
        return fonts_->layout(s, st);
    }
    static eng::FontSystem* fonts_;
};
// Set before the first case and null again after the last, so it may only be used from inside a
// case.
eng::FontSystem* Text::fonts_ = nullptr;

TEST_F(Text, PrefersTheCjkFace) { EXPECT_EQ(fonts_->primary_family(), "WenQuanYi Micro Hei"); }

TEST_F(Text, WidthGrowsWithTextAndSize) {
    // Starting from zero also makes the first string prove that its own width is positive.
    float prev = 0.0f;
    for (const char* s : {"1", "12", "123K", "123.45M"}) {
        auto l = lay(s);
        EXPECT_GT(l.size.x, prev) << s;
        prev = l.size.x;
    }
    // Twice the size should give twice the width; the 3 px of slack leaves room for advances that
    // do not scale exactly.
    EXPECT_NEAR(lay("Gold", 48.0f).size.x, 2.0f * lay("Gold", 24.0f).size.x, 3.0f);
    EXPECT_TRUE(lay("").empty());
    EXPECT_EQ(lay("").size, glm::vec2(0.0f));
}

TEST_F(Text, LineBreaksAndTrailingBreak) {
    auto one = lay("abc");
    auto two = lay("abc\ndef");
    ASSERT_EQ(one.lines.size(), 1u);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_NEAR(two.size.y, 2.0f * one.size.y, 0.5f);
    EXPECT_GT(two.lines[1].top, two.lines[0].top);
    // The second line's glyphs start at first_glyph, not at zero. Ink may rise a little above the
    // line's top, hence the 1 px of slack.
    for (uint32_t i = 0; i < two.lines[1].glyph_count; ++i)
        EXPECT_GE(two.glyphs[two.lines[1].first_glyph + i].pos.y, two.lines[1].top - 1.0f);
    // A break opens a new line even when nothing follows it, so one break gives two lines and two
    // breaks give three.
    EXPECT_EQ(lay("abc\n").lines.size(), 2u);
    EXPECT_EQ(lay("\n\n").lines.size(), 3u);
    EXPECT_EQ(lay("a\r\nb").lines.size(), 2u); // carriage returns are dropped
}

TEST_F(Text, GlyphsStayInsideTheBoxAndSpacesMakeNone) {
    // The comma and the tails of g, y and p reach below the baseline, so the lower bound is tested
    // by more than capitals.
    auto l = lay("Hi there, gyp!", 30.0f);
    EXPECT_EQ(l.glyphs.size(), 12u); // 14 characters, 2 spaces
    for (const auto& g : l.glyphs) {
        // Ink may overhang its advance at either side, so the horizontal bounds are looser than
        // the vertical ones.
        EXPECT_GE(g.pos.x, -2.0f);
        EXPECT_LE(g.pos.x + g.size.x, l.size.x + 2.0f);
        EXPECT_GE(g.pos.y, 0.0f);
        EXPECT_LE(g.pos.y + g.size.y, l.size.y + 1.0f);
        // uv holds one corner in x and y and the opposite one in z and w; strict order means the
        // cell is not empty.
        EXPECT_LT(g.uv.x, g.uv.z);
        EXPECT_LT(g.uv.y, g.uv.w);
        ASSERT_LT(g.page, l.pages.size());
    }
}

TEST_F(Text, CjkAndHangulAndKanaProduceRealGlyphs) {
    struct Case {
        const char* text;
        size_t glyphs;
    };
    // The counts leave out spaces: "Planet 星球" is 6 + 2 = 8. No string repeats a character, which
    // the cell comparison below depends on.
    for (Case c : {Case{"星球毁灭", 4}, Case{"惑星を破壊", 5}, Case{"행성 파괴", 4}, Case{"Planet 星球", 8}}) {
        auto l = lay(c.text, 32.0f);
        EXPECT_EQ(l.glyphs.size(), c.glyphs) << c.text;
        // Distinct characters rasterise to distinct atlas cells, not one missing-glyph box.
        std::set<std::pair<float, float>> cells;
        for (const auto& g : l.glyphs) cells.insert({g.uv.x, g.uv.y});
        EXPECT_EQ(cells.size(), l.glyphs.size()) << c.text;
        for (const auto& g : l.glyphs) EXPECT_GT(g.size.x * g.size.y, 20.0f) << c.text;
    }
}

// Korean words read whole: the ink gaps between the syllables of a word are even and well
// below a word space, at button and caption sizes ("미 사일을" and "있어 요" were the fault).
TEST_F(Text, HangulSyllablesOfAWordSitEvenlyTogether) {
    for (float px : {16.0f, 20.0f, 28.0f, 42.0f})
        for (const char* word : {"미사일을", "있어요", "행성으로", "사정거리에"}) {
            auto l = lay(word, px);
            // Three glyphs give at least two gaps; with a single gap, hi - lo would be zero and
            // prove nothing.
            ASSERT_GE(l.glyphs.size(), 3u) << word;
            float lo = 1e9f, hi = -1e9f;
            for (size_t i = 1; i < l.glyphs.size(); ++i) {
                // Measured from ink to ink: the left edge of this glyph minus the right edge of
                // the one before, so overlapping glyphs give a negative gap.
                float gap = l.glyphs[i].pos.x - (l.glyphs[i - 1].pos.x + l.glyphs[i - 1].size.x);
                lo = std::min(lo, gap);
                hi = std::max(hi, gap);
            }
            EXPECT_LE(hi - lo, 1.5f) << word << " at " << px << " px: gaps from " << lo << " to " << hi;
            auto spaced = lay(std::string("다음 ") + word, px);
            // The prefix supplies glyphs 0 and 1 and its space supplies none, so glyph 2 opens the
            // word and this gap spans the space.
            float space_gap = spaced.glyphs[2].pos.x - (spaced.glyphs[1].pos.x + spaced.glyphs[1].size.x);
            EXPECT_LT(hi * 2.0f, space_gap) << word << " at " << px << " px: a word space must stand out";
        }
}

// Korean strokes are as heavy as the Latin beside them: the stem of "ㅣ" against that of "l",
// read from the atlas pixels.
TEST_F(Text, HangulStemsWeighAsMuchAsLatinStems) {
    // Returns the stem's thickness in pixels as the largest row sum of alpha. Soft edges count by
    // their coverage: a row of 128, 255, 128 weighs about 2.
    auto stem = [](const std::string& s, float px) {
        auto l = lay(s, px);
        const eng::TextGlyph& g = l.glyphs.at(0);
        const eng::ImageData& img = *l.pages[g.page];
        // Serves as both the row stride and the scale for uv, so this reading relies on pages
        // being square with this side.
        const int n = eng::FontSystem::kAtlasSize;
        int x0 = int(g.uv.x * n), y0 = int(g.uv.y * n), x1 = int(g.uv.z * n), y1 = int(g.uv.w * n);
        float widest = 0.0f;
        // Only the middle third is read, which keeps the ends of the stroke out. A cell 30 rows
        // high is scanned from row 10 to row 19.
        for (int y = y0 + (y1 - y0) / 3; y < y0 + 2 * (y1 - y0) / 3; ++y) {
            float sum = 0.0f;
            for (int x = x0; x < x1; ++x) sum += img.rgba[(size_t(y) * n + size_t(x)) * 4 + 3] / 255.0f;
            widest = std::max(widest, sum);
        }
        return widest;
    };
    for (float px : {28.0f, 42.0f}) {
        float latin = stem("l", px), hangul = stem("ㅣ", px);
        // The band is wider on the heavy side: beside a Latin stem of 4 px, the Hangul one may
        // measure from 3.8 to 4.8 px.
        EXPECT_GE(hangul, latin * 0.95f) << px << " px: Hangul lighter than Latin";
        EXPECT_LE(hangul, latin * 1.2f) << px << " px: Hangul heavier than Latin";
    }
}

TEST_F(Text, AtlasPixelsHoldTheGlyphAndVersionMovesWhenGlyphsAreAdded) {
    auto l = lay("墨", 40.0f);
    ASSERT_EQ(l.glyphs.size(), 1u);
    const auto& g = l.glyphs[0];
    const eng::ImageData& page = *l.pages[g.page];
    int x0 = static_cast<int>(g.uv.x * page.width), y0 = static_cast<int>(g.uv.y * page.height);
    int x1 = static_cast<int>(g.uv.z * page.width), y1 = static_cast<int>(g.uv.w * page.height);
    int ink = 0;
    // Each comparison adds 0 or 1, so this counts the texels that are more than half covered.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ink += page.rgba[(static_cast<size_t>(y) * page.width + x) * 4 + 3] > 128;
    // A cell of 40 by 40 texels needs more than 320 inked ones.
    EXPECT_GT(ink, (x1 - x0) * (y1 - y0) / 5); // a dense character

    auto versions = [] {
        // Summed over the pages, so the change shows whichever page receives the new glyph.
        uint64_t sum = 0;
        for (const auto& p : fonts_->atlas_pages()) sum += p->version;
        return sum;
    };
    uint64_t v = versions();
    lay("墨", 40.0f);
    EXPECT_EQ(versions(), v); // cached: nothing new to upload
    size_t before = fonts_->glyph_count();
    // No other case uses this character. The cache is shared, so one that was already there would
    // leave the count unchanged.
    lay("鑫", 40.0f);
    EXPECT_EQ(fonts_->glyph_count(), before + 1);
    EXPECT_GT(versions(), v);
}

TEST_F(Text, ClearingTheCacheKeepsOldLayoutsDrawable) {
    auto before = lay("清空 cache", 30.0f);
    ASSERT_FALSE(before.glyphs.empty());
    // Holding a reference keeps the old page's address from being reused, so the later inequality
    // really means a new page.
    eng::ImagePtr old_page = before.pages[before.glyphs[0].page];
    fonts_->clear_cache();
    EXPECT_EQ(fonts_->glyph_count(), 0u);
    EXPECT_TRUE(fonts_->atlas_pages().empty());
    auto after = lay("清空 cache", 30.0f);
    ASSERT_EQ(after.glyphs.size(), before.glyphs.size());
    EXPECT_NE(after.pages[after.glyphs[0].page], old_page);
    // One reference is old_page and the other sits in before.pages, so a count of two shows that
    // the font system has let go of its own.
    EXPECT_EQ(old_page.use_count(), 2); // still alive through the old layout
    EXPECT_EQ(after.size, before.size);
}

TEST_F(Text, AtlasPagesWhenFull) {
    // Large glyphs of many characters overflow one page.
    std::string many;
    // Encodes 220 consecutive ideographs by hand in the three-byte UTF-8 form, which fits code
    // points from U+0800 to U+FFFF. U+4E00 becomes E4 B8 80.
    for (char32_t c = 0x4E00; c < 0x4E00 + 220; ++c) {
        many += static_cast<char>(0xE0 | (c >> 12));
        many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    auto l = lay(many, 96.0f);
    EXPECT_GE(l.pages.size(), 2u);
    // A second page in the list is not enough; the glyphs themselves must be spread over at least
    // two.
    std::set<uint32_t> pages;
    for (const auto& g : l.glyphs) pages.insert(g.page);
    EXPECT_GE(pages.size(), 2u);
}

TEST_F(Text, RichTagsChangeColourAndSizeAndAreNotDrawn) {
    auto plain = lay("Gold 100");
    auto rich = lay("Gold <color=#F5A40D>100</color>", 24.0f, true);
    ASSERT_EQ(rich.glyphs.size(), plain.glyphs.size());
    EXPECT_NEAR(rich.size.x, plain.size.x, 0.5f);
    EXPECT_EQ(rich.glyphs[0].color, glm::vec4(1.0f));
    // The space makes no glyph, so "Gold" takes indices 0 to 3 and index 5 is the first 0 of
    // "100", inside the tag.
    EXPECT_NEAR(rich.glyphs[5].color.r, 0xF5 / 255.0f, 1e-3f);
    EXPECT_NEAR(rich.glyphs[5].color.g, 0xA4 / 255.0f, 1e-3f);
    EXPECT_NEAR(rich.glyphs[5].color.b, 0x0D / 255.0f, 1e-3f);

    auto alpha = lay("<color=#FF000080>x</color>", 24.0f, true);
    // Eight digits carry alpha in the last pair: hex 80 is 128.
    ASSERT_EQ(alpha.glyphs.size(), 1u);
    EXPECT_NEAR(alpha.glyphs[0].color.a, 128 / 255.0f, 1e-3f);

    auto big = lay("a<size=48>b</size>c", 24.0f, true);
    ASSERT_EQ(big.glyphs.size(), 3u);
    EXPECT_GT(big.glyphs[1].size.y, 1.6f * big.glyphs[0].size.y);
    // One larger run raises the height of the whole line, not just of its own glyph.
    EXPECT_GT(big.size.y, lay("abc").size.y * 1.5f);

    auto bold = lay("<b>WWW</b>", 24.0f, true);
    EXPECT_GT(bold.size.x, lay("WWW").size.x);

    // Without rich mode the tags are text.
    EXPECT_GT(lay("<b>W</b>").glyphs.size(), 5u);
}

TEST_F(Text, UnknownMalformedAndUnbalancedTagsAreSafe) {
    struct Case {
        const char* text;
        const char* shown; // the characters that must come out
    };
    // Unknown or malformed tags come out as their own text, while well-formed ones are consumed
    // even if nothing opens or closes them. Each invalid UTF-8 byte becomes one U+FFFD, written
    // here as EF BF BD.
    const Case cases[] = {
        {"<i>x</i>", "<i>x</i>"},
        {"<color=#12>x", "<color=#12>x"},
        {"<color=#GGHHII>x", "<color=#GGHHII>x"},
        {"<size=abc>x", "<size=abc>x"},
        {"<size=-4>x", "<size=-4>x"},
        {"</color></size></b>x", "x"},
        {"<color=#FF0000>x", "x"},
        {"<b><b>x</b>", "x"},
        {"a < b > c", "a < b > c"},
        {"<<b>x", "<x"},
        {"<", "<"},
        {"<color=", "<color="},
        {"x\xff\xfe", "x\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        eng::TextStyle st;
        st.rich = true;
        auto chars = eng::parse_rich_text(c.text, st);
        std::u32string got;
        for (auto& ch : chars) got += ch.cp;
        eng::TextStyle plain;
        // The expected text goes through the same decoder with a default style, so both sides are
        // compared as code points, not bytes.
        auto want_chars = eng::parse_rich_text(c.shown, plain);
        std::u32string want;
        for (auto& ch : want_chars) want += ch.cp;
        EXPECT_EQ(got, want) << c.text;
        EXPECT_FALSE(lay(c.text, 20.0f, true).empty()) << c.text;
    }
    // Colours nest like a stack: closing the green tag brings back red for "c", and closing the
    // red one brings back the default white for "d".
    auto nested = eng::parse_rich_text("<color=red>a<color=#00FF00>b</color>c</color>d", [] {
        eng::TextStyle s;
        s.rich = true;
        return s;
    }());
    ASSERT_EQ(nested.size(), 4u);
    EXPECT_EQ(nested[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(nested[1].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(nested[2].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(nested[3].color, glm::vec4(1));
}

TEST_F(Text, WrapsAtSpacesAndBetweenCjkCharacters) {
    const float width = 150.0f;
    auto latin = lay("the quick brown fox jumps over the lazy dog", 24.0f, false, width);
    EXPECT_GT(latin.lines.size(), 2u);
    for (const auto& line : latin.lines) EXPECT_LE(line.width, width + 0.5f);
    // The box keeps the width that was asked for, even though the lines are narrower.
    EXPECT_EQ(latin.box_width, width);
    // Wrapping drops only the spaces it breaks at.
    EXPECT_EQ(latin.glyphs.size(), lay("the quick brown fox jumps over the lazy dog").glyphs.size());

    // Twenty characters of about 24 px each: six fit into 150 px, so about four lines are needed.
    auto cjk = lay("星球毁灭者星球毁灭者星球毁灭者星球毁灭者", 24.0f, false, width);
    EXPECT_GE(cjk.lines.size(), 3u);
    for (const auto& line : cjk.lines) EXPECT_LE(line.width, width + 0.5f);

    // A word longer than the box is cut rather than looping forever.
    auto long_word = lay("abcdefghijklmnopqrstuvwxyzabcdefghijklmnop", 24.0f, false, 60.0f);
    EXPECT_GT(long_word.lines.size(), 3u);

    // Korean breaks between words, never inside one: every line ends on a word boundary.
    auto ko = lay("화면을 길게 누르면 미사일을 한꺼번에 발사할 수 있어요", 24.0f, false, width);
    ASSERT_GE(ko.lines.size(), 2u);
    // Glyphs per word in the sentence above. The running totals 3, 5, 8, 12, 16, 19, 20 and 23 are
    // the only places where a line may end.
    const uint32_t word_glyphs[] = {3, 2, 3, 4, 4, 3, 1, 3};
    std::set<uint32_t> boundaries;
    uint32_t sum = 0;
    for (uint32_t n : word_glyphs) boundaries.insert(sum += n);
    uint32_t seen = 0;
    for (const auto& line : ko.lines) {
        seen += line.glyph_count;
        EXPECT_TRUE(boundaries.count(seen)) << "a line ends inside a word after glyph " << seen;
    }
    // Reaching 23 shows that no glyph was lost or repeated between lines.
    EXPECT_EQ(seen, sum);

    // Closing punctuation never starts a line.
    auto punct = lay("一二三四五六，七八", 24.0f, false, 24.0f * 6.2f);
    ASSERT_GE(punct.lines.size(), 2u);
    EXPECT_EQ(punct.lines[0].glyph_count, 5u);
}

TEST_F(Text, AlignmentShiftsLinesWithinTheBox) {
    const float w = 300.0f;
    auto left = lay("ab\nabcdef", 24.0f, false, w, 0);
    auto centre = lay("ab\nabcdef", 24.0f, false, w, 1);
    auto right = lay("ab\nabcdef", 24.0f, false, w, 2);
    EXPECT_EQ(left.lines[0].offset_x, 0.0f);
    // Centring puts half of the unused width on the left; right alignment puts all of it there.
    EXPECT_NEAR(centre.lines[0].offset_x, (w - centre.lines[0].width) / 2.0f, 0.01f);
    EXPECT_NEAR(right.lines[1].offset_x, w - right.lines[1].width, 0.01f);
    EXPECT_NEAR(right.glyphs.back().pos.x + right.glyphs.back().size.x, w, 3.0f);
    // Without a width, alignment is within the widest line.
    auto c2 = lay("ab\nabcdef", 24.0f, false, 0.0f, 1);
    // "abcdef" is the widest line and fills the box, so it stays at zero and only "ab" moves.
    EXPECT_NEAR(c2.lines[1].offset_x, 0.0f, 0.01f);
    EXPECT_GT(c2.lines[0].offset_x, 0.0f);
}

TEST_F(Text, EmitPlacesQuadsAtTheOriginWithScaleTintAndClip) {
    auto l = lay("Hi", 20.0f);
    std::vector<eng::QuadDraw> out;
    eng::FontSystem::emit(l, {100.0f, 50.0f}, 2.0f, out, {1, 1, 1, 0.5f}, {0, 0, 10, 10});
    ASSERT_EQ(out.size(), 2u);
    for (size_t i = 0; i < out.size(); ++i) {
        // The scale applies to the glyph's offset, not to the origin: a glyph at x = 3 lands at
        // 100 + 3 * 2 = 106.
        EXPECT_NEAR(out[i].pos.x, 100.0f + l.glyphs[i].pos.x * 2.0f, 1e-3f);
        EXPECT_NEAR(out[i].pos.y, 50.0f + l.glyphs[i].pos.y * 2.0f, 1e-3f);
        EXPECT_EQ(out[i].size, l.glyphs[i].size * 2.0f);
        EXPECT_EQ(out[i].color.a, 0.5f);
        EXPECT_EQ(out[i].clip, glm::vec4(0, 0, 10, 10));
        EXPECT_EQ(out[i].texture, l.pages[l.glyphs[i].page]);
    }
}

TEST(TextWithoutFonts, LogsOnceAndLaysOutNothing) {
    eng::log_capture(true);
    eng::log_clear_captured();
    {
        // Builds its own system on a path that does not exist, apart from the suite's shared one.
        // Two layouts are asked of it, yet the message may appear only once.
        eng::FontSystem none(std::vector<std::string>{"/nonexistent/font.ttf"});
        EXPECT_FALSE(none.has_fonts());
        EXPECT_TRUE(none.layout("anything 星", {}).empty());
        EXPECT_EQ(none.line_height(20.0f), 0.0f);
        std::vector<eng::QuadDraw> out;
        eng::FontSystem::emit(none.layout("x", {}), {0, 0}, 1.0f, out);
        EXPECT_TRUE(out.empty());
    }
    // Counts by message text, so other captured lines do not disturb the result.
    size_t lines = std::count_if(eng::log_captured().begin(), eng::log_captured().end(),
                                 [](const std::string& l) { return l.find("no usable font") != std::string::npos; });
    EXPECT_EQ(lines, 1u);
    eng::log_capture(false);
}

} // namespace
