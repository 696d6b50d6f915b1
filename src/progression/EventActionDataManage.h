#pragma once
// Planet events: small goals on the current planet (push its people below or above a share,
// destroy or let escape so many ships, maybe within a window) whose completion makes an offer
// the player can accept for a reward.
//
// Events in progress are not saved: a restart makes them again from the planet row, except
// those already completed on this planet ("EventCompleteDataJsonData.json"). Offers are saved
// ("EventActionDataJsonData.json") and outlive restarts and planet changes.
//
// The completed list must be read before the planet starts its events, or events completed
// before a restart would start again: this manager loads in its first frame, which runs before
// the planet's (StartOrder::Progression).
//
// What an accepted offer does to missiles, skills and ships belongs to systems above this one;
// they answer the signals below.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json_map.h"
#include "engine/component.h"
#include "engine/signal.h"
#include "tables/DataStruct.h"
#include "tables/DataStruct_skill.h"

// One event in progress on the current planet.
class EventLogData {
public:
    int ID = 0;
    DataStruct::Event_Type type = DataStruct::Event_Type::NULL_;
    // Start of the current window, or "null" until the first report.
    std::string start_time = "null";
    int duration = 0;           // window in seconds; 0: none
    float complete_number = 0;  // last share (planet kinds) or the sum of reports
    int target_number = 0;
    bool is_complete = false;

    // (Re)starts from the row; false with one log line when there is no such row. A log that
    // has had progress gets a new window from now; a fresh one keeps "null".
    bool InitLogData(int id);
    // One progress report.
    void CompleteData(float number);
};

// One pending offer.
class EventActionData {
public:
    int ID = 0;
    std::string start_time;
    int duration = 0;           // seconds the offer stays; 0: no expiry
    std::string planet_id;      // icon number, "1001" .. "1060"

    // False with one log line when the action row is missing.
    bool InitActionData(int id);
    // duration minus whole seconds since start_time, at least 0.
    int GetRemainingTime() const;
    bool IsExpired() const { return duration != 0 && GetRemainingTime() == 0; }
    // Whether the player holds what the button takes (always true for buttons that take nothing).
    bool CanPay() const;
    // Pays or takes the button's amount.
    void GetButtonReward() const;
    // Does what the action says.
    void GetActionReward() const;

    const DataStruct::EventActionDataStruct* Row() const;
};
ORBIT_JSON_RECORD(EventActionData, ID, start_time, duration, planet_id)

class EventActionDataManage : public eng::Component {
public:
    static EventActionDataManage* _instance;
    static constexpr const char* kOffersFile = "EventActionDataJsonData.json";
    static constexpr const char* kCompletedFile = "EventCompleteDataJsonData.json";

    std::vector<EventLogData> _eventLogDataList;
    std::vector<EventActionData> _eventActionDataList;
    std::vector<int> _completeLogData;
    bool Is_Lock_Event = false;

    void InitEventLogData();
    void AddEventLogData(int id);
    void AddEventLogCompleteNumber(DataStruct::Event_Type kind, float number);
    void CompleteLogData(int id);
    void ClearLogData();
    void AddEventActionData(int action_id);
    void RemoveEventActionData(int action_id);
    // The live offers; expired ones leave the list (the file follows at the next save).
    std::vector<EventActionData> GetEventActionCount();
    void LockEvent() { Is_Lock_Event = true; }
    void SaveEventActionData();
    void LoadEventActionData();
    void SaveEventLogData();
    void LoadEventLogData();

    const EventActionData* FindOffer(int action_id) const;
    bool IsOfferPending(int action_id) const { return FindOffer(action_id) != nullptr; }

    // Accepting an offer as the event screen does: a video first for a video button, else the
    // button's payment; then the action, then the offer goes. Refused (false, *why) for an
    // offer not pending, expired, or one the player cannot pay. For a video button true means
    // the video was asked for; `on_video` gets its result code.
    bool AcceptEventAction(int action_id, std::string* why = nullptr,
                           std::function<void(int code)> on_video = {});

    // ---- asks of the systems an accepted action reaches (they connect in their awake())
    // A missile kind by key: one level up, or unlocked.
    static eng::Signal<const std::string&> UpMissileLevel;
    // A skill one level up.
    static eng::Signal<DataStruct::Skill_Type> UpSkillLevel;
    // A ship spawn: the action kind (SHOW_*) and its number.
    static eng::Signal<DataStruct::Event_Action_Type, int> ShowShips;
    // A timed buff granted as the buff pop-up's video would, by its request type; the pop-up
    // sets the flag. Unanswered, the buff starts here.
    static eng::Signal<const std::string&, bool&> GrantBuff;
    // A new offer, for the event screen.
    static eng::Signal<const EventActionData&> OfferMade;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};

namespace events {
// The buff pop-up's request type for a buff row: "QuickFilling" 3001, "SuperPower" 3002,
// "FastAttack" 3003, "" otherwise.
const char* BuffRequestType(int buff_id);
// Why an action row cannot be carried out (unknown missile, skill or further offer), or nothing.
std::optional<std::string> ActionProblem(const DataStruct::EventActionDataStruct& row);
} // namespace events
