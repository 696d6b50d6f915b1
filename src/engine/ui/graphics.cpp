/*
 * Turns UI graphics into lists of textured quads in window pixels, and registers their types with
 * the fields that can be set by name. Each emit() takes the rect, transform, clip, alpha and look
 * from its DrawContext. Image works out a picture and a crop window, and emit_grid() and
 * emit_box() make quads from them; CutoutImage lets Image do this and then marks the new quads.
 * Text chooses a pixel size, lays the string out through a one-entry cache and appends outline,
 * shadow and glyphs in that order. SceneView adds no quads and asks the world to place a camera
 * picture instead.
 */
#include "engine/ui/graphics.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace eng::ui {

namespace {

// Built on the first call and shared afterwards. It gives a radial fill something to mask when the
// image has no texture.
ImagePtr white_image() {
    static ImagePtr img = [] {
        auto im = std::make_shared<ImageData>();
        im->width = im->height = 16;
        im->rgba.assign(16 * 16 * 4, 255);
        return ImagePtr(im);
    }();
    return img;
}

// One quad for a local box; uv.y is the v at the box's top edge, uv.w at its bottom edge.
void emit_box(const DrawContext& ctx, vec2 lmin, vec2 lmax, vec4 uv, const ImagePtr& tex, vec4 color,
              std::vector<QuadDraw>& out) {
    if (lmax.x <= lmin.x || lmax.y <= lmin.y) return;
    const Affine& m = ctx.to_px;
    // The pixel images of the two local axes give the scale on each axis. The angle comes from the
    // x axis alone; the y axis only decides below whether v is flipped.
    vec2 ex = m.apply_dir(vec2(1, 0)), ey = m.apply_dir(vec2(0, 1));
    float lx = glm::length(ex), ly = glm::length(ey);
    if (lx <= 0.0f || ly <= 0.0f) return;
    QuadDraw q;
    q.size = vec2(lx * (lmax.x - lmin.x), ly * (lmax.y - lmin.y));
    vec2 c = m.apply((lmin + lmax) * 0.5f);
    float rot = std::atan2(ex.y, ex.x);
    if (std::abs(rot) < 1e-5f) rot = 0.0f;
    // Example: ex = (-1, 0) would read as a half turn and put the picture upside down. Swapping u
    // and measuring the angle from -ex gives rotation 0 with a mirrored picture.
    if (ex.x < 0.0f) { // mirrored along x: flip u, keep upright
        std::swap(uv.x, uv.z);
        rot = std::atan2(-ex.y, -ex.x);
    }
    vec2 qy(-std::sin(rot), std::cos(rot)); // the quad's downward axis in pixels
    // Pixel y grows downwards, so local up normally maps to (0, -1), the dot product is negative
    // and v stays as given. A positive value means the node is flipped vertically.
    if (glm::dot(ey, qy) > 0.0f) std::swap(uv.y, uv.w); // local up points down on screen
    q.rotation = rot;
    // pos is the top-left corner of the box before rotation, placed so that the box's centre lands
    // on the transformed centre c.
    q.pos = c - q.size * 0.5f;
    q.texture = tex;
    q.uv = uv;
    q.color = color;
    q.clip = ctx.clip;
    out.push_back(std::move(q));
}

// A grid of cells (xs/us across, ys/vs up: ys from the bottom, vs the texture v at each y),
// cropped to the window [wmin, wmax] in local units; u and v follow the crop.
void emit_grid(const DrawContext& ctx, const float* xs, const float* us, int nx, const float* ys, const float* vs, int ny,
               vec2 wmin, vec2 wmax, const ImagePtr& tex, vec4 color, std::vector<QuadDraw>& out) {
    // Each cell is cut to the window and its texture coordinates are interpolated at the cut, so a
    // partial fill crops the picture and does not squeeze it. Example: a cell over x 0..100 with u
    // 0..1 and a window ending at 40 gives a quad over 0..40 with u 0..0.4. Cells left with no
    // area, such as zero-width borders, are skipped.
    for (int j = 0; j + 1 < ny; ++j) {
        float y0 = std::max(ys[j], wmin.y), y1 = std::min(ys[j + 1], wmax.y);
        if (y1 <= y0) continue;
        float span_y = ys[j + 1] - ys[j];
        auto v_at = [&](float y) { return span_y > 0 ? vs[j] + (vs[j + 1] - vs[j]) * (y - ys[j]) / span_y : vs[j]; };
        for (int i = 0; i + 1 < nx; ++i) {
            float x0 = std::max(xs[i], wmin.x), x1 = std::min(xs[i + 1], wmax.x);
            if (x1 <= x0) continue;
            float span_x = xs[i + 1] - xs[i];
            auto u_at = [&](float x) { return span_x > 0 ? us[i] + (us[i + 1] - us[i]) * (x - xs[i]) / span_x : us[i]; };
            emit_box(ctx, vec2(x0, y0), vec2(x1, y1), vec4(u_at(x0), v_at(y1), u_at(x1), v_at(y0)), tex, color, out);
        }
    }
}

} // namespace

// The tint is multiplied in before the grey conversion, so a coloured tint changes only the
// brightness of a grey result. Pure red becomes 0.299 on all three channels; alpha is kept.
vec4 apply_look(vec4 c, const DrawContext& ctx) {
    c *= ctx.tint;
    if (ctx.grey) c = vec4(vec3(glm::dot(vec3(c), vec3(0.299f, 0.587f, 0.114f))), c.a);
    return c;
}

// ---------------------------------------------------------------- image

void Image::set_sprite(const std::string& name) {
    sprite = name;
    // texture() prefers a code image over a name, so the old one has to go before the name can
    // take effect.
    code_image_.reset();
}

// The resolved sprite is dropped along with the name. Otherwise, after a null image, sprite_size()
// would still report the size of the earlier sprite, because texture() returns early on an empty
// name.
void Image::set_sprite(ImagePtr img) {
    code_image_ = std::move(img);
    sprite.clear();
    resolved_.reset();
    resolved_name_.clear();
}

ImagePtr Image::texture() {
    if (code_image_) return code_image_;
    if (sprite.empty()) return nullptr;
    // Comparing names here means that writing the public `sprite` field directly also works. The
    // name is stored even when the lookup finds nothing, so a missing sprite is not looked up
    // again until the name changes.
    if (resolved_name_ != sprite) {
        World* w = node().world();
        resolved_ = system(w ? *w : eng::world()).sprite(sprite);
        resolved_name_ = sprite;
    }
    return resolved_ ? resolved_->image : nullptr;
}

vec2 Image::sprite_size() {
    if (code_image_) return vec2(float(code_image_->width), float(code_image_->height));
    // Called only to bring resolved_ up to date with the current name; the returned image is not
    // needed.
    texture();
    return resolved_ ? resolved_->size : vec2(0.0f);
}

void Image::set_native_size() {
    vec2 s = sprite_size();
    // Without a sprite the size is zero, and the rect is left as it is.
    if (s.x <= 0) return;
    if (auto* r = node().get_component<RectTransform>()) r->set_size(s);
}

void Image::emit(const DrawContext& ctx, std::vector<QuadDraw>& out) {
    vec4 c = apply_look(color * tint, ctx);
    c.a *= ctx.alpha;
    if (c.a <= 0.0f) return;
    auto sys = [this]() -> UiSystem& { return system(node().world() ? *node().world() : eng::world()); };
    ImagePtr tex;
    vec2 ss(0.0f);
    // A look's sprite replaces the node's own completely: if it cannot be found, tex stays null
    // and the node's picture is not used instead.
    if (ctx.sprite) {
        if (auto sp = sys().sprite(*ctx.sprite)) {
            tex = sp->image;
            ss = sp->size;
        }
    } else {
        tex = texture();
        ss = sprite_size();
    }
    // apply_look() greys only the multiplying colour, so the texture needs its own grey version.
    // This comes before the radial mask, which is then cut from the grey picture.
    if (ctx.grey && tex) tex = sys().greyscale(tex);
    vec2 mn = ctx.rect.min, mx = ctx.rect.max;
    // Fits the picture inside the rect around its centre. Example: a 50x50 sprite in a 200x100
    // rect has ia = 1 and ra = 2, so the width shrinks and the picture is drawn at 100x100.
    if (preserve_aspect && tex && ss.x > 0 && ss.y > 0 && mx.x > mn.x && mx.y > mn.y) {
        float ia = ss.x / ss.y, ra = (mx.x - mn.x) / (mx.y - mn.y);
        vec2 ctr = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
        if (ia > ra) half.y = half.x / ia;
        else half.x = half.y * ia;
        mn = ctr - half;
        mx = ctr + half;
    }
    const float f = clamp01(fill_amount);
    // mn and mx stay the bounds of the whole picture; wmin and wmax are the part to show. The
    // fills below move only the window, which keeps texture coordinates and slice borders in
    // place.
    vec2 wmin = mn, wmax = mx;
    if (fill_method == "radial360") {
        // A radial fill is a masked texture on a single quad, so the slice borders have no effect
        // on it.
        ImagePtr masked = sys().radial_fill(tex ? tex : white_image(), f, fill_origin, fill_clockwise, this);
        if (f <= 0.0f) return;
        emit_box(ctx, mn, mx, vec4(0, 0, 1, 1), masked, c, out);
        return;
    }
    if (fill_method == "horizontal") {
        if (f <= 0.0f) return;
        // Example: a rect from 0 to 200 filled to 0.25 gives w = 50, which shows 0..50 from origin
        // 0 and 150..200 from origin 1.
        float w = (mx.x - mn.x) * f;
        if (fill_origin == 1) wmin.x = mx.x - w;
        else wmax.x = mn.x + w;
    } else if (fill_method == "vertical") {
        if (f <= 0.0f) return;
        float h = (mx.y - mn.y) * f;
        if (fill_origin == 1) wmin.y = mx.y - h;
        else wmax.y = mn.y + h;
    }
    bool sliced = tex && ss.x > 0 && ss.y > 0 && (slice.x > 0 || slice.y > 0 || slice.z > 0 || slice.w > 0);
    if (!sliced) {
        float xs[2] = {mn.x, mx.x}, us[2] = {0.0f, 1.0f};
        // v runs against local y: the picture's top row is v = 0, so the bottom edge gets 1.
        float ys[2] = {mn.y, mx.y}, vs[2] = {1.0f, 0.0f};
        emit_grid(ctx, xs, us, 2, ys, vs, 2, wmin, wmax, tex, c, out);
        return;
    }
    // nine slices: borders keep their size; shrink them together when the rect is too small
    float l = slice.x * slice_scale, b = slice.y * slice_scale, r = slice.z * slice_scale, t = slice.w * slice_scale;
    float w = mx.x - mn.x, h = mx.y - mn.y;
    // Example: borders of 30 and 30 in a width of 40 give k = 2/3, so both become 20 and the
    // middle column has no width left. Without this the columns would overlap.
    if (l + r > w && l + r > 0) {
        float k = w / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > h && b + t > 0) {
        float k = h / (b + t);
        b *= k;
        t *= k;
    }
    float xs[4] = {mn.x, mn.x + l, mx.x - r, mx.x};
    // Texture cuts use the unscaled slice values, so slice_scale and the shrinking above change
    // only the size on screen. A left border of 16 on a sprite 64 wide cuts at u = 0.25.
    float us[4] = {0.0f, slice.x / ss.x, 1.0f - slice.z / ss.x, 1.0f};
    float ys[4] = {mn.y, mn.y + b, mx.y - t, mx.y};
    float vs[4] = {1.0f, 1.0f - slice.y / ss.y, slice.w / ss.y, 0.0f};
    emit_grid(ctx, xs, us, 4, ys, vs, 4, wmin, wmax, tex, c, out);
}

// ---------------------------------------------------------------- text

const TextLayout& Text::layout_for(float px, float wrap_px) {
    // Holds one layout only. The returned reference points into this cache, so a later call with
    // other values overwrites what an earlier caller still holds.
    Cache& k = cache_;
    // Alpha is left out of the key, so fading a text does not lay it out again; emit() applies the
    // alpha to the quads.
    vec4 rgb(color.r, color.g, color.b, 1.0f);
    if (k.text != text || k.px != px || k.wrap != wrap_px || k.align != align || k.rich != rich || k.color != rgb) {
        TextStyle st;
        st.px = px;
        st.color = rgb;
        st.align = align;
        st.max_width = wrap_px;
        st.rich = rich;
        k.layout = fonts().layout(text, st);
        k.text = text;
        k.px = px;
        k.wrap = wrap_px;
        k.align = align;
        k.rich = rich;
        k.color = rgb;
    }
    return k.layout;
}

float Text::fitted_px(float px, float wrap_px, vec2 avail_px) {
    Fit& f = fit_;
    if (f.text == text && f.px == px && f.wrap == wrap_px && f.avail == avail_px) return f.fitted;
    auto fits = [&](float size) {
        vec2 ink = layout_for(size, wrap_px).size;
        // Wrapped text is tested by height, and passes when the rect has none; a single line is
        // tested by width. Half a pixel of overrun is allowed.
        return wrap_px > 0.0f ? (avail_px.y <= 0.0f || ink.y <= avail_px.y + 0.5f) : ink.x <= avail_px.x + 0.5f;
    };
    float size = px;
    // Up to six steps of 8 % each, so 28 px goes to 25.76, then about 23.7, and ends near 17. The
    // size after the sixth step is returned without a test, so a very long text can still run
    // over.
    for (int i = 0; i < 6 && !fits(size); ++i) size = std::max(px * 0.6f, size * 0.92f);
    f.text = text;
    f.px = px;
    f.wrap = wrap_px;
    f.avail = avail_px;
    f.fitted = size;
    return size;
}

// Measures in pixels at the canvas scale and divides back, so 300 px at scale 2 is 150 units. It
// uses the full font size, without the shrinking that emit() may apply.
vec2 Text::preferred_size() {
    Canvas* cv = canvas_of(&node());
    float s = cv ? cv->scale_factor() : 1.0f;
    float wrap_px = 0.0f;
    if (wrap)
        if (auto* r = node().get_component<RectTransform>(); r && r->width() > 0) wrap_px = r->width() * s;
    const TextLayout& l = layout_for(font_size * s, wrap_px);
    return l.size / s;
}

void Text::emit(const DrawContext& ctx, std::vector<QuadDraw>& out) {
    if (text.empty()) return;
    // Marks where this text's quads begin, so that the look at the end leaves quads of other
    // graphics alone.
    const size_t first = out.size();
    vec4 c = color * tint;
    c.a *= ctx.alpha;
    if (c.a <= 0.0f) return;
    const Affine& m = ctx.to_px;
    float sx = glm::length(m.apply_dir(vec2(1, 0))), sy = glm::length(m.apply_dir(vec2(0, 1)));
    if (sx <= 0 || sy <= 0) return;
    const float cs = std::max(ctx.canvas_scale, 1e-4f);
    // Text is laid out at the canvas scale and the rest is applied as a stretch of the finished
    // quads. With a canvas scale of 2 and sx = 2.4 this is 1.2, so an animated node scale does not
    // force a new layout each frame.
    const float scale = sx / cs; // extra scale from the nodes (bounces, pops)
    const vec2 rsize = ctx.rect.size();
    const float wrap_px = (wrap && rsize.x > 0) ? rsize.x * cs : 0.0f;
    const float px = rsize.x > 0.0f ? fitted_px(font_size * cs, wrap_px, rsize * cs) : font_size * cs;
    const TextLayout& l = layout_for(px, wrap_px);
    if (l.empty()) return;
    // box corners in pixels (texts are drawn upright)
    vec2 top_left = m.apply(vec2(ctx.rect.min.x, ctx.rect.max.y));
    vec2 bottom_right = m.apply(vec2(ctx.rect.max.x, ctx.rect.min.y));
    // Sorting the corners keeps the box valid when the transform mirrors an axis.
    vec2 box_min = glm::min(top_left, bottom_right), box_max = glm::max(top_left, bottom_right);
    vec2 origin = box_min;
    vec2 ink = l.size * scale;
    // Wrapped text starts at the left edge of the box, since its alignment is passed to the layout
    // together with the wrap width.
    if (wrap_px <= 0.0f) {
        if (align == 1) origin.x = (box_min.x + box_max.x) * 0.5f - ink.x * 0.5f;
        else if (align == 2) origin.x = box_max.x - ink.x;
    }
    float box_h = box_max.y - box_min.y;
    if (valign == 1) origin.y = box_min.y + (box_h - ink.y) * 0.5f;
    else if (valign == 2) origin.y = box_max.y - ink.y;
    origin = glm::round(origin); // whole pixels keep small glyphs sharp
    // Replaces the colour of the quads from `from` onwards but keeps each one's own alpha as a
    // factor, so glyphs coloured by rich text also take the plain outline or shadow colour.
    auto recolour = [&](size_t from, vec4 col) {
        for (size_t i = from; i < out.size(); ++i) out[i].color = vec4(vec3(col), col.a * out[i].color.a);
    };
    if (outline.a > 0.0f) {
        // Converts the width from canvas units to pixels, including the node's extra scale. The
        // diagonal directions use 0.7 so that all eight copies lie about equally far out.
        float o = outline_width * scale * cs;
        static const vec2 dirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (auto d : dirs) {
            size_t from = out.size();
            FontSystem::emit(l, origin + d * o, scale, out, vec4(1.0f), ctx.clip);
            recolour(from, vec4(vec3(outline), outline.a * c.a));
        }
    }
    if (shadow.a > 0.0f) {
        size_t from = out.size();
        // The offset is in local units with y up, hence the minus sign. The default (1.5, -2) at
        // scale 2 moves the shadow 3 px right and 4 px down.
        vec2 off(shadow_offset.x * sx, -shadow_offset.y * sy);
        FontSystem::emit(l, origin + off, scale, out, vec4(1.0f), ctx.clip);
        recolour(from, vec4(vec3(shadow), shadow.a * c.a));
    }
    FontSystem::emit(l, origin, scale, out, vec4(1.0f, 1.0f, 1.0f, c.a), ctx.clip);
    // Applied last and per quad, so outline, shadow and rich text colours all take the look. A
    // neutral look skips the pass.
    if (ctx.grey || ctx.tint != vec4(1.0f))
        for (size_t i = first; i < out.size(); ++i) out[i].color = apply_look(out[i].color, ctx);
}

void SceneView::emit(const DrawContext& ctx, std::vector<QuadDraw>&) {
    Node* n = camera.get();
    Camera* cam = n ? n->get_component<Camera>() : nullptr;
    // Only a camera marked inset is placed; an unset reference or a node without a Camera ends
    // here too.
    if (!cam || !cam->inset) return;
    // Takes the bounding box of all four transformed corners, so a rotated element still gives an
    // upright rectangle.
    vec2 lo(1e9f), hi(-1e9f);
    for (vec2 p : {ctx.rect.min, ctx.rect.max, vec2(ctx.rect.min.x, ctx.rect.max.y), vec2(ctx.rect.max.x, ctx.rect.min.y)}) {
        vec2 q = ctx.to_px.apply(p);
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    if (ctx.clip.z > 0.0f) {
        // a clipped view keeps its own shape: it is left out once a mask cuts it
        if (lo.x < ctx.clip.x - 0.5f || lo.y < ctx.clip.y - 0.5f || hi.x > ctx.clip.x + ctx.clip.z + 0.5f ||
            hi.y > ctx.clip.y + ctx.clip.w + 0.5f)
            return;
    }
    // The rectangle goes out as x, y, width and height in window pixels, and the request is made
    // anew on each emit().
    world().request_inset(cam, vec4(lo, hi - lo));
}

// ---------------------------------------------------------------- cut-out

void CutoutImage::set_float(const std::string& name, float v) {
    // Names outside this list are ignored here, and get_float() answers 0 for them.
    if (name == "_U") U = v;
    else if (name == "_V") V = v;
    else if (name == "_Uscale") Uscale = v;
    else if (name == "_Vscale") Vscale = v;
    else if (name == "_scale") scale = v;
}

float CutoutImage::get_float(const std::string& name) const {
    if (name == "_U") return U;
    if (name == "_V") return V;
    if (name == "_Uscale") return Uscale;
    if (name == "_Vscale") return Vscale;
    if (name == "_scale") return scale;
    return 0.0f;
}

void CutoutImage::emit(const DrawContext& ctx, std::vector<QuadDraw>& out) {
    size_t first = out.size();
    Image::emit(ctx, out);
    // A sliced image yields several quads, and all get the same values. The hole is given in
    // shares of the window, not of a quad, so it lines up across the slices.
    bool circle = shape == "circle";
    for (size_t i = first; i < out.size(); ++i) {
        out[i].cutout = circle ? Cutout::Circle : Cutout::Rect;
        out[i].cutout_values = circle ? vec4(U, V, scale, 0.0f) : vec4(U, V, Uscale, Vscale);
    }
}

// ---------------------------------------------------------------- registration

static TypeBuilder<SceneView> reg_scene_view("SceneView", [](auto& t) {
    // The registration objects in this section are static, so their constructors add the types
    // during program start-up.
    t.field("camera", &SceneView::camera).field("color", &SceneView::color).field("raycast_target", &SceneView::raycast_target);
});

static TypeBuilder<Image> reg_image("Image", [](auto& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("raycast_target", &Image::raycast_target)
        .field("fill_method", &Image::fill_method)
        .field("fill_amount", &Image::fill_amount)
        .field("fill_origin", &Image::fill_origin)
        .field("fill_clockwise", &Image::fill_clockwise)
        .field("preserve_aspect", &Image::preserve_aspect)
        .field("slice", &Image::slice)
        .field("slice_scale", &Image::slice_scale);
});

static TypeBuilder<CutoutImage> reg_cutout("CutoutImage", [](auto& t) {
    // The hole's keys match the names that set_float() accepts, so scene data and code address the
    // same values.
    t.field("sprite", &CutoutImage::sprite)
        .field("color", &CutoutImage::color)
        .field("raycast_target", &CutoutImage::raycast_target)
        .field("shape", &CutoutImage::shape)
        .field("_U", &CutoutImage::U)
        .field("_V", &CutoutImage::V)
        .field("_Uscale", &CutoutImage::Uscale)
        .field("_Vscale", &CutoutImage::Vscale)
        .field("_scale", &CutoutImage::scale);
});

static TypeBuilder<Text> reg_text("Text", [](auto& t) {
    // Both "font_size" and "size" write to the same member, so either key sets the text size.
    t.field("text", &Text::text)
        .field("color", &Text::color)
        .field("raycast_target", &Text::raycast_target)
        .field("font_size", &Text::font_size)
        .field("size", &Text::font_size)
        .field("align", &Text::align)
        .field("valign", &Text::valign)
        .field("rich", &Text::rich)
        .field("wrap", &Text::wrap)
        .field("shadow", &Text::shadow)
        .field("shadow_offset", &Text::shadow_offset)
        .field("outline", &Text::outline)
        .field("outline_width", &Text::outline_width);
});

} // namespace eng::ui
