/*
 * Shows the damage a ship takes as a bar plus short-lived numbers. The first hit goes through
 * InitBlood, which makes the bar and hands over to ChangeBlood; later hits can call ChangeBlood
 * directly, which spawns a number, resizes the fill and restarts the hide countdown. Each number
 * registers itself in a list shared per world, and one overlay callback draws that list as screen
 * text, working out position, size and fade from the number's age. Numbers therefore need no
 * update of their own, but must leave the list when destroyed.
 */
#include "airships/ShipBlood.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/render/render_types.h"
#include "engine/render_components.h"
#include "engine/ui_text.h"
#include "engine/world.h"

static eng::TypeBuilder<ShipBlood> reg("ShipBlood", [](auto& t) { t.field("is_display", &ShipBlood::is_display); });
static eng::TypeBuilder<BloodFill> reg_fill("BloodFill", [](auto& t) {
    t.field("_BloodValue", &BloodFill::_BloodValue).field("width", &BloodFill::width);
});
static eng::TypeBuilder<ShipBloodText> reg_text("ShipBloodText", [](auto& t) {
    t.field("text", &ShipBloodText::text)
        .field("color", &ShipBloodText::color)
        .field("px", &ShipBloodText::px)
        .field("seconds", &ShipBloodText::seconds);
});

// Takes six hex digits, upper or lower case, with or without the leading #. "#F5A40D" gives 245,
// 164, 13, so about (0.96, 0.64, 0.05) with alpha 1.
eng::vec4 parse_hex_color(const std::string& hex) {
    std::string h = hex.size() && hex[0] == '#' ? hex.substr(1) : hex;
    if (h.size() != 6) return eng::vec4(1.0f);
    unsigned v = 0;
    for (char c : h) {
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return eng::vec4(1.0f);
        v = v * 16 + unsigned(d);
    }
    return eng::vec4(float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f, 1.0f);
}

// ------------------------------------------------------------------ fill

void BloodFill::SetFloat(float v) {
    _BloodValue = std::clamp(v, 0.0f, 1.0f);
    // scaled from the left end, so the bar empties toward the left
    eng::vec3 s = node().local_scale();
    // The small floor keeps the scale from reaching zero on an empty bar.
    s.x = std::max(0.0001f, width * _BloodValue);
    node().set_local_scale(s);
    eng::vec3 p = node().local_position();
    // Scaling works about the centre, so the fill is shifted left by half of what it lost. With
    // width 2 and value 0.25 the scale is 0.5 and x is -0.75, which leaves the left end at -1,
    // where it is on a full bar.
    p.x = -0.5f * width * (1.0f - _BloodValue);
    node().set_local_position(p);
}

// ------------------------------------------------------------------ floating numbers

namespace {

// Live numbers of the current world, drawn as screen text after the scene.
struct TextList {
    std::vector<ShipBloodText*> items;
};

struct TextHook {
    eng::World* world = nullptr;
    // Weak on purpose: the overlay callback owns the list, so this static never keeps it alive
    // past that callback.
    std::weak_ptr<TextList> list;
};

TextHook& hook() {
    static TextHook h;
    return h;
}

std::shared_ptr<TextList> text_list(eng::World& w) {
    TextHook& h = hook();
    // The address alone is not enough, since a later world could reuse it; the list must still be
    // alive too.
    if (h.world == &w)
        if (auto l = h.list.lock()) return l;
    auto list = std::make_shared<TextList>();
    eng::World* wp = &w;
    w.add_overlay_builder(5, [list, wp](eng::FrameDraw& out) {
        eng::Camera* cam = wp->main_camera();
        if (!cam) return;
        for (ShipBloodText* t : list->items) {
            if (!t->node().active_in_hierarchy()) continue;
            float age = float(wp->clock.time - t->started());
            // Age runs from 0 to 1 over the number's duration, and the floor of 0.05 s prevents a
            // division by zero.
            float k = std::clamp(age / std::max(0.05f, t->seconds), 0.0f, 1.0f);
            eng::vec3 s = cam->world_to_screen(t->node().position());
            if (s.z <= 0.0f) continue;
            bool big = t->state.rfind("Big", 0) == 0;
            bool right = t->state.find("Right") != std::string::npos;
            bool add = t->state == "AddBlood"; // people landed: straight up, fading only at the end
            // Halfway through (k = 0.5), "BigRight" has drifted 23 px right and risen 35 px at 75%
            // alpha, while "AddBlood" has risen 48 px with no drift at about 94% alpha.
            float drift = add ? 0.0f : (right ? 1.0f : -1.0f) * (big ? 46.0f : 30.0f) * k;
            float rise = add ? 64.0f * (1.0f - (1.0f - k) * (1.0f - k)) : (big ? 70.0f : 50.0f) * k;
            eng::vec4 c = t->color;
            c.a *= add ? 1.0f - k * k * k * k : 1.0f - k * k;
            float px = t->px * (big ? 1.35f : 1.0f) * (1.0f + 0.25f * (1.0f - k));
            eng::draw_text(out, t->text, eng::vec2(s.x + drift, s.y - 30.0f - rise), px, c, 1);
        }
    });
    h.world = &w;
    h.list = list;
    return list;
}

} // namespace

double ShipBloodText::now() const { return node().world() ? node().world()->clock.time : 0.0; }

void ShipBloodText::awake() {
    t0_ = now();
    if (node().world()) text_list(*node().world())->items.push_back(this);
}

// The list holds raw pointers, so the entry has to go before the component does, or the overlay
// would read freed memory.
void ShipBloodText::on_destroy() {
    if (!node().world()) return;
    TextHook& h = hook();
    if (h.world != node().world()) return;
    if (auto l = h.list.lock()) std::erase(l->items, this);
}

// ------------------------------------------------------------------ bar

void ShipBlood::InitBlood(float fraction, int size, float damage, bool critical) {
    // Without the template Blood_Obj stays empty, and later ChangeBlood calls return without doing
    // anything.
    auto& w = world();
    if (!w.has_template(kTemplate)) return;
    eng::Node* bar = w.instantiate(kTemplate, &node());
    if (!bar) return;
    switch (size) {
    case 3: bar->set_local_scale(eng::vec3(1.0f, 1.0f, 1.0f)); break;
    case 2: bar->set_local_scale(eng::vec3(0.85f, 0.85f, 1.0f)); break;
    case 1: bar->set_local_scale(eng::vec3(0.7f, 0.7f, 1.0f)); break;
    default: break;
    }
    bar->set_local_position(eng::vec3(0.0f));
    Blood_Obj = bar->ref();
    ChangeBlood(fraction, damage, critical);
}

void ShipBlood::ChangeBlood(float fraction, float damage, bool critical) {
    eng::Node* bar = Blood_Obj.get();
    if (!bar) return;
    FloatingNumber(damage, critical);
    // The fill is found by position: it has to be the bar's first child.
    if (eng::Node* first = bar->child(0))
        if (auto* fill = first->get_component<BloodFill>()) fill->SetFloat(fraction);
    // Stopping the old countdown first means a new hit gives the bar its full time again.
    stop_routine("Display");
    start_routine(Display(), "Display");
}

void ShipBlood::FloatingNumber(float damage, bool critical) {
    eng::Node* bar = Blood_Obj.get();
    eng::Node* tmpl = bar ? bar->find_child("血量") : nullptr;
    if (!tmpl) return;
    auto& w = world();
    eng::Node* n = w.clone(*tmpl, bar, true);
    if (!n) return;
    n->set_active(true);
    if (auto* t = n->get_component<ShipBloodText>()) {
        static const char* big[] = {"BigRight", "BigLeft"};
        static const char* normal[] = {"normalLeft", "normalRight"};
        const char* anim = critical ? big[w.random.range_int(0, 2)] : normal[w.random.range_int(0, 2)];
        // The cast drops the fraction, so 12.9 damage reads "12".
        t->SetText(std::to_string(int64_t(damage)), parse_hex_color(critical ? "#F5A40D" : "#F50D1D"));
        t->Play(anim);
    }
    w.destroy(n, 0.5);
}

void ShipBlood::ShipAddBlood(int64_t people, eng::Node& ship) {
    auto& w = eng::world();
    if (!w.has_template(kAddTemplate)) return;
    eng::Node* at = ship.find_descendant("HP");
    // Ships without an "HP" node show the number at their own origin.
    eng::Node* shown = w.instantiate(kAddTemplate, at ? at : &ship);
    if (!shown) return;
    shown->set_local_position(eng::vec3(0.0f));
    if (eng::Node* label = shown->find_child("增加血量")) {
        label->set_active(true);
        if (auto* t = label->get_component<ShipBloodText>()) {
            t->SetText("+" + std::to_string(people), parse_hex_color("#4CF06A"));
            t->Play("AddBlood");
        }
    }
    w.destroy(shown, 1.0);
}

eng::Routine ShipBlood::Display() {
    if (eng::Node* bar = Blood_Obj.get()) bar->set_active(true);
    timer_ = 0.0f;
    if (!is_display) co_return; // a bar that stays up needs no countdown
    while (true) {
        co_await eng::wait_seconds(0.2);
        timer_ += 0.2f;
        // Counted in 0.2 s steps, so the bar hides roughly five seconds after the last hit.
        if (timer_ > 5.0f) {
            if (eng::Node* bar = Blood_Obj.get()) bar->set_active(false);
            co_return;
        }
    }
}

// Falls back to 1, a full bar, while no bar or fill exists.
float ShipBlood::shown_fraction() const {
    eng::Node* bar = Blood_Obj.get();
    eng::Node* first = bar ? bar->child(0) : nullptr;
    auto* fill = first ? first->get_component<BloodFill>() : nullptr;
    return fill ? fill->_BloodValue : 1.0f;
}

bool ShipBlood::bar_visible() const {
    eng::Node* bar = Blood_Obj.get();
    return bar && bar->active_self();
}

void ShipBlood::update(float) {
    eng::Node* bar = Blood_Obj.get();
    if (!bar || !bar->active_self()) return;
    // The bar hangs under a ship that turns, so it takes the camera's rotation on every update to
    // stay facing the screen.
    if (eng::Camera* cam = world().main_camera()) bar->set_rotation(cam->node().rotation());
}
