#pragma once
// The reward pop-ups: one component class drives every panel (gold, diamonds, missile
// fragments, double and triple income, a galaxy star, a new planet or airship, a missile
// upgrade, the offline gold); each panel carries its own instance and wires only the elements
// it has. A chest pop-up shows a held chest by its OnceID and reads it from the chest manager on
// every use, so a chest that runs out while shown closes the pop-up instead of dangling.
//
// However a pop-up closes (its buttons, the dim mask, the escape key), what a video already
// earned is paid: doubled gold, a video-opened diamond box, doubled offline gold.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/signal.h"

class ChestData;
namespace DataStruct {
class DFDataStruct;
}

class BoxPlaneList : public eng::Component {
public:
    // ---- which panel this is: "Coin", "Diamond", "Car", "Dobule", "Triple", "Star", "Atlas",
    // "Missile" or "Offline"
    std::string panel;
    eng::Ref<eng::Node> Plane; // the panel's window; the component itself sits on the pop-ups' root

    // ---- elements (scene data; a panel wires its own)
    eng::Ref<eng::Node> CoinNumber, Coin_Sure_Button, Coin_Double_Button, Coin_SureAD_Button, Coin_Baseimage;
    std::string Coin_Baseimage_1, Coin_Baseimage_2;
    eng::Ref<eng::Node> DiamondNumber, DiamondDiscarded, DiamondOpenAD, DiamondSure;
    eng::Ref<eng::Node> CarNumber, Explain, CarRemainingTime, CarUseDiamond, CarFree, Car_UpDiamond, TypeImageSmall,
        TypeImageBig;
    eng::Ref<eng::Node> DobuleRemainingTime, TripleRemainingTime, SureButton;
    eng::Ref<eng::Node> AtlasImage, Atlas_Type_Name, Atlas_Name, NewAtlas, Star_Image, Star_Name;
    eng::Ref<eng::Node> Missile_SureButton, Missile_UpAd_Button, MissileNowLevel_A, MissileNowLevel_R,
        MissileNowLevel_F, MissileLastLevel_A, MissileLastLevel_R, MissileLastLevel_F, Missile_Tip, MissileLevel,
        MissileName, Missile_Missile, MissileAtk, MissileRange, MissileFre, Missile_ImageSmall, MissileUpCost,
        MissileRemainingTime;
    std::string MissileImage, MissileInitImage; // the upgrade button's looks: short of diamonds, payable
    eng::Ref<eng::Node> PlyaerName, describe, Comfire, Offline_revenue, Offline_Sure, Offline_Double;
    eng::Ref<eng::Node> CloseButton;

    // ---- state
    int64_t chest_once_id = 0; // the chest shown; 0: none
    bool Coin_IsAD = false;
    bool Diamond_IsAD = false;
    int Car_NowDiamond = 0;
    const DataStruct::DFDataStruct* MissileNowData = nullptr;
    const DataStruct::DFDataStruct* MissileLastData = nullptr;
    int64_t MissileUpDiam = 0;
    bool MissileUped = false;
    int64_t Offline_Number = 0; // what confirming pays
    bool Offline_IsAD = false;
    int Coin_Length = 0;
    bool is_DoubleCoin = false;

    // The chest's pop-up by kind (a collection chest by its reward type); null when the HUD
    // has none.
    static BoxPlaneList* PanelFor(const ChestData& chest);
    // Opens the pop-up of a held chest; false when there is no such chest or no panel for it.
    static bool ShowChest(int64_t once_id);
    // The offline gold's pop-up; false when the HUD has none.
    static BoxPlaneList* OfflinePanel();
    // The component driving a panel's window.
    static BoxPlaneList* OfPlane(const eng::Ref<eng::Node>& plane);

    // A fragment chest opened from its pop-up, already paid: the chest-opening screen shows it.
    static eng::Signal<const ChestData&> OpenChestScreen;

    ChestData* chest() const;
    bool showing() const;

    void Show(int64_t once_id);
    void InitCoinBox();
    void Coin_Sure();
    void Coin_Dobule();
    void Coin_Close();
    void InitDiamondBox();
    void DiamondOpenADButton();
    void DiamondSureButton();
    void DiamondDiscardedButton();
    void DiamondCloseButton();
    void InitCarBox();
    void CarUseDiamondOpen();
    void CarFreeOpen();
    void InitDobuleBox();
    void InitTripleBox();
    void DobuleSureButton();
    void TripleSureButton();
    void InitAtlasBox();
    void InitStarBox();
    void AtlasSureButton();
    void InitMissileBox();
    void MissileUpLevel();
    void MissileUpLevelSuccess();
    void MissilePlaneClose();
    void InitOfflineRevenue(int64_t m_Offline_Number);
    void OfflineDouble();
    void CloseOfflinePop();
    void VedioCallBack(int code, const std::string& type);
    void DoubleCoinUI();
    // The rolling digits' text now ("" while they do not roll).
    const std::string& rolling_text() const { return rolling_; }

    // One diamond per started two minutes of waiting.
    static int DiamondPrice(int64_t remaining_seconds);

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    eng::Routine Countdown();
    eng::Routine RollDigits();
    eng::Routine CloseDoubleCoinUI(std::string coinnumber);
    void CountdownStep(bool& done);
    void StopRolling();
    void Close();
    void RemoveChest();
    void Affordability(const eng::Ref<eng::Node>& button, int64_t price, bool only_above_zero);
    void ShowMissileBars(const eng::Ref<eng::Node>& a, const eng::Ref<eng::Node>& r, const eng::Ref<eng::Node>& f,
                         const DataStruct::DFDataStruct* d);
    // What closing pays (the buttons' own close, the mask's, the escape key's).
    void OnClosing();
    std::string rolling_;
    bool closing_ = false;
};
