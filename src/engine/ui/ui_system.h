#pragma once
// The UI of one world: its canvases, drawing into the frame's overlay, ray casts at a screen
// point and routing of the primary pointer to buttons and sliders. Reached through
// eng::ui::system(); a new world (eng::reset_world) gets a new one.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/render/render_types.h"

namespace eng {
class World;
class Node;
class FontSystem;
} // namespace eng

namespace eng::ui {

class Canvas;
class Graphic;
class Button;
class Slider;
class ScrollView;
class WindowStack;

struct UiHit {
    Node* node = nullptr;
    Graphic* graphic = nullptr;
    int layer = 0;        // the node's layer
    int sort_order = 0;   // of its canvas
};

// A loaded sprite: the picture and its size in sprite units (SVG user units, or PNG pixels).
struct Sprite {
    ImagePtr image;
    vec2 size{0.0f};
};

// Whether a finger could press this button now, and where: the centre of its rect in window
// pixels. `why` says in a line what stands in the way (empty when nothing does).
struct PressCheck {
    enum class Status { Ok, NotAButton, Hidden, NotInteractable, OffScreen, Covered };
    Status status = Status::Ok;
    vec2 point{0.0f};
    std::string why;
    bool ok() const { return status == Status::Ok; }
};

class UiSystem {
public:
    explicit UiSystem(World& w) : world_(w) {}

    // Overlay order of the UI among the frame's overlay builders.
    static constexpr int kOverlayOrder = 200;

    void add_canvas(Canvas* c);
    void remove_canvas(Canvas* c);
    std::vector<Canvas*> canvases() const; // drawing order: sort order, then creation
    // The player's interface size: every canvas that follows the window is drawn this much
    // larger (constant canvases keep their factor). Clamped to 0.5..2.
    float ui_scale() const { return ui_scale_; }
    void set_ui_scale(float s);
    uint64_t next_seq() { return ++seq_; }

    // Appends every enabled canvas's elements, in painter's order.
    void build(FrameDraw& out);
    // Elements under a window-pixel point, topmost first: active, raycast targets, inside every
    // mask above them, not under a group that blocks nothing.
    std::vector<UiHit> raycast(vec2 px);
    bool over_layer(vec2 px, int layer);

    // Press, drag and release of the primary pointer: a click fires when press and release land
    // on the same interactable button; a press inside a scroll view that moves past its dead
    // zone drags the content instead and the click is off. Before the pointer, the window
    // stacks apply the requests made since the last pass; a press that the front window does
    // not let through reaches nothing. Runs once per frame (the first canvas's or window
    // stack's frame hook); calling it again in the same frame does nothing.
    void route_input();
    Button* pressed_button() const;
    // What a press at the button's centre would meet (see PressCheck); scripted presses use it.
    PressCheck check_press(Node& button_node);
    ScrollView* dragged_scroll() const; // the scroll view whose content follows the pointer

    void add_stack(WindowStack* s);
    void remove_stack(WindowStack* s);
    const std::vector<WindowStack*>& stacks() const { return stacks_; }
    bool window_captures_input() const; // a modal window is in front on some stack
    bool windows_let_through(const Node& n) const; // a press on n is not swallowed by a window

    // Every fired click (sounds, the game's press bounce), after the button's own listeners.
    std::function<void(Button&)> on_any_click;

    // Sprites: asset-library images by name, else files under the assets folder tried as
    // name, name.svg, name.png (SVG rasterised at svg_raster_scale). Null for a missing one
    // (logged once).
    std::shared_ptr<const Sprite> sprite(const std::string& name);
    float svg_raster_scale = 2.0f;

    // Radial fill of a picture, quantised to 1/256: one masked copy per owner (the image that
    // shows it), picture and start, redrawn (a new version, uploaded into the same texture)
    // when the fill changes.
    ImagePtr radial_fill(const ImagePtr& src, float fill, int origin, bool clockwise, const void* owner = nullptr);
    // A grey copy of a picture (disabled looks), made once per picture and version.
    ImagePtr greyscale(const ImagePtr& src);

    World& world() { return world_; }
    std::vector<std::string> layer_names; // the layer table (see layers.h)

private:
    World& world_;
    std::vector<Canvas*> canvases_;
    float ui_scale_ = 1.0f;
    uint64_t seq_ = 0;
    uint64_t routed_frame_ = ~uint64_t(0);
    Ref<Node> press_node_;       // the handler node that took the press
    Ref<Node> drag_slider_;
    Ref<Node> scroll_node_;      // the scroll view under the press
    vec2 press_pos_{0.0f};
    bool scroll_dragging_ = false;
    std::vector<WindowStack*> stacks_;
    struct GreyEntry {
        uint64_t version = 0;
        ImagePtr image;
    };
    std::unordered_map<uint64_t, GreyEntry> grey_;
    std::unordered_map<std::string, std::shared_ptr<const Sprite>> sprites_;
    struct RadialKey {
        uint64_t id;
        uintptr_t owner;
        int origin;
        bool cw;
        bool operator==(const RadialKey& o) const { return id == o.id && owner == o.owner && origin == o.origin && cw == o.cw; }
    };
    struct RadialHash {
        size_t operator()(const RadialKey& k) const { return std::hash<uint64_t>()(k.id * 1315423911u + uint64_t(k.owner) * 31 + uint64_t(k.origin) * 7 + k.cw); }
    };
    struct RadialMask {
        std::shared_ptr<ImageData> img;
        int step = -1;
        uint64_t src_version = 0;
    };
    std::unordered_map<RadialKey, RadialMask, RadialHash> radial_;
};

UiSystem& system(World& w);
UiSystem& system(); // of eng::world()
// The system while its world is alive (no creation): for hooks that run during teardown.
std::shared_ptr<UiSystem> system_if_any(World& w);

// The ray cast under the names the game's pointer checks use.
struct UiRaycaster {
    static std::vector<UiHit> hits(vec2 px);                                  // topmost first
    static bool over_layer(vec2 px, std::string_view layer_name = "UI");      // any hit on that layer
};

// Ray cast of eng::world()'s UI at a window-pixel point, topmost first.
std::vector<UiHit> raycast(vec2 px);
// True when an element on the layer named "UI" lies under the point (the launcher's check).
bool is_over_ui(vec2 px);
// The same at the primary pointer's position.
bool is_pointer_over_ui();

// Text for the whole engine (UI texts and the immediate draw_text helper share one atlas).
FontSystem& fonts();

// Loads a picture file (PNG, SVG, anything SDL_image reads) into RGBA; SVG at `svg_scale` times
// its own size. Null on failure. `size` gets the picture's own size (before svg_scale).
ImagePtr load_picture_file(const std::string& path, float svg_scale, vec2* size);

} // namespace eng::ui
