/*
 * Holds the player's skill records beside a second list for the tutorial, and lets lookups by
 * skill type read whichever the mode calls for. awake connects the signals that ask for the bomb's
 * number and for level-ups; start then loads the file and adds a level-0 record for each table
 * skill it lacks, so lookups before start find nothing. A level-up changes the player's list, logs
 * events and writes the file. Show-time flags the records of the current list, runs down in update
 * and is cleared in both lists together.
 */
#include "skills/ReadSkillManage.h"

#include <algorithm>
#include <climits>

#include "combat/PlanetView.h"
#include "core/PrefKeys.h"
#include "core/WriteReadDJsonData.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "progression/EventActionDataManage.h"
#include "progression/ReadChestManage.h"
#include "services/SDKFuc.h"
#include "tables/ReadSkillData.h"

using DataStruct::Skill_Type;

ReadSkillManage* ReadSkillManage::_instance = nullptr;
eng::Signal<> ReadSkillManage::show_unlocked_skills;
eng::Signal<> ReadSkillManage::hide_skill_buttons;

static eng::TypeBuilder<ReadSkillManage> reg("ReadSkillManage", [](auto& t) {
    t.method("OutShotTime", &ReadSkillManage::OutShotTime)
        .method("InShowTime", &ReadSkillManage::InShowTime)
        .method("ShowGuideSkill", &ReadSkillManage::ShowGuideSkill)
        .method("OutGuideSkill", &ReadSkillManage::OutGuideSkill);
});

namespace skills {
SkillStats& SkillStats::get() {
    static SkillStats s;
    return s;
}
} // namespace skills

namespace {

const ReadSkillData* table() { return ReadSkillData::_instance; }

std::vector<Skill_Type> table_types() { return table() ? table()->GetAllType() : std::vector<Skill_Type>{}; }

SkillSaveData fresh_record(Skill_Type type, int level) {
    SkillSaveData r;
    r._type = type;
    r._level = level;
    return r;
}


// The first match wins if a type occurs twice. The pointer goes into the vector's storage, so a
// later push_back to that list can leave it dangling.
SkillSaveData* first_of(std::vector<SkillSaveData>& list, Skill_Type type) {
    for (auto& r : list)
        if (r._type == type) return &r;
    return nullptr;
}

} // namespace

void ReadSkillManage::awake() {
    _instance = this;
    _skill_data.clear();
    _skill_Guide_data.clear();
    skills::SkillStats::get().reset();
    // A kind-3 hit multiplies its people by the nuclear bomb's Number and splits its gold.
    PlanetView::NuclearBombNumber.connect(*this, [this](std::optional<int>& number) {
        if (number || _instance != this) return;
        // In tutorial mode this finds the demonstration record, so the bomb counts at that
        // record's level. Without a row the number stays empty.
        const SkillSaveData* r = GetSkillData(Skill_Type::NUCLEAR_BOMB);
        const auto* row = r && table() ? table()->GetPlayableData(r->_type, r->_level) : nullptr;
        if (row) number = row->Number;
    });
    // An accepted planet-event offer levels a skill.
    EventActionDataManage::UpSkillLevel.connect(*this, [this](Skill_Type type) {
        if (_instance == this) UpSkillLevel(type);
    });
    // The tutorial reward box raises a skill.
    ReadChestManage::UpSkillLevel.connect(*this, [this](Skill_Type type) { UpSkillLevel(type); });
}

void ReadSkillManage::start() { LoadData(); }

void ReadSkillManage::on_destroy() {
    // If a newer instance has already taken over in its awake, its pointer must survive the end of
    // this one.
    if (_instance == this) _instance = nullptr;
}

void ReadSkillManage::update(float dt) {
    if (!is_show_time) return;
    _show_time -= dt;
    if (_show_time <= 0.0f) OutShotTime();
}

SkillSaveData* ReadSkillManage::GetSkillData(Skill_Type type) {
    if (is_guide)
        if (SkillSaveData* g = first_of(_skill_Guide_data, type)) return g;
    return first_of(_skill_data, type);
}

SkillSaveData* ReadSkillManage::PlayerRecord(Skill_Type type) { return first_of(_skill_data, type); }

std::map<Skill_Type, int> ReadSkillManage::GetALlSkillData() const {
    std::map<Skill_Type, int> out;
    for (const auto& r : is_guide ? _skill_Guide_data : _skill_data) out[r._type] = r._level;
    return out;
}

// The next level needs a row of its own, so this asks GetData; GetPlayableData may answer with a
// lower row. With rows up to level 10, a record at 10 asks for 11, gets null and is at its
// maximum. INT_MAX is tested first because the + 1 would overflow. Without a table an existing
// record counts as maxed, while a type without a record gives false, which lets UpSkillLevel
// create it.
bool ReadSkillManage::IsSkillMax(Skill_Type type) const {
    for (const auto& r : _skill_data)
        if (r._type == type && (!table() || r._level == INT_MAX || !table()->GetData(type, r._level + 1))) return true;
    return false;
}

void ReadSkillManage::UpSkillLevel(Skill_Type type) {
    if (IsSkillMax(type)) return;
    int level = 0;
    for (auto& r : _skill_data)
        if (r._type == type) level = ++r._level;
    // Still 0 means the loop found no record, since a locked one has just gone from 0 to 1. The
    // new record starts out unlocked.
    if (level == 0) {
        _skill_data.push_back(fresh_record(type, 1));
        level = 1;
    }
    auto& prefs = eng::world().prefs();
    if (level == 1) {
        if (!prefs.has_value(PrefKeys::UnLockSkillPeople)) {
            SDKFuc::LogEvent("UnLockSkillPeople", {{"UnLookPeople", "1"}});
            prefs.set_string(PrefKeys::UnLockSkillPeople, "1");
        }
        // Counts the skills at exactly level 1, not the unlocked ones: levels 0, 1, 1 and 3 give
        // 2.
        auto at_one = std::count_if(_skill_data.begin(), _skill_data.end(), [](const SkillSaveData& r) { return r._level == 1; });
        SDKFuc::LogEvent("UnLockAnySkillPeople", {{"UnLookNumberPeople", std::to_string(at_one)}});
    } else if (!prefs.has_value(PrefKeys::UpGradeSkillPeople)) {
        SDKFuc::LogEvent("UpGradeSkillPeople", {{"UpGradeSkill", "1"}});
        prefs.set_string(PrefKeys::UpGradeSkillPeople, "1");
    }
    SDKFuc::LogEvent("SkillLevelAndPeople", {{DataStruct::SkillTypeName(type), std::to_string(level)}});
    SaveData();
}

void ReadSkillManage::InShowTime() {
    SkillSaveData* show = nullptr;
    for (auto& r : CurrentList()) {
        if (r._type != Skill_Type::SHOWTIME) r.is_show_time = true;
        else if (!show) show = &r;
    }
    // These 5 seconds hold until the row is read. If there is no row, OutShotTime takes the flags
    // back and _show_alltime stays at 5.
    _show_alltime = _show_time = 5.0f;
    is_show_time = true;
    const auto* row = show && table() ? table()->GetPlayableData(Skill_Type::SHOWTIME, show->_level) : nullptr;
    if (!row) {
        OutShotTime();
        return;
    }
    // The row's Number is the length in seconds: with 8, GetShowTime gives 6 / 8 = 0.75 after 2
    // seconds.
    _show_time = _show_alltime = static_cast<float>(row->Number);
    invoke("OutShotTime", row->Number);
}

void ReadSkillManage::OutShotTime() {
    is_show_time = false;
    _show_time = 0.0f;
    // Both lists: a tutorial that starts or ends during show-time leaves no record sped up.
    for (auto& r : _skill_data) r.is_show_time = false;
    for (auto& r : _skill_Guide_data) r.is_show_time = false;
}

float ReadSkillManage::GetShowTime() {
    if (_show_time <= 0.0f) _show_time = 0.0f;
    return _show_alltime > 0.0f ? _show_time / _show_alltime : 0.0f;
}

void ReadSkillManage::SaveData() { WriteReadDJsonData::_instance->SaveRecord(_skill_data, kSaveFile); }

void ReadSkillManage::LoadData() {
    std::vector<SkillSaveData> stored;
    // Any other result leaves the list as it was, which is empty after awake, and the loop below
    // fills it with locked records.
    if (WriteReadDJsonData::_instance->LoadRecord(kSaveFile, stored) == LoadResult::Loaded) {
        _skill_data = std::move(stored);
        for (auto& r : _skill_data) r.is_show_time = false;
    }
    for (Skill_Type type : table_types())
        if (!PlayerRecord(type)) _skill_data.push_back(fresh_record(type, 0));
    ReportBadRecords();
    loaded_ = true;
    eng::log("LoadData");
    // Looked up after the push_backs above, which may have moved the records. Show-time costs the
    // player nothing to unlock: from level 0 it goes to 1 through UpSkillLevel, which also saves,
    // so the next load finds 1 and skips this.
    SkillSaveData* show = PlayerRecord(Skill_Type::SHOWTIME);
    if (show && show->_level == 0) UpSkillLevel(Skill_Type::SHOWTIME);
}

// Records the table cannot serve stay as they are (the file keeps them); one line each says why.
void ReadSkillManage::ReportBadRecords() const {
    if (!table()) return;
    auto types = table()->GetAllType();
    for (const auto& r : _skill_data) {
        std::string who = std::string(kSaveFile) + ": " + DataStruct::SkillTypeName(r._type);
        if (std::find(types.begin(), types.end(), r._type) == types.end()) {
            eng::log_error(std::string(kSaveFile) + ": skill " + std::to_string(static_cast<int>(r._type)) +
                           " is not in the skill table; its record is kept as it is");
        } else if (r._level > 0 && !table()->GetData(r._type, r._level)) {
            const auto* below = table()->GetPlayableData(r._type, r._level);
            eng::log_error(who + " is at level " + std::to_string(r._level) + ", which the skill table has no row for; " +
                           (below ? "it plays as level " + std::to_string(below->Level) + " and keeps its level"
                                  : "it cannot be used until the table has the row"));
        }
    }
}

void ReadSkillManage::ShowGuideSkill() {
    is_guide = true;
    // Level 15 is given to each table skill, whatever the player owns. The list is filled before
    // the signal goes out, so a listener asking GetSkillData already gets these records.
    for (Skill_Type type : table_types()) _skill_Guide_data.push_back(fresh_record(type, 15));
    show_unlocked_skills.emit();
}

void ReadSkillManage::OutGuideSkill() {
    OutShotTime();
    is_guide = false;
    hide_skill_buttons.emit();
}
