#pragma once
// Pop-up windows on a stack: the front window alone takes presses, a dim mask behind it closes
// it when pressed, and opening or closing is a request that takes effect at the start of the
// next UI pass (before that frame's pointer is routed), never while an event is handled.
//
//   <node name="Main"><c type="Canvas"/><c type="Animator" controller="UI/Anim/Main"/>
//     <c type="WindowStack" mask="@Main/Popups/Mask"/>
//     <node name="Popups">...
//       <node name="Settings" active="false"><c type="UiWindow"/> ...
//         <node name="Close"> ... <c type="Button" on_click="@Main/Popups/Settings:close"/></node>
//
// Open and close play the stack's states ("OpenWindow"/"CloseWindow" on layer 1 of the
// Animator on the stack's node, the game's convention) unless a window names its own.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/signal.h"

namespace eng::ui {

class Animator;
class WindowStack;

class UiWindow : public Component {
public:
    UiWindow() = default;
    UiWindow(const UiWindow& o); // authored fields; listeners stay with the original

    Ref<Node> stack;          // node with the WindowStack; empty: the nearest above, else the first
    Ref<Node> animator;       // node whose Animator plays the states; empty: the stack's
    int layer = -1;           // -1: the stack's
    int close_layer = -1;     // layer of the close state; -1: the same as the open state's
    std::string open_state;   // empty: the stack's
    std::string close_state;
    bool dim = true;          // the mask shows behind it while it is in front
    bool modal = true;        // presses outside it (and its mask) are swallowed while it is in front
    bool close_by_mask = true;
    bool hide_on_close = true; // deactivated when the close state has played

    bool wants_update() const override { return false; }

    void open();
    void close();
    bool is_open() const; // open, or asked to open and not asked to close since
    WindowStack* owner() const;

    Signal<UiWindow&> opened;        // on the stack, open state started
    Signal<UiWindow&> closed;        // close state played, window hidden
    Signal<UiWindow&> mask_pressed;  // the mask behind it was pressed (once per opening)
};

class WindowStack : public Component {
public:
    WindowStack() = default;
    WindowStack(const WindowStack& o);

    Ref<Node> animator;                    // empty: the stack's own node
    int layer = 1;
    std::string open_state = "OpenWindow";
    std::string close_state = "CloseWindow";
    Ref<Node> mask;                        // the dim mask; empty: made on first need
    vec4 mask_color{0.0f, 0.0f, 0.0f, 0.6f}; // of a mask the stack makes
    float mask_fade = 0.15f;               // seconds the mask takes to fade in or out
    std::string close_key = "escape";      // closes the front window; empty: none

    void awake() override;
    void start() override;
    void on_destroy() override;
    void update(float dt) override;

    // Requests, applied at the start of the next UI pass in the order made.
    void open(UiWindow& w);
    void open(Node& n); // adds a UiWindow when the node has none
    void close(UiWindow& w);
    void close(Node& n);
    void close_top();
    void close_all();

    // What the requests made so far lead to (the question "is another window open").
    bool is_open(const UiWindow& w) const;
    bool any_open() const;
    // The stack as applied: which window has the input now.
    UiWindow* top() const;
    size_t depth() const;
    UiWindow* at(size_t i) const; // 0 = bottom
    bool has_pending() const { return !pending_.empty(); }
    bool closing(const UiWindow& w) const; // its close state is playing

    // Engine use (pointer routing).
    void apply_pending();
    // False when a press on this node must be swallowed: a modal window is in front and the
    // node is neither in it nor in its mask, or the node is in a window that is closing.
    bool lets_through(const Node& hit) const;
    bool captures_input() const; // a modal window is in front
    Node* mask_node() const { return mask.get(); }

    static WindowStack* of(const Node& n); // the stack a window below n would use

    Signal<UiWindow&> opened;
    Signal<UiWindow&> closing_started;
    Signal<UiWindow&> closed;
    Signal<UiWindow&> mask_pressed;

private:
    struct Request {
        bool open;
        Ref<UiWindow> window;
    };
    struct Closing {
        Ref<UiWindow> window;
        float left = 0.0f;     // seconds of the close state still to play
        bool unscaled = false; // its animator runs on real time
    };
    bool on_stack(const UiWindow& w) const;
    void do_open(UiWindow& w);
    void do_close(UiWindow& w);
    void finish_close(UiWindow& w);
    Animator* animator_for(const UiWindow& w) const;
    int layer_for(const UiWindow& w) const;
    int close_layer_for(const UiWindow& w) const;
    const std::string& open_for(const UiWindow& w) const;
    const std::string& close_for(const UiWindow& w) const;
    void prune();
    void refresh_mask();
    Node* ensure_mask(Node& parent);
    void on_mask_press();
    void step_mask(float dt);

    std::vector<Ref<UiWindow>> stack_;
    std::vector<Request> pending_;
    std::vector<Closing> closing_;
    Ref<Node> mask_hooked_;   // the mask node our press listener sits on
    Ref<UiWindow> mask_for_;  // the front window the mask serves
    bool mask_used_ = false;  // one press per opening of the front window
    bool mask_wanted_ = false;
};

} // namespace eng::ui
