#pragma once
// The success screen after a planet falls: the occupied-planet picture and the next-planet
// button, or the end panel on the last planet; the celebration effects; moving on or staying.
// It opens when the planet cycle asks for it and closes when the next planet has arrived.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/signal.h"

class SuccessScreen : public eng::Component {
public:
    static SuccessScreen* _instance;

    eng::Ref<eng::Node> NextPlanetRoot, SuccesImage, NextButton, OverPlane;
    eng::Ref<eng::Node> Close_Button_01, Close_Button_02;
    // Shown while the player stays on a fallen planet that has a next one: brings the screen
    // back. A stand-in until the main window's next-planet button takes its place.
    eng::Ref<eng::Node> ReturnButton;
    eng::Ref<eng::Node> tx_occupy_title, tx_occupy_next, tx_occupy_end, tx_comfirm;
    std::string _win_effect_0, _win_effect_1, _win_effect_2; // celebration templates
    bool is_change = false;  // the move to the next planet has started
    bool is_play_end = false; // the tutorial has already played the opening once
    // The main window's settling flag; it lives here until the main window exists.
    bool is_Settlement = false;
    // The screen is up or waiting to come up.
    bool success_open = false;
    bool success_is_end = false;

    void OpenSuccessWin(bool is_End);
    void NextPlanet();
    void NextPlanet_An();
    void CloseNextPlane();
    void CloseNextPlane_An();
    void GuideInterEnter();
    void GuideInterEnd();
    // The return button: the screen again, on the planet the player stayed on.
    void ReopenSuccessWin();
    // The screen is shown and its next-planet button can be pressed.
    bool next_button_shown() const;

    // ---- for screens that come later
    // Whether another window is open: a listener with one open says so; the screen waits.
    static eng::Signal<bool&> other_window_open;
    // The main window's `is_OpenOtherWindow`, set and cleared by the tutorial's animation events.
    static eng::Signal<bool> SetOpenOtherWindow;
    // Moving on: the skill bar hides its buttons, the auto-missile button comes back.
    static eng::Signal<> next_planet_screens;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    eng::Routine SuccessAn(bool is_End);
    eng::Routine ShowWinEffect();
    void play_canvas(const char* state, int layer);
    void show_screen(bool play_opening);
    void hide_screen();
    std::string open_state_; // the window's authored opening
};
