#pragma once
// Pressable UI: buttons with click listeners, sliders, and the press bounce.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/field_codec.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace eng::ui {

class Graphic;

// A call bound in scene data: "@Path/To:Method" (a node by reference path) or "Method" (the
// button's own node). Sent to every component of the target node that has the operation.
struct UiCall {
    Ref<Node> target;
    bool self = false;
    std::string method;
    void fire(Node& owner, const std::any& arg = {}) const;
};

class Button : public Component {
public:
    Button() = default;
    Button(const Button& o); // listeners added in code stay with the original
    bool interactable = true;
    std::vector<UiCall> on_click;   // scene-data calls; kept by remove_all_listeners
    Ref<Node> target_graphic;       // tinted by state; default: the node's own graphic
    vec4 normal_color{1.0f};
    vec4 pressed_color{0.78f, 0.78f, 0.78f, 1.0f};
    vec4 disabled_color{0.6f, 0.6f, 0.6f, 0.55f};

    bool wants_update() const override { return false; }
    void on_disable() override;

    int add_listener(std::function<void()> fn); // returns an id for remove_listener
    void remove_listener(int id);
    void remove_all_listeners();                // code listeners only, like a rewire
    size_t listener_count() const { return listeners_.size(); }
    void set_interactable(bool on);
    bool is_interactable() const;               // own flag and every group above
    // Fires the click as if pressed: listeners, scene calls, the press bounce, then the system hook.
    void click();

    // Engine use (pointer routing).
    void set_pressed(bool on);
    bool pressed() const { return pressed_; }
    Graphic* graphic() const;
    void refresh_tint();

private:
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    int next_id_ = 1;
    bool pressed_ = false;
};

// Plays "Click" on the node's Animator when its button fires, adding an Animator with
// `controller` if the node has none.
class ButtonBounce : public Component {
public:
    std::string controller = "UI/Anim/Button";
    std::string state = "Click";
    bool wants_update() const override { return false; }
    void play();
};

class Slider : public Component {
public:
    Slider() = default;
    Slider(const Slider& o);
    float value = 0.0f;
    float min_value = 0.0f;
    float max_value = 1.0f;
    bool whole_numbers = false;
    int direction = 0;              // 0 left-to-right, 1 right-to-left, 2 bottom-to-top, 3 top-to-bottom
    bool interactable = true;
    Ref<Node> fill_rect;            // its anchors follow the value
    Ref<Node> handle_rect;          // its anchors sit at the value
    std::vector<UiCall> on_value_changed; // scene-data calls, sent with the float value

    void start() override;
    bool wants_update() const override { return false; }

    float get_value() const { return value; }
    void set_value(float v);                 // clamped; notifies when it changes
    void set_value_without_notify(float v);
    float normalized() const;
    void set_normalized(float t) { set_value(min_value + (max_value - min_value) * t); }
    int add_listener(std::function<void(float)> fn);
    void remove_all_listeners();
    bool is_interactable() const;
    // Engine use: the value under a window-pixel point (the track is the fill's parent, else the slider).
    void drag_to(vec2 px);
    void apply_visuals();

private:
    struct Listener {
        int id;
        std::function<void(float)> fn;
    };
    std::vector<Listener> listeners_;
    int next_id_ = 1;
};

} // namespace eng::ui

namespace eng {
template <>
struct FieldCodec<ui::UiCall> {
    static constexpr bool has_refs = true;
    static bool parse(const std::string& s, ui::UiCall& v, LoadContext& ctx);
    static void remap(ui::UiCall& v, const NodeRemap& m) { remap_node_ref(v.target, m); }
};
} // namespace eng
