#pragma once
// The control layer over the planet: the skill bar (one slot per unlocked skill, centred,
// each with its recharge fill and pressable when ready), the upgrade hint that buys the best
// affordable overlord upgrade, the buttons that open the other screens and the next-planet
// button for a player who stayed on a fallen planet, and the chest bar: the column of held
// chests below `targe_Move`, new ones flying in from where they were won.
//
// AddListener wires the buttons; everything a press does goes through the same checked
// operations as the scripted debug actions (skills::UseSkill, OverlordDataManage::Buy*).
#include <array>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "progression/ReadChestManage.h"
#include "tables/DataStruct_skill.h"

class SkillsLayer;

namespace DataStruct {
// A held chest and its icon in the chest bar.
struct BoxStrut {
    ChestData _chestData;
    eng::Ref<eng::Node> Clone_Obj;
};
} // namespace DataStruct

class MainWindow_UI : public eng::Component {
public:
    static MainWindow_UI* _MainWindow_UI;

    enum class SkillButton { HEAVYBOMB = 1, METEORSHOWER, WEAPON, NUCLEARBOMB, SNAP, POINTATTACK, SHOWTIME };

    // ---- scene data
    eng::Ref<eng::Node> Canvas_An, Updata_An; // nodes with the main canvas and the hint animators
    eng::Ref<eng::Node> bg_heavyBomb, bg_meteorShower, bg_weaponSkill, bg_nuclearBombSkill, bg_snapSkill,
        bg_twoPolesSkill, bg_superSkill;
    eng::Ref<eng::Node> SkillCdSprite_i, SkillCdSprite_o; // the show-time overlay
    std::string SkillSprite_1, SkillSprite_2;             // slot looks: recharging, ready
    eng::Ref<eng::Node> bt_upGradeLayer, bt_upReadyGradeLayer, sp_readyUpGrade, tx_Level, tx_upGradeNumber, sp_newGuide;
    eng::Ref<eng::Node> bt_tothePlanet, bt_Illustrations, bt_setting, bt_openTrun, bt_menu;
    eng::Ref<eng::Node> tx_text;    // floating text template
    eng::Ref<eng::Node> targe_Move; // first slot of the chest bar
    eng::Ref<eng::Node> sp_skillLayer; // the upgrade screen's window
    eng::Ref<eng::Node> AD_Mask;       // covers the screen while a rewarded video loads
    // the chest bar (BoxBar.cpp): icon template, the flying icon, their parents, the pop-ups' mask
    std::string BoxCloneObj = "UI/Box/BoxIcon";
    std::string Box = "UI/Box/FlyingBox";
    eng::Ref<eng::Node> BoxParent, Box_Parent, Box_Mask;

    // ---- state
    bool is_OpenOtherWindow = false;
    std::vector<eng::Ref<eng::Node>> SkillList;
    std::vector<eng::Ref<eng::Node>> UnlookSkillList;
    bool is_playAlowAction = false;
    bool is_playNoAction = true;
    int allowUpGradeNumber = -1;
    bool is_guide = true;
    bool is_upgrad = false;
    bool is_removeCd = false;
    bool is_Settlement = false;
    std::vector<DataStruct::BoxStrut> boxlist;
    eng::vec2 scale_targe{-20.0f, -20.0f};
    bool is_skip = false;        // the failure notice may be dismissed (set by its animation)

    // The skill of a slot by its object's name; NULL_ for any other name.
    static DataStruct::Skill_Type SkillOfSlotName(const std::string& name);
    // x of the i-th of n shown slots: a row centred on the bar, 98 units between centres.
    static float SlotX(int i, int n) { return 49.0f - 49.0f * float(n) + 98.0f * float(i); }

    void SkillIsLook();
    void LookAllSkill();
    void ReFrushSkill();
    void UnlookSnapSkill(SkillButton slot);
    void SkillLayOut();
    void UseSkillSlot(SkillButton slot); // the skill handlers
    eng::Node* SlotNode(SkillButton slot) const;
    void StartRecharge(eng::Node& slot);
    void SetNewPriceShow(bool on);
    void ChangeSkillButton(bool is_up);
    void StarAnimtor();
    void CreateAndDestroy(const std::string& text);
    void UpdateHint(); // the frame tick's upgrade hint

    // handlers
    void onUpGrade();
    void onUpGradeLayer();
    void onMenu();
    void onIllustrations(); // the collection book
    void onToThePlanet();
    void onoverlord();
    void onskills();
    void onmissile();

    // ---- the chest bar
    void InitBoxList();
    eng::Node* CloneBox(const ChestData& chest, bool is_Init);
    void RemoveBoxObj(int64_t OnceID, bool is_RemoveData);
    // The chest bar's icon of a held chest; null when it has none (yet).
    eng::Node* BoxIcon(int64_t once_id) {
        DataStruct::BoxStrut* b = FindBox(once_id);
        return b ? b->Clone_Obj.get() : nullptr;
    }
    // Where the count-th chest sits (below the first slot, 85 units apart); from the tenth on,
    // 765 units below it unless is_openlimit.
    eng::vec2 CalculationTarget(int count, bool is_openlimit) const;
    void StartMoveBox(const eng::vec3& world_point, const ChestData& chest);
    eng::vec2 WordPointToUI(const eng::vec3& world_point) const;
    int flights_running() const { return flights_; }

    // Names of the open screens, front last (the report's "open_windows").
    std::vector<std::string> OpenWindows() const;

    void play_canvas(const char* state, int layer);

    // The rewarded-video wait: the mask while a video loads, the notice when none came.
    void ADLoad();
    void ADFailed();
    void HideAdMask();
    // Stops the main screen's buff hint once the buff pop-up has been opened.
    void BuffTipAn();

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    void ConnectChestBar();
    void RemoveBox(const ChestData& chest);
    void LayOutBoxes();
    eng::Routine MoveBoxBegin(eng::vec3 world_point, ChestData chest);
    eng::Routine ShrinkOut(eng::Ref<eng::Node> icon);
    eng::Routine ShowIcon(int64_t once_id);
    DataStruct::BoxStrut* FindBox(int64_t once_id);
    int flights_ = 0;
    std::vector<int64_t> flying_; // chests whose icon is on its way
    eng::Routine UsingSkill(eng::Ref<eng::Node> slot);
    eng::Routine onRemoveCDSkillUsing(eng::Ref<eng::Node> slot);
    void play_hint(const char* state, int layer);
    bool showtime_overlay_running_ = false;
    int unlocked_seen_ = -1; // skills above level 0 at the last frame
};

// Wires the main window's buttons to their handlers and starts the slots' recharge displays.
class AddListener : public eng::Component {
public:
    eng::Ref<eng::Node> _uiScene, _skillsLayer;
    void start() override;
    bool wants_update() const override { return false; }
};
