/*
 * Draws text and rounded panels straight into the frame's overlay, with nothing kept between calls
 * but caches. Text goes through a layout cache shared by measuring and drawing, so both agree on
 * the size; panels are cut from one generated disc texture. Everything is appended, so later calls
 * draw over earlier ones.
 */
#include "engine/ui_text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/render/render_types.h"
#include "engine/text/font_system.h"
#include "engine/ui/ui_system.h"

namespace eng {
namespace {

// One atlas for these helpers and the UI layer's texts.
FontSystem& fonts() { return ui::fonts(); }

struct CacheKey {
    std::string text;
    // Size in tenths of a pixel: 24.0 and 24.04 both give 240 and share the layout made first.
    int px10;
    bool rich;
    bool operator==(const CacheKey& o) const { return px10 == o.px10 && rich == o.rich && text == o.text; }
};
struct CacheHash {
    size_t operator()(const CacheKey& k) const { return std::hash<std::string>()(k.text) ^ size_t(k.px10 * 2654435761u) ^ k.rich; }
};

const TextLayout& cached_layout(const std::string& text, float px, bool rich) {
    static std::unordered_map<CacheKey, TextLayout, CacheHash> cache;
    // Cleared before the lookup, so the entry returned is never the one just dropped. A later call
    // may clear it, so callers must not keep the reference.
    if (cache.size() > 1024) cache.clear(); // floating numbers change every hit; keep it bounded
    CacheKey key{text, int(std::lround(px * 10.0f)), rich};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    TextStyle st;
    st.px = px;
    st.rich = rich;
    return cache.emplace(std::move(key), fonts().layout(text, st)).first->second;
}

ImagePtr rounded_texture() {
    static ImagePtr img = [] {
        auto im = std::make_shared<ImageData>();
        const int n = 64;
        im->width = im->height = n;
        im->rgba.resize(size_t(n) * n * 4);
        float r = n * 0.5f;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = std::max(0.0f, std::abs(float(x) + 0.5f - r) - 0.0f);
                float dy = std::max(0.0f, std::abs(float(y) + 0.5f - r) - 0.0f);
                float d = std::sqrt(dx * dx + dy * dy);
                // Alpha falls from 1 to 0 over the last pixel of the radius, which smooths the
                // edge. Pixel (0, 32) lies about 31.5 from the centre, giving 0.496 and a stored
                // 126.
                float a = std::clamp(r - d, 0.0f, 1.0f);
                uint8_t* p = &im->rgba[(size_t(y) * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(a * 255.0f);
            }
        return ImagePtr(im);
    }();
    return img;
}

} // namespace

vec2 measure_text(const std::string& utf8, float px, bool rich) { return cached_layout(utf8, px, rich).size; }

void draw_text(FrameDraw& out, const std::string& utf8, vec2 pos, float px, vec4 color, int align, bool rich) {
    if (utf8.empty() || color.a <= 0.0f) return;
    const TextLayout& l = cached_layout(utf8, px, rich);
    if (l.empty()) return;
    // pos.x is the left edge, the centre for align 1 or the right edge for align 2.
    vec2 origin = pos;
    if (align == 1) origin.x -= l.size.x * 0.5f;
    else if (align == 2) origin.x -= l.size.x;
    // a soft shadow keeps numbers readable over bright planets
    FontSystem::emit(l, origin + vec2(0.0f, std::max(1.0f, px * 0.06f)), 1.0f, out.overlay, vec4(0, 0, 0, 0.55f * color.a));
    // Emitted after the shadow to lie on top of it.
    FontSystem::emit(l, origin, 1.0f, out.overlay, color);
}

void draw_panel(FrameDraw& out, vec4 rect, vec4 color, float corner) {
    if (rect.z <= 0 || rect.w <= 0 || color.a <= 0) return;
    // Limited to half of each side so opposite corners cannot overlap: a 100 by 40 panel with
    // corner 30 gets 20, and its middle row has no height and is skipped below.
    float c = std::min({corner, rect.z * 0.5f, rect.w * 0.5f});
    ImagePtr tex = rounded_texture();
    // nine slices: corners keep their shape at any panel size
    float xs[4] = {rect.x, rect.x + c, rect.x + rect.z - c, rect.x + rect.z};
    float ys[4] = {rect.y, rect.y + c, rect.y + rect.w - c, rect.y + rect.w};
    // Each corner takes a quarter of the disc; the middle slices sample its centre line, so they
    // stretch without distortion.
    float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
            if (w <= 0 || h <= 0) continue;
            QuadDraw q;
            q.pos = vec2(xs[i], ys[j]);
            q.size = vec2(w, h);
            q.texture = tex;
            q.uv = vec4(us[i], us[j], us[i + 1], us[j + 1]);
            q.color = color;
            out.overlay.push_back(std::move(q));
        }
}

} // namespace eng
