#pragma once
// A viewport that shows part of a larger content rect and moves it by drag, fling and code.
//
//   <node name="List"><c type="RectTransform" size="500 600"/><c type="Image" color="0 0 0 0.3"/>
//     <c type="ScrollView" content="./Content" vertical="true"/>
//     <node name="Content"><c type="RectTransform" anchor_min="0 1" anchor_max="1 1" pivot="0.5 1" size="0 0"/>
//       <c type="ListLayout" fit_content="true" spacing="0 10"/> ... items ...
//
// A press starts on the button under it; once the pointer has moved past the dead zone the
// press becomes a drag of the content and the button's click is cancelled. Released content
// keeps its speed and slows down; past an end it is pulled back by a spring ("elastic", the
// default: a list that gives a little at its ends shows the finger it has reached them, where
// a hard stop under a moving finger feels like a stuck screen) or never goes there ("clamped").
//
// Positions: normalized x is 0 with the content's left edge shown and 1 with its right edge;
// normalized y is 1 at the top and 0 at the bottom (lists start at 1). Offsets are canvas
// units scrolled from the start: right and down are positive.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/signal.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect.h"

namespace eng::ui {

class ScrollView : public Component {
public:
    ScrollView() = default;
    ScrollView(const ScrollView& o); // authored fields only

    Ref<Node> content;              // the rect that moves (a child of the viewport)
    Ref<Node> viewport;             // empty: the scroll view's own node
    bool horizontal = false;
    bool vertical = true;
    std::string movement = "elastic"; // elastic | clamped
    float elasticity = 0.1f;        // seconds the spring takes to bring an end back
    bool inertia = true;
    float deceleration = 0.135f;    // share of the speed left after one second
    float dead_zone = 12.0f;        // canvas units the pointer moves before a press drags
    bool clip = true;               // the viewport clips the content (adds a UiMask)
    std::vector<UiCall> on_scrolled; // scene-data calls, sent with the normalized position

    void awake() override;
    void update(float dt) override;
    void on_disable() override;

    vec2 normalized_position();
    void set_normalized_position(vec2 p);  // clamped to 0..1; an axis that cannot scroll stays
    float horizontal_position() { return normalized_position().x; }
    float vertical_position() { return normalized_position().y; }
    void set_horizontal_position(float x);
    void set_vertical_position(float y);
    vec2 offset();                     // canvas units from the start
    void set_offset(vec2 o);           // clamped to 0..max_offset()
    vec2 max_offset();                 // how far the content can scroll
    vec2 pixel_offset();               // the offset in window pixels (canvas units x scale)
    void set_pixel_offset(vec2 px);
    // Moves the least that shows the item (a node below the content) whole along the scroll
    // axes; over `seconds` with an ease-out, or at once.
    void scroll_to(Node& item, float seconds = 0.0f);
    void scroll_to_index(size_t child, float seconds = 0.0f); // a child of the content by index
    void stop();                       // ends a fling or a glide where it is
    // Canvas units one notch of a mouse wheel moves the content.
    static constexpr float kWheelStep = 90.0f;
    vec2 velocity() const { return velocity_; } // canvas units per second
    bool dragging() const { return dragging_; }
    bool moving() const;               // flinging, springing back or gliding

    Signal<vec2> scrolled; // the normalized position, once per change

    // Engine use (pointer routing). press() stops the motion and answers whether the content
    // was moving (such a press only stops it).
    bool press(vec2 px);
    float dead_zone_pixels() const;
    void begin_drag(vec2 px);
    void drag_to(vec2 px);
    void end_drag();

private:
    struct Box {
        vec2 min{0.0f}, max{0.0f};
        vec2 size() const { return max - min; }
    };
    Node* view_node() const;
    Box view_box() const;
    Box content_box();             // in viewport units, grown to the view where it is smaller
    vec2 overshoot(const Box& c, const Box& v, vec2 delta) const; // delta that brings it back
    vec2 pointer_local(vec2 px) const;
    void move_content(vec2 delta); // viewport units
    void notify();
    void notify(const Box& c, const Box& v);
    bool elastic() const { return movement != "clamped"; }
    vec2 axes() const { return vec2(horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f); }
    vec2 clamp_target(vec2 delta); // a move clamped to the ends

    bool dragging_ = false;
    vec2 velocity_{0.0f};
    vec2 drag_pointer_{0.0f};  // pointer at the start of the drag, viewport units
    vec2 drag_content_{0.0f};  // content min at the start of the drag
    vec2 last_min_{0.0f};      // content min at the last drag step
    bool gliding_ = false;
    float glide_t_ = 0.0f, glide_len_ = 0.0f;
    vec2 glide_from_{0.0f}, glide_to_{0.0f};
    uint64_t arranged_frame_ = ~uint64_t(0);
    size_t arranged_children_ = 0;
    bool notified_ = false;
    vec2 last_norm_{-1.0f};
    vec2 last_offset_{-1.0f};
};

// A mouse wheel over the window: the innermost scroll view under the pointer that can move
// along the wheel's way moves by whole notches (positive: towards the start). False when none.
bool scroll_wheel(vec2 px, float notches);

} // namespace eng::ui
