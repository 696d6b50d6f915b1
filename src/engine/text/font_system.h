#pragma once
// Text for labels and numbers: fonts found through fontconfig, glyphs rasterised on demand into
// atlas pages (plain ImageData, so layout works without a GL context), laid out into quads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_types.h"

namespace eng {

struct TextStyle {
    float px = 24.0f;            // font size in pixels
    glm::vec4 color{1.0f};
    int align = 0;               // 0 left, 1 centre, 2 right (within max_width, else the widest line)
    float max_width = 0.0f;      // > 0 wraps lines at this width
    bool rich = false;           // <color=#RRGGBB[AA]>, <size=N>, <b> ... </b>
};

struct TextGlyph {
    glm::vec2 pos{0.0f};  // top-left, pixels from the layout box's top-left
    glm::vec2 size{0.0f};
    glm::vec4 uv{0.0f};   // u0 v0 u1 v1 in its atlas page
    glm::vec4 color{1.0f};
    uint32_t page = 0;    // index into TextLayout::pages
    uint32_t line = 0;
};

struct TextLine {
    float top = 0.0f;        // from the box top
    float height = 0.0f;     // line advance
    float baseline = 0.0f;   // from the box top
    float width = 0.0f;      // ink advance without trailing spaces
    float offset_x = 0.0f;   // alignment shift applied to its glyphs
    uint32_t first_glyph = 0;
    uint32_t glyph_count = 0;
};

struct TextLayout {
    std::vector<TextGlyph> glyphs;  // spaces produce none
    std::vector<TextLine> lines;
    std::vector<ImagePtr> pages;    // atlas pages the glyphs sample
    glm::vec2 size{0.0f};           // widest line, total height
    float box_width = 0.0f;         // width alignment used: max_width, else size.x
    bool empty() const { return lines.empty(); }
};

class FontSystem {
public:
    // Fonts through fontconfig: a CJK-capable face first ("WenQuanYi Micro Hei" when present),
    // then faces for scripts it lacks and a Latin sans.
    FontSystem();
    // Exactly these font files (first is primary). Files that do not open are skipped.
    explicit FontSystem(const std::vector<std::string>& font_files);
    ~FontSystem();
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    // False when no font could be opened; layout then returns an empty layout.
    bool has_fonts() const;
    const std::string& primary_family() const;

    TextLayout layout(const std::string& utf8, const TextStyle& style);

    // Appends one alpha-blended quad per glyph, positioned at origin_px + pos * scale.
    // tint multiplies each glyph colour; clip is passed to every quad (w <= 0: none).
    static void emit(const TextLayout& layout, glm::vec2 origin_px, float scale, std::vector<QuadDraw>& out,
                     glm::vec4 tint = glm::vec4(1.0f), glm::vec4 clip = glm::vec4(0.0f));

    // Line advance for plain text at this size (0 without fonts).
    float line_height(float px);

    // Atlas pages so far; each is kAtlasSize square and gets a new version when glyphs are added.
    // A page holds the glyphs of a screen or two; more pages come as texts need them.
    static constexpr int kAtlasSize = 512;
    std::vector<ImagePtr> atlas_pages() const;
    size_t glyph_count() const;
    // Forgets every glyph and starts new pages (after a language switch, say). Layouts made
    // before keep drawing from the pages they hold.
    void clear_cache();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Rich-text parsing, exposed for tests and for code that needs the plain text.
struct StyledChar {
    char32_t cp = 0;
    float px = 0.0f;
    glm::vec4 color{1.0f};
    bool bold = false;
};
// Tags apply only when style.rich; unknown or malformed tags stay as literal text, closing tags
// without an opening one are dropped, unclosed tags run to the end. Invalid UTF-8 becomes U+FFFD.
std::vector<StyledChar> parse_rich_text(const std::string& utf8, const TextStyle& style);

} // namespace eng
