#include "ui/DesktopKeys.h"

#include "ui/SettingPopUp.h"

#include "combat/PlanetView.h"
#include "core/StartOrder.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "skills/SkillUse.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/window_stack.h"
#include "ui/MainWindow_UI.h"
#include "ui/SettingPopUp.h"

static eng::TypeBuilder<DesktopKeys> reg("DesktopKeys", [](auto& t) { t.order(StartOrder::HudElements); });

namespace {
const char* const kFingerKeys[] = {"space", "return", "keypad enter"};
}

eng::vec2 DesktopKeys::PlanetPoint() {
    eng::World& w = eng::world();
    eng::vec2 centre(float(w.screen_width()) * 0.5f, float(w.screen_height()) * 0.5f);
    eng::Camera* cam = w.main_camera();
    if (!PlanetView::_Instance || !cam) return centre;
    eng::vec3 p = cam->world_to_screen(PlanetView::_Instance->node().position());
    return eng::vec2(p.x, p.y);
}

int DesktopKeys::SkillOfSlot(int n) {
    if (eng::Node* slot = SlotNode(n)) return int(MainWindow_UI::SkillOfSlotName(slot->name));
    return 0;
}

eng::Node* DesktopKeys::SlotNode(int n) {
    auto* main = MainWindow_UI::_MainWindow_UI;
    if (!main || n < 1) return nullptr;
    int at = 0;
    for (const auto& r : main->UnlookSkillList) // the bar's slots, left to right
        if (eng::Node* slot = r.get(); slot && slot->active_in_hierarchy() && ++at == n) return slot;
    return nullptr;
}

void DesktopKeys::update(float) {
    eng::World& w = eng::world();
    eng::Input& in = w.input();
    if (!held_.empty() && (in.key_released(held_) || !in.key_held(held_))) {
        in.release(at_);
        w.queue_gui_event({eng::GuiEvent::Type::Release, at_});
        held_.clear();
    }
    // a mouse or finger already down keeps the one pointer
    if (held_.empty() && !in.pointer_held())
        for (const char* k : kFingerKeys)
            if (in.key_pressed(k)) {
                held_ = k;
                at_ = PlanetPoint();
                in.press(at_);
                w.queue_gui_event({eng::GuiEvent::Type::Press, at_});
                break;
            }
    // a number presses its slot as a finger would: nothing while the skill recharges
    for (int n = 1; n <= DataStruct::Skill_Type_Max; ++n)
        if (in.key_pressed(std::to_string(n)))
            if (eng::Node* slot = SlotNode(n)) {
                // the slot's button is its first child (the picture and the recharge ring beside it)
                eng::Node* face = slot->child(0);
                auto* b = face ? face->get_component<eng::ui::Button>() : nullptr;
                if (b && b->is_interactable()) b->click();
            }
    // Escape closes the front pop-up (the stacks do that); with none open, neither now nor at
    // the last frame (whichever of us ran first this frame), it brings up the settings.
    bool open = any_window_open();
    if (in.key_pressed("escape") && !open && !window_was_open_)
        if (auto* s = SettingPopUp::_instance) s->Open();
    window_was_open_ = open;
}

bool DesktopKeys::any_window_open() {
    auto sys = eng::ui::system_if_any(eng::world());
    if (!sys) return false;
    for (eng::ui::WindowStack* s : sys->stacks())
        if (s->any_open() || s->has_pending()) return true;
    return false;
}
