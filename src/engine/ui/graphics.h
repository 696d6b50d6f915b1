#pragma once
// Drawn UI elements: images (sprites, tint, fill) and texts (FontSystem layout, rich text).
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/render/render_types.h"
#include "engine/text/font_system.h"
#include "engine/ui/rect.h"

namespace eng::ui {

// What a graphic needs to draw itself this frame.
struct DrawContext {
    Affine to_px;         // node local space -> window pixels
    LocalRect rect;       // node rect in local space
    float alpha = 1.0f;   // group alphas above
    vec4 clip{0.0f};      // window pixels x y w h; w <= 0: none
    float canvas_scale = 1.0f;
    vec4 tint{1.0f};      // looks above (disabled buttons) multiply the colour
    bool grey = false;    // and may draw it in grey
    const std::string* sprite = nullptr; // a look's picture in place of the node's own
};

// The colour a graphic draws with under the looks of its context.
vec4 apply_look(vec4 c, const DrawContext& ctx);

class Graphic : public Component {
public:
    vec4 color{1.0f};
    bool raycast_target = true;

    bool wants_update() const override { return false; }
    float alpha() const { return color.a; }
    void set_alpha(float a) { color.a = a; }
    void set_color(vec4 c) { color = c; }
    void set_color255(int r, int g, int b, int a = 255) { color = vec4(r, g, b, a) / 255.0f; }
    // Runtime tint (button states); not authored, multiplies the colour.
    vec4 tint{1.0f};

    virtual void emit(const DrawContext& ctx, std::vector<QuadDraw>& out) = 0;
};

struct Sprite;

class Image : public Graphic {
public:
    std::string sprite;                 // asset-library name or file under assets ("UI/coin")
    std::string fill_method = "none";   // none | horizontal | vertical | radial360
    float fill_amount = 1.0f;
    int fill_origin = 0;                // horizontal: 0 left 1 right; vertical: 0 bottom 1 top;
                                        // radial: 0 bottom 1 right 2 top 3 left
    bool fill_clockwise = true;
    bool preserve_aspect = false;
    vec4 slice{0.0f};                   // nine-slice borders l b r t in sprite units
    float slice_scale = 1.0f;           // canvas units per sprite unit at the borders

    void set_sprite(const std::string& name);
    void set_sprite(ImagePtr img);      // an image made in code
    void set_fill(float f) { fill_amount = clamp01(f); }
    ImagePtr texture();                 // resolved sprite (null: flat colour)
    vec2 sprite_size();                 // sprite units; zero without a sprite
    void set_native_size();             // size delta = sprite size (for centred anchors)

    void emit(const DrawContext& ctx, std::vector<QuadDraw>& out) override;

private:
    std::string resolved_name_;
    std::shared_ptr<const Sprite> resolved_;
    ImagePtr code_image_;
};

// An image with a see-through hole cut by the quad shader (spotlight masks): `shape` "rect" or
// "circle", set like a material's floats. "_U", "_V": the hole's centre as shares of the window,
// v from the bottom; "_Uscale", "_Vscale": one minus the rectangle's width and height as
// shares; "_scale": the circle's radius as a share of the window's height.
class CutoutImage : public Image {
public:
    std::string shape = "rect";
    float U = 0.5f, V = 0.5f, Uscale = 1.0f, Vscale = 1.0f, scale = 0.0f;

    void set_float(const std::string& name, float v);
    float get_float(const std::string& name) const;
    void emit(const DrawContext& ctx, std::vector<QuadDraw>& out) override;
};

class Text : public Graphic {
public:
    Text() { raycast_target = false; }
    std::string text;
    float font_size = 28.0f;  // canvas units
    int align = 0;            // 0 left, 1 centre, 2 right
    int valign = 0;           // 0 top, 1 middle, 2 bottom
    bool rich = true;         // <color=#..>, <size=..>, <b>
    bool wrap = true;         // wrap at the rect width (when it has one)
    vec4 shadow{0.0f};        // drop shadow colour; alpha 0 = none
    vec2 shadow_offset{1.5f, -2.0f};
    vec4 outline{0.0f};       // outline colour; alpha 0 = none
    float outline_width = 1.5f;

    void set_text(const std::string& t) { text = t; }
    // Laid-out size in canvas units at the current canvas scale (wrapped at the rect width).
    vec2 preferred_size();

    void emit(const DrawContext& ctx, std::vector<QuadDraw>& out) override;

private:
    const TextLayout& layout_for(float px, float wrap_px);
    // A text that would run past its rect (a line that does not wrap: its width; wrapped
    // lines: their height) is set smaller, down to 60 %: a caption longer in one language than
    // in another stays inside its button or box.
    float fitted_px(float px, float wrap_px, vec2 avail_px);
    struct Fit {
        std::string text;
        float px = -1.0f, wrap = -1.0f, fitted = -1.0f;
        vec2 avail{-1.0f};
    };
    Fit fit_;
    struct Cache {
        std::string text;
        float px = -1.0f, wrap = -1.0f;
        int align = -1;
        bool rich = false;
        vec4 color{-1.0f};
        TextLayout layout;
    };
    Cache cache_;
};

// Where an inset camera's 3D picture goes: the element's rectangle on screen (clipped by the
// masks above it). It draws nothing itself and takes no presses unless asked to.
class SceneView : public Graphic {
public:
    SceneView() { raycast_target = false; }
    Ref<Node> camera; // a node with a Camera marked inset
    void emit(const DrawContext& ctx, std::vector<QuadDraw>& out) override;
};

} // namespace eng::ui
