/*
 * Shows one row per entry of UnlockDFManager's list and slides the panel out and in with a toggle
 * button. The Panel routine polls that list: the first time it finds an entry it shows the button
 * and schedules one press, and on later passes SetData adds rows, sizes the background and copies
 * the timers. Whether the panel is out is kept in no field but read from the button's alpha, 1 for
 * out and 0.5 for in, so each slide needs its set_alpha. OnButton, SetButtonActive and the guide
 * calls all move the panel through slide.
 */
#include "ui/AutomaticMissile.h"

#include <cmath>

#include "combat/UnlockDFManager.h"
#include "combat/UnlockDF_28Controller.h"
#include "core/StartOrder.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "ui/MainWindow_UI.h"
#include "ui/elements.h"

AutomaticMissile* AutomaticMissile::_instence = nullptr;

static eng::TypeBuilder<AutomaticMissileView> reg_view("AutomaticMissileView", [](auto& t) {
    t.field("sprite", &AutomaticMissileView::sprite).field("progress", &AutomaticMissileView::progress);
});

static eng::TypeBuilder<AutomaticMissile> reg("AutomaticMissile", [](auto& t) {
    t.field("automaticMissile", &AutomaticMissile::automaticMissile)
        .field("onButton", &AutomaticMissile::onButton)
        .field("listParent", &AutomaticMissile::listParent)
        .field("backGround", &AutomaticMissile::backGround)
        .field("number", &AutomaticMissile::number)
        .method("OnButton", &AutomaticMissile::OnButton)
        .method("HideAllMissile", &AutomaticMissile::HideAllMissile)
        .method("GuideShowAllMissile", &AutomaticMissile::GuideShowAllMissile)
        .method("GuideDesTrotyAllMissile", &AutomaticMissile::GuideDesTrotyAllMissile)
        .order(StartOrder::Hud);
});

void AutomaticMissileView::SetData() {
    if (eng::Node* s = sprite.get())
        if (auto* i = s->get_component<eng::ui::Image>()) i->set_sprite("TreasureBox_UI/Missile/" + key);
    // Without a cooldown the bar shows full, which also avoids a division by zero.
    if (eng::Node* p = progress.get())
        if (auto* i = p->get_component<eng::ui::Image>()) i->set_fill(used_cd > 0.0f ? record_time / used_cd : 1.0f);
}

// 94, the distance for one row, gives 20, 20, 20, 20, 14; -94 gives the same with minus signs, and
// 0 gives no steps. The last step is what is left itself, so the subtraction lands exactly on 0
// and the loop ends.
std::vector<float> AutomaticMissile::SlideSteps(float y) {
    std::vector<float> out;
    float left = y;
    const float step = y > 0.0f ? kStep : -kStep;
    while (left != 0.0f) {
        float s = std::fabs(left) <= kStep ? left : step;
        out.push_back(s);
        left -= s;
    }
    return out;
}

void AutomaticMissile::awake() { _instence = this; }
void AutomaticMissile::on_destroy() {
    if (_instence == this) _instence = nullptr;
}

int AutomaticMissile::launcher_count() const {
    auto* u = UnlockDFManager::_instance;
    return u ? int(u->GetDFDataStructList().size()) : 0;
}

// The exact comparison works because set_alpha is given the literals 1.0f and 0.5f. Anything else
// that changed the button's alpha would make an open panel read as closed. Without a button it
// reads as closed.
bool AutomaticMissile::expanded() const {
    eng::Node* b = onButton.get();
    auto* img = b ? b->get_component<eng::ui::Image>() : nullptr;
    return img && img->alpha() == 1.0f;
}

void AutomaticMissile::set_alpha(float a) {
    if (eng::Node* b = onButton.get())
        if (auto* img = b->get_component<eng::ui::Image>()) img->color = eng::vec4(1.0f, 1.0f, 1.0f, a);
}

void AutomaticMissile::start() {
    // The scene's own row is both the first entry and the template for the clones, so it has to
    // stay at index 0.
    if (automaticMissile.get() && missileList.empty()) missileList.push_back(automaticMissile);
    ui_elements::on_click(onButton, *this, [this] { OnButton(); });
    // Launchers already there count as known, so SetData does not announce them as new.
    lastMissileNumber = launcher_count();
    ui_elements::set_active(onButton, lastMissileNumber >= 1);
    set_alpha(0.5f);
    start_routine(Panel(), "Panel");
}

eng::Routine AutomaticMissile::Panel() {
    for (;;) {
        if (launcher_count() >= 1) {
            if (!opened_once_) {
                // Set before the press is scheduled: the loop passes about 60 times in that
                // second, and each pass would otherwise schedule another. Meanwhile those passes
                // go to SetData, so the rows are filled before the panel slides out.
                opened_once_ = true;
                ui_elements::set_active(onButton, true);
                invoke("OnButton", 1.0);
            } else {
                SetData();
            }
        }
        co_await eng::wait_seconds(0.016);
    }
}

void AutomaticMissile::SetData() {
    auto* u = UnlockDFManager::_instance;
    if (!u) return;
    const auto& list = u->GetDFDataStructList();
    int c = int(list.size());
    // A smaller count than last time leaves rows, size and timers as they are.
    if (c < lastMissileNumber) return;
    if (c > lastMissileNumber) {
        if (auto* m = MainWindow_UI::_MainWindow_UI) m->play_canvas("AutoRocketNumber", 7);
        if (expanded()) {
            // Sliding in uses the count of that moment, so an open panel has to move out further
            // when rows are added. From 2 to 3 rows it goes up by 37, from 131 to 168, which is
            // what OnButton later takes off.
            float dy = float(c - lastMissileNumber) * kRow;
            for (auto* r : {&listParent, &backGround})
                if (eng::Node* n = r->get()) n->set_local_position(n->local_position() + eng::vec3(0.0f, dy, 0.0f));
        }
    }
    lastMissileNumber = c;
    ui_elements::set_text(number, std::to_string(c));
    if (eng::Node* bg = backGround.get()) eng::ui::set_rect_size(*bg, eng::vec2(eng::ui::rect_size_of(bg).x, kRow * float(c) + kExtra));
    while (int(missileList.size()) < c && automaticMissile.get()) {
        eng::Node* row = world().clone(*automaticMissile.get(), automaticMissile.get()->parent(), false);
        if (!row) break;
        row->set_local_position(eng::vec3(0.0f));
        row->set_local_scale(eng::vec3(1.0f));
        missileList.push_back(row->ref());
    }
    // Row i shows launcher i. The check against c has to come before list[i] is read, because the
    // list has only c entries.
    for (int i = 0; i < int(missileList.size()); ++i) {
        eng::Node* row = missileList[i].get();
        if (!row) continue;
        row->set_active(i < c);
        if (i >= c) continue;
        if (auto* v = row->get_component<AutomaticMissileView>()) {
            v->key = list[i]->CurrentKey;
            v->record_time = list[i]->_record_time;
            v->used_cd = list[i]->_used_cd;
            v->SetData();
        }
    }
}

// The old slide is stopped by name first, or two routines would write the same positions. The new
// one starts from wherever the nodes stand.
void AutomaticMissile::slide(float y) {
    stop_routine("MoveListAndBackGround");
    start_routine(MoveListAndBackGround(y), "MoveListAndBackGround");
}

void AutomaticMissile::OnButton() {
    if (moving_) return;
    int c = launcher_count();
    float y = kRow * float(c) + kExtra;
    // The alpha changes before the slide, so expanded() tells where the panel is heading while it
    // still moves.
    if (!expanded()) {
        set_alpha(1.0f);
        slide(y);
    } else {
        set_alpha(0.5f);
        slide(-y);
    }
}

eng::Routine AutomaticMissile::MoveListAndBackGround(float y) {
    moving_ = true;
    if (eng::Node* b = onButton.get())
        if (auto* bt = b->get_component<eng::ui::Button>()) bt->set_interactable(false);
    // The steps are added to these starting heights, so y follows the slide alone, while x and z
    // are read afresh at each step and keep changes made elsewhere.
    float start_list = listParent.get() ? listParent.get()->local_position().y : 0.0f;
    float start_bg = backGround.get() ? backGround.get()->local_position().y : 0.0f;
    float moved = 0.0f;
    for (float s : SlideSteps(y)) {
        co_await eng::wait_seconds(0.016);
        moved += s;
        if (eng::Node* n = listParent.get()) {
            auto p = n->local_position();
            n->set_local_position(eng::vec3(p.x, start_list + moved, p.z));
        }
        if (eng::Node* n = backGround.get()) {
            auto p = n->local_position();
            n->set_local_position(eng::vec3(p.x, start_bg + moved, p.z));
        }
    }
    if (eng::Node* b = onButton.get())
        if (auto* bt = b->get_component<eng::ui::Button>()) bt->set_interactable(true);
    moving_ = false;
}

// Without launchers it does nothing. An open panel is sent back in before its button is hidden,
// since the player would have no toggle left to close it.
void AutomaticMissile::SetButtonActive(bool active) {
    int c = launcher_count();
    if (c < 1) return;
    if (!active && expanded()) {
        set_alpha(0.5f);
        slide(-(kRow * float(c) + kExtra));
    }
    ui_elements::set_active(onButton, active);
}

void AutomaticMissile::HideAllMissile() {
    if (!expanded()) return;
    set_alpha(0.5f);
    slide(-(kRow * float(launcher_count()) + kExtra));
}

void AutomaticMissile::GuideShowAllMissile() {
    if (expanded()) return;
    set_alpha(1.0f);
    slide(kRow * float(launcher_count()));
}

// Entry 0 survives because the other rows are cloned from it. With the number at 0, the next
// SetData that finds launchers takes them all as new and clones their rows again.
void AutomaticMissile::GuideDesTrotyAllMissile() {
    for (size_t i = 1; i < missileList.size(); ++i)
        if (eng::Node* n = missileList[i].get()) world().destroy(n);
    if (!missileList.empty()) missileList.resize(1);
    lastMissileNumber = 0;
}
