#pragma once
// Timed buffs: started from the buff pop-up or by a planet-event reward, each running until a
// stored local date and time. Their values form the event source of the buff chain.
//
// The manager never watches the clock while the game runs: the pop-up's countdown ends a buff
// with DeleBuffData; one that ran out while the game was closed is dropped by the next load.
#include <cstdint>
#include <string>
#include <vector>

#include "core/json_map.h"
#include "engine/component.h"
#include "progression/BuffChain.h"

// One running timed buff.
class EventSaveData {
public:
    int buff_id = 0;
    // End time, local, in the engine's round-tripping date-time text.
    std::string target_time;

    // The current local time is passed in (seconds since 1970, the engine wall clock's now()).
    // An end time that does not parse counts as overdue.
    bool IsOverdue(int64_t now) const;
    // Seconds left; 0 when overdue.
    int64_t RemainingTime(int64_t now) const;
    // The same against the engine's wall clock.
    bool IsOverdue() const;
    int64_t RemainingTime() const;
};
ORBIT_JSON_RECORD(EventSaveData, buff_id, target_time)

class EventDataManage : public eng::Component {
public:
    static EventDataManage* _instance;
    static constexpr const char* kSaveFile = "EventJsonData.json";

    std::vector<EventSaveData> _save_list;
    BuffMap _buff_list;

    float ComputeBuff(DataStruct::Buff_Type kind, float x) const { return BuffChain::ComputeBuff(&_buff_list, kind, x); }
    int ComputeBuff(DataStruct::Buff_Type kind, int x) const { return BuffChain::ComputeBuff(&_buff_list, kind, x); }
    int64_t ComputeBuff(DataStruct::Buff_Type kind, int64_t x) const { return BuffChain::ComputeBuff(&_buff_list, kind, x); }

    // Starts the buff, or moves the end of a running one on by the row's Duration (counted from
    // the stored end, even one already past); saves. An ID with no buff row does nothing.
    void AddEventBuff(int buff_id);
    void AddEventBuff(int buff_id, int64_t now);
    // First running entry with that ID, or nothing.
    const EventSaveData* GetBuffData(int buff_id) const;
    // Ends the first running entry with that ID and drops its kind's value; saves.
    void DeleBuffData(int buff_id);
    void SaveData();
    void LoadData();
    void LoadData(int64_t now);

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
