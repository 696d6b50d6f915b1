/*
 * Show reaches the live instance through a static pointer, puts up the panel and sets a countdown
 * that update runs down, fading and finally hiding the panel.
 */
#include "ui/Toast.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "ui/elements.h"

Toast* Toast::_instance = nullptr;

static eng::TypeBuilder<Toast> reg("Toast", [](auto& t) {
    t.field("Panel", &Toast::Panel).field("Label", &Toast::Label);
});

void Toast::awake() { _instance = this; }

void Toast::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

bool Toast::Show(const std::string& text) {
    Toast* t = _instance;
    if (!t || !t->Panel.get()) return false;
    ui_elements::set_text(t->Label, text);
    t->Panel.get()->set_active(true);
    t->left_ = kShown;
    return true;
}

void Toast::update(float dt) {
    if (left_ <= 0.0f) return;
    // on the real clock: a paused game still shows its notices
    left_ -= eng::world().clock.unscaled_delta > 0.0f ? eng::world().clock.unscaled_delta : dt;
    eng::Node* panel = Panel.get();
    if (!panel) return;
    if (auto* g = panel->get_component<eng::ui::UiGroup>()) {
        float since = kShown - left_;
        // One formula makes both fades: 0.1 s after Show, or 0.1 s before the end, it gives 0.1 /
        // 0.25 = 0.4, and in between it clamps to 1.
        g->alpha = std::clamp(std::min(since, left_) / kFade, 0.0f, 1.0f);
    }
    if (left_ <= 0.0f) panel->set_active(false);
}
