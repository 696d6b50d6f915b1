/*
 * Lays out UI nodes and maps them to window pixels. A canvas turns window size and scale mode into
 * one scale factor, from which its size and pixel matrix follow; rects below it take their size
 * and position from anchors, a fixed size and the parent's rect. The node's local position and the
 * anchored position mirror each other through sync, which must run on parents before children.
 * Asking for a node's pixel transform does that for the whole chain up to the canvas, so even such
 * a query can move nodes.
 */
#include "engine/ui/rect.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace eng::ui {

// Returns false and leaves out untouched when the map flattens the plane, as with a zero scale.
// The target must be a different object, because its columns are written while the source's are
// still being read.
bool Affine::invert(Affine& out) const {
    float d = det();
    if (std::abs(d) < 1e-12f) return false;
    float inv = 1.0f / d;
    out.c0 = vec2(c1.y, -c0.y) * inv;
    out.c1 = vec2(-c1.x, c0.x) * inv;
    out.t = -(out.c0 * t.x + out.c1 * t.y);
    return true;
}

// ---------------------------------------------------------------- canvas

void Canvas::awake() {
    // A node that is not in a world yet falls back to the global one. The UI system is held
    // weakly, so the other methods have to lock it and cope with its being gone.
    World& w = node().world() ? *node().world() : eng::world();
    system(w);
    auto s = system_if_any(w);
    sys_ = s;
    if (s) {
        seq_ = s->next_seq();
        s->add_canvas(this);
    }
    place_node();
}

void Canvas::on_destroy() {
    if (auto s = sys_.lock()) s->remove_canvas(this);
}

void Canvas::update(float) {
    // The window may have changed size since the last update, so the mapping is renewed before
    // input is routed.
    place_node();
    if (auto s = sys_.lock()) s->route_input();
}

// A mode other than "constant" or "fit" gets the blend by match. With a 720x1280 reference and a
// 1440x1280 window, the ratios are 2 and 1: "fit" gives 1, the blend at match 0.5 gives about
// 1.41. The user's UI scale multiplies both but not "constant", whose floor of 0.0001 keeps the
// division in size() finite.
float Canvas::scale_factor() const {
    if (scale_mode == "constant") return std::max(scale_factor_value, 1e-4f);
    World* w = node().world();
    float sw = float(w ? w->screen_width() : 540), sh = float(w ? w->screen_height() : 960);
    auto sys = sys_.lock();
    float user = sys ? sys->ui_scale() : 1.0f;
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || sw <= 0 || sh <= 0) return user;
    // the whole reference area inside the window, whichever way the window is turned
    if (scale_mode == "fit") return user * std::min(sw / reference_resolution.x, sh / reference_resolution.y);
    float lw = std::log2(sw / reference_resolution.x), lh = std::log2(sh / reference_resolution.y);
    float m = clamp01(match);
    return user * std::exp2(lw + (lh - lw) * m);
}

void Canvas::set_scale_factor(float f) {
    scale_mode = "constant";
    scale_factor_value = f;
}

vec2 Canvas::size() const {
    World* w = node().world();
    float s = scale_factor();
    return vec2(float(w ? w->screen_width() : 540), float(w ? w->screen_height() : 960)) / s;
}

Affine Canvas::pixel_matrix() const {
    World* w = node().world();
    float s = scale_factor();
    Affine a;
    a.c0 = vec2(s, 0.0f);
    // The minus turns y-up units into y-down pixels. In a 720x1280 window at scale 1, the point
    // (0, 640) lands on (360, 0), the middle of the top edge.
    a.c1 = vec2(0.0f, -s);
    a.t = vec2(float(w ? w->screen_width() : 540), float(w ? w->screen_height() : 960)) * 0.5f;
    return a;
}

vec2 Canvas::from_pixels(vec2 px) const {
    Affine inv;
    if (!pixel_matrix().invert(inv)) return vec2(0.0f);
    return inv.apply(px);
}

void Canvas::place_node() {
    Affine m = pixel_matrix();
    vec3 pos(m.t, 0.0f);
    vec3 scale(m.c0.x, m.c1.y, 1.0f);
    Node& n = node();
    if (n.parent()) {
        vec3 ps = n.parent()->lossy_scale();
        n.set_position(pos);
        n.set_rotation(quat(1, 0, 0, 0));
        // The parent's scale is divided out so the canvas keeps its own pixel scale in the world:
        // factor 2 under a parent scaled 0.5 needs a local x scale of 4. A zero parent scale
        // counts as 1 to avoid dividing by it.
        scale = vec3(scale.x / (ps.x != 0 ? ps.x : 1), scale.y / (ps.y != 0 ? ps.y : 1), 1.0f);
    } else if (n.local_position() != pos) {
        n.set_local_position(pos);
    }
    if (n.local_rotation() != quat(1, 0, 0, 0)) n.set_local_rotation(quat(1, 0, 0, 0));
    if (n.local_scale() != scale) n.set_local_scale(scale);
}

// ---------------------------------------------------------------- helpers

Canvas* canvas_of(const Node* n) {
    for (; n; n = n->parent())
        if (auto* c = n->get_component<Canvas>()) return c;
    return nullptr;
}

vec2 rect_size_of(const Node* n) {
    if (!n) return vec2(0.0f);
    // The canvas is asked first, so a node carrying both components counts as the whole window.
    if (auto* c = n->get_component<Canvas>()) return c->size();
    if (auto* r = n->get_component<RectTransform>()) return r->size();
    return vec2(0.0f);
}

vec2 pivot_of(const Node* n) {
    if (!n) return vec2(0.5f);
    if (n->get_component<Canvas>()) return vec2(0.5f);
    if (auto* r = n->get_component<RectTransform>()) return r->pivot;
    return vec2(0.5f);
}

// The columns are the node's rotated x and y axes, each stretched by its own scale.
Affine local_affine(const Node& n) {
    glm::mat3 m = glm::mat3_cast(n.local_rotation());
    vec3 s = n.local_scale();
    Affine a;
    a.c0 = vec2(m[0]) * s.x;
    a.c1 = vec2(m[1]) * s.y;
    a.t = vec2(n.local_position());
    return a;
}

Affine pixel_affine_of(Node& n) {
    // Walks up to the canvas, bringing each rect in line with its anchors on the way back.
    std::vector<Node*> chain;
    Canvas* canvas = nullptr;
    for (Node* p = &n; p; p = p->parent()) {
        if (auto* c = p->get_component<Canvas>()) {
            canvas = c;
            break;
        }
        chain.push_back(p);
    }
    if (!canvas) return Affine{};
    canvas->place_node();
    Affine m = canvas->pixel_matrix();
    vec2 psize = canvas->size(), ppivot(0.5f);
    // Runs from the canvas down, since each sync needs the parent's final size and pivot, and must
    // come before local_affine reads the position it may change. The canvas node's own transform
    // is not in the product; pixel_matrix stands for it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Node* x = *it;
        if (auto* r = x->get_component<RectTransform>()) {
            r->sync(psize, ppivot);
            psize = r->size();
            ppivot = r->pivot;
        } else {
            // A plain node has no extent, so the anchors of a rect below it all fall on its
            // origin.
            psize = vec2(0.0f);
            ppivot = vec2(0.5f);
        }
        m = m * local_affine(*x);
    }
    return m;
}

void set_rect_size(Node& n, vec2 s) {
    if (auto* r = n.get_component<RectTransform>()) r->set_size(s);
}

// ---------------------------------------------------------------- rect transform

namespace {
vec2 parent_size(const Node& n) { return rect_size_of(n.parent()); }
vec2 parent_pivot(const Node& n) { return pivot_of(n.parent()); }
} // namespace

// Anchors apart stretch with the parent: 0 to 1 in a 600 wide parent with a size delta of -40
// gives 560. With equal anchors the size delta is the whole size.
vec2 RectTransform::size() const {
    vec2 ps = parent_size(node());
    return (anchor_max - anchor_min) * ps + size_delta;
}

LocalRect RectTransform::rect() const {
    vec2 s = size();
    LocalRect r;
    r.min = -pivot * s;
    r.max = r.min + s;
    return r;
}

// The reference point lies between the anchors at the pivot's share. In a 600 wide parent with
// pivot 0.5 and both anchors at 1 it is x = 300, so an anchored x of -50 puts the node at 250. If
// something then moves the node to 240, the next sync reads back -60. When only the parent or the
// anchors change, the anchored position stays and the node moves.
void RectTransform::sync(vec2 psize, vec2 ppivot) {
    vec2 pmin = -ppivot * psize;
    vec2 amin = pmin + anchor_min * psize, amax = pmin + anchor_max * psize;
    vec2 ref = amin + (amax - amin) * pivot;
    Node& n = node();
    vec2 lp(n.local_position());
    if (!synced_) {
        // the node's authored pos stands for the anchored position
        if (anchored_position == vec2(0.0f) && lp != vec2(0.0f)) anchored_position = lp;
    } else if (lp != last_local_) {
        anchored_position = lp - ref; // moved from outside (tween, code, animation), in today's layout
    }
    vec2 want = ref + anchored_position;
    if (lp != want) n.set_local_position(vec3(want, n.local_position().z));
    // Remembering the position written here is what lets the next sync tell an outside move from
    // its own.
    last_local_ = want;
    synced_ = true;
}

void RectTransform::awake() { sync(parent_size(node()), parent_pivot(node())); }

vec2 RectTransform::get_anchored_position() {
    sync(parent_size(node()), parent_pivot(node()));
    return anchored_position;
}

void RectTransform::set_anchored_position(vec2 p) {
    // Takes in a pending outside move first; otherwise the sync after the assignment would mistake
    // it for a new one and overwrite p.
    sync(parent_size(node()), parent_pivot(node()));
    anchored_position = p;
    sync(parent_size(node()), parent_pivot(node()));
}

vec2 RectTransform::offset_min() { return get_anchored_position() - size_delta * pivot; }
vec2 RectTransform::offset_max() { return get_anchored_position() + size_delta * (vec2(1.0f) - pivot); }

void RectTransform::set_offset_min(vec2 v) {
    // The opposite corner is read before the size delta changes, so it stays put. With offsets 20
    // and -20 and pivot 0.5, a new minimum of 50 gives size delta -70 and anchored position 15,
    // and the maximum is still -20.
    vec2 omax = offset_max();
    size_delta = omax - v;
    set_anchored_position(v + size_delta * pivot);
}

void RectTransform::set_offset_max(vec2 v) {
    vec2 omin = offset_min();
    size_delta = v - omin;
    set_anchored_position(omin + size_delta * pivot);
}

void RectTransform::set_size(vec2 s) {
    sync(parent_size(node()), parent_pivot(node()));
    // Adding the difference works for stretched rects too: 560 wide with a delta of -40, asked for
    // 500, ends at -100. The reference point does not depend on the size delta, so the pivot stays
    // where it is.
    size_delta += s - size();
}

void RectTransform::pixel_corners(vec2 out[4]) {
    Affine m = pixel_affine_of(node());
    LocalRect r = rect();
    out[0] = m.apply(r.min);
    out[1] = m.apply(vec2(r.max.x, r.min.y));
    out[2] = m.apply(r.max);
    out[3] = m.apply(vec2(r.min.x, r.max.y));
}

vec4 RectTransform::pixel_rect() {
    vec2 c[4];
    pixel_corners(c);
    vec2 mn = c[0], mx = c[0];
    // The y flip and any rotation change which corner is smallest, so all four are compared.
    for (auto& p : c) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return vec4(mn, mx - mn);
}

// ---------------------------------------------------------------- registration

static TypeBuilder<Canvas> reg_canvas("Canvas", [](auto& t) {
    t.field("reference_resolution", &Canvas::reference_resolution)
        .field("match", &Canvas::match)
        .field("scale_mode", &Canvas::scale_mode)
        .field("scale_factor", &Canvas::scale_factor_value)
        .field("sort_order", &Canvas::sort_order)
        .field("auto_layer", &Canvas::auto_layer);
});

static TypeBuilder<RectTransform> reg_rect("RectTransform", [](auto& t) {
    // "size" and "size_delta" name one member, as do "pos" and "anchored_position".
    t.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("size", &RectTransform::size_delta)
        .field("size_delta", &RectTransform::size_delta)
        .field("anchored_position", &RectTransform::anchored_position)
        .field("pos", &RectTransform::anchored_position);
});

static TypeBuilder<UiGroup> reg_group("UiGroup", [](auto& t) {
    t.field("alpha", &UiGroup::alpha).field("interactable", &UiGroup::interactable).field("blocks_raycasts", &UiGroup::blocks_raycasts);
});

static TypeBuilder<UiMask> reg_mask("UiMask", [](auto& t) { t.field("show_graphic", &UiMask::show_graphic); });

} // namespace eng::ui
