#pragma once
// Reusable looks: the disabled look of a button and its subtree, and the red badge.
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace eng::ui {

class Text;

// While the Button on this node is not pressable, everything drawn at and below the node is
// multiplied by `tint` and `alpha`, in grey when `grey` is set, and the node's own Image shows
// `sprite` when one is named. Presses are ignored by the button itself; this is the look only.
// Without a look a disabled button tints its own graphic by its disabled colour.
class DisabledLook : public Component {
public:
    vec4 tint{0.8f, 0.8f, 0.8f, 1.0f};
    float alpha = 0.75f;
    bool grey = true;
    std::string sprite;
    bool wants_update() const override { return false; }
    bool showing() const; // the look applies now
};

// A small red dot, with a count inside when `show_count` is set, hidden at 0. Draws itself with
// a round dot made in code unless the node has its own Image; the count text is a child made
// on first need ("Count"), or an authored child of that name.
class Badge : public Component {
public:
    int count = 0;
    bool show_count = true;
    int max_count = 99;            // larger counts show as "99+"
    vec4 color{0.93f, 0.16f, 0.2f, 1.0f};
    vec4 text_color{1.0f};
    float font_scale = 0.7f;       // text size as a share of the badge's height

    void awake() override;
    bool wants_update() const override { return false; }

    void set_count(int n);          // 0 or less hides it (a plain dot: show_count false, count 1)
    int get_count() const { return count; }
    std::string caption() const;    // what the text shows

private:
    void apply();
    Text* text();
    bool built_ = false;
};

} // namespace eng::ui
