/*
 * Decides when a disabled look applies and keeps a badge's dot, caption and size in step with its
 * count. Badge work runs through apply(), called from awake() and set_count(): it builds the
 * picture once, switches the node on or off, fills in the caption and then widens the dot to fit.
 * Dot pictures are shared between badges of the same colour.
 */
#include "engine/ui/looks.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "engine/world.h"

namespace eng::ui {

bool DisabledLook::showing() const {
    if (!enabled()) return false;
    Button* b = node().get_component<Button>();
    return b && !b->is_interactable();
}

// ---------------------------------------------------------------- badge

namespace {

constexpr int kDot = 64; // picture side; the caps of the nine slices are half of it

// A round dot in the badge colour with a light rim, so it reads on any panel; made once per colour.
ImagePtr dot_image(vec4 fill) {
    static std::map<uint32_t, ImagePtr> made;
    auto byte = [](float v) { return uint32_t(std::lround(clamp01(v) * 255.0f)); };
    // Colours are keyed after rounding to bytes, so shades that round alike share one picture.
    // Entries stay in the map for the rest of the run.
    uint32_t key = byte(fill.r) << 24 | byte(fill.g) << 16 | byte(fill.b) << 8 | byte(fill.a);
    if (auto it = made.find(key); it != made.end()) return it->second;
    auto img = std::make_shared<ImageData>();
    img->width = img->height = kDot;
    img->rgba.resize(size_t(kDot) * kDot * 4);
    const float r = kDot * 0.5f, rim = 4.0f;
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy);
            // Distances are taken from pixel centres and clamped over one pixel to soften the
            // edge: at d 31.5 the cover is 0.5. The same ramp four pixels further in separates the
            // white rim from the fill.
            float cover = std::clamp(r - 0.5f - d + 0.5f, 0.0f, 1.0f);
            float inner = std::clamp(r - rim - d + 0.5f, 0.0f, 1.0f);
            // a soft highlight on the upper half of the fill
            float shine = std::clamp(1.0f - (y + 0.5f) / (kDot * 0.6f), 0.0f, 1.0f) * 0.25f;
            vec3 body = glm::mix(vec3(fill), vec3(1.0f), shine);
            vec3 c = glm::mix(vec3(1.0f), body, inner);
            uint8_t* p = &img->rgba[(size_t(y) * kDot + x) * 4];
            p[0] = uint8_t(std::lround(c.r * 255.0f));
            p[1] = uint8_t(std::lround(c.g * 255.0f));
            p[2] = uint8_t(std::lround(c.b * 255.0f));
            p[3] = uint8_t(std::lround(cover * fill.a * 255.0f));
        }
    ImagePtr out = img;
    made[key] = out;
    return out;
}

} // namespace

void Badge::awake() { apply(); }

void Badge::set_count(int n) {
    // A bare write to count does not refresh the badge; apply() has to follow.
    count = n;
    apply();
}

std::string Badge::caption() const {
    if (!show_count || count <= 0) return {};
    // With max_count 99 a count of 120 reads "99+"; a max_count of 0 or less sets no limit.
    if (max_count > 0 && count > max_count) return std::to_string(max_count) + "+";
    return std::to_string(count);
}

Text* Badge::text() {
    // An existing child is returned even when show_count is off, so apply() can blank its caption;
    // only the creation below depends on the flag.
    if (Node* c = node().find_child("Count")) return c->get_component<Text>();
    if (!show_count) return nullptr;
    World* w = node().world();
    Node* c = (w ? *w : eng::world()).create_node("Count", &node());
    auto* r = c->add_component<RectTransform>();
    r->anchor_min = vec2(0.0f);
    r->anchor_max = vec2(1.0f);
    r->size_delta = vec2(0.0f);
    auto* t = c->add_component<Text>();
    t->align = 1;
    t->valign = 1;
    t->wrap = false;
    t->color = text_color;
    t->shadow = vec4(0.35f, 0.0f, 0.05f, 0.6f);
    return t;
}

void Badge::apply() {
    Node& n = node();
    // The picture is made once with the colour of that moment, so later changes to color do not
    // reach it. An Image already on the node is kept.
    if (!built_) {
        built_ = true;
        if (!n.get_component<Image>()) {
            auto* im = n.add_component<Image>();
            im->set_sprite(dot_image(color));
            im->raycast_target = false; // presses go to the button it sits on
            im->slice = vec4(kDot * 0.5f);
        }
    }
    const bool shown = count > 0;
    if (n.active_self() != shown) n.set_active(shown);
    if (!shown) return;
    auto* rt = n.get_component<RectTransform>();
    float h = rt ? rt->size().y : 0.0f;
    // Ties the borders to the height so the ends stay round: at h 32 the scale is 0.5 and the 32
    // unit borders of the built dot become 16, half the height.
    if (auto* im = n.get_component<Image>(); im && im->slice != vec4(0.0f) && h > 0.0f) im->slice_scale = h / kDot;
    std::string cap = caption();
    Text* t = text();
    if (t) {
        t->set_text(cap);
        t->font_size = h * font_scale;
    }
    // two digits and more make a pill of the dot
    if (rt && h > 0.0f) {
        float w = h;
        // Needs the caption and font size set above, as it measures them. At h 40 a text 36 wide
        // gives 36 + 20 = 56, while a single digit keeps the circle.
        if (t && cap.size() > 1) w = std::max(h, t->preferred_size().x + h * 0.5f);
        if (rt->size().x != w) rt->set_size(vec2(w, h));
    }
}

// ---------------------------------------------------------------- registration

static TypeBuilder<DisabledLook> reg_look("DisabledLook", [](auto& t) {
    t.field("tint", &DisabledLook::tint)
        .field("alpha", &DisabledLook::alpha)
        .field("grey", &DisabledLook::grey)
        .field("sprite", &DisabledLook::sprite);
});

static TypeBuilder<Badge> reg_badge("Badge", [](auto& t) {
    t.field("count", &Badge::count)
        .field("show_count", &Badge::show_count)
        .field("max_count", &Badge::max_count)
        .field("color", &Badge::color)
        .field("text_color", &Badge::text_color)
        .field("font_scale", &Badge::font_scale)
        .method("set_count", &Badge::set_count);
});

} // namespace eng::ui
