#pragma once
// The floating numbers of one kind (people lost, gold won) as phone games show them: each hit
// pops up with a short bounce, drifts up and fades; a hit beside a number shown a moment ago
// adds to it and pops it again instead of piling up; the next one sits beside the last rather
// than on it; all stay inside their area (clear of the HUD's panels) and none show while a
// pop-up is up. The nodes are cloned from the template once and kept for reuse.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

namespace eng {
class Node;
}

class FloatingNumbers {
public:
    struct Look {
        const char* state; // layer 0 of the label's animator: drift and fade
        const char* pop;   // layer 1: the bounce, played again when a hit adds to the number
        bool recolour;     // else the template's own colour
        eng::vec4 color;
        float scale;       // how much bigger than the template it shows (for the room it takes)
    };

    static constexpr size_t kPool = 16;      // numbers of one kind on screen at most
    static constexpr float kMergeAge = 0.4f; // a number this young takes the hits that land on it
    static constexpr float kLife = 1.0f;     // seconds from pop to gone

    // tmpl: the hidden template below `parent`, its first child the label (Text, Animator);
    // area: the rect the numbers stay in.
    void bind(eng::Node* tmpl, eng::Node* parent, eng::Node* area);
    // A hit of `value` at a window-pixel point. False when nothing could show.
    bool show(eng::vec2 px, int64_t value, bool big, const std::string& prefix, const Look& look);
    // Ages the numbers; `blocked` (a pop-up is up) takes every one off at once.
    void update(float dt, bool blocked);
    size_t shown() const;
    // The label of each number on screen and the value it shows.
    std::vector<eng::Node*> labels() const;
    std::vector<int64_t> values() const;

private:
    struct Entry {
        eng::Ref<eng::Node> node;
        int64_t value = 0;
        bool big = false;
        bool live = false;
        float age = 0.0f;
        std::string prefix;
        eng::vec2 size{0.0f}; // pixels it covers, about
    };
    eng::vec2 size_of(const std::string& text, float scale) const;
    eng::vec2 centre_of(const Entry& e) const;
    static bool overlap(eng::vec2 a, eng::vec2 sa, eng::vec2 b, eng::vec2 sb);
    void set_text(Entry& e);
    void add_to(Entry& e, int64_t value, const Look& look); // the hit counts here and pops it again
    void end(Entry& e);
    Entry* take();

    eng::Ref<eng::Node> tmpl_, parent_, area_;
    eng::vec4 base_color_{1.0f};
    float font_units_ = 36.0f;
    std::vector<Entry> entries_;
    unsigned lane_ = 0;
};
