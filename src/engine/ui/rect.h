#pragma once
// Canvases and rect transforms. Canvas units are y-up with the canvas centre at the origin; a
// canvas maps them onto window pixels (origin top-left), so a UI node's world position
// (Node::position) is in window pixels and a screen point from Camera::world_to_screen can be
// assigned to it directly.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {
class World;
}

namespace eng::ui {

class UiSystem;

// 2D affine map: p' = x * c0 + y * c1 + t.
struct Affine {
    vec2 c0{1.0f, 0.0f};
    vec2 c1{0.0f, 1.0f};
    vec2 t{0.0f};
    vec2 apply(vec2 p) const { return c0 * p.x + c1 * p.y + t; }
    vec2 apply_dir(vec2 d) const { return c0 * d.x + c1 * d.y; }
    Affine operator*(const Affine& b) const { return {apply_dir(b.c0), apply_dir(b.c1), apply(b.t)}; }
    float det() const { return c0.x * c1.y - c0.y * c1.x; }
    bool invert(Affine& out) const;
};

// Rect of an element in its own space: the pivot is at the origin.
struct LocalRect {
    vec2 min{0.0f};
    vec2 max{0.0f};
    vec2 size() const { return max - min; }
    vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Screen-space overlay root. Scale: "reference" fits the reference resolution to the window
// (match 0 = by width, 1 = by height, between: geometric blend); "fit" keeps the whole reference
// area inside the window (by width on tall windows, by height on wide ones: a landscape window
// shows every pop-up whole); "constant" uses scale_factor.
class Canvas : public Component {
public:
    vec2 reference_resolution{720.0f, 1280.0f};
    float match = 0.5f;
    std::string scale_mode = "reference"; // reference | fit | constant
    float scale_factor_value = 1.0f;      // used when scale_mode is "constant"
    int sort_order = 0;                   // higher draws later (on top) and is hit first
    bool auto_layer = true;               // nodes below on layer 0 join the "UI" layer

    void awake() override;
    void on_destroy() override;
    void update(float dt) override;

    // Canvas units per window pixel inverse: pixels = units * scale_factor().
    float scale_factor() const;
    void set_scale_factor(float f); // switches to "constant"
    vec2 size() const;              // the whole window in canvas units
    Affine pixel_matrix() const;    // canvas units -> window pixels
    // Canvas units (y-up, centre origin) <-> window pixels (y-down, top-left origin).
    vec2 to_pixels(vec2 units) const { return pixel_matrix().apply(units); }
    vec2 from_pixels(vec2 px) const;
    // Puts the canvas node where its children's world positions are window pixels.
    void place_node();

    uint64_t order_seq() const { return seq_; }

private:
    std::weak_ptr<UiSystem> sys_;
    uint64_t seq_ = 0;
};

// Layout of a UI node inside its parent's rect. The anchored position is the truth; the node's
// local position follows it (and a local position set from outside is read back into it).
// On a rect node the scene data's pos="x y" is taken as the anchored position.
class RectTransform : public Component {
public:
    vec2 anchor_min{0.5f, 0.5f};
    vec2 anchor_max{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 size_delta{100.0f, 100.0f};
    vec2 anchored_position{0.0f};

    bool wants_update() const override { return false; }
    void awake() override;

    vec2 get_anchored_position();
    void set_anchored_position(vec2 p);
    // Corner offsets from the anchor corners (independent of the parent's size).
    vec2 offset_min();
    vec2 offset_max();
    void set_offset_min(vec2 v);
    void set_offset_max(vec2 v);
    void set_anchors(vec2 mn, vec2 mx) { anchor_min = mn; anchor_max = mx; }
    // Size in canvas units at the current window size.
    vec2 size() const;
    float width() const { return size().x; }
    float height() const { return size().y; }
    // Resizes about the pivot (the size delta takes the difference).
    void set_size(vec2 s);
    LocalRect rect() const; // own space, pivot at the origin
    // Window-pixel corners after every transform up to the canvas: bottom-left, bottom-right,
    // top-right, top-left. Zero when the node is not under a canvas.
    void pixel_corners(vec2 out[4]);
    vec4 pixel_rect(); // axis-aligned bounds x, y, w, h in window pixels

    // Engine use: brings the node's local position in line with the anchored position.
    void sync(vec2 parent_size, vec2 parent_pivot);

private:
    vec2 last_local_{0.0f};
    bool synced_ = false;
};

// Alpha and input switch for a subtree (fades of whole panels).
class UiGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks_raycasts = true;
    bool wants_update() const override { return false; }
};

// Clips the subtree to this node's rect (scroll viewports): drawing and ray casts.
class UiMask : public Component {
public:
    bool show_graphic = true; // draw this node's own graphic
    bool wants_update() const override { return false; }
};

// Helpers over any node (rect or not).
vec2 rect_size_of(const Node* n);  // zero for plain nodes
vec2 pivot_of(const Node* n);      // 0.5 0.5 for plain nodes
Canvas* canvas_of(const Node* n);  // nearest canvas above or on the node
// Local TRS of a node as a 2D map (rotation about z, scale x y; depth is ignored).
Affine local_affine(const Node& n);
// Window pixels of a node's local space (through its canvas); identity when not under a canvas.
Affine pixel_affine_of(Node& n);
// Resizes a rect about its pivot: lower-left offset -= d * pivot; upper-right += d * (1 - pivot).
void set_rect_size(Node& n, vec2 size);

} // namespace eng::ui
