#pragma once
// The head-up display of the battle. Each of its screens is a view of its own on the HUD's
// object (HudCounters, SuccessScreen, OfflineOffer); this class keeps the HUD's first frame in
// order and its named operations, which hand over to those views. Also the short number
// and time texts every screen uses (kept in ui/format.h).
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/signal.h"

class UIScene;
class HudCounters;
class SuccessScreen;
class OfflineOffer;

class UIManagerData : public eng::Component {
public:
    static UIManagerData* Instence;
    static inline UIManagerData*& _instance = Instence; // older callers

    UIScene* uIScene = nullptr;
    UIScene* _uiScene = nullptr;

    // ---- text helpers
    static std::string UnitConversion(float x);
    static std::string ToDate(float seconds, int form);
    static float ToSeconds(std::chrono::duration<double> span);
    static std::string StrLineFeed(const std::string& s);
    static void SetRectTransformSize(eng::Node& rect, eng::vec2 size);

    // ---- the HUD's screens
    HudCounters* counters() const;
    SuccessScreen* success() const;
    OfflineOffer* offline() const;

    // ---- counters
    void CoinDisplay();
    void DiamondDisplay();
    void startNumberInit(int64_t all, int64_t now);
    void LowerNumber(int64_t lost, bool skill);
    void GetRewards(const eng::vec3& point, int64_t gold, bool crit, int count);

    // ---- planet progress
    void OpenSuccessWin(bool is_End);
    void NextPlanet();
    void NextPlanet_An();
    void GuideInterEnter();
    void GuideInterEnd();
    void CloseNextPlane();
    void CloseNextPlane_An();

    // ---- offline gold
    void ShowOfflineGold();
    void OfflineRevenue(int64_t gold);

    void setUpGradeButton(bool ready);
    static void ButtonAnimation(eng::Node* obj);
    void PlayBackMusic();

    // The HUD's first frame: the main window shows the unlocked skill buttons.
    static eng::Signal<> SkillIsLook;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
