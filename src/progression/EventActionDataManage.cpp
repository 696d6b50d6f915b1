/*
 * Turns game progress into offers that the player can accept. AddEventLogCompleteNumber feeds
 * numbers to the events in progress, and an event that reaches its target in CompleteData adds its
 * row's offer and puts its own id on the completed list. AcceptEventAction then settles the
 * button's price or plays a video, carries out the row's action by signal or directly, and removes
 * the offer. Pending offers and completed ids are kept in two records. awake empties the lists and
 * start reads the records back, so InitEventLogData, which skips completed ids, has to run after
 * start.
 */
#include "progression/EventActionDataManage.h"

#include <algorithm>

#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "core/WriteReadDJsonData.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "progression/EventDataManage.h"
#include "services/ads.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ProgressionTables.h"
#include "tables/ReadDFData.h"
#include "tables/ReadSkillData.h"

using DataStruct::Event_Action_Type;
using DataStruct::Event_Button_Type;
using DataStruct::Event_Type;

EventActionDataManage* EventActionDataManage::_instance = nullptr;
// The signals are static, so listeners can connect without a manager and stay connected when
// another one takes its place. The bool of GrantBuff is the listener's answer: true means the
// request was taken.
eng::Signal<const std::string&> EventActionDataManage::UpMissileLevel;
eng::Signal<DataStruct::Skill_Type> EventActionDataManage::UpSkillLevel;
eng::Signal<DataStruct::Event_Action_Type, int> EventActionDataManage::ShowShips;
eng::Signal<const std::string&, bool&> EventActionDataManage::GrantBuff;
eng::Signal<const EventActionData&> EventActionDataManage::OfferMade;

static eng::TypeBuilder<EventActionDataManage> reg("EventActionDataManage", [](auto& t) {
    t.field("Is_Lock_Event", &EventActionDataManage::Is_Lock_Event)
        .method("LockEvent", &EventActionDataManage::LockEvent)
        .order(StartOrder::Progression);
});

namespace {

// Start time of an event that has not had its first report yet; its time window is not running.
constexpr const char* kNull = "null";

// Callers treat a null row as an unknown id, also when the table itself does not exist, so an
// event or offer asked for too early is refused, not queued.
const DataStruct::EventDataStruct* event_row(int id) {
    return ReadEventData::_instance ? ReadEventData::_instance->GetData(id) : nullptr;
}
const DataStruct::EventActionDataStruct* action_row(int id) {
    return ReadEventActionData::_instance ? ReadEventActionData::_instance->GetData(id) : nullptr;
}
EventActionDataManage* manager() { return EventActionDataManage::_instance; }
int64_t wall_now() { return eng::world().wall.now(); }
std::string now_text() { return eng::WallClock::format_local(wall_now()); }

// These kinds report a current level that replaces the last one; the other kinds report amounts
// that add up.
bool is_planet_kind(Event_Type t) { return t == Event_Type::PLANET_PEOPLE_SURPLUS || t == Event_Type::PLANET_PEOPLE_HAVE; }

} // namespace

namespace events {

// The text sent with GrantBuff for a buff shown by the pop-up. Other ids give an empty text, which
// callers test before they emit.
const char* BuffRequestType(int buff_id) {
    switch (buff_id) {
    case 3001: return "QuickFilling";
    case 3002: return "SuperPower";
    case 3003: return "FastAttack";
    default: return "";
    }
}

// Gives the reason why a row's action cannot be carried out, or nothing. It is asked before an
// offer is listed, when a stored offer is loaded and again before the reward. A missing missile
// table is no reason to refuse, since the key cannot be checked then.
std::optional<std::string> ActionProblem(const DataStruct::EventActionDataStruct& row) {
    const int n = row.Action_number;
    switch (row.Action_type) {
    case Event_Action_Type::UP_MISSILE_LEVEL: {
        const auto* missiles = ReadDFData::_instance;
        if (!missiles) return std::nullopt;
        const std::string key = std::to_string(n);
        for (const auto& m : missiles->GetAllData())
            if (m.Key == key) return std::nullopt;
        return "no missile " + key;
    }
    case Event_Action_Type::UP_SKILL_LEVEL: {
        // The range check comes first and decides alone while there is no skill table; with a
        // table, the skill must also be among its types.
        bool known = n >= 1 && n <= DataStruct::Skill_Type_Max;
        if (known && ReadSkillData::_instance) {
            auto types = ReadSkillData::_instance->GetAllType();
            known = std::find(types.begin(), types.end(), DataStruct::Skill_Type(n)) != types.end();
        }
        if (known) return std::nullopt;
        return "no skill " + std::to_string(n);
    }
    // Looks one step ahead only: the further offer's own action is checked when AddEventActionData
    // is about to list it.
    case Event_Action_Type::GET_EVENT:
        if (action_row(n)) return std::nullopt;
        return "no further offer " + std::to_string(n);
    default: return std::nullopt;
    }
}

} // namespace events

// ---- an event in progress

bool EventLogData::InitLogData(int id) {
    // CompleteData also uses this as a restart, so count and completion are reset along with the
    // values copied from the row. An unknown id leaves the entry untouched.
    const auto* row = event_row(id);
    if (!row) {
        eng::log_error("planet event " + std::to_string(id) + " is not in the event table; skipped");
        return false;
    }
    ID = id;
    type = row->Type;
    // An event still marked "null" stays unstarted until its first report; one that was already
    // running gets a new window from now.
    if (start_time != kNull) start_time = now_text();
    duration = row->Time;
    complete_number = 0;
    is_complete = false;
    target_number = row->Number;
    return true;
}

// Takes one report for this event and completes it when the target is met. Reports that arrive
// while events are locked, or after completion, are dropped and not made up for later.
void EventLogData::CompleteData(float number) {
    auto* m = manager();
    if ((m && m->Is_Lock_Event) || is_complete) return;
    const auto* row = event_row(ID);
    if (!row) return;
    // While its offer waits, the event stands still; a share event closes for good, since its
    // share will only move one way.
    if (m && m->IsOfferPending(row->Action)) {
        // Progress is thrown away here, so a counting event begins again from 0 once its offer has
        // gone.
        if (complete_number > 0) complete_number = 0;
        if (is_planet_kind(type)) is_complete = true;
        return;
    }
    if (start_time == kNull) {
        start_time = now_text();
    } else if (duration != 0) {
        // A restart clears the old count, and the late report is then counted below as the first
        // of the new window. With a target of 10, a duration of 60 and 8 counted so far, a report
        // of 3 after 61 seconds leaves 3 instead of completing at 11. A duration of 0 means no
        // window.
        auto start = eng::WallClock::parse_local(start_time);
        // A start that cannot be read counts as a window long gone.
        if (!start || eng::world().wall.seconds_since(*start) > double(duration)) InitLogData(ID);
    }
    bool done = false;
    switch (type) {
    case Event_Type::PLANET_PEOPLE_HAVE:
        complete_number = number;
        done = number >= float(target_number);
        break;
    // Completes on the way down, the target included: with a target of 30, a level of 31 goes on
    // and 30 is done.
    case Event_Type::PLANET_PEOPLE_SURPLUS:
        complete_number = number;
        done = number <= float(target_number);
        break;
    default:
        complete_number += number;
        done = complete_number >= float(target_number);
        break;
    }
    if (!done) return;
    // Set before the offer is added, because OfferMade listeners run inside that call and a report
    // from one of them must not complete this event a second time.
    is_complete = true;
    if (m) {
        m->AddEventActionData(row->Action);
        m->CompleteLogData(row->ID);
    }
}

// ---- an offer

const DataStruct::EventActionDataStruct* EventActionData::Row() const { return action_row(ID); }

// Success means that Row() finds a row for this offer, which AddEventActionData relies on when it
// dereferences it.
bool EventActionData::InitActionData(int id) {
    if (!action_row(id)) {
        eng::log_error("event action " + std::to_string(id) + " is not in the event action table; no offer");
        return false;
    }
    ID = id;
    start_time = now_text();
    duration = action_row(id)->Time;
    planet_id = std::to_string(1000 + eng::world().random.range_int(1, 61));
    return true;
}

// An unreadable start counts as the whole duration elapsed and gives 0. With a duration of 300, a
// start 120 seconds ago leaves 180, and one 301 seconds ago is held at 0 instead of giving -1.
int EventActionData::GetRemainingTime() const {
    auto start = eng::WallClock::parse_local(start_time);
    int64_t elapsed = start ? wall_now() - *start : int64_t(duration);
    return int(std::max<int64_t>(int64_t(duration) - elapsed, 0));
}

// Only the two consuming buttons have a price, and exactly the price is enough. GetButtonReward
// does not look at the balance, so this has to be asked before it.
bool EventActionData::CanPay() const {
    const auto* row = Row();
    auto* player = PlayerDataManager::_instance;
    if (!row || !player) return false;
    switch (row->button_type) {
    case Event_Button_Type::CONSUME_GOLD: return player->GoldCoin >= row->button_number;
    case Event_Button_Type::CONSUME_DIAMOND: return player->Diamond >= row->button_number;
    default: return true;
    }
}

void EventActionData::GetButtonReward() const {
    const auto* row = Row();
    auto* player = PlayerDataManager::_instance;
    if (!row || !player) return;
    const int n = row->button_number;
    switch (row->button_type) {
    case Event_Button_Type::ADD_GOLD: player->ChangeGold(n); break;
    case Event_Button_Type::ADD_DIAMOND: player->ChangeDiamond(n); break;
    // Widened before the sign changes, so the negation cannot overflow an int.
    case Event_Button_Type::CONSUME_GOLD: player->ChangeGold(-int64_t(n)); break;
    case Event_Button_Type::CONSUME_DIAMOND: player->ChangeDiamond(-n); break;
    default: break;
    }
}

// Checks the action again, since a table that was absent when the offer was listed may exist by
// now and rule it out.
void EventActionData::GetActionReward() const {
    const auto* row = Row();
    if (!row) return;
    if (auto problem = events::ActionProblem(*row)) {
        eng::log_error("event action " + std::to_string(ID) + ": " + *problem + "; nothing granted");
        return;
    }
    const int n = row->Action_number;
    switch (row->Action_type) {
    case Event_Action_Type::UP_MISSILE_LEVEL: EventActionDataManage::UpMissileLevel.emit(std::to_string(n)); break;
    case Event_Action_Type::UP_SKILL_LEVEL: EventActionDataManage::UpSkillLevel.emit(DataStruct::Skill_Type(n)); break;
    case Event_Action_Type::SHOW_WAR_SHIP:
    case Event_Action_Type::SHOW_GROUP_SHIP:
    case Event_Action_Type::SHOW_TRANSPORT:
    case Event_Action_Type::SHOW_ESCAPE_CAPSULE:
    case Event_Action_Type::SHOW_RESCUE_MODULE: EventActionDataManage::ShowShips.emit(row->Action_type, n); break;
    case Event_Action_Type::ADD_BUFF: {
        const std::string type = events::BuffRequestType(n);
        // A buff without a request type grants nothing on this path.
        if (type.empty()) break;
        bool granted = false;
        // The answer is read straight after the emit, so a listener has to set it within the call.
        EventActionDataManage::GrantBuff.emit(type, granted);
        // Without the pop-up the buff still runs; the pop-up shows it when it comes.
        if (!granted && EventDataManage::_instance) EventDataManage::_instance->AddEventBuff(n);
        break;
    }
    case Event_Action_Type::GET_EVENT:
        // This can grow the offer list while an offer is being accepted, which is why
        // AcceptEventAction works on a copy.
        if (auto* m = manager()) m->AddEventActionData(n);
        break;
    default: break;
    }
}

// ---- the manager

void EventActionDataManage::awake() {
    _instance = this;
    _eventLogDataList.clear();
    _eventActionDataList.clear();
    _completeLogData.clear();
}

void EventActionDataManage::start() {
    LoadEventLogData();
    LoadEventActionData();
}

void EventActionDataManage::on_destroy() {
    // A newer manager may already have taken the pointer in its awake; that one must stay.
    if (_instance == this) _instance = nullptr;
}

// Rebuilds the events in progress from the planet in play. With planet events 3 and 5 and
// completed ids 5 and 9, 9 is dropped and the record saved, then 3 is added and 5 skipped as
// completed.
void EventActionDataManage::InitEventLogData() {
    _eventLogDataList.clear();
    const auto* planets = PlanentDataMaganer::_instance;
    if (!planets) return;
    const auto& row = planets->used_planet_data;
    // The list belongs to the planet in play; an entry of another planet would wrongly hold
    // back an event the two share.
    size_t before = _completeLogData.size();
    std::erase_if(_completeLogData, [&row](int id) {
        if (std::find(row.Event_list.begin(), row.Event_list.end(), id) != row.Event_list.end()) return false;
        eng::log_error(std::string(kCompletedFile) + ": event " + std::to_string(id) + " is not an event of planet " +
                       std::to_string(row.ID) + "; dropped");
        return true;
    });
    if (_completeLogData.size() != before) SaveEventLogData();
    for (int id : row.Event_list) AddEventLogData(id);
    auto* player = PlayerDataManager::_instance;
    // Comes last so that a planet without hit points also loses the events just added, along with
    // its completed ids.
    if (player && player->CurrentPlanetHP <= 0) ClearLogData();
}

void EventActionDataManage::AddEventLogData(int id) {
    // Zero is passed over quietly here, before InitLogData could log it as an unknown event.
    if (id == 0) return;
    auto same = [id](const EventLogData& e) { return e.ID == id; };
    if (std::any_of(_eventLogDataList.begin(), _eventLogDataList.end(), same)) return;
    if (std::find(_completeLogData.begin(), _completeLogData.end(), id) != _completeLogData.end()) return;
    EventLogData log;
    if (log.InitLogData(id)) _eventLogDataList.push_back(std::move(log));
}

void EventActionDataManage::AddEventLogCompleteNumber(Event_Type kind, float number) {
    // By index: completing one may add offers, never events, but keep it safe against both.
    for (size_t i = 0; i < _eventLogDataList.size(); ++i)
        if (_eventLogDataList[i].type == kind) _eventLogDataList[i].CompleteData(number);
}

// The id is listed once however often it is reported, but the record is written on each call.
void EventActionDataManage::CompleteLogData(int id) {
    if (std::find(_completeLogData.begin(), _completeLogData.end(), id) == _completeLogData.end())
        _completeLogData.push_back(id);
    SaveEventLogData();
}

void EventActionDataManage::ClearLogData() {
    _eventLogDataList.clear();
    _completeLogData.clear();
    SaveEventLogData();
}

// Lists an offer at most once at a time and refuses one whose action could not be carried out, so
// the player is not charged for nothing.
void EventActionDataManage::AddEventActionData(int action_id) {
    if (IsOfferPending(action_id)) return;
    EventActionData offer;
    if (!offer.InitActionData(action_id)) return;
    if (auto problem = events::ActionProblem(*offer.Row())) {
        eng::log_error("event action " + std::to_string(action_id) + ": " + *problem + "; no offer");
        return;
    }
    _eventActionDataList.push_back(offer);
    SaveEventActionData();
    // Emitted after the save, so listeners find the offer listed and stored. The reference points
    // into the list and does not survive a listener that adds or removes offers; keep a copy
    // instead.
    OfferMade.emit(_eventActionDataList.back());
}

void EventActionDataManage::RemoveEventActionData(int action_id) {
    auto it = std::find_if(_eventActionDataList.begin(), _eventActionDataList.end(),
                           [action_id](const EventActionData& a) { return a.ID == action_id; });
    if (it == _eventActionDataList.end()) return;
    _eventActionDataList.erase(it);
    SaveEventActionData();
}

// Returns copies of the offers, not a number, after dropping the expired ones. A caller can
// therefore accept or remove offers while walking the result.
std::vector<EventActionData> EventActionDataManage::GetEventActionCount() {
    std::erase_if(_eventActionDataList, [](const EventActionData& a) { return a.IsExpired(); });
    return _eventActionDataList;
}

// The pointer leads into the list and holds only until offers are added or removed.
const EventActionData* EventActionDataManage::FindOffer(int action_id) const {
    for (const auto& a : _eventActionDataList)
        if (a.ID == action_id) return &a;
    return nullptr;
}

// Returns false with a reason in why, if given, and changes nothing when the offer cannot be
// taken. on_video is called only for offers with a video button.
bool EventActionDataManage::AcceptEventAction(int action_id, std::string* why, std::function<void(int)> on_video) {
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    const EventActionData* offer = FindOffer(action_id);
    if (!offer) return refuse("offer " + std::to_string(action_id) + " is not pending");
    if (offer->IsExpired()) return refuse("offer " + std::to_string(action_id) + " has expired");
    const auto* row = offer->Row();
    if (!row) return refuse("offer " + std::to_string(action_id) + " is not in the event action table");
    // True here means that the video was requested, not that the reward was granted; that is
    // settled in the callback.
    if (row->button_type == Event_Button_Type::LOOK_AD) {
        services::ads().ClickVideoAds(
            "Event",
            [action_id, on_video = std::move(on_video)](int code, const std::string&) {
                // The offer may have gone (or this manager with the scene) while the video ran.
                auto* m = manager();
                const EventActionData* still = m ? m->FindOffer(action_id) : nullptr;
                // Code 1 alone pays out, and only while the offer is still listed. Expiry is not
                // asked again, so running out of time during the video does not by itself cost the
                // reward.
                if (code == 1 && still) {
                    EventActionData taken = *still;
                    taken.GetActionReward();
                    m->RemoveEventActionData(action_id);
                }
                if (on_video) on_video(code);
            },
            0);
        return true;
    }
    if (!offer->CanPay()) {
        return refuse("offer " + std::to_string(action_id) + " costs " + std::to_string(row->button_number) +
                      (row->button_type == Event_Button_Type::CONSUME_GOLD ? " gold" : " diamonds"));
    }
    // A copy: the action may add offers and move the list.
    EventActionData taken = *offer;
    // CanPay has passed, so the price is taken first, then the action runs, and the offer leaves
    // the list and its record last.
    taken.GetButtonReward();
    taken.GetActionReward();
    RemoveEventActionData(action_id);
    return true;
}

// Without a store nothing is written, and the list in memory stays as it is.
void EventActionDataManage::SaveEventActionData() {
    if (auto* store = WriteReadDJsonData::_instance) store->SaveRecord(_eventActionDataList, kOffersFile);
}

void EventActionDataManage::SaveEventLogData() {
    if (auto* store = WriteReadDJsonData::_instance) store->SaveRecord(_completeLogData, kCompletedFile);
}

void EventActionDataManage::LoadEventLogData() {
    auto* store = WriteReadDJsonData::_instance;
    std::vector<int> stored;
    // Anything but a loaded record keeps the empty list from awake, so no event counts as
    // completed.
    if (store && store->LoadRecord(kCompletedFile, stored) == LoadResult::Loaded) _completeLogData = std::move(stored);
}

void EventActionDataManage::LoadEventActionData() {
    auto* store = WriteReadDJsonData::_instance;
    std::vector<EventActionData> stored;
    if (!store || store->LoadRecord(kOffersFile, stored) != LoadResult::Loaded) return;
    bool changed = false;
    // Stored offers are added back one at a time, so IsOfferPending can compare each with those
    // already kept; of two with the same id the first stays.
    _eventActionDataList.clear();
    for (auto& a : stored) {
        const std::string what = std::string(kOffersFile) + ": offer " + std::to_string(a.ID);
        const auto* row = action_row(a.ID);
        std::optional<std::string> problem =
            !row ? std::optional<std::string>("not in the event action table") : events::ActionProblem(*row);
        if (!problem && IsOfferPending(a.ID)) problem = "listed twice";
        if (problem) {
            eng::log_error(what + ": " + *problem + "; dropped");
            changed = true;
            continue;
        }
        if (a.duration != 0 && !eng::WallClock::parse_local(a.start_time)) {
            // Kept rather than lost: its time starts again.
            eng::log_error(what + " has an unreadable start time; its time starts now");
            a.start_time = now_text();
            changed = true;
        }
        _eventActionDataList.push_back(std::move(a));
    }
    // Writes the repaired list back, so the same entries are not reported again at the next load.
    if (changed) SaveEventActionData();
}
