#pragma once
// The head-up display of the battle: gold, diamonds, the planet's people and their bar, the
// floating numbers at every hit, the success screen and the move to the next planet, the offline
// gold offer, pause and resume. Also the short number and time texts every screen uses.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/signal.h"

class UIScene;

class UIManagerData : public eng::Component {
public:
    static UIManagerData* Instence;
    static inline UIManagerData*& _instance = Instence; // older callers

    UIScene* uIScene = nullptr;
    UIScene* _uiScene = nullptr;
    int64_t startAllNumber = 0;
    int64_t startNowNumber = 0;
    eng::Ref<eng::Node> NextPlanetRoot, SuccesImage, NextButton, OverPlane;
    bool is_change = false;
    eng::Ref<eng::Node> Close_Button_01, Close_Button_02;
    std::string _win_effect_0, _win_effect_1, _win_effect_2; // celebration templates
    bool is_play_end = false;

    // The main window's settling flag; it lives here until the main window exists.
    bool is_Settlement = false;
    // Whether the success screen is up or waiting to come up (the launcher holds fire meanwhile).
    bool success_open = false;
    bool success_is_end = false;
    int64_t offered_offline_gold = 0; // shown on the offline pop-up, paid on collect

    // ---- text helpers
    static std::string UnitConversion(float x);
    static std::string ToDate(float seconds, int form);
    static float ToSeconds(std::chrono::duration<double> span);
    static std::string StrLineFeed(const std::string& s);
    static void SetRectTransformSize(eng::Node& rect, eng::vec2 size);

    // ---- displays
    void CoinDisplay();
    void DiamondDisplay();
    void startNumberInit(int64_t all, int64_t now);
    void LowerNumber(int64_t lost, bool skill);
    void GetRewards(const eng::vec3& point, int64_t gold, bool crit, int count);
    float progress_fill() const { return bar_fill_; }

    // ---- planet progress
    void OpenSuccessWin(bool is_End);
    void NextPlanet();
    void OnNextPlanet() { NextPlanet(); }
    void NextPlanet_An();
    void GuideInterEnter();
    void GuideInterEnd();
    void CloseNextPlane();
    void CloseNextPlane_An();
    // The screen is shown and its next-planet button can be pressed.
    bool next_button_shown() const;

    // ---- offline gold
    void ShowOfflineGold();
    void OfflineRevenue(int64_t gold);
    void ReceiveOfflineGold(); // the offline pop-up's collect button

    void setUpGradeButton(bool ready);
    static void ButtonAnimation(eng::Node* obj);
    void PlayBackMusic();

    // For screens that come later: whether another window is open (any listener that has one
    // open says so), and the skill bar and auto-missile button when the planet moves on.
    static eng::Signal<bool&> other_window_open;
    static eng::Signal<> next_planet_screens;

    void awake() override;
    void start() override;
    void fixed_update(float dt) override;
    void on_destroy() override;
    void on_app_pause(bool paused) override;
    bool wants_update() const override { return false; }
    bool wants_fixed_update() const override { return true; }

private:
    eng::Routine SuccessAn(bool is_End);
    eng::Routine ShowWinEffect();
    void play_canvas(const char* state, int layer);
    eng::Node* clone_floating(const eng::Ref<eng::Node>& tmpl, const eng::Ref<eng::Node>& parent);
    void wire_buttons();
    float bar_fill_ = 1.0f;
    float bar_speed_ = 0.0f;
};
