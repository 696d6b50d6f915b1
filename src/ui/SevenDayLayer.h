#pragma once
// The seven-day sign-in: seven day cards with their rewards and one claim a sign-in day. Which
// day may be claimed and whether a claim is due belong to the player state; the screen keeps
// the count of days claimed ("Receive") and pays the day through the usual operations.
//
// It opens from its entry button on the main window (`sevenButton`), after the offline
// reward has been collected, and at the end of the tutorial: the tutorial calls
// `SevenDayLayer::_instence->ShowLayer()`, which opens only while a claim is due.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/signal.h"

namespace DataStruct {
class LogInRewardStruct;
}

class DayView : public eng::Component {
public:
    int ID = 0;
    eng::Ref<eng::Node> backGround, receiveIco, dayName;
    eng::Ref<eng::Node> rewardPicture, rewardPicture_1, rewardPicture_2;
    eng::Ref<eng::Node> number, number_1, number_2;
    std::string sp_gold, sp_demond;
    std::string sp_backGroundWaite, sp_backGroundGree, sp_backGroundPink;
    eng::Ref<eng::Node> tx_day;

    enum class Look { Future, Current, Claimed };
    // A card's look from its day, the sign-in day and the days claimed.
    static Look LookOf(int id, int sign_day, int received);

    void SetData(int id);
    void UpdatePictureAndNumber(int id);
    void UpdateUI(int id);
    Look look() const { return look_; }
    bool wants_update() const override { return false; }

private:
    Look look_ = Look::Future;
};

class SevenDayLayer : public eng::Component {
public:
    static SevenDayLayer* _instence;

    eng::Ref<eng::Node> mask, layer, receive, close, CarPlane, animator, anmParent, sevenButton, tx_seven;
    std::vector<eng::Ref<eng::Node>> dayList;
    std::string sp_gold, sp_demond;

    // A chest day's chest: its row and the missiles of the fragments already paid, for the
    // chest-opening screen to show.
    static eng::Signal<int, const std::vector<int>&> OpenChest;

    // The days claimed so far ("Receive"); 0 when absent or not a number.
    static int Received();

    bool ShowLayer(); // opens only while a claim is due; true when it opened
    void OnShow();    // the entry button: opens whatever the state
    void SetData();
    void ReceiveButton();
    void OnGetReceive();
    void GetReceive();
    void OnClose();
    void HideLayer();
    void PlayGetReceiveAnm(eng::vec3 vec, int type);
    void HideAnmParent();
    std::vector<DayView*> GetListView() const;
    bool is_open() const;

    void awake() override;
    void start() override;
    void on_destroy() override;
    void on_app_pause(bool paused) override;
    bool wants_update() const override { return false; }

private:
    void open();
    void set_buttons(bool on);
    void refresh_entry_button();
    bool claiming_ = false;
};
