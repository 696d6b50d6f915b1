#pragma once
// The missile detail pop-up of the upgrade screen (level, fragments, stat bars now and at the
// next level, the diamond price; unlock or level up) and the small pop-ups of the display: the
// rating prompt, the coming-soon panel, the receiver of animation events, a diamond's easing.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/signal.h"

namespace DataStruct {
class DFDataStruct;
}

class PopUp : public eng::Component {
public:
    static PopUp* _instance;

    struct GetData {
        std::string key;
        int level = 0; // 0: not unlocked
        int price = 0; // fragments held
    };
    enum class Grade { NoUpGrade, AllowUpGrade, MaxGrade };

    GetData data;
    eng::Ref<eng::Node> window;
    eng::Ref<eng::Node> tx_name, tx_level, tx_unlookProgress, tx_diamondsOrGold, tx_atack, tx_range, tx_frequency,
        tx_button, tx_button_1;
    eng::Ref<eng::Node> sp_atack, sp_range, sp_frequency, sp_atackUp, sp_rangeUp, sp_frequencyUp;
    eng::Ref<eng::Node> sp_picture, sp_picture_1, sp_levelUp, sp_button, sp_price;
    std::string levelUp, Unlock;
    eng::Ref<eng::Node> button, button_1, close;
    bool isTimeOver = false;

    // What the pop-up offers for a missile at `level` with `price` fragments and `diamonds`.
    static Grade GradeOf(const std::string& key, int level, int price, int64_t diamonds);
    // The one way to buy a missile's next level: fragments and diamonds both checked, then paid,
    // the launcher raised and saved. False with the reason when refused.
    static bool BuyLevel(const std::string& key, std::string* why);

    // Shows a missile (the upgrade screen's cells call this).
    void Open(const GetData& missile);
    bool is_open() const;
    Grade grade() const { return grade_; }
    void SetData();
    void AllowUpGrade(const DataStruct::DFDataStruct& localdata, const DataStruct::DFDataStruct& nextdata);
    void NoUpGrade(const DataStruct::DFDataStruct& localdata, const DataStruct::DFDataStruct& nextdata);
    void MaxGrade();
    void OnButtonFunction();
    void OnClose();

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    Grade grade_ = Grade::NoUpGrade;
};

class CommentsPop : public eng::Component {
public:
    static CommentsPop* _instence;
    eng::Ref<eng::Node> mask, commentsPop, lickThis, tx_comments, tx_close, comments, close;

    void OpenThisLayer();
    void On_Comments();
    void On_Close();
    void CloseThisLayer();
    void GetText();
    bool is_open() const;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};

class ComingSoon : public eng::Component {
public:
    eng::Ref<eng::Node> name, describe_1, describe_2, close;
    void start() override;
    bool wants_update() const override { return false; }
};

// Receives the events the display's animations call by name.
class AnimtionEvent : public eng::Component {
public:
    eng::Ref<eng::Node> PopUp; // its children are the display's pop-ups

    // A pop-up hidden by CloseAllPopup, for screens that keep a flag of their own on it.
    static eng::Signal<eng::Node&> PopupHidden;
    static eng::Signal<> LuckCloseRewardTips;

    void CloseAllPopup();
    void CloseNextPlane_An();
    void TurnLuckCloseReward_Tips();
    void is_skip_open();
    void is_skip_close();
    void UpdateLoopAn() {}
    bool wants_update() const override { return false; }
};

// A diamond picture easing towards its target, 10 % of the way a frame; E puts it back.
class DiamondDrop : public eng::Component {
public:
    eng::Ref<eng::Node> center, MoveObj;
    eng::vec3 targe{-224.0f, 600.0f, 0.0f};
    int diamond_number = 8;
    void update(float dt) override;
};
