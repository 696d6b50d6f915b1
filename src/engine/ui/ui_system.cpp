#include "engine/ui/ui_system.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/render_components.h"
#include "engine/text/font_system.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layers.h"
#include "engine/ui/layout.h"
#include "engine/ui/looks.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll.h"
#include "engine/ui/window_stack.h"
#include "engine/world.h"

namespace eng::ui {

// ---------------------------------------------------------------- the one per world

namespace {
struct Hook {
    World* world = nullptr;
    std::weak_ptr<UiSystem> sys;
};
Hook& hook() {
    static Hook h;
    return h;
}
} // namespace

std::shared_ptr<UiSystem> system_if_any(World& w) {
    Hook& h = hook();
    if (h.world == &w) return h.sys.lock();
    return nullptr;
}

UiSystem& system(World& w) {
    if (auto s = system_if_any(w)) return *s;
    // The world's overlay list owns the system: it goes with the world, and a new world at the
    // same address finds the weak pointer expired and builds its own.
    auto s = std::make_shared<UiSystem>(w);
    w.add_overlay_builder(UiSystem::kOverlayOrder, [s](FrameDraw& out) { s->build(out); });
    Hook& h = hook();
    h.world = &w;
    h.sys = s;
    return *s;
}

UiSystem& system() { return system(eng::world()); }

FontSystem& fonts() {
    // Opened on first use: headless runs that never draw never pay for fontconfig.
    static FontSystem fs;
    return fs;
}

std::vector<UiHit> raycast(vec2 px) { return system().raycast(px); }
// A modal window in front takes every press, wherever it lands.
bool is_over_ui(vec2 px) { return system().over_layer(px, kLayerUi) || system().window_captures_input(); }
std::vector<UiHit> UiRaycaster::hits(vec2 px) { return system().raycast(px); }
bool UiRaycaster::over_layer(vec2 px, std::string_view layer_name) {
    int l = layer_from_name(layer_name);
    return l >= 0 && system().over_layer(px, l);
}

bool is_pointer_over_ui() { return is_over_ui(eng::world().input().pointer_position()); }

// ---------------------------------------------------------------- canvases

void UiSystem::add_canvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::remove_canvas(Canvas* c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end()); }

void UiSystem::set_ui_scale(float s) { ui_scale_ = std::isfinite(s) ? std::clamp(s, 0.5f, 2.0f) : 1.0f; }

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> v;
    for (Canvas* c : canvases_)
        if (!c->removed()) v.push_back(c);
    std::stable_sort(v.begin(), v.end(), [](Canvas* a, Canvas* b) {
        if (a->sort_order != b->sort_order) return a->sort_order < b->sort_order;
        return a->order_seq() < b->order_seq();
    });
    return v;
}

// ---------------------------------------------------------------- the walk

namespace {

vec4 intersect(vec4 a, vec4 b) {
    if (a.z <= 0.0f) return b;
    if (b.z <= 0.0f) return a;
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    // an empty clip keeps a tiny positive size so it still means "clip everything"
    return vec4(x0, y0, std::max(x1 - x0, 1e-6f), std::max(y1 - y0, 0.0f));
}

bool clip_empty(vec4 c) { return c.z > 0.0f && (c.z <= 1e-5f || c.w <= 0.0f); }

vec4 pixel_bounds(const Affine& m, const LocalRect& r) {
    vec2 p[4] = {m.apply(r.min), m.apply(vec2(r.max.x, r.min.y)), m.apply(r.max), m.apply(vec2(r.min.x, r.max.y))};
    vec2 mn = p[0], mx = p[0];
    for (auto& q : p) {
        mn = glm::min(mn, q);
        mx = glm::max(mx, q);
    }
    return vec4(mn, mx - mn);
}

struct WalkState {
    Affine m;
    vec2 size{0.0f};
    vec2 pivot{0.5f};
    float alpha = 1.0f;
    vec4 clip{0.0f};
    bool blocks = true;
    float canvas_scale = 1.0f;
    vec4 tint{1.0f};
    bool grey = false;
};

// Visits the nodes of one canvas in painter's order; fn(node, ctx, state) returns false to skip
// the subtree. Rects are brought in line with their anchors on the way.
template <class Fn>
void walk(Node& n, const WalkState& parent, bool auto_layer, Fn& fn) {
    if (!n.active_self() || n.destroying()) return;
    if (auto_layer && n.layer == kLayerDefault) n.layer = kLayerUi;
    WalkState s = parent;
    LocalRect rect;
    if (auto* r = n.get_component<RectTransform>()) {
        r->sync(parent.size, parent.pivot);
        if (auto* l = n.get_component<ListLayout>(); l && l->enabled()) l->arrange();
        s.size = r->size();
        s.pivot = r->pivot;
        rect = r->rect();
    } else {
        s.size = vec2(0.0f);
        s.pivot = vec2(0.5f);
    }
    s.m = parent.m * local_affine(n);
    if (auto* g = n.get_component<UiGroup>(); g && g->enabled()) {
        s.alpha *= g->alpha;
        if (!g->blocks_raycasts) s.blocks = false;
    }
    const std::string* swap = nullptr;
    if (auto* look = n.get_component<DisabledLook>(); look && look->showing()) {
        s.alpha *= look->alpha;
        s.tint *= look->tint;
        s.grey = s.grey || look->grey;
        if (!look->sprite.empty()) swap = &look->sprite;
    }
    DrawContext ctx;
    ctx.to_px = s.m;
    ctx.rect = rect;
    ctx.alpha = s.alpha;
    ctx.clip = s.clip;
    ctx.canvas_scale = s.canvas_scale;
    ctx.tint = s.tint;
    ctx.grey = s.grey;
    ctx.sprite = swap;
    UiMask* mask = n.get_component<UiMask>();
    if (mask && !mask->enabled()) mask = nullptr;
    if (!fn(n, ctx, s, mask)) return;
    if (mask) s.clip = intersect(s.clip, pixel_bounds(s.m, rect));
    for (size_t i = 0; i < n.child_count(); ++i) {
        Node* c = n.child(i);
        if (c->get_component<Canvas>()) continue; // a nested canvas draws on its own
        walk(*c, s, auto_layer, fn);
    }
}

template <class Fn>
void walk_canvas(Canvas& c, Fn& fn) {
    Node& root = c.node();
    if (!c.enabled() || !root.active_in_hierarchy()) return;
    c.place_node();
    WalkState s;
    s.m = c.pixel_matrix();
    s.size = c.size();
    s.canvas_scale = c.scale_factor();
    if (auto* g = root.get_component<UiGroup>(); g && g->enabled()) {
        s.alpha *= g->alpha;
        if (!g->blocks_raycasts) s.blocks = false;
    }
    for (size_t i = 0; i < root.child_count(); ++i) {
        Node* ch = root.child(i);
        if (ch->get_component<Canvas>()) continue;
        walk(*ch, s, c.auto_layer, fn);
    }
}

} // namespace

namespace {
// Quads wholly outside their clip rect (list items scrolled away) are dropped here rather than
// sent to the renderer.
bool outside_clip(const QuadDraw& q) {
    if (q.clip.z <= 0.0f) return false;
    vec2 c = q.pos + q.size * 0.5f, h = quad_half_extent(q);
    return c.x + h.x < q.clip.x || c.x - h.x > q.clip.x + q.clip.z || c.y + h.y < q.clip.y || c.y - h.y > q.clip.y + q.clip.w;
}
// A rect that lies outside the clip by more than half its own size: what it holds is taken to
// stay within that half (badges and glows poke out of their rows a little, not a row's height).
bool far_outside_clip(const DrawContext& ctx) {
    if (ctx.clip.z <= 0.0f) return false;
    vec2 size = ctx.rect.size();
    if (size.x <= 0.0f || size.y <= 0.0f) return false;
    vec4 b = pixel_bounds(ctx.to_px, ctx.rect);
    vec2 grow = vec2(b.z, b.w) * 0.5f;
    return b.x + b.z + grow.x < ctx.clip.x || b.x - grow.x > ctx.clip.x + ctx.clip.z || b.y + b.w + grow.y < ctx.clip.y ||
           b.y - grow.y > ctx.clip.y + ctx.clip.w;
}

} // namespace

void UiSystem::build(FrameDraw& out) {
    const size_t first = out.overlay.size();
    auto draw = [&](Node& n, const DrawContext& ctx, const WalkState&, UiMask* mask) {
        if (clip_empty(ctx.clip)) return false;
        if (ctx.alpha <= 0.0f) return false;
        if (far_outside_clip(ctx)) return false; // a list row scrolled away, with all it holds
        if (mask && !mask->show_graphic) return true;
        if (auto* b = n.get_component<Button>()) b->refresh_tint(); // fields may have been set directly
        for (auto& cp : n.components()) {
            if (cp->removed() || !cp->enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(cp.get())) g->emit(ctx, out.overlay);
        }
        return true;
    };
    for (Canvas* c : canvases()) walk_canvas(*c, draw);
    out.overlay.erase(std::remove_if(out.overlay.begin() + long(first), out.overlay.end(), outside_clip), out.overlay.end());
}

std::vector<UiHit> UiSystem::raycast(vec2 px) {
    std::vector<UiHit> hits;
    for (Canvas* c : canvases()) {
        std::vector<UiHit> mine;
        int order = c->sort_order;
        auto test = [&](Node& n, const DrawContext& ctx, const WalkState& s, UiMask*) {
            if (ctx.clip.z > 0.0f) {
                if (px.x < ctx.clip.x || px.y < ctx.clip.y || px.x > ctx.clip.x + ctx.clip.z || px.y > ctx.clip.y + ctx.clip.w)
                    return false; // everything below is clipped here too
            }
            if (!s.blocks) return true;
            Affine inv;
            if (!ctx.to_px.invert(inv)) return true;
            vec2 local = inv.apply(px);
            if (!ctx.rect.contains(local)) return true;
            for (auto& cp : n.components()) {
                if (cp->removed() || !cp->enabled()) continue;
                auto* g = dynamic_cast<Graphic*>(cp.get());
                if (g && g->raycast_target) {
                    mine.push_back({&n, g, n.layer, order});
                    break;
                }
            }
            return true;
        };
        walk_canvas(*c, test);
        // painter's order within the canvas: the last drawn is on top
        hits.insert(hits.begin(), mine.rbegin(), mine.rend());
    }
    return hits;
}

bool UiSystem::over_layer(vec2 px, int layer) {
    for (auto& h : raycast(px))
        if (h.layer == layer) return true;
    return false;
}

// ---------------------------------------------------------------- pointer routing

namespace {
// The first handler above (or on) the topmost element: the press goes there or nowhere.
template <class T>
T* handler_above(Node* n) {
    for (; n; n = n->parent()) {
        if (auto* t = n->get_component<T>(); t && t->enabled()) return t;
        if (n->get_component<Canvas>()) break;
    }
    return nullptr;
}
} // namespace

PressCheck UiSystem::check_press(Node& n) {
    PressCheck out;
    auto fail = [&](PressCheck::Status st, std::string why) {
        out.status = st;
        out.why = std::move(why);
        return out;
    };
    auto* b = n.get_component<Button>();
    if (!b) return fail(PressCheck::Status::NotAButton, "not a button");
    if (!n.active_in_hierarchy()) {
        const Node* off = &n;
        for (const Node* p = &n; p; p = p->parent())
            if (!p->active_self()) off = p;
        return fail(PressCheck::Status::Hidden, off == &n ? "hidden" : "hidden (" + off->path() + " is hidden)");
    }
    Canvas* cv = canvas_of(&n);
    if (!cv || !cv->enabled() || !b->enabled()) return fail(PressCheck::Status::Hidden, "hidden (not drawn on a canvas)");
    float alpha = 1.0f;
    for (const Node* p = &n; p; p = p->parent())
        if (auto* g = p->get_component<UiGroup>(); g && g->enabled()) alpha *= g->alpha;
    if (alpha <= 0.0f) return fail(PressCheck::Status::Hidden, "hidden (faded out)");
    if (!b->is_interactable()) return fail(PressCheck::Status::NotInteractable, "not interactable");
    auto* r = n.get_component<RectTransform>();
    if (!r) return fail(PressCheck::Status::OffScreen, "has no rect to press");
    vec4 px = r->pixel_rect();
    out.point = vec2(px.x + px.z * 0.5f, px.y + px.w * 0.5f);
    if (out.point.x < 0 || out.point.y < 0 || out.point.x >= float(world_.screen_width()) ||
        out.point.y >= float(world_.screen_height()))
        return fail(PressCheck::Status::OffScreen, "outside the window");
    auto hits = raycast(out.point);
    if (hits.empty()) return fail(PressCheck::Status::Covered, "nothing there takes a press");
    Node* top = hits.front().node;
    Button* under = handler_above<Button>(top);
    if (under != b) return fail(PressCheck::Status::Covered, "covered by " + top->path());
    if (!windows_let_through(n)) return fail(PressCheck::Status::Covered, "behind an open window");
    return out;
}

Button* UiSystem::pressed_button() const {
    Node* n = press_node_.get();
    return n ? n->get_component<Button>() : nullptr;
}

ScrollView* UiSystem::dragged_scroll() const {
    Node* n = scroll_dragging_ ? scroll_node_.get() : nullptr;
    return n ? n->get_component<ScrollView>() : nullptr;
}

void UiSystem::add_stack(WindowStack* s) {
    if (std::find(stacks_.begin(), stacks_.end(), s) == stacks_.end()) stacks_.push_back(s);
}

void UiSystem::remove_stack(WindowStack* s) { stacks_.erase(std::remove(stacks_.begin(), stacks_.end(), s), stacks_.end()); }

bool UiSystem::window_captures_input() const {
    for (WindowStack* s : stacks_)
        if (!s->removed() && s->active_and_enabled() && s->captures_input()) return true;
    return false;
}

bool UiSystem::windows_let_through(const Node& n) const {
    for (WindowStack* st : stacks_)
        if (!st->removed() && st->active_and_enabled() && !st->lets_through(n)) return false;
    return true;
}

void UiSystem::route_input() {
    if (routed_frame_ == world_.clock.frame) return;
    routed_frame_ = world_.clock.frame;
    // Window transitions asked for since the last pass land here, before this frame's pointer.
    for (size_t i = 0; i < stacks_.size(); ++i)
        if (WindowStack* st = stacks_[i]; !st->removed() && st->active_and_enabled()) st->apply_pending();
    Input& in = world_.input();
    vec2 pos = in.pointer_position();
    auto scroll = [this]() -> ScrollView* {
        Node* n = scroll_node_.get();
        auto* sv = n ? n->get_component<ScrollView>() : nullptr;
        return sv && sv->active_and_enabled() ? sv : nullptr;
    };
    // Past the dead zone a press on a scroll view drags it; the button under it lets go.
    auto maybe_begin_drag = [&] {
        ScrollView* sv = scroll();
        if (!sv || scroll_dragging_) return;
        if (glm::length(pos - press_pos_) <= sv->dead_zone_pixels()) return;
        scroll_dragging_ = true;
        if (Button* b = pressed_button()) b->set_pressed(false);
        press_node_.reset();
        sv->begin_drag(pos);
    };
    if (in.pointer_down()) {
        press_node_.reset();
        drag_slider_.reset();
        scroll_node_.reset();
        scroll_dragging_ = false;
        press_pos_ = pos;
        auto hits = raycast(pos);
        Node* top = hits.empty() || !windows_let_through(*hits.front().node) ? nullptr : hits.front().node;
        if (top) {
            Button* b = handler_above<Button>(top);
            Slider* s = handler_above<Slider>(top);
            ScrollView* sv = handler_above<ScrollView>(top);
            // the nearer of the two takes the press
            if (b && s) {
                if (s->node().is_descendant_of(&b->node())) b = nullptr;
                else s = nullptr;
            }
            // a slider inside the list drags itself; a list inside a button is the button's
            if (sv && s && s->node().is_descendant_of(&sv->node())) sv = nullptr;
            if (sv && b && sv->node().is_descendant_of(&b->node())) sv = nullptr;
            if (sv) {
                scroll_node_ = sv->node().ref();
                if (sv->press(pos)) b = nullptr; // a press on a moving list only stops it
            }
            if (b && b->is_interactable()) {
                press_node_ = b->node().ref();
                b->set_pressed(true);
            } else if (s && s->is_interactable()) {
                drag_slider_ = s->node().ref();
                s->drag_to(pos);
            }
        }
    } else if (in.pointer_held()) {
        if (Node* n = drag_slider_.get())
            if (auto* s = n->get_component<Slider>(); s && s->is_interactable()) s->drag_to(pos);
        maybe_begin_drag();
        if (ScrollView* sv = scroll(); sv && scroll_dragging_) sv->drag_to(pos);
    }
    if (in.pointer_up()) {
        maybe_begin_drag(); // a release far from the press is a drag too, however quick
        if (ScrollView* sv = scroll(); sv && scroll_dragging_) {
            sv->drag_to(pos);
            sv->end_drag();
        }
        scroll_node_.reset();
        scroll_dragging_ = false;
        Button* pressed = pressed_button();
        press_node_.reset();
        if (Node* n = drag_slider_.get())
            if (auto* s = n->get_component<Slider>(); s && s->is_interactable()) s->drag_to(pos);
        drag_slider_.reset();
        if (pressed) {
            pressed->set_pressed(false);
            auto hits = raycast(pos);
            Button* under = hits.empty() ? nullptr : handler_above<Button>(hits.front().node);
            // a window that opened over the button since the press takes the release
            if (under == pressed && pressed->is_interactable() && windows_let_through(pressed->node())) pressed->click();
        }
    }
}

// ---------------------------------------------------------------- sprites

namespace {

// Transparent pixels take the colour of an opaque neighbour, so filtering at the edges of a
// shape doesn't pull in black.
void bleed_edges(ImageData& img) {
    const int w = img.width, h = img.height;
    std::vector<uint8_t> src = img.rgba;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint8_t> next = src;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &next[(size_t(y) * w + x) * 4];
                if (src[(size_t(y) * w + x) * 4 + 3] != 0) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                        const uint8_t* q = &src[(size_t(yy) * w + xx) * 4];
                        if (q[3] == 0 && !(q[0] | q[1] | q[2])) continue;
                        r += q[0];
                        g += q[1];
                        b += q[2];
                        ++n;
                    }
                if (n) {
                    p[0] = uint8_t(r / n);
                    p[1] = uint8_t(g / n);
                    p[2] = uint8_t(b / n);
                }
            }
        src.swap(next);
    }
    img.rgba.swap(src);
}

ImagePtr from_surface(SDL_Surface* s) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0); // bytes R G B A
    if (!conv) return nullptr;
    auto img = std::make_shared<ImageData>();
    img->width = conv->w;
    img->height = conv->h;
    img->rgba.resize(size_t(conv->w) * conv->h * 4);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(&img->rgba[size_t(y) * conv->w * 4], static_cast<uint8_t*>(conv->pixels) + size_t(y) * conv->pitch,
                    size_t(conv->w) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    bleed_edges(*img);
    return img;
}

bool ends_with(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

} // namespace

ImagePtr load_picture_file(const std::string& path, float svg_scale, vec2* size) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = nullptr;
    if (ends_with(path, ".svg")) {
        s = IMG_LoadSVG_RW(rw);
        if (s && size) *size = vec2(float(s->w), float(s->h));
        if (s && svg_scale != 1.0f) {
            int w = std::max(1, int(std::lround(s->w * svg_scale))), h = std::max(1, int(std::lround(s->h * svg_scale)));
            SDL_FreeSurface(s);
            SDL_RWseek(rw, 0, RW_SEEK_SET);
            s = IMG_LoadSizedSVG_RW(rw, w, h);
        }
    } else {
        s = IMG_Load_RW(rw, 0);
        if (s && size) *size = vec2(float(s->w), float(s->h));
    }
    SDL_RWclose(rw);
    if (!s) return nullptr;
    ImagePtr img = from_surface(s);
    SDL_FreeSurface(s);
    return img;
}

std::shared_ptr<const Sprite> UiSystem::sprite(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    std::shared_ptr<Sprite> sp;
    if (ImagePtr lib = AssetLibrary::get().image_now(name)) { // a sprite needs its size now
        sp = std::make_shared<Sprite>();
        sp->image = lib;
        sp->size = vec2(float(lib->width), float(lib->height));
    } else if (name.find("..") == std::string::npos) { // sprite names never leave the assets folder
        std::string base = assets_dir() + "/" + name;
        for (const char* ext : {"", ".svg", ".png"}) {
            std::string file = base + ext;
            if (*ext == '\0' && !(ends_with(file, ".svg") || ends_with(file, ".png"))) continue;
            vec2 size(0.0f);
            if (ImagePtr img = load_picture_file(file, ends_with(file, ".svg") ? svg_raster_scale : 1.0f, &size)) {
                sp = std::make_shared<Sprite>();
                sp->image = img;
                sp->size = size;
                break;
            }
        }
    }
    if (!sp) log_error("UI sprite not found: " + name);
    sprites_[name] = sp;
    return sp;
}

ImagePtr UiSystem::greyscale(const ImagePtr& src) {
    if (!src) return nullptr;
    if (src->rgba.empty()) return src; // no pixels here (made when first drawn)
    if (grey_.size() > 256 && !grey_.count(src->id)) grey_.clear(); // code-made pictures come and go
    GreyEntry& e = grey_[src->id];
    if (e.image && e.version == src->version) return e.image;
    auto img = std::make_shared<ImageData>(*src);
    img->id = next_render_id();
    img->version = 1;
    for (size_t i = 0; i + 3 < img->rgba.size(); i += 4) {
        uint8_t* p = &img->rgba[i];
        p[0] = p[1] = p[2] = uint8_t(std::lround(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]));
    }
    e.version = src->version;
    e.image = img;
    return e.image;
}

ImagePtr UiSystem::radial_fill(const ImagePtr& src, float fill, int origin, bool clockwise, const void* owner) {
    if (!src) return nullptr;
    if (src->width <= 0 || src->height <= 0 || src->rgba.size() < size_t(src->width) * size_t(src->height) * 4)
        return src; // no pixels to mask (yet)
    int step = int(std::lround(clamp01(fill) * 256.0f));
    // A charging meter passes through every step: a copy per step would keep hundreds of
    // pictures on both sides of the driver. One per picture, redrawn when the step changes.
    RadialKey key{src->id, reinterpret_cast<uintptr_t>(owner), origin & 3, clockwise};
    RadialMask& m = radial_[key];
    if (m.img && m.step == step && m.src_version == src->version) return m.img;
    if (radial_.size() > 64) { // pictures that come and go: start over rather than grow
        radial_.clear();
        return radial_fill(src, fill, origin, clockwise, owner);
    }
    if (!m.img) {
        m.img = std::make_shared<ImageData>();
        m.img->version = 0;
    }
    ImageData& img = *m.img;
    const uint64_t version = img.version + 1;
    const uint64_t id = img.id;
    img = *src;
    img.id = id;
    img.version = version;
    img.make = nullptr;
    m.step = step;
    m.src_version = src->version;
    const float limit = float(step) / 256.0f * 6.2831853f;
    // start direction in image space (y down): bottom, right, top, left
    const float start[4] = {1.5707963f, 0.0f, -1.5707963f, 3.14159265f};
    const float cx = img.width * 0.5f, cy = img.height * 0.5f;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            float a = std::atan2(dy, dx) - start[origin & 3];
            // clockwise on screen (y down) is increasing angle
            if (!clockwise) a = -a;
            a = std::fmod(a, 6.2831853f);
            if (a < 0) a += 6.2831853f;
            float r = std::max(std::sqrt(dx * dx + dy * dy), 1.0f);
            // soft edge about one pixel wide at this radius
            float k = std::clamp((limit - a) * r + 0.5f, 0.0f, 1.0f);
            if (step >= 256) k = 1.0f;
            uint8_t& alpha = img.rgba[(size_t(y) * img.width + x) * 4 + 3];
            alpha = uint8_t(float(alpha) * k);
        }
    return m.img;
}

} // namespace eng::ui
