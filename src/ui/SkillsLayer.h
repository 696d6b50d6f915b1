#pragma once
// The upgrade screen: one window with three tabs (overlord, skills, missiles) and their cells.
// Cells only show and press; the purchases are the checked operations of the managers
// (OverlordDataManage::Buy*, skills::BuySkillLevel), the same the debug actions call.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "tables/DataStruct_skill.h"

// ---------------------------------------------------------------- cells

// One overlord project: its level, its next price and the button that buys it.
class OverLord : public eng::Component {
public:
    struct OverlordData {
        int ID = 0;
        int level = 0;
    };
    eng::Ref<eng::Node> button, tx_button, name, describe, picture, level, tx_gold, sp_progress;
    std::string bt_max, bt_up;
    int localtype = 0; // 1 affordable, 2 too expensive, 3 top level
    OverlordData _data;

    // 1, 2 or 3 for a project at `level` of a ladder of `steps` against the gold and the price.
    static int LocalType(int level, int steps, int64_t gold, int64_t price);
    void SetData();
    void OnButton();
    void start() override;
    bool wants_update() const override { return false; }
};

class Skills : public eng::Component {
public:
    enum class Look { Look, LookAndNoDemond, UnLook, UnLookNoUpGrade, Max };
    struct SkillsData {
        DataStruct::Skill_Type _type = DataStruct::Skill_Type::NULL_;
        int level = 0;
    };
    // The look of a cell: which of the five, and whether it is then disabled (skills cannot be
    // bought before three planets are passed, show-time before four).
    struct CellLook {
        Look look = Look::Look;
        bool disabled = false;
        bool max_caption = false; // the caption says "max"
        bool price_from_cur = false;
    };
    static CellLook ChooseLook(DataStruct::Skill_Type type, int level, bool has_cur, bool has_next, int next_diamonds,
                               int diamonds, int passed_planets);

    eng::Ref<eng::Node> backGround, picture, level, name, describe, button, levelUpPrUnlook, Diamonds, progress;
    std::string sp_levelButtonZero, sp_levelButton, sp_snapButton, sp_maxButton, sp_iconBackUnLook, sp_iconBackLook;
    SkillsData data;
    CellLook shown; // the last look applied

    void SetData();
    void OnButton();
    bool wants_update() const override { return false; }

private:
    void apply(const CellLook& l, int price);
    void SkillUpdate();
};

class Missise : public eng::Component {
public:
    enum class GradeType { NOUPGRADE = 0, UPGRADE = 1, MAXGRADE = 2 };
    struct MissiseData {
        std::string key;
        int level = 0;
        int price = 0; // fragments held
    };
    static GradeType Grade(int cur_level, int rows, int price, int next_piece);

    eng::Ref<eng::Node> button, picture, level, progress, pictureUp, backGround, popUp;
    std::string sp_pictureUp, sp_unlook, sp_blueBackGround, sp_writeBackGround;
    GradeType type = GradeType::NOUPGRADE;
    MissiseData data;

    void SetData();
    void OnButton();
    void start() override;
    bool wants_update() const override { return false; }
};

// ---------------------------------------------------------------- the window

class SkillsLayer : public eng::Component {
public:
    static SkillsLayer* _instence;

    eng::Ref<eng::Node> _mask, bt_close, window;
    eng::Ref<eng::Node> overlordView_parent, overlordView, skillsView_parent, skillsView, missileView_parent, missileView;
    eng::Ref<eng::Node> bt_unlockSkills, tx_title, tx_overlord, tx_skills, tx_missile, scollbar, newPrice;
    eng::Ref<eng::Node> ly_overlord, ly_skills, ly_missile, bt_overlord, bt_skills, bt_missile, sp_overlord, sp_skills,
        sp_missile;
    std::string sp_allowUnLock, sp_noUnLock;
    std::vector<eng::Ref<eng::Node>> overlordViewList, skillsViewList, missileViewList;
    bool is_unlock = false;
    int tab = 1;

    // "Promote to Lv. 5 Overlord G1.5K": the overlord button's caption for the next level.
    static std::string OverlordButtonCaption(int overlord_level, int64_t price);

    void switchLayer(int tab);
    void SetData();
    void SetDataSkill();
    void SetDataMissile();
    void AddMissile();
    void onUnlookSkill();
    void upGradeOverlordButton();
    void OnClose();
    void Open(); // the main window's upgrade button
    bool IsOpen() const;

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    void AddOverlordCells();
    void Build();
    bool built_ = false;
};
