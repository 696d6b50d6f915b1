#include "progression/EventDataManage.h"

#include <algorithm>

#include "core/StartOrder.h"
#include "core/WriteReadDJsonData.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "tables/ProgressionTables.h"

EventDataManage* EventDataManage::_instance = nullptr;

static eng::TypeBuilder<EventDataManage> reg("EventDataManage", [](auto& t) { t.order(StartOrder::Progression); });

namespace {
const DataStruct::BUFFDataStruct* buff_row(int id) {
    return ReadBuffData::_instance ? ReadBuffData::_instance->GetDataByID(id) : nullptr;
}
int64_t wall_now() { return eng::world().wall.now(); }
} // namespace

// ---- one running buff

bool EventSaveData::IsOverdue(int64_t now) const {
    auto end = eng::WallClock::parse_local(target_time);
    return !end || now > *end;
}

int64_t EventSaveData::RemainingTime(int64_t now) const {
    auto end = eng::WallClock::parse_local(target_time);
    if (!end || now > *end) return 0;
    return *end - now;
}

bool EventSaveData::IsOverdue() const { return IsOverdue(wall_now()); }
int64_t EventSaveData::RemainingTime() const { return RemainingTime(wall_now()); }

// ---- the manager

void EventDataManage::awake() {
    _instance = this;
    _save_list.clear();
    _buff_list.clear();
}

void EventDataManage::start() { LoadData(); }

void EventDataManage::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void EventDataManage::AddEventBuff(int buff_id) { AddEventBuff(buff_id, wall_now()); }

void EventDataManage::AddEventBuff(int buff_id, int64_t now) {
    const auto* row = buff_row(buff_id);
    if (!row) return;
    bool found = false;
    for (auto& e : _save_list) {
        if (e.buff_id != buff_id) continue;
        found = true;
        // Extended from the stored end, even one already past. An end that cannot be read
        // (a damaged entry) restarts from now rather than being lost.
        auto end = eng::WallClock::parse_local(e.target_time);
        e.target_time = eng::WallClock::format_local((end ? *end : now) + row->Duration);
    }
    if (!found) {
        _save_list.push_back(EventSaveData{buff_id, eng::WallClock::format_local(now + row->Duration)});
        // A second buff of a kind already running leaves the first one's value.
        _buff_list.emplace(row->Function, row->Number);
    }
    SaveData();
}

const EventSaveData* EventDataManage::GetBuffData(int buff_id) const {
    for (const auto& e : _save_list)
        if (e.buff_id == buff_id) return &e;
    return nullptr;
}

void EventDataManage::DeleBuffData(int buff_id) {
    auto it = std::find_if(_save_list.begin(), _save_list.end(),
                           [buff_id](const EventSaveData& e) { return e.buff_id == buff_id; });
    if (it == _save_list.end()) return;
    // The kind's value goes even if another running entry shares the kind.
    if (const auto* row = buff_row(buff_id)) _buff_list.erase(row->Function);
    _save_list.erase(it);
    SaveData();
}

void EventDataManage::SaveData() { WriteReadDJsonData::_instance->SaveRecord(_save_list, kSaveFile); }

void EventDataManage::LoadData() { LoadData(wall_now()); }

void EventDataManage::LoadData(int64_t now) {
    std::vector<EventSaveData> stored;
    if (WriteReadDJsonData::_instance->LoadRecord(kSaveFile, stored) == LoadResult::Loaded) _save_list = std::move(stored);
    // The map is rebuilt from the entries: the first running entry of a kind gives its value.
    _buff_list.clear();
    std::vector<EventSaveData> kept;
    kept.reserve(_save_list.size());
    for (auto& e : _save_list) {
        auto end = eng::WallClock::parse_local(e.target_time);
        if (!end) {
            eng::log_error("EventJsonData.json: buff " + std::to_string(e.buff_id) +
                           " dropped, end time does not parse");
            continue;
        }
        if (now > *end) continue; // ran out while the game was closed
        if (const auto* row = buff_row(e.buff_id)) _buff_list.emplace(row->Function, row->Number);
        kept.push_back(std::move(e));
    }
    _save_list = std::move(kept);
    eng::log("LoadData");
}
