/*
 * Finds fonts, rasterises glyphs into shared atlas pages and lays out styled text as positioned
 * glyphs. A layout turns each character into a cached glyph at a rounded size, breaks the run into
 * lines, then places the lines; emit later turns the result into quads without touching the fonts.
 * Faces are tried in list order, and the first one also supplies line metrics and the box for
 * missing characters. Glyph entries point into the atlas by page and position, so the glyph cache
 * and the pages have to be dropped together.
 */
#include "engine/text/font_system.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace eng {
namespace {

// One usable face with its bold partner; the index picks a face inside a collection file.
struct FaceInfo {
    std::string file;
    int index = 0;
    std::string family;
    std::string bold_file; // empty: synthetic bold
    int bold_index = 0;
};

// ---- font discovery -------------------------------------------------------------------------

struct Match {
    std::string file;
    int index = 0;
    std::vector<std::string> families;
    int weight = FC_WEIGHT_REGULAR;
    bool covers_han = false, covers_kana = false, covers_hangul = false, covers_latin = false;
};

// Fontconfig answers with the nearest font it has, even when the requested family is not
// installed. A result therefore says nothing about whether the request was met, and callers check
// the family, weight or coverage themselves.
std::optional<Match> fc_match(const char* pattern) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return std::nullopt;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!m) return std::nullopt;
    Match out;
    FcChar8* file = nullptr;
    // The string belongs to the matched pattern, so it is copied out before the pattern is
    // destroyed.
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file) out.file = reinterpret_cast<char*>(file);
    FcPatternGetInteger(m, FC_INDEX, 0, &out.index);
    FcPatternGetInteger(m, FC_WEIGHT, 0, &out.weight);
    FcChar8* fam = nullptr;
    for (int k = 0; FcPatternGetString(m, FC_FAMILY, k, &fam) == FcResultMatch; ++k)
        out.families.emplace_back(reinterpret_cast<char*>(fam));
    // One sample character per script decides coverage. The set is owned by the pattern and needs
    // no release of its own.
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(m, FC_CHARSET, 0, &cs) == FcResultMatch && cs) {
        out.covers_han = FcCharSetHasChar(cs, 0x4E2D);
        out.covers_kana = FcCharSetHasChar(cs, 0x3042);
        out.covers_hangul = FcCharSetHasChar(cs, 0xAC00);
        out.covers_latin = FcCharSetHasChar(cs, 'A');
    }
    FcPatternDestroy(m);
    if (out.file.empty()) return std::nullopt;
    return out;
}

FaceInfo to_face(const Match& m) {
    FaceInfo f;
    f.file = m.file;
    f.index = m.index;
    f.family = m.families.empty() ? m.file : m.families.front();
    // The bold face is looked up by family name, and the answer may be another family or the
    // regular face again. It is taken only if the family matches, the weight is at least bold and
    // it is a different face; otherwise bold_file stays empty and bold is synthesised.
    std::string pattern = f.family + ":weight=bold";
    if (auto b = fc_match(pattern.c_str())) {
        bool same_family = std::find(b->families.begin(), b->families.end(), f.family) != b->families.end();
        if (same_family && b->weight >= FC_WEIGHT_BOLD && (b->file != m.file || b->index != m.index)) {
            f.bold_file = b->file;
            f.bold_index = b->index;
        }
    }
    return f;
}

// The order of the list is the order of fallback: a face for Han first, then faces for kana and
// Hangul if the first lacks them, then a general Latin one. When no Han face turns up, whichever
// is added first becomes the primary.
std::vector<FaceInfo> discover_faces() {
    std::vector<FaceInfo> faces;
    if (!FcInit()) return faces;
    // Several patterns can resolve to the same face; a second copy would only lengthen the glyph
    // search.
    auto add = [&](const Match& m) {
        for (const auto& f : faces)
            if (f.file == m.file && f.index == m.index) return;
        faces.push_back(to_face(m));
    };
    std::optional<Match> primary;
    if (auto m = fc_match("WenQuanYi Micro Hei")) {
        // Checks that the named family really came back and not a substitute for it.
        if (std::find(m->families.begin(), m->families.end(), "WenQuanYi Micro Hei") != m->families.end())
            primary = m;
    }
    for (const char* p : {"sans-serif:lang=zh-cn", "sans-serif:lang=ja", "sans-serif:lang=ko"}) {
        if (primary) break;
        if (auto m = fc_match(p); m && m->covers_han) primary = m;
    }
    if (primary) add(*primary);
    // With no primary both flags are false, so both scripts are still searched for.
    bool kana = primary && primary->covers_kana, hangul = primary && primary->covers_hangul;
    if (!kana)
        if (auto m = fc_match("sans-serif:lang=ja"); m && m->covers_kana) add(*m);
    if (!hangul)
        if (auto m = fc_match("sans-serif:lang=ko"); m && m->covers_hangul) add(*m);
    if (auto m = fc_match("sans-serif"); m && m->covers_latin) add(*m);
    return faces;
}

// The search runs once, on the first call. Each FontSystem receives its own copy of the list, so
// moving entries out of that copy leaves this one whole.
const std::vector<FaceInfo>& system_faces() {
    static const std::vector<FaceInfo> faces = [] {
#if defined(__SANITIZE_ADDRESS__)
        // fontconfig's one-time config parse leaks a few bytes of its own; not ours to report.
        __lsan::ScopedDisabler no_leak_check;
#endif
        return discover_faces();
    }();
    return faces;
}

// ---- helpers --------------------------------------------------------------------------------

bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF) || (c >= 0x1100 && c <= 0x11FF);
}

// Punctuation that must not begin a line / end a line.
bool no_line_start(char32_t c) {
    static const char32_t set[] = {U'，', U'。', U'、', U'！', U'？', U'；', U'：', U'）', U'」', U'』', U'】',
                                   U'〉', U'》', U'…', U'ー', U'・', U',', U'.', U'!', U'?', U';', U':', U')',
                                   U']', U'}', U'%', U'”', U'’', U'〕'};
    return std::find(std::begin(set), std::end(set), c) != std::end(set);
}
bool no_line_end(char32_t c) {
    static const char32_t set[] = {U'（', U'「', U'『', U'【', U'〈', U'《', U'(', U'[', U'{', U'“', U'‘', U'〔'};
    return std::find(std::begin(set), std::end(set), c) != std::end(set);
}

// Korean puts spaces between words and breaks lines only there.
bool is_hangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

// Tells whether a line may break between two neighbours without a space. The punctuation rules
// come first, so "中。" stays together while "中文" may split. The Hangul test must precede the CJK
// one, because is_cjk also accepts Hangul syllables. Between two Latin letters the answer is no;
// breaks at spaces are handled by layout.
bool break_between(char32_t a, char32_t b) {
    if (no_line_start(b) || no_line_end(a)) return false;
    if (is_hangul(a) || is_hangul(b)) return false;
    return is_cjk(a) || is_cjk(b) || a == '-' || a == '/';
}

// Glyphs are rasterised at a few sizes and scaled the little rest of the way.
int size_bucket(float px) {
    // Whole pixels up to 48, then steps of 4, then steps of 8 above 96: 50 gives 52, and 100 gives
    // 104. Fewer distinct sizes mean fewer open fonts and fewer glyph copies in the atlas. The
    // result is at least 4, so dividing by it is fine.
    int b = static_cast<int>(std::lround(std::clamp(px, 4.0f, 256.0f)));
    if (b > 96) return (b + 4) / 8 * 8;
    if (b > 48) return (b + 2) / 4 * 4;
    return b;
}

// A cached glyph, measured at its bucket size; layout scales it to the requested size. The atlas
// position is that of the ink itself, inside the padding.
struct Glyph {
    int face = 0;
    float advance = 0.0f; // bucket pixels
    int ox = 0, oy = 0;   // bitmap top-left from pen position and baseline, bucket pixels
    int w = 0, h = 0;     // 0: nothing to draw
    int page = 0, ax = 0, ay = 0;
};

// A horizontal strip of a page, filled from left to right; x is the next free column.
struct Shelf {
    int y = 0, h = 0, x = 0;
};

// An atlas image with its strips stacked from the top. next_y is the first row below the last
// strip, and dirty marks pixels written since the last publish.
struct Page {
    std::shared_ptr<ImageData> image;
    std::vector<Shelf> shelves;
    int next_y = 0;
    bool dirty = false;
};

struct FontMetrics {
    float ascent = 0.0f, lineskip = 0.0f;
};

} // namespace

// Faces are referred to by their index in the faces list, and the caches build their keys from it,
// so the list must not be reordered once fonts have been opened.
struct FontSystem::Impl {
    std::vector<FaceInfo> faces;
    // A null value records a font that failed to open.
    std::map<uint64_t, TTF_Font*> fonts; // (face, bucket, bold)
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::unordered_map<int, FontMetrics> metric_cache;
    std::unordered_map<uint64_t, float> kern_cache;
    std::vector<Page> pages;
    bool ttf_ok = false;
    std::string family;

    ~Impl() {
        // Fonts have to be closed while the library is still running, hence before TTF_Quit.
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
        if (ttf_ok) TTF_Quit();
    }

    // Keeps the faces that can be opened, in the given order. On failure the list stays empty,
    // which has_fonts reports and which makes layout return an empty result.
    void start(std::vector<FaceInfo> wanted, const char* source) {
        if (TTF_Init() != 0) {
            log_error(std::string("text: font rasteriser failed to start: ") + TTF_GetError());
            return;
        }
        ttf_ok = true;
        for (auto& f : wanted) {
            // Opened once at an arbitrary size just to see that the file can be read; real sizes
            // are opened on demand.
            TTF_Font* probe = TTF_OpenFontIndex(f.file.c_str(), 16, f.index);
            if (!probe) continue;
            TTF_CloseFont(probe);
            faces.push_back(std::move(f));
        }
        if (faces.empty()) {
            log_error(std::string("text: no usable font found (") + source + "); text will not be drawn");
            return;
        }
        family = faces.front().family;
    }

    // Opens a face at one size and weight on first use and keeps it until destruction. Glyph
    // lookups, metrics and kerning share these handles.
    TTF_Font* font(int face, int bucket, bool bold) {
        uint64_t key = (static_cast<uint64_t>(face) << 32) | (static_cast<uint64_t>(bucket) << 1) | (bold ? 1u : 0u);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        const FaceInfo& f = faces[static_cast<size_t>(face)];
        TTF_Font* font = nullptr;
        // A real bold file is preferred. If it is absent or does not open, the regular file is
        // used with a synthetic bold style.
        if (bold && !f.bold_file.empty()) font = TTF_OpenFontIndex(f.bold_file.c_str(), bucket, f.bold_index);
        if (!font) {
            font = TTF_OpenFontIndex(f.file.c_str(), bucket, f.index);
            if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD); // faces without a bold cut
        }
        if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        // Failures are stored too, so a bad file is not opened again for each character. Callers
        // have to handle null.
        fonts.emplace(key, font);
        return font;
    }

    FontMetrics metrics(int bucket) {
        auto it = metric_cache.find(bucket);
        if (it != metric_cache.end()) return it->second;
        // Line metrics come from the primary face in regular weight, so a fallback glyph or a bold
        // word does not change the line height. If the font does not open, the size itself stands
        // in as ascent.
        TTF_Font* f = font(0, bucket, false);
        FontMetrics m = f ? FontMetrics{static_cast<float>(TTF_FontAscent(f)), static_cast<float>(TTF_FontLineSkip(f))}
                          : FontMetrics{static_cast<float>(bucket), static_cast<float>(bucket) * 1.25f};
        metric_cache.emplace(bucket, m);
        return m;
    }

    // Pair kerning matters for Latin-like scripts only; CJK faces carry none, and asking the
    // rasteriser reloads glyphs (file reads) once its small cache overflows. Pairs are cached.
    float kerning(int face, int bucket, bool bold, char32_t a, char32_t b) {
        // Both characters are below 0x2000 after this line, so each fits its 16-bit part of the
        // key and cannot reach the bold bit at 39.
        if (a >= 0x2000 || b >= 0x2000 || a <= ' ' || b <= ' ') return 0.0f;
        uint64_t key = (static_cast<uint64_t>(face) << 56) | (static_cast<uint64_t>(bucket) << 40) |
                       (bold ? 1ull << 39 : 0ull) | (static_cast<uint64_t>(a) << 16) | static_cast<uint64_t>(b & 0xFFFF);
        auto it = kern_cache.find(key);
        if (it != kern_cache.end()) return it->second;
        TTF_Font* f = font(face, bucket, bold);
        float k = f ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(a), static_cast<Uint32>(b))) : 0.0f;
        kern_cache.emplace(key, k);
        return k;
    }

    // Reserves room for a w by h bitmap and returns the position inside its padding. It tries the
    // existing strips of a page, then a new strip on that page, then the next page, and at last
    // adds a page. It returns false only for a bitmap that could not fit even an empty page.
    bool place(int w, int h, int& page, int& x, int& y) {
        // One clear pixel on each side keeps filtered sampling from picking up a neighbour's ink.
        const int pad = 1;
        int pw = w + 2 * pad, ph = h + 2 * pad;
        if (pw > kAtlasSize || ph > kAtlasSize) return false;
        for (size_t p = 0; p < pages.size(); ++p) {
            Page& pg = pages[p];
            for (Shelf& s : pg.shelves) {
                // A strip may be a little taller than needed but not much, so small glyphs do not
                // waste tall strips: for a padded height of 20, strips of 20 to 27 are accepted.
                if (s.h >= ph && s.h <= ph + ph / 4 + 2 && s.x + pw <= kAtlasSize) {
                    page = static_cast<int>(p);
                    x = s.x + pad;
                    y = s.y + pad;
                    s.x += pw;
                    return true;
                }
            }
            if (pg.next_y + ph <= kAtlasSize) {
                pg.shelves.push_back({pg.next_y, ph, pw});
                page = static_cast<int>(p);
                x = pad;
                y = pg.next_y + pad;
                pg.next_y += ph;
                return true;
            }
        }
        Page pg;
        pg.image = std::make_shared<ImageData>();
        pg.image->width = pg.image->height = kAtlasSize;
        pg.image->mipmaps = false; // glyphs are drawn at their own size
        pg.image->rgba.resize(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4u);
        for (size_t i = 0; i < pg.image->rgba.size(); i += 4) { // white, transparent: no dark fringes
            pg.image->rgba[i] = pg.image->rgba[i + 1] = pg.image->rgba[i + 2] = 255;
            pg.image->rgba[i + 3] = 0;
        }
        pages.push_back(std::move(pg));
        if (pages.size() == 9) log("text: glyph atlas has grown to 9 pages");
        // Recurses once at most, since the size was checked above and the new page is empty.
        return place(w, h, page, x, y);
    }

    // Returns the cached glyph, rasterising it on first use. A glyph that cannot be drawn is
    // cached as well, with zero width. The reference stays valid while more glyphs are added,
    // because unordered_map does not move its elements when it grows; layout relies on this.
    const Glyph& glyph(char32_t cp, int bucket, bool bold) {
        // Code points take at most 21 bits, so the bucket starts at bit 21 and the bold flag sits
        // well above it.
        uint64_t key = static_cast<uint64_t>(cp) | (static_cast<uint64_t>(bucket) << 21) | (bold ? 1ull << 40 : 0ull);
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        TTF_Font* f = nullptr;
        for (size_t i = 0; i < faces.size(); ++i) {
            // The first face in the list that has the character wins, so the order found by
            // discovery decides the look of characters shared between faces.
            TTF_Font* cand = font(static_cast<int>(i), bucket, bold);
            if (cand && TTF_GlyphIsProvided32(cand, static_cast<Uint32>(cp))) {
                f = cand;
                g.face = static_cast<int>(i);
                break;
            }
        }
        if (!f) f = font(0, bucket, bold); // the primary face's missing-glyph box
        if (f) rasterise(f, cp, g, is_hangul(cp) ? hangul_gain(g.face, bucket, bold) : 0.0f);
        if (is_hangul(cp) && g.w > 0) {
            // A face made for Han sets each syllable on a full-width cell with its ink pushed to
            // the left, so a word reads with gaps where the narrow syllables are ("미 사일을").
            // Syllables are set by their ink with even bearings instead, as Korean faces space them.
            int bearing = std::max(1, static_cast<int>(std::lround(0.045f * static_cast<float>(bucket))));
            // At bucket 40 the bearing is 2, so a syllable with 30 pixels of ink starts 2 pixels
            // after the pen and advances it by 34.
            g.ox = bearing;
            g.advance = static_cast<float>(g.w + 2 * bearing);
        }
        return glyphs.emplace(key, g).first->second;
    }

    // The stem of a Latin "l" against the Hangul vowel "ㅣ" of the same face at this size, in
    // pixels: how much Hangul comes out lighter than the Latin and Han text beside it. Faces
    // drawn for Han cut their Hangul thinner; a face with matching weights gives 0.
    std::unordered_map<uint64_t, float> gain_cache;
    float hangul_gain(int face, int bucket, bool bold) {
        uint64_t key = (static_cast<uint64_t>(face) << 32) | (static_cast<uint64_t>(bucket) << 1) | (bold ? 1u : 0u);
        if (auto it = gain_cache.find(key); it != gain_cache.end()) return it->second;
        TTF_Font* f = font(face, bucket, bold);
        float gain = 0.0f;
        if (f && TTF_GlyphIsProvided32(f, 'l') && TTF_GlyphIsProvided32(f, 0x3163)) {
            float latin = stem_width(f, 'l'), hangul = stem_width(f, 0x3163);
            // A Latin stem of 3.0 against a Hangul stem of 2.2 gives 0.8. Hangul that is already
            // heavier gives 0, and the cap keeps the strokes from closing up.
            if (latin > 0.0f && hangul > 0.0f) gain = std::clamp(latin - hangul, 0.0f, 1.5f);
        }
        gain_cache.emplace(key, gain);
        return gain;
    }

    // Ink across the middle row of a one-stem glyph, in pixels.
    static float stem_width(TTF_Font* f, char32_t cp) {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
        if (!s) return 0.0f;
        // Alpha is read from the top byte of each pixel, which holds only for this format. A
        // converted surface is a second object and is freed apart from the first.
        SDL_Surface* c = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        float best = 0.0f;
        if (c) {
            // the widest of the rows through the middle half (serifs and hooks are elsewhere)
            for (int y = c->h / 3; y < 2 * c->h / 3; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + y * c->pitch);
                float sum = 0.0f;
                // Partly covered pixels count by their share, so alphas of 255, 255 and 128 add up
                // to a stem of about 2.5 pixels.
                for (int x = 0; x < c->w; ++x) sum += static_cast<float>(row[x] >> 24) / 255.0f;
                best = std::max(best, sum);
            }
            if (c != s) SDL_FreeSurface(c);
        }
        SDL_FreeSurface(s);
        return best;
    }

    // gain > 0 thickens the vertical strokes by about that many pixels (Hangul beside Latin).
    void rasterise(TTF_Font* f, char32_t cp, Glyph& g, float gain = 0.0f) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) return;
        // The advance is set before anything else can fail, so a glyph with no bitmap still moves
        // the pen.
        g.advance = static_cast<float>(adv);
        if (is_space(cp)) return;
        SDL_Surface* s = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
        if (!s) return;
        if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = c;
            if (!s) return;
        }
        auto alpha = [s](int x, int y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            return static_cast<uint8_t>(row[x] >> 24);
        };
        // The box starts inside out. If no pixel has ink, x1 stays at -1, the test below fails and
        // the glyph keeps zero width. Trimming to the ink saves atlas space, and the offsets
        // stored later make up for it.
        int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (alpha(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 >= x0) {
            // Thickening spreads to the right, so the bitmap gets whole extra columns for it: a
            // gain of 1.3 needs 2.
            const int grow = gain > 0.0f ? static_cast<int>(std::ceil(gain)) : 0;
            int w = x1 - x0 + 1 + grow, h = y1 - y0 + 1;
            // each pixel takes `gain` of the ink to its left, up to `grow` pixels along
            auto ink = [&](int x, int y) {
                float a = x < w - grow ? static_cast<float>(alpha(x0 + x, y0 + y)) : 0.0f;
                // The share falls by one for each step away. With a gain of 1.3 a pixel takes all
                // of its left neighbour and 0.3 of the one beyond, so a single column of 255
                // becomes 255, 255 and about 76. The checks against w - grow keep reads inside the
                // original ink, and the sum is capped at 255.
                float left = gain;
                for (int k = 1; k <= grow && x - k >= 0; ++k, left -= 1.0f)
                    if (x - k < w - grow) a += std::min(left, 1.0f) * static_cast<float>(alpha(x0 + x - k, y0 + y));
                return static_cast<uint8_t>(std::min(a, 255.0f));
            };
            int page = 0, ax = 0, ay = 0;
            if (place(w, h, page, ax, ay)) {
                ImageData& img = *pages[static_cast<size_t>(page)].image;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        img.rgba[(static_cast<size_t>(ay + y) * kAtlasSize + static_cast<size_t>(ax + x)) * 4u + 3u] =
                            ink(x, y);
                pages[static_cast<size_t>(page)].dirty = true;
                // The surface starts at the pen (or left of it for a negative bearing) and at
                // the line top, ascent above the baseline.
                g.ox = std::min(0, minx) + x0;
                // Negative above the baseline: with an ascent of 20 and the first ink in row 5,
                // the glyph's top lies 15 pixels above it.
                g.oy = y0 - TTF_FontAscent(f);
                g.w = w;
                g.h = h;
                g.page = page;
                g.ax = ax;
                g.ay = ay;
            }
        }
        SDL_FreeSurface(s);
    }

    // Raises a page's version once for a whole batch of new glyphs. It has to run after the glyphs
    // are rasterised, as the version is what marks the changed pixels.
    void publish() {
        for (Page& p : pages)
            if (p.dirty) {
                ++p.image->version;
                p.dirty = false;
            }
    }
};

FontSystem::FontSystem() : impl_(std::make_unique<Impl>()) { impl_->start(system_faces(), "fontconfig matched nothing"); }

FontSystem::FontSystem(const std::vector<std::string>& font_files) : impl_(std::make_unique<Impl>()) {
    std::vector<FaceInfo> faces;
    // Given files use face 0, their path as family name and no bold file, so their bold is
    // synthetic.
    for (const auto& f : font_files) faces.push_back({f, 0, f, {}, 0});
    impl_->start(std::move(faces), "none of the given font files opened");
}

FontSystem::~FontSystem() = default;

bool FontSystem::has_fonts() const { return !impl_->faces.empty(); }
const std::string& FontSystem::primary_family() const { return impl_->family; }
size_t FontSystem::glyph_count() const { return impl_->glyphs.size(); }

// Both go together, as glyphs hold page indices. Open fonts, metrics, kerning and Hangul gains do
// not refer to the atlas and are kept.
void FontSystem::clear_cache() {
    impl_->glyphs.clear();
    impl_->pages.clear();
}

std::vector<ImagePtr> FontSystem::atlas_pages() const {
    std::vector<ImagePtr> out;
    for (const auto& p : impl_->pages) out.push_back(p.image);
    return out;
}

float FontSystem::line_height(float px) {
    if (!has_fonts()) return 0.0f;
    int b = size_bucket(px);
    // The metrics belong to the bucket and are scaled back to the asked size: 100 px uses bucket
    // 104, so a skip of 130 becomes 125.
    return impl_->metrics(b).lineskip * px / static_cast<float>(b);
}

// Works in passes: characters become measured items, items are split into line spans, and spans
// become lines with positioned glyphs. Positions are in layout pixels from the top left. Without
// fonts or characters the result is empty.
TextLayout FontSystem::layout(const std::string& utf8, const TextStyle& style) {
    TextLayout out;
    if (!has_fonts()) return out;
    Impl& im = *impl_;
    std::vector<StyledChar> chars = parse_rich_text(utf8, style);
    if (chars.empty()) return out;

    struct Item {
        const Glyph* g = nullptr;
        char32_t cp = 0;
        float k = 1.0f; // layout pixels per bucket pixel
        float x = 0.0f;
        float ascent = 0.0f, lineskip = 0.0f;
        glm::vec4 color{1.0f};
        int bucket = 0;
        bool bold = false;
    };
    std::vector<Item> items;
    items.reserve(chars.size());
    for (const StyledChar& c : chars) {
        // Carriage returns and other control characters vanish; a newline is kept for the line
        // breaker, and a tab becomes a single space.
        if (c.cp == '\r' || (c.cp < 0x20 && c.cp != '\n' && c.cp != '\t')) continue;
        Item it;
        it.cp = c.cp == '\t' ? U' ' : c.cp;
        it.color = c.color;
        it.bold = c.bold;
        it.bucket = size_bucket(c.px);
        // Makes up the difference between the bucket and the asked size: 100 px in bucket 104
        // gives about 0.96, and 2 px in bucket 4 gives 0.5.
        it.k = std::clamp(c.px, 1.0f, 1000.0f) / static_cast<float>(it.bucket);
        FontMetrics m = im.metrics(it.bucket);
        it.ascent = m.ascent * it.k;
        it.lineskip = m.lineskip * it.k;
        // A newline has no glyph, so g stays null for it. Code below has to deal with newlines
        // before using g.
        if (it.cp != '\n') it.g = &im.glyph(it.cp, it.bucket, it.bold);
        items.push_back(it);
    }
    im.publish();
    // Taken after all glyphs exist, because rasterising may add pages and the glyphs' page numbers
    // index this list.
    for (const auto& p : im.pages) out.pages.push_back(p.image);

    auto kern = [&](const Item& a, const Item& b) -> float {
        // Kerning is defined within one font, so neighbours that differ in face, size bucket or
        // weight get none.
        if (!a.g || !b.g || a.g->face != b.g->face || a.bucket != b.bucket || a.bold != b.bold) return 0.0f;
        return im.kerning(a.g->face, a.bucket, a.bold, a.cp, b.cp) * b.k;
    };

    const bool wrap = style.max_width > 0.0f;
    const FontMetrics base = im.metrics(size_bucket(style.px));
    const float base_k = std::clamp(style.px, 1.0f, 1000.0f) / static_cast<float>(size_bucket(style.px));
    struct LineSpan {
        size_t begin, end;
        float width;
    };
    std::vector<LineSpan> spans;
    const size_t n = items.size();
    size_t i = 0;
    while (true) {
        float x = 0.0f;
        size_t j = i;
        // SIZE_MAX means that this line has offered no place to break yet.
        size_t brk_end = SIZE_MAX, brk_next = SIZE_MAX;
        // next = n + 1 marks text that simply ran out. A newline as the last character gives next
        // = n instead, and that leads to one more, empty line.
        size_t end = n, next = n + 1;
        bool hard = false;
        for (; j < n; ++j) {
            Item& it = items[j];
            if (it.cp == '\n') {
                end = j;
                next = j + 1;
                hard = true;
                break;
            }
            float kx = j > i ? kern(items[j - 1], it) : 0.0f;
            float adv = it.g->advance * it.k;
            bool space = is_space(it.cp);
            // Spaces do not trigger a wrap and may hang over the edge. Requiring j > i leaves at
            // least one character on each wrapped line, so the loop advances even when a character
            // is wider than the box. The small tolerance absorbs rounding when a run just fits.
            if (wrap && !space && j > i && x + kx + adv > style.max_width + 0.01f) {
                if (brk_end != SIZE_MAX) {
                    // Goes back to the last allowed break. With a limit of 100 and characters 30
                    // wide, "ab cd" overflows at "c" (90 + 30), so the line ends after "b" with
                    // width 60 and the next one starts at "c".
                    end = brk_end;
                    next = brk_next;
                } else {
                    // A word longer than the line is cut right before the character that does not
                    // fit.
                    end = j;
                    next = j;
                }
                while (next < n && is_space(items[next].cp)) ++next; // the break eats the spaces
                break;
            }
            // Measured from the line's start. Items pushed to the next line are measured again
            // there, which overwrites this value.
            it.x = x + kx;
            x += kx + adv;
            if (space) {
                // The space belongs to neither line, whereas the break below falls between two
                // characters and drops nothing.
                brk_end = j;
                brk_next = j + 1;
            } else if (j + 1 < n && items[j + 1].cp != '\n' && break_between(it.cp, items[j + 1].cp)) {
                brk_end = j + 1;
                brk_next = j + 1;
            }
        }
        // width without trailing spaces
        size_t last = end;
        while (last > i && is_space(items[last - 1].cp)) --last;
        float width = last > i ? items[last - 1].x + items[last - 1].g->advance * items[last - 1].k : 0.0f;
        spans.push_back({i, end, width});
        // A line break at the very end leaves an empty last line; a wrap there does not.
        if (next > n || (next == n && !hard)) break;
        i = next;
    }

    float widest = 0.0f;
    for (const auto& s : spans) widest = std::max(widest, s.width);
    out.size.x = widest;
    // Without wrapping, lines are aligned against the longest one.
    out.box_width = wrap ? style.max_width : widest;
    float top = 0.0f;
    for (const LineSpan& s : spans) {
        TextLine line;
        float ascent = 0.0f, skip = 0.0f;
        for (size_t k = s.begin; k < s.end; ++k) {
            // The tallest item sets the baseline for the whole line: ascents of 18 and 30 put it
            // 30 below the top, and the smaller text sits on it too.
            ascent = std::max(ascent, items[k].ascent);
            skip = std::max(skip, items[k].lineskip);
        }
        // A line without characters takes its height from the base style.
        if (skip == 0.0f) {
            ascent = base.ascent * base_k;
            skip = base.lineskip * base_k;
        }
        line.top = top;
        line.height = skip;
        line.baseline = top + ascent;
        line.width = s.width;
        float slack = out.box_width - s.width;
        // 1 centres and 2 aligns right: a line of 120 in a box of 200 is shifted by 40 or 80.
        line.offset_x = style.align == 1 ? slack * 0.5f : style.align == 2 ? slack : 0.0f;
        line.first_glyph = static_cast<uint32_t>(out.glyphs.size());
        for (size_t k = s.begin; k < s.end; ++k) {
            const Item& it = items[k];
            const Glyph& g = *it.g;
            // Spaces and glyphs without a bitmap have done their part in the positions and make no
            // quad, so glyph_count may be less than the number of characters.
            if (g.w == 0) continue;
            TextGlyph tg;
            tg.pos = glm::vec2(line.offset_x + it.x + static_cast<float>(g.ox) * it.k,
                               line.baseline + static_cast<float>(g.oy) * it.k);
            tg.size = glm::vec2(static_cast<float>(g.w), static_cast<float>(g.h)) * it.k;
            constexpr float inv = 1.0f / static_cast<float>(kAtlasSize);
            tg.uv = glm::vec4(static_cast<float>(g.ax) * inv, static_cast<float>(g.ay) * inv,
                              static_cast<float>(g.ax + g.w) * inv, static_cast<float>(g.ay + g.h) * inv);
            tg.color = it.color;
            tg.page = static_cast<uint32_t>(g.page);
            tg.line = static_cast<uint32_t>(out.lines.size());
            out.glyphs.push_back(tg);
        }
        line.glyph_count = static_cast<uint32_t>(out.glyphs.size()) - line.first_glyph;
        out.lines.push_back(line);
        top += skip;
    }
    out.size.y = top;
    return out;
}

void FontSystem::emit(const TextLayout& layout, glm::vec2 origin_px, float scale, std::vector<QuadDraw>& out,
                      glm::vec4 tint, glm::vec4 clip) {
    // At scale 1 glyphs land on whole pixels and stay crisp; scaled text (bounces) moves smoothly.
    const bool snap = std::fabs(scale - 1.0f) < 1e-4f;
    out.reserve(out.size() + layout.glyphs.size());
    for (const TextGlyph& g : layout.glyphs) {
        if (g.page >= layout.pages.size()) continue;
        QuadDraw q;
        // Scaling is about the layout's top left corner: at scale 2 a glyph at (10, 20) lands 20
        // right of and 40 below origin_px.
        q.pos = origin_px + g.pos * scale;
        if (snap) q.pos = glm::round(q.pos);
        q.size = g.size * scale;
        q.texture = layout.pages[g.page];
        q.uv = g.uv;
        q.color = g.color * tint;
        q.blend = Blend::Alpha;
        q.clip = clip;
        out.push_back(std::move(q));
    }
}

} // namespace eng
