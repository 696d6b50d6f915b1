#include "ui/SuccessScreen.h"

#include <cmath>

#include "combat/PlanetCycle.h"
#include "core/GuideStep.h"
#include "core/StartOrder.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/sound.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"

SuccessScreen* SuccessScreen::_instance = nullptr;
eng::Signal<bool&> SuccessScreen::other_window_open;
eng::Signal<bool> SuccessScreen::SetOpenOtherWindow;
eng::Signal<> SuccessScreen::next_planet_screens;

static eng::TypeBuilder<SuccessScreen> reg("SuccessScreen", [](auto& t) {
    t.field("NextPlanetRoot", &SuccessScreen::NextPlanetRoot)
        .field("SuccesImage", &SuccessScreen::SuccesImage)
        .field("NextButton", &SuccessScreen::NextButton)
        .field("OverPlane", &SuccessScreen::OverPlane)
        .field("Close_Button_01", &SuccessScreen::Close_Button_01)
        .field("Close_Button_02", &SuccessScreen::Close_Button_02)
        .field("ReturnButton", &SuccessScreen::ReturnButton)
        .field("tx_occupy_title", &SuccessScreen::tx_occupy_title)
        .field("tx_occupy_next", &SuccessScreen::tx_occupy_next)
        .field("tx_occupy_end", &SuccessScreen::tx_occupy_end)
        .field("tx_comfirm", &SuccessScreen::tx_comfirm)
        .field("_win_effect_0", &SuccessScreen::_win_effect_0)
        .field("_win_effect_1", &SuccessScreen::_win_effect_1)
        .field("_win_effect_2", &SuccessScreen::_win_effect_2)
        .method("NextPlanet", &SuccessScreen::NextPlanet)
        .method("OnNextPlanet", &SuccessScreen::NextPlanet)
        .method("NextPlanet_An", &SuccessScreen::NextPlanet_An)
        .method("CloseNextPlane", &SuccessScreen::CloseNextPlane)
        .method("CloseNextPlane_An", &SuccessScreen::CloseNextPlane_An)
        .method("ReopenSuccessWin", &SuccessScreen::ReopenSuccessWin)
        .method("GuideInterEnter", &SuccessScreen::GuideInterEnter)
        .method("GuideInterEnd", &SuccessScreen::GuideInterEnd)
        .order(StartOrder::HudElements);
});

namespace {

using ui_elements::set_active;

// Another pop-up is up: one the listeners know of, or another window on the screen's stack.
bool another_window_open(eng::ui::UiWindow* mine) {
    bool open = false;
    SuccessScreen::other_window_open.emit(open);
    if (eng::ui::WindowStack* stack = mine ? mine->owner() : nullptr)
        open = open || (stack->any_open() && !stack->is_open(*mine));
    return open;
}

std::string ui_text(const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }

} // namespace

void SuccessScreen::awake() {
    _instance = this;
    set_active(NextPlanetRoot, false);
    set_active(ReturnButton, false);
    PlanetCycle::success_wanted.connect(*this, [this](bool is_end) { OpenSuccessWin(is_end); });
    PlanetCycle::arrived.connect(*this, [this] {
        NextPlanet_An();
        set_active(ReturnButton, false);
        // the next planet's success screen may open again
        is_Settlement = false;
        success_open = false;
    });
}

void SuccessScreen::on_destroy() {
    // A newer instance may have taken over the pointer in its awake; only the current holder
    // clears it.
    if (_instance == this) _instance = nullptr;
}

void SuccessScreen::start() {
    ui_elements::on_click(NextButton, *this, [this] { NextPlanet(); });
    ui_elements::on_click(Close_Button_01, *this, [this] { CloseNextPlane(); });
    ui_elements::on_click(Close_Button_02, *this, [this] { CloseNextPlane(); });
    ui_elements::on_click(ReturnButton, *this, [this] { ReopenSuccessWin(); });
    // closed from outside (the escape key): the same as its X
    ui_elements::on_window_closing(NextPlanetRoot, *this, [this] {
        if (success_open) CloseNextPlane();
    });
    if (auto* w = ui_elements::window_of(NextPlanetRoot)) open_state_ = w->open_state;

    namespace ui = text_ids::ui;
    using ui_elements::set_text;
    // the success title is a caption of its own here; its localized picture is main_002
    set_text(tx_occupy_title, ui_text(ui::occupy_title));
    set_text(tx_occupy_next, ui_text(ui::main_003));
    set_text(tx_occupy_end, ui_text(ui::occupy_end));
    set_text(tx_comfirm, ui_text(ui::comfirm));
    if (eng::Node* b = ReturnButton.get())
        if (auto* t = ui_elements::text_of(b->find_child("Text"))) t->set_text(ui_text(ui::to_next_plant));
    ui_elements::set_localized_sprite(SuccesImage, ui_text(ui::main_002));
}

void SuccessScreen::play_canvas(const char* state, int layer) {
    if (auto* a = node().get_component<eng::ui::Animator>()) a->play(state, layer);
}

// On the HUD's window stack the screen opens with "NextPlanet" (layer 2) and closes with
// "CloseNextPlanet" (layer 8), as its window says; the tutorial may have played the opening.
void SuccessScreen::show_screen(bool play_opening) {
    if (auto* w = ui_elements::window_of(NextPlanetRoot)) {
        w->open_state = play_opening ? open_state_ : "None";
        w->open();
        return;
    }
    set_active(NextPlanetRoot, true);
    if (play_opening) play_canvas("NextPlanet", 2);
}

void SuccessScreen::hide_screen() {
    if (ui_elements::window_of(NextPlanetRoot)) ui_elements::close_window(NextPlanetRoot);
    else play_canvas("CloseNextPlanet", 8);
}

void SuccessScreen::OpenSuccessWin(bool is_End) {
    // the screen is up or on its way; a second call (a hit on the fallen planet) changes nothing
    if (is_Settlement) {
        // once the player has moved on, a late hit on the leaving planet must not bring it back
        if (!is_change) success_open = true;
        return;
    }
    success_open = true;
    is_Settlement = true;
    is_change = false;
    set_active(ReturnButton, false);
    success_is_end = is_End;
    guide::report(7, NextButton.get());
    start_routine(SuccessAn(is_End), "SuccessAn");
    services::sound().stop("MUSICBIGWARPSHIP");
}

eng::Routine SuccessScreen::SuccessAn(bool is_End) {
    while (another_window_open(ui_elements::window_of(NextPlanetRoot))) co_await eng::wait_seconds(0.3);
    show_screen(!is_play_end);
    is_play_end = false;
    // "the next planet is within range" belongs to the next-planet button, not the end panel
    set_active(tx_occupy_next, !is_End);
    if (is_End) {
        set_active(OverPlane, true);
        set_active(SuccesImage, true);
        set_active(NextButton, false);
    } else {
        set_active(NextButton, true);
        if (eng::Node* b = NextButton.get(); b && b->child_count())
            if (auto* t = b->child(0)->get_component<eng::ui::Text>()) t->set_text(ui_text(text_ids::ui::to_next_plant));
        set_active(SuccesImage, true);
        set_active(OverPlane, false);
    }
    start_routine(ShowWinEffect(), "ShowWinEffect");
    services::sound().play_loop("MUSICOCCUPY");
    services::sound().pause_music(true);
}

// The loop has no end of its own: NextPlanet and CloseNextPlane stop it through the name it was
// started with, so the strings must match.
eng::Routine SuccessScreen::ShowWinEffect() {
    co_await eng::wait_seconds(0.4);
    for (;;) {
        const std::string* pick[3] = {&_win_effect_0, &_win_effect_1, &_win_effect_2};
        const std::string& t = *pick[world().random.range_int(0, 3)];
        eng::Camera* cam = world().main_camera();
        if (cam && !t.empty()) {
            // Each axis stays within 20% to 80% of the screen: on a width of 1000 pixels, x falls
            // between 200 and 800.
            eng::vec2 sp(world().random.range_float(0.2f, 0.8f) * float(world().screen_width()),
                         world().random.range_float(0.2f, 0.8f) * float(world().screen_height()));
            // 10 units in front of the camera, as far out as z = -20
            eng::vec3 p = cam->screen_to_world(sp, std::abs(-20.0f - cam->node().position().z));
            // Pins the effect to the plane the depth was computed for; a camera at z = -30 gives a
            // depth of 10.
            p.z = -20.0f;
            // Each effect lives 2 seconds and one comes about every 0.4, so around five overlap.
            // An empty template name or a missing camera skips the turn but not the wait.
            if (eng::Node* fx = world().instantiate(t, p, eng::quat(1, 0, 0, 0))) world().destroy(fx, 2.0);
        }
        co_await eng::wait_seconds(0.4);
    }
}

bool SuccessScreen::next_button_shown() const {
    eng::Node* b = NextButton.get();
    return success_open && !is_change && b && b->active_in_hierarchy();
}

void SuccessScreen::NextPlanet() {
    if (is_change) return;
    is_change = true;
    services::sound().stop("MUSICOCCUPY");
    services::sound().play("MUSICNEWSTAR");
    // The background track should wait for the jingle's end, but the sound front cannot tell a
    // clip's length: it comes back with the jingle rather than staying paused.
    if (auto* ui = UIManagerData::Instence) ui->PlayBackMusic();
    next_planet_screens.emit();
    if (success_is_end) {
        // the last planet has no next one: stay and keep hitting it for gold
        is_change = false;
        CloseNextPlane();
        return;
    }
    if (auto* cycle = PlanetCycle::_instance) cycle->MoveOn();
    hide_screen();
    stop_routine("ShowWinEffect");
    success_open = false;
    guide::report(8);
}

void SuccessScreen::GuideInterEnter() { SetOpenOtherWindow.emit(false); }

// Plays the opening for the tutorial and leaves is_play_end set, so that SuccessAn does not play
// it a second time.
void SuccessScreen::GuideInterEnd() {
    play_canvas("NextPlanet", 2);
    is_play_end = true;
    SetOpenOtherWindow.emit(true);
}

void SuccessScreen::NextPlanet_An() {
    play_canvas("None", 2);
    play_canvas("EnterMainLevel", 0);
}

void SuccessScreen::CloseNextPlane() {
    is_Settlement = false;
    success_open = false;
    services::sound().play("EFFECTBUTTONTWO");
    hide_screen();
    play_canvas("None", 2);
    play_canvas("EnterMainLevel", 0);
    stop_routine("ShowWinEffect");
    stop_routine("SuccessAn");
    if (auto* cycle = PlanetCycle::_instance) cycle->Stay();
    // without a way back a newcomer would be left on an empty planet until a restart
    set_active(ReturnButton, !success_is_end);
}

void SuccessScreen::ReopenSuccessWin() {
    if (auto* cycle = PlanetCycle::_instance) cycle->Reopen();
}

// Only hides the elements; the flags and routines are dealt with in CloseNextPlane.
void SuccessScreen::CloseNextPlane_An() {
    set_active(NextPlanetRoot, false);
    set_active(OverPlane, false);
    set_active(SuccesImage, false);
    set_active(NextButton, false);
}
