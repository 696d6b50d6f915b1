/*
 * Two separate components adapt the scene to the window's height and width. UIFit multiplies the
 * scale of up to five backgrounds by Factor when enabled. CavasScalerContrller asks ScaleFor in
 * awake, overrides the canvas scale only if the answer is true, and logs the scale in effect.
 */
#include "ui/UIFit.h"

#include <algorithm>
#include <sstream>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/rect.h"
#include "engine/world.h"

float UIFit::Factor(float screen_height, float screen_width) {
    if (screen_width <= 0.0f) return 1.0f;
    // A window 1080 wide and 2400 high gives 0.5625 * 2400 / 1080 = 1.25; at 1920 high it is
    // exactly 1.
    return std::max(0.5625f * screen_height / screen_width, 1.0f);
}

void UIFit::on_enable() {
    eng::World* w = node().world();
    if (!w) return;
    float k = Factor(float(w->screen_height()), float(w->screen_width()));
    for (eng::Ref<eng::Node>* bg : {&BG_01, &BG_02, &BG_03, &BG_04, &BG_05})
        if (eng::Node* n = bg->get()) n->set_local_scale(n->local_scale() * k);
}

bool CavasScalerContrller::ScaleFor(int screen_height, int screen_width, float& factor) {
    if (screen_width <= 0) return false;
    // The limit sits just under 16:9 (1.778), so a 1080 by 1920 window keeps the canvas's own
    // scaling.
    if (float(screen_height) / float(screen_width) >= 1.775f) return false;
    // For 1536 wide and 2048 high: 2048 * 0.5625 / 1242 = 0.928, then times 1.73 = 1.605.
    factor = float(screen_height) * 0.5625f / 1242.0f;
    factor *= 1.73f;
    return true;
}

void CavasScalerContrller::awake() {
    eng::Node* n = Canvas_main.get();
    auto* canvas = n ? n->get_component<eng::ui::Canvas>() : nullptr;
    eng::World* w = node().world();
    if (!canvas || !w) {
        eng::log_warning("CavasScalerContrller on " + node().path() + " has no main canvas");
        return;
    }
    float factor = 0.0f;
    if (ScaleFor(w->screen_height(), w->screen_width(), factor)) canvas->set_scale_factor(factor);
    else factor = canvas->scale_factor();
    std::ostringstream line;
    line << "Canvas_main.scaleFactor = " << factor;
    eng::log(line.str());
}

static eng::TypeBuilder<UIFit> reg_fit("UIFit", [](auto& t) {
    t.field("BG_01", &UIFit::BG_01)
        .field("BG_02", &UIFit::BG_02)
        .field("BG_03", &UIFit::BG_03)
        .field("BG_04", &UIFit::BG_04)
        .field("BG_05", &UIFit::BG_05);
});

static eng::TypeBuilder<CavasScalerContrller> reg_scaler("CavasScalerContrller", [](auto& t) {
    t.field("Canvas_main", &CavasScalerContrller::Canvas_main);
});
