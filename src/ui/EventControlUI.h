#pragma once
// The planet-event screens: the event button with its count badge, the sliding list of
// pending offers (one `EventList` row each, with its expiry bar), the detail panel
// (`EventPlanet`) with its accept buttons, and the small tips (`EventTips`) that announce a new
// offer while the list is closed. The offers themselves belong to EventActionDataManage; these
// views read them and accept through AcceptEventAction.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "progression/EventActionDataManage.h"

namespace DataStruct {
struct EventStrut {
    EventActionData _EventData;
    eng::Ref<eng::Node> Clone_EventObj;
};
} // namespace DataStruct

class EventControlUI : public eng::Component {
public:
    static EventControlUI* _instance;

    // ---- scene data
    eng::Ref<eng::Node> CloneEvent_Parent, CloneEvent_obj;
    eng::Ref<eng::Node> eventListButton; // its child "Badge" is the count
    std::string GraySprite, YellowSprite;
    eng::Ref<eng::Node> eventNumber;
    eng::Ref<eng::Node> EventList, News; // the list window, the detail panel
    eng::Ref<eng::Node> eventList, eventList_S, eventList_E;
    eng::Ref<eng::Node> eventPlane, eventPlane_S, eventPlane_E;
    eng::Ref<eng::Node> eventTipsParent, eventTips_obj;
    eng::Ref<eng::Node> tx_title, tx_empty;

    // ---- state
    std::vector<DataStruct::EventStrut> eventsystemObj;
    std::vector<EventActionData> _eventActionDataList;
    std::vector<eng::Ref<eng::Node>> eventTips; // oldest first
    bool is_moveing = false, is_opening = false, is_closing = false, Openin = false;

    void RefreshEventNumber();
    void RefreshCount();
    void CloneEvent(const EventActionData& offer, bool initial);
    void RemoveEventObj(int action_id);
    void OpenEventList();
    void CloseEventList();
    // Slides the list and the detail panel to their start anchors (back) or their end anchors.
    void MoveEffect(bool back);
    void CloseEventsystem();
    // After an accept or a discard: a second later, close the list if no offer is left, else
    // slide back to it.
    void CloseStep();
    void EventTip(const EventActionData& offer);
    int shown_count() const { return shown_count_; }

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    eng::Routine Slide(bool back);
    eng::Routine RefreshEvery();
    void AfterClose();
    void ClearRows();
    void ShowEmpty();
    int shown_count_ = 0;
};

// One row of the offer list.
class EventList : public eng::Component {
public:
    eng::Ref<eng::Node> fillamount, Icon, name, describe;
    DataStruct::EventStrut data;
    bool is_over = false, is_PlayAnimtion = false;
    float scale_now = 1.0f; // the height while it tips away, as a share

    void SetData(const DataStruct::EventStrut& d);
    void OpenEventPlane();

    void start() override;
    void update(float dt) override;

private:
    float tip_angle_ = 0.0f, shrink_clock_ = 0.0f, height_ = 0.0f;
};

// The detail panel of one offer.
class EventPlanet : public eng::Component {
public:
    static EventPlanet* _instance;

    eng::Ref<eng::Node> EventIcon, Remainingtime, fillamount, Name, Explain;
    eng::Ref<eng::Node> ReceiveButton_1, ReceiveButton_2, ReceiveButton_AD, SureButton, DiscardButton, BackButton;
    eng::Ref<eng::Node> RewardImage, UpImage, BaseImage_type1, BaseImage_type2;
    std::string Unenough, Enough, GoldSprite, DiamondSprite, UpSprite, UnLockSprite;
    std::string skillSprite_1, skillSprite_2, skillSprite_3, skillSprite_4, skillSprite_5, skillSprite_6, skillSprite_7;
    std::string RewardTips_SHOW_WAR_SHIP, RewardTips_SHOW_GROUP_SHIP, RewardTips_SHOW_TRANSPORT,
        RewardTips_SHOW_RESCUE_MODULE, RewardTips_ADD_BUFF_1, RewardTips_ADD_BUFF_2, RewardTips_ADD_BUFF_3;

    DataStruct::EventStrut data;
    bool is_over = false;

    void SetData(const DataStruct::EventStrut& d);
    void InitEventPlane();
    void Getreward();
    void BackEventPlane();
    void DiscardEvent();
    void CheckGoldOrDiamond();
    bool can_accept() const; // the shown accept button takes a press

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    void Accepted();
    void RewardMark();
};

// One pop-up tip announcing a new offer.
class EventTips : public eng::Component {
public:
    static constexpr float kLife = 5.0f, kOpen = 0.25f, kShown = 2.0f, kClose = 0.2f;
    void OpenEvent();
    void start() override;
    void update(float dt) override;

private:
    float age_ = 0.0f;
    bool opened_ = false;
};
