/*
 * Runs the charge meter from opening to release. Enter() resets and shows it, after which callers
 * only move the target nowfillAmount while update() eases the drawn fill towards it, starts the
 * spark near the top and drags the meter after the finger. A release event or a direct call to
 * Exit() closes it. Outside the span from Enter() to Exit() is_begin is false, and both update()
 * and on_gui() do nothing.
 */
#include "combat/ContinuousClick.h"

#include "engine/input.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/sound.h"

ContinuousClick* ContinuousClick::_instance = nullptr;
eng::Signal<> ContinuousClick::OnLongPress;

static eng::TypeBuilder<ContinuousClick> reg("ContinuousClick", [](auto& t) {
    t.field("Parent", &ContinuousClick::Parent)
        .field("FillerStrip_2", &ContinuousClick::FillerStrip_2)
        .method("Exit", &ContinuousClick::Exit)
        .method("ShowSpark", &ContinuousClick::ShowSpark);
});

void ContinuousClick::awake() {
    _instance = this;
    SetFill(0.0f);
    if (eng::Node* s = Spark()) s->set_active(false);
}

void ContinuousClick::on_destroy() {
    // Clears the pointer only if it is still this one, so a newer instance that took over stays
    // reachable.
    if (_instance == this) _instance = nullptr;
}

eng::Node* ContinuousClick::Spark() const {
    eng::Node* p = Parent.get();
    // Null when no parent is set, so callers test the result.
    return p ? p->find_child("电火花") : nullptr;
}

void ContinuousClick::Enter(float smoothTime) {
    is_begin = true;
    Is_ShowSpark = false;
    nowfillAmount = 0.0f;
    SmoothTime = smoothTime;
    // speed_ is the velocity smooth_damp carries from frame to frame; left over from the last
    // charge, it would make the new bar start with a jolt.
    speed_ = 0.0f;
    SetFill(0.0f);
    Play("TouchBegin");
    OnLongPress.emit();
}

void ContinuousClick::Stay(float fill, float smoothTime) {
    if (!is_Enter) {
        is_Enter = true;
        Enter(smoothTime);
    }
    // Set after Enter(), which zeroes the target. Values above 1 are cut to a full bar.
    nowfillAmount = std::min(fill, 1.0f);
}

void ContinuousClick::ShowSpark() {
    Is_ShowSpark = true;
    if (eng::Node* s = Spark()) s->set_active(true);
    services::sound().play_loop("EFFESHOWSPARK");
}

void ContinuousClick::Exit() {
    // Exit() can come without a charge having opened the meter, so the loop is stopped only if the
    // spark had started it.
    if (Is_ShowSpark) services::sound().stop("EFFESHOWSPARK");
    Is_ShowSpark = is_begin = is_Enter = false;
    if (eng::Node* s = Spark()) s->set_active(false);
    Play("TouchEnd");
}

// The smoothing and the following need the frame time and the held state every frame, which
// pointer events alone don't give, so they run here; presses and releases come as GUI events.
void ContinuousClick::update(float dt) {
    if (!is_begin) return;
    SetFill(eng::smooth_damp(fill_, nowfillAmount, speed_, SmoothTime, dt));
    // The eased fill creeps up on its target, so 0.99 counts as full. The flag makes the spark and
    // its looped sound start once per charge.
    if (fill_ >= 0.99f && !Is_ShowSpark) ShowSpark();
    auto& in = world().input();
    // Each frame covers 0.8 of the remaining distance: from 100 pixels away, 20 are left after one
    // frame and 4 after two.
    if (in.pointer_held() && !in.pointer_down()) MoveParent(in.pointer_position(), 0.8f);
}

void ContinuousClick::on_gui(const eng::GuiEvent& e) {
    if (!is_begin) return;
    switch (e.type) {
    case eng::GuiEvent::Type::Press: MoveParent(e.pos, 1.0f); break;
    case eng::GuiEvent::Type::Release: Exit(); break;
    case eng::GuiEvent::Type::Drag:
    case eng::GuiEvent::Type::Repaint: break;
    }
}

void ContinuousClick::SetFill(float f) {
    fill_ = f;
    if (eng::Node* bar = FillerStrip_2.get())
        if (auto* img = bar->get_component<eng::ui::Image>()) img->set_fill(f);
}

void ContinuousClick::Play(const char* state) {
    if (auto* anim = node().get_component<eng::ui::Animator>()) anim->play(state);
}

void ContinuousClick::MoveParent(const eng::vec2& screen, float t) {
    eng::Node* p = Parent.get();
    if (!p) return;
    eng::vec3 cur = p->position();
    // Only x and y follow the pointer; the depth stays as it was.
    eng::vec3 to(screen, cur.z);
    p->set_position(cur + (to - cur) * t);
}
