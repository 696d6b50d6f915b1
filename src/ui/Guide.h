#pragma once
// The tutorial's step machine. Other systems report numbered events (`guide::report`, which
// reaches `StartGuide`); each handler acts only at the step it expects. The step is the
// preference "guide"; the sub-steps of a lesson live only while the game runs, so a restart
// resumes at the lesson's first sub-step through the start sequence.
//
// Besides the dialog (NPCLayer) it shows a pointing hand, a text bubble, an input blocker with
// one hole (CompulsoryGuidance) and a spotlight mask, and switches the main window's buttons as
// a group.
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"

class NPCLayer;

// The full-screen blocker: four pieces that take every press around one hole (`allowClick`).
// A hole over a target without a button of its own presses `on_hole`.
class CompulsoryGuidance : public eng::Component {
public:
    eng::Ref<eng::Node> allowClick, top, bottom, left, right;
    std::function<void()> on_hole;

    void start() override;
    void update(float dt) override;
    // The hole's centre in window pixels.
    eng::vec2 HoleCentre();
    void SetHole(eng::vec2 centre_px, eng::vec2 size_units);
    void SetHoleButton(bool on);

private:
    int hole_listener_ = -1;
};

class Guide : public eng::Component {
public:
    static Guide* _instence;

    // ---- scene data: the tutorial's own pieces
    eng::Ref<eng::Node> tipsLayer, guideHand_1, guideHand, describe_1, sp_descirb, describe_2, sp_describe_3,
        describe_3, CompulsoryGuidance_, fondMask, quereMask, TwoTipPop, ThreeHead, GlaxGuide, MenuGuide;
    std::string sp_guideHand_1 = "UI/Guide/tap_1", sp_guideHand_2 = "UI/Guide/tap_2";
    // ---- scene data: what it points at
    eng::Ref<eng::Node> mainCanvas, skillLayer, menu, galax, buff, bt_event, setting, StartsNumberText;
    eng::Ref<eng::Node> One_upGradeList, One_close, Three_upGradeList, missileList, bt_missile, bt_skills,
        Three_skillButton, guideMissile;

    // ---- state
    int stepOverLoard = 0, setpSkill = 0, setpMissile = 0, step13 = 0, stepAirshpComming = 0;
    bool is_onLong = false;
    int tap_count = 0;
    bool tap_counting = false;
    bool buttons_interactable = true;
    eng::vec2 hand_target_px{0.0f}; // where the hand points, window pixels
    bool hand_target_set = false;
    int64_t guide_chest = 0;        // the fragment chest of the airship lesson
    bool guide_ship_out = false;    // the lesson's ship is on its way
    std::string missile_key;        // the missile the lesson unlocks

    void awake() override;
    void start() override;
    void on_destroy() override;
    void update(float dt) override;

    void StartGuide(int step, eng::Node* obj = nullptr, eng::vec3 vec3 = eng::vec3(0.0f));

    // support operations
    void SetAllButtonFalse();
    void SetAllButtonTrue();
    void SetStartActive(int mode);
    void RatateHand(int direction);
    void CompulsoryGuidanceLayer(bool show, eng::Node* target);
    void GuideMask(int type, eng::Node* target, float radius);
    void ShowTipsLayer(int page);
    void HideTipsLayer();
    bool BlockerShown() const;
    eng::vec2 TapPoint(); // what a player following the hand taps, window pixels

    // handlers
    void InitGuide();
    void MovePlantOut();
    void GuideShowTripsOne();
    void GuideTabScene();
    void GuideUpGradeOverlord();
    void UpGradeOverlord();
    void ShowBeatBlood();
    void OnLoneTips();
    void PassTheFirstPass(eng::Node* obj);
    void OnNextPlanOne();
    void TwoPlanBegan();
    void OnNextInPop();
    void ClosePopAndTips();
    void AirshipCome(eng::Node* obj);
    void GetMissileBox();
    void HandInBoxList(eng::vec3 pos);
    void OnBoxList();
    void OnOpenBox();
    void QuiteOpenBox();
    void TwoPlanetOnUpGradeLayer();
    void UpGradeMissile();
    void OnUpGradeMissile(eng::Node* obj);
    void OnMissileButton();
    void OnUpGradeMissile2();
    void HandInClose();
    void Two_OnCloseUpGradeLayer();
    void OnTwoCloseInTree();
    void ShowTripLayerInThree();
    void OnThreeCloseInOne();
    void OnThreeOpenUpGradeLayer();
    void OnSkillButton();
    void OnUpGradeSkills();
    void InThreeOnCloseUpGradeLayer();
    void OnUseSkill();
    void FireThisWell();
    void ThreePassPop();
    void OpenNextPop();
    void InForePass();
    void OpenUpGradeLayer();
    void OnUpGradeButton();
    void OnOneClose();
    void NewGuideOneLast();
    void InitStep16();

    static int GalaxyCount();
    static void SetStep(int step);

private:
    eng::Routine TapHandLoop();
    eng::Routine LongPressWait();
    eng::Routine WaitForChestIcon(int64_t once_id);
    void after(double seconds, std::function<void()> fn);
    void PointHand(eng::Node* target, eng::vec2 offset, int direction);
    void PointHandAt(eng::vec2 px, eng::vec2 offset, int direction);
    void Bubble(eng::Node* target, eng::vec2 offset, const char* text_id);
    eng::Node* FirstButtonIn(const eng::Ref<eng::Node>& list) const;
    eng::vec2 units_per_px() const;
    eng::Ref<eng::Node> target_node_; // what the hole sits on, followed each frame
    int missile_tab_listener_ = -1;
    eng::vec2 hole_shift_{0.0f}, hole_grow_{0.0f}; // the hole against its target's rect
    eng::Ref<eng::Node> hand_node_;
    eng::vec2 hand_offset_{0.0f};
};
