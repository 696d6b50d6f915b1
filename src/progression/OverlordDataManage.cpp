/*
 * Keeps the overlord's level, the levels of the projects it has opened and the buff sums these
 * give. A purchase checks everything first, then takes the gold and hands over to the matching Up
 * method, which changes the state and saves it. Only _save_data goes to the file; _buff_list is
 * derived from it, added to step by step as projects rise and rebuilt in full by LoadData.
 * Purchases are refused until start() has run.
 */
#include "progression/OverlordDataManage.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "core/StartOrder.h"
#include "core/WriteReadDJsonData.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "services/SDKFuc.h"
#include "tables/ProgressionTables.h"

OverlordDataManage* OverlordDataManage::_instance = nullptr;

static eng::TypeBuilder<OverlordDataManage> reg("OverlordDataManage", [](auto& t) { t.order(StartOrder::Progression); });

namespace {

// Null both when the table's reader is absent and when it has no such row, so callers need one
// test for the two cases.
const DataStruct::OverlordDataStruct* level_row(int level) {
    return ReadOverlordData::_instance ? ReadOverlordData::_instance->GetDataByLevel(level) : nullptr;
}
const DataStruct::OverlordProjectDataStruct* project_row(int id) {
    return ReadOverlordProjectData::_instance ? ReadOverlordProjectData::_instance->GetDataByID(id) : nullptr;
}
// 0 without the reader: AtTopLevel then reports the top, and LoadData skips its range check.
size_t level_rows() { return ReadOverlordData::_instance ? ReadOverlordData::_instance->GetAllOverlord().size() : 0; }

// The result is false in every case, so a purchase can refuse and leave in one statement; why may
// be null.
bool refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

std::string bad_entry(const std::string& what) { return std::string(OverlordDataManage::kSaveFile) + ": " + what; }

} // namespace

void OverlordDataManage::awake() {
    _instance = this;
    _save_data = OverlordSaveData{};
    _buff_list.clear();
}

// Without a stored record the first level is made by an ordinary UpOverLordLevel, which also opens
// that level's projects and writes the file. loaded_ is set last, since both purchases test it.
void OverlordDataManage::start() {
    OverlordSaveData stored;
    // A damaged file has been kept aside by the store: the overlord starts over like a new one.
    if (WriteReadDJsonData::_instance->LoadRecord(kSaveFile, stored) == LoadResult::Loaded) {
        _save_data = std::move(stored);
        LoadData();
    } else {
        UpOverLordLevel();
    }
    loaded_ = true;
}

void OverlordDataManage::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

// ---------------------------------------------------------------- state changes

void OverlordDataManage::UpOverLordLevel() {
    // Tested before the increment, because a signed int past INT_MAX is undefined behaviour.
    if (_save_data.Overlord_Level == INT_MAX) {
        eng::log_error("UpOverLordLevel: the overlord level cannot go higher");
        return;
    }
    // The level rises whether or not the table has a row for it; without one no project opens.
    // BuyOverLordLevel keeps to the table by asking AtTopLevel first.
    ++_save_data.Overlord_Level;
    if (const auto* row = level_row(_save_data.Overlord_Level)) {
        for (int p : {row->Project_1, row->Project_2}) {
            // each project belongs to one level; a second opening keeps the level it has
            if (!_save_data.Project_Level_list.emplace(p, 0).second)
                eng::log_error("overlord level " + std::to_string(row->Level) + " opens project " + std::to_string(p) +
                               ", which is already open");
        }
    }
    SaveData();
}

int OverlordDataManage::ProjectsAboveZero() const {
    return int(std::count_if(_save_data.Project_Level_list.begin(), _save_data.Project_Level_list.end(),
                             [](const auto& e) { return e.second > 0; }));
}

// Takes no gold and checks no price; BuyProjectLevel does both before calling. A project not in
// the list is added at level 1, as if raised from 0.
void OverlordDataManage::UpProjectLevel(int project_id) {
    auto& list = _save_data.Project_Level_list;
    auto it = list.find(project_id);
    int index = 0;
    if (it != list.end()) {
        int level = it->second;
        if (level == INT_MAX) {
            eng::log_error("UpProjectLevel: project " + std::to_string(project_id) + " cannot go higher");
            return;
        }
        // Counted before the write below, so the two counts differ only when this step takes the
        // project from 0 to 1. Going from 1 to 2 sends no count event.
        int before = ProjectsAboveZero();
        it->second = level + 1;
        auto& prefs = eng::world().prefs();
        // The stored key makes this event go out once for as long as the prefs keep it.
        if (!prefs.has_value(PrefKeys::UpGradeOverlordPeople)) {
            SDKFuc::LogEvent("UpGradeOverlordPeople", {{"UpGradeOverlord", "1"}});
            prefs.set_string(PrefKeys::UpGradeOverlordPeople, "1");
        }
        int after = ProjectsAboveZero();
        if (after != before)
            SDKFuc::LogEvent("UpGradeAnyOverlordPeople", {{"UpGradeAnyOverlordNumber", std::to_string(after)}});
        // The old level is the index of the step just gained: a project going from 2 to 3 adds
        // _buff_list[2], the third entry. LoadData adds the same entries for a stored level 3, so
        // the sums agree after a restart.
        index = level;
    } else {
        list.emplace(project_id, 1);
    }
    if (const auto* row = project_row(project_id); row && index >= 0 && size_t(index) < row->_buff_list.size())
        AddBuff(row->_buff_list[size_t(index)]);
    SaveData();
}

// Buffs of one kind add up: rows of 5 and 10 with the same Function give 15. An ID with no buff
// row adds nothing.
void OverlordDataManage::AddBuff(int buff_id) {
    const auto* row = ReadBuffData::_instance ? ReadBuffData::_instance->GetDataByID(buff_id) : nullptr;
    if (!row) return;
    _buff_list[row->Function] += row->Number;
}

// ---------------------------------------------------------------- queries

std::map<int, int> OverlordDataManage::GetAllOverLordData() const {
    // A copy sorted by project ID; changing it leaves the save data alone.
    return std::map<int, int>(_save_data.Project_Level_list.begin(), _save_data.Project_Level_list.end());
}

bool OverlordDataManage::AtTopLevel() const {
    int level = _save_data.Overlord_Level;
    // The INT_MAX test comes first so that level + 1 cannot overflow, and a negative level is
    // raised to 0 because as a size_t it would be huge. With 20 rows, level 20 is the top; 19 is
    // not, provided row 20 exists.
    return level == INT_MAX || size_t(std::max(level, 0)) >= level_rows() || !level_row(level + 1);
}

// The largest int64_t stands for "no next level".
int64_t OverlordDataManage::GetOverLordGold() const {
    if (_save_data.Overlord_Level == INT_MAX) return std::numeric_limits<int64_t>::max();
    const auto* row = level_row(_save_data.Overlord_Level + 1);
    return row ? row->Gold : std::numeric_limits<int64_t>::max();
}

// The current level indexes the price of the next step, so a project at level 0 pays
// _buff_gold[0]. Nothing is returned for a project that is not open, has no row, is below 0 or has
// no price left.
std::optional<int64_t> OverlordDataManage::ProjectPrice(int project_id) const {
    auto it = _save_data.Project_Level_list.find(project_id);
    if (it == _save_data.Project_Level_list.end()) return std::nullopt;
    const auto* row = project_row(project_id);
    int level = it->second;
    if (!row || level < 0 || size_t(level) >= row->_buff_gold.size()) return std::nullopt;
    return row->_buff_gold[size_t(level)];
}

std::array<int, 3> OverlordDataManage::GetOverLordUpData() const {
    auto* player = PlayerDataManager::_instance;
    return GetOverLordUpData(player ? player->GoldCoin : 0);
}

// Returns what to raise (0 nothing, 1 the overlord, 2 a project), its level or project ID, and how
// many raises the gold covers one at a time. With 500 gold and projects at 100, 300 and 800 the
// result is 2, the 300 project, 2; if the next overlord level costs 400, it is 1, that level, 3.
std::array<int, 3> OverlordDataManage::GetOverLordUpData(int64_t gold) const {
    int count = 0, best_id = 0;
    int64_t best_price = 0;
    for (const auto& [id, level] : _save_data.Project_Level_list) {
        auto price = ProjectPrice(id);
        if (!price || gold < *price) continue;
        ++count;
        // on equal prices the earlier project stays
        if (*price > best_price) {
            best_price = *price;
            best_id = id;
        }
    }
    std::array<int, 3> out{0, 0, count};
    // A project priced 0 is counted but not named, since it never beats the starting best_price of
    // 0.
    if (best_price > 0) out = {2, best_id, count};
    int level = _save_data.Overlord_Level;
    if (level != INT_MAX)
        if (const auto* next = level_row(level + 1); next && gold >= next->Gold) return {1, level + 1, count + 1};
    return out;
}

// ---------------------------------------------------------------- purchases

bool OverlordDataManage::BuyOverLordLevel(std::string* why) {
    auto* player = PlayerDataManager::_instance;
    if (!loaded_ || !player) return refuse(why, "the overlord is not loaded yet");
    if (AtTopLevel()) return refuse(why, "the overlord is at its top level " + std::to_string(_save_data.Overlord_Level));
    // A real price, because AtTopLevel has just shown that the next row exists.
    int64_t price = GetOverLordGold();
    std::string next = "overlord level " + std::to_string(_save_data.Overlord_Level + 1);
    // A negative price would pass the gold test below, and ChangeGold(-price) would then add gold.
    if (price < 0) return refuse(why, next + " has a negative price");
    if (player->GoldCoin < price)
        return refuse(why, next + " costs " + std::to_string(price) + " gold, there are " + std::to_string(player->GoldCoin));
    player->ChangeGold(-price);
    UpOverLordLevel();
    return true;
}

// Each refusal comes before the first change, so a refused purchase leaves gold and levels as they
// were.
bool OverlordDataManage::BuyProjectLevel(int project_id, std::string* why) {
    auto* player = PlayerDataManager::_instance;
    if (!loaded_ || !player) return refuse(why, "the overlord is not loaded yet");
    std::string name = "project " + std::to_string(project_id);
    auto it = _save_data.Project_Level_list.find(project_id);
    if (it == _save_data.Project_Level_list.end()) return refuse(why, name + " is not open");
    auto price = ProjectPrice(project_id);
    if (!price) return refuse(why, name + " is at its top level " + std::to_string(it->second));
    std::string step = name + " level " + std::to_string(it->second + 1);
    if (*price < 0) return refuse(why, step + " has a negative price");
    if (player->GoldCoin < *price)
        return refuse(why, step + " costs " + std::to_string(*price) + " gold, there are " + std::to_string(player->GoldCoin));
    player->ChangeGold(-*price);
    UpProjectLevel(project_id);
    return true;
}

// ---------------------------------------------------------------- save file

void OverlordDataManage::SaveData() { WriteReadDJsonData::_instance->SaveRecord(_save_data, kSaveFile); }

// Rebuilds the sums by replaying each project's steps: level 3 adds entries 0, 1 and 2. Entries
// that fail a check stay in _save_data, so the next save writes them back.
void OverlordDataManage::LoadData() {
    // Without this a second load would add every buff twice.
    _buff_list.clear();
    // Checked against the tables there are: a scene without them knows no better.
    int level = _save_data.Overlord_Level;
    if (level_rows() > 0 && (level < 1 || size_t(level) > level_rows()))
        eng::log_error(bad_entry("overlord level " + std::to_string(level) + " is outside the table's 1.." +
                                 std::to_string(level_rows()) + "; kept"));
    bool known_projects = ReadOverlordProjectData::_instance && !ReadOverlordProjectData::_instance->_data_list.empty();
    for (const auto& [id, project_level] : _save_data.Project_Level_list) {
        const auto* row = project_row(id);
        std::string entry = "project " + std::to_string(id) + " at level " + std::to_string(project_level);
        // With no project table loaded, a missing row says nothing about the entry, so no line is
        // logged.
        if (!row && !known_projects) continue;
        if (!row) {
            eng::log_error(bad_entry(entry + " is not in the project table; kept, without buffs"));
            continue;
        }
        size_t steps = row->_buff_list.size();
        // Must come before the casts to size_t below, which would turn a negative level into a
        // huge one and grant every step.
        if (project_level < 0) {
            eng::log_error(bad_entry(entry + " is below 0; kept, without buffs"));
            continue;
        }
        if (size_t(project_level) > steps)
            eng::log_error(bad_entry(entry + " is above its " + std::to_string(steps) + " levels; kept, with the buffs of all " +
                                     std::to_string(steps)));
        for (size_t i = 0; i < std::min(size_t(project_level), steps); ++i) AddBuff(row->_buff_list[i]);
    }
    eng::log("LoadData");
}
