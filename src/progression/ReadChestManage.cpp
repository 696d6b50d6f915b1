/*
 * Holds the player's chests from grant to removal. A grant looks up its table rows, builds a
 * ChestData and passes it to Finish, which numbers, appends, saves and announces it; DeleteChest
 * is the way out for opened and expired chests. ReceiveAwards only pays, so taking the chest out
 * of the list is a separate step. What the launcher manager knows is asked through signals with a
 * reference parameter: a listener writes the answer there, and without one the preset value
 * stands. LoadData has to run before the sweep in update does anything.
 */
#include "progression/ReadChestManage.h"

#include <algorithm>
#include <set>

#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "core/WriteReadDJsonData.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "progression/EndTime.h"
#include "services/analytics.h"
#include "tables/ProgressionTables.h"
#include "tables/ReadChestData.h"
#include "tables/ReadDFData.h"

ReadChestManage* ReadChestManage::_instance = nullptr;
eng::Signal<const ChestData&> ReadChestManage::chest_added;
eng::Signal<int64_t> ReadChestManage::chest_removed;
eng::Signal<const ChestData&, const eng::vec3&> ReadChestManage::MoveBoxBegin;
eng::Signal<const std::string&, bool&> ReadChestManage::IsDFMax;
eng::Signal<const std::string&, int&> ReadChestManage::OwnedDFLevel;
eng::Signal<const std::string&, int> ReadChestManage::AddDFFragment;
eng::Signal<> ReadChestManage::SaveDFData;
eng::Signal<const std::string&> ReadChestManage::UpDFLevel;
eng::Signal<DataStruct::Skill_Type> ReadChestManage::UpSkillLevel;

static eng::TypeBuilder<ReadChestManage> reg("ReadChestManage", [](auto& t) {
    t.method("SaveData", &ReadChestManage::SaveData).order(StartOrder::Progression);
});

namespace {

int64_t wall_now() { return eng::world().wall.now(); }

// Null both for an unknown row and while the table component is absent, so callers need one test
// for the two cases.
const DataStruct::ChestDataStruct* chest_row(int id) {
    return ReadChestData::_instance ? ReadChestData::_instance->GetDataByID(id) : nullptr;
}

// Kinds whose chest carries an end time.
bool has_end_time(int kind) {
    return kind == ChestKind::Fragment || kind == ChestKind::Upgrade || ChestKind::is_income_multiplier(kind);
}

// Handed to GetRewards as its test for each missile. Without a listener top stays false and the
// missile counts as still able to grow.
bool missile_at_top(const std::string& key) {
    bool top = false;
    ReadChestManage::IsDFMax.emit(key, top);
    return top;
}

} // namespace

// ------------------------------------------------------------------ one chest

void ChestData::ReceiveAwards(float factor) {
    auto* player = PlayerDataManager::_instance;
    switch (chest_type) {
    case ChestKind::Gold:
        // Halves go to the even neighbour: 5 gold at factor 1.5 is 7.5 and pays 8, while 3 gold at
        // 1.5 is 4.5 and pays 4.
        if (player) player->ChangeGold(BuffChain::RoundHalfEvenI64(float(reward_number) * factor));
        break;
    case ChestKind::Diamond:
        if (player) player->ChangeDiamond(BuffChain::RoundHalfEvenI32(float(reward_number) * factor));
        break;
    case ChestKind::Fragment:
        // The factor has no effect here. A key listed twice gives two fragments, and the save
        // follows once after the loop instead of once per fragment.
        for (int key : reward_list) ReadChestManage::AddDFFragment.emit(std::to_string(key), 1);
        ReadChestManage::SaveDFData.emit();
        break;
    default: break;
    }
}

// Taking the time as a parameter lets a loop over the list judge its chests against one moment.
bool ChestData::IsOverdue(int64_t now) const { return endtime::passed(target_time, now); }
int64_t ChestData::RemainingTime(int64_t now) const { return endtime::seconds_left(target_time, now); }
bool ChestData::IsOverdue() const { return IsOverdue(wall_now()); }
int64_t ChestData::RemainingTime() const { return RemainingTime(wall_now()); }

// ------------------------------------------------------------------ the manager

void ReadChestManage::awake() {
    _instance = this;
    _chest_list.clear();
    // BuffChain collects the income multiples by emitting this signal with a vector; the manager
    // appends its running ones.
    BuffChain::IncomeMultipliers.connect(*this, [this](std::vector<float>& multiples) { RunningMultiples(multiples); });
}

// The load needs WriteReadDJsonData::_instance, and ReadChestData::_instance too: without that
// table CheckLoaded would log each chest it keeps as naming an unknown row.
void ReadChestManage::start() { LoadData(); }

void ReadChestManage::update(float dt) {
    // A removal before the load would write a list without the stored chests over the save file.
    if (!loaded_) return;
    expiry_timer_ += dt;
    if (expiry_timer_ < 0.2f) return;
    // Reset to zero, not reduced by 0.2: frames of 0.15 and 0.1 s trigger a sweep at 0.25 and the
    // extra 0.05 is dropped. Sweeps are therefore at least 0.2 s apart.
    expiry_timer_ = 0.0f;
    RemoveExpired();
}

void ReadChestManage::on_destroy() {
    // A manager that has since taken over _instance in its own awake must keep it.
    if (_instance == this) _instance = nullptr;
}

const char* ReadChestManage::KindLabel(int kind) {
    switch (kind) {
    case ChestKind::Gold: return "Gold";
    case ChestKind::Diamond: return "Diamond";
    case ChestKind::Fragment: return "Fragment";
    case ChestKind::DoubleTime: return "DoubleTime";
    case ChestKind::Triple: return "Triple";
    case ChestKind::Illustrated: return "Illustrated";
    case ChestKind::Upgrade: return "Upgrade";
    default: return "";
    }
}

// With the last ID at 5000 and the clock at 4990 the next is 5001; with the clock at 5200 it is
// 5200. CheckLoaded raises last_once_id_ to the highest stored ID, so this also holds against
// chests from earlier runs.
int64_t ReadChestManage::NextOnceID() {
    // The clock's milliseconds, unless a chest already took them (two grants in one kill step,
    // or a wall clock set back): then the next free value above every one handed out.
    int64_t id = std::max(eng::world().wall.now_millis(), last_once_id_ + 1);
    last_once_id_ = id;
    return id;
}

// Copies only the row's identity and kind; the reward fields and the end time are left to the
// calling grant.
ChestData ReadChestManage::Fresh(const DataStruct::ChestDataStruct* row) {
    ChestData c;
    if (row) {
        c.chest_ID = row->ID;
        c.chest_type = row->Type;
    }
    return c;
}

// The last step shared by the grants. The chest is in the list and saved before chest_added goes
// out, so a listener can look it up by OnceID. The returned reference points into the std::list
// and holds until that chest is erased; a chest_added listener must therefore not delete it, as
// held is still returned afterwards.
ChestData& ReadChestManage::Finish(ChestData chest) {
    chest.OnceID = NextOnceID();
    _chest_list.push_back(std::move(chest));
    ChestData& held = _chest_list.back();
    ++granted_by_kind[held.chest_type];
    SaveData();
    StatisticsChestNumber();
    StatisticsVariousChestNumber(held.chest_type);
    chest_added.emit(held);
    return held;
}

ChestData* ReadChestManage::AddCommonChest(int chest_id) {
    const auto* row = chest_row(chest_id);
    if (!row) {
        eng::log_error("AddCommonChest: no chest row " + std::to_string(chest_id));
        return nullptr;
    }
    // Income and upgrade rows hold what those grants put in; granted plain they would multiply
    // income by 0 or offer no missile.
    if (ChestKind::is_income_multiplier(row->Type)) return AddGoldChest(chest_id);
    if (row->Type == ChestKind::Upgrade) return AddLevelChest(chest_id);
    ChestData c = Fresh(row);
    c.reward_number = row->GetNumber();
    if (row->Type == ChestKind::Fragment) {
        c.reward_list = row->GetRewards(missile_at_top);
        // The time runs from the grant. For this kind it marks the free opening, not an end, which
        // is why RemoveExpired passes fragment chests over.
        c.target_time = endtime::after(wall_now(), row->Time);
        // Leaving before Finish means that no OnceID is used, nothing is saved and no event goes
        // out.
        if (c.reward_list.empty()) {
            eng::log("AddCommonChest: chest " + std::to_string(chest_id) + " has no fragment to give; not granted");
            return nullptr;
        }
    }
    return &Finish(std::move(c));
}

// The row's reward is read as a buff ID, and both the multiple and the duration come from that
// buff row, not from the chest row's Time. The lookup comes before the replacement, so a failed
// grant leaves the running multiplier alone.
ChestData* ReadChestManage::AddGoldChest(int chest_id) {
    const auto* row = chest_row(chest_id);
    const auto* buff = row && ReadBuffData::_instance ? ReadBuffData::_instance->GetDataByID(row->getChestReward()) : nullptr;
    if (!buff) {
        eng::log_error("AddGoldChest: chest row " + std::to_string(chest_id) +
                       (row ? " names no buff row" : " does not exist"));
        return nullptr;
    }
    // One income multiplier at a time: a new one replaces the running one.
    for (auto it = _chest_list.begin(); it != _chest_list.end();) {
        if (!ChestKind::is_income_multiplier(it->chest_type)) {
            ++it;
            continue;
        }
        // Copied first, since the chest is gone after the erase but its ID is still needed for the
        // event.
        int64_t gone = it->OnceID;
        // Erased here and not through DeleteChest, so the file is written once, by Finish, with
        // the old chest out and the new one in. The iterator already stands on the next chest when
        // listeners are called.
        it = _chest_list.erase(it);
        chest_removed.emit(gone);
    }
    ChestData c = Fresh(row);
    c.reward_multiple = buff->Number;
    c.target_time = endtime::after(wall_now(), buff->Duration);
    return &Finish(std::move(c));
}

// There is no table row behind it, so chest_ID stays 0 and target_time empty. CheckLoaded removes
// this kind at the next load.
ChestData* ReadChestManage::AddHandbookChest(int reward_type, int id) {
    ChestData c;
    c.chest_type = ChestKind::Illustrated;
    c.reward_type = reward_type;
    c.reward_id = id;
    return &Finish(std::move(c));
}

ChestData* ReadChestManage::AddLevelChest(int chest_id) {
    const auto* row = chest_row(chest_id);
    // Asked for once and stored in reward_id, so the offer stays on the same missile row for as
    // long as it is held. A 0 stands for no missile.
    int missile = row ? row->GetUpLevelID() : 0;
    if (missile == 0) {
        eng::log_error("AddLevelChest: chest row " + std::to_string(chest_id) +
                       (row ? " offers no missile" : " does not exist"));
        return nullptr;
    }
    ChestData c = Fresh(row);
    c.reward_id = missile;
    c.target_time = endtime::after(wall_now(), row->Time);
    return &Finish(std::move(c));
}

// Accepts null so that the result of an Add call can be passed straight in: a grant that gave
// nothing then sends no icon.
void ReadChestManage::FlyIn(const ChestData* chest, const eng::vec3& from) {
    if (chest) MoveBoxBegin.emit(*chest, from);
}

void ReadChestManage::DeleteChest(int64_t once_id) {
    auto it = std::find_if(_chest_list.begin(), _chest_list.end(), [once_id](const ChestData& c) { return c.OnceID == once_id; });
    bool found = it != _chest_list.end();
    if (found) _chest_list.erase(it);
    SaveData();
    // Sent after the erase and the save, so listeners find the list already without the chest.
    // Pointers from GetChestData to it are dead by now.
    if (found) chest_removed.emit(once_id);
}

ChestData* ReadChestManage::GetChestData(int64_t once_id) {
    for (auto& c : _chest_list)
        if (c.OnceID == once_id) return &c;
    return nullptr;
}

void ReadChestManage::GetGuideCharge() {
    const auto* row = chest_row(kGuideChestID);
    if (!row) {
        eng::log_error("GetGuideCharge: no chest row " + std::to_string(kGuideChestID));
        return;
    }
    auto* player = PlayerDataManager::_instance;
    for (const auto& pair : row->Reward) {
        // For kinds 1 and 2 the second number is a quantity, for 3 and 4 it names what to raise:
        // [1, 2] pays two gold, [3, 2] raises skill kind 2 by one call.
        int kind = pair[0], amount = pair[1];
        switch (kind) {
        case 1:
            if (player) player->ChangeGold(amount);
            break;
        case 2:
            if (player) player->ChangeDiamond(amount);
            break;
        case 3:
            // The number comes from a table, so its range is checked before it is cast to the
            // enum.
            if (amount >= 1 && amount <= DataStruct::Skill_Type_Max) UpSkillLevel.emit(DataStruct::Skill_Type(amount));
            else eng::log_error("GetGuideCharge: no skill of kind " + std::to_string(amount));
            break;
        case 4: UpDFLevel.emit(std::to_string(amount)); break;
        default: break;
        }
    }
}

// Overdue chests are skipped here as well, so a multiplier stops counting at its end and not at
// the next sweep.
void ReadChestManage::RunningMultiples(std::vector<float>& multiples) const {
    int64_t now = wall_now();
    for (const auto& c : _chest_list)
        if (ChestKind::is_income_multiplier(c.chest_type) && !c.IsOverdue(now)) multiples.push_back(c.reward_multiple);
}

// AddGoldChest keeps one multiplier at a time, but a loaded file may hold more: running multiples
// of 2 and 3 give 6.
float ReadChestManage::IncomeMultiplier() const {
    std::vector<float> multiples;
    RunningMultiples(multiples);
    float product = 1.0f;
    for (float m : multiples) product *= m;
    return product;
}

namespace {
int owned_level(const std::string& key) {
    int level = 0;
    ReadChestManage::OwnedDFLevel.emit(key, level);
    return level;
}

// Null for a chest of another kind or while the missile table is absent. A result that is not null
// thus proves that ReadDFData::_instance is set, which UpgradeMissile relies on.
const DataStruct::DFDataStruct* offered_missile(const ChestData& chest) {
    const auto* table = ReadDFData::_instance;
    return table && chest.chest_type == ChestKind::Upgrade ? table->GetData(chest.reward_id) : nullptr;
}
} // namespace

// Worked out anew at each call, because ownership can change while the offer waits: once the
// missile is unlocked by other means, the offer can run out like the rest.
bool ReadChestManage::IsFreeUpgrade(const ChestData& chest) const {
    const auto* offered = offered_missile(chest);
    return offered && owned_level(offered->Key) == 0 && offered->Diamonds <= 0;
}

// The checks run in order: offer, top level, end time, diamonds. Nothing is taken until all have
// passed, and why is written only on a refusal.
bool ReadChestManage::UpgradeMissile(int64_t once_id, std::string* why) {
    auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    ChestData* chest = GetChestData(once_id);
    const auto* offered = chest ? offered_missile(*chest) : nullptr;
    if (!offered) return refuse("no missile-upgrade chest " + std::to_string(once_id));
    // A kind not owned yet costs what the offered record says; an owned one its next level.
    int level = owned_level(offered->Key);
    // At level 0 the offered row itself sets the price; at level 3 it is the row for level 4 of
    // the same key. No such row means the top is reached.
    const auto* target = level == 0 ? offered : ReadDFData::_instance->GetData(offered->Key, level + 1);
    if (!target) return refuse("the missile is at its top level");
    // The sweep runs only at intervals, so an offer can be past its end and still be in the list.
    if (chest->IsOverdue() && !IsFreeUpgrade(*chest)) {
        DeleteChest(once_id);
        return refuse("the offer has run out");
    }
    auto* player = PlayerDataManager::_instance;
    int64_t price = std::max<int64_t>(target->Diamonds, 0);
    if (!player || player->Diamond < price) {
        eng::log("磚石數不足");
        return refuse("not enough diamonds");
    }
    std::string key = offered->Key;
    if (price > 0) player->ChangeDiamond(-int32_t(price));
    UpDFLevel.emit(key);
    DeleteChest(once_id);
    return true;
}

void ReadChestManage::RemoveExpired() {
    int64_t now = wall_now();
    // IDs are gathered first because DeleteChest erases from the list being walked and calls
    // listeners.
    std::vector<int64_t> ended;
    for (const auto& c : _chest_list) {
        bool runs_out = ChestKind::is_income_multiplier(c.chest_type) ||
                        (c.chest_type == ChestKind::Upgrade && !IsFreeUpgrade(c));
        if (runs_out && c.IsOverdue(now)) ended.push_back(c.OnceID);
    }
    for (int64_t id : ended) DeleteChest(id);
}

void ReadChestManage::StatisticsChestNumber() {
    services::analytics().LogEvent("BoxAppear", {{"BoxAppear", "Appear"}});
}

void ReadChestManage::StatisticsVariousChestNumber(int kind) {
    services::analytics().LogEvent("BoxAnyAppear", {{"BoxAnyAppear", KindLabel(kind)}});
}

void ReadChestManage::SaveData() { WriteReadDJsonData::_instance->SaveRecord(_chest_list, kSaveFile); }

void ReadChestManage::LoadData() {
    std::list<ChestData> stored;
    // With any other result the list stays as it was, empty after awake, and the file is not
    // rewritten.
    if (WriteReadDJsonData::_instance->LoadRecord(kSaveFile, stored) == LoadResult::Loaded) _chest_list = std::move(stored);
    CheckLoaded();
    eng::log("LoadData");
    loaded_ = true;
}

// What the file holds is kept, with one line for each entry the game cannot fully serve. Two
// entries with one OnceID would make every lookup and removal hit the first: the later one is
// numbered anew. Illustrated chests do not outlast a run: the chest bar drops them at start.
void ReadChestManage::CheckLoaded() {
    const std::string file = kSaveFile;
    bool changed = false;
    int64_t highest = 0;
    // The highest ID is found before any renumbering, so a new number cannot meet one further down
    // the list: with 5, 5, 9 the second 5 becomes 10.
    for (const auto& c : _chest_list) highest = std::max(highest, c.OnceID);
    last_once_id_ = std::max(last_once_id_, highest);
    std::set<int64_t> seen;
    for (auto it = _chest_list.begin(); it != _chest_list.end();) {
        ChestData& c = *it;
        std::string who = file + ": chest " + std::to_string(c.OnceID);
        if (c.chest_type == ChestKind::Illustrated) {
            chest_removed.emit(c.OnceID);
            it = _chest_list.erase(it);
            changed = true;
            continue;
        }
        if (!chest_row(c.chest_ID))
            eng::log_error(who + " names chest row " + std::to_string(c.chest_ID) + ", which the table does not have; kept");
        if (has_end_time(c.chest_type) && !eng::WallClock::parse_local(c.target_time))
            eng::log_error(who + " has an end time that does not read ('" + c.target_time + "'); kept, counted as run out");
        if (!seen.insert(c.OnceID).second) {
            int64_t renumbered = ++last_once_id_;
            eng::log_error(who + " shares its OnceID with an earlier chest; kept as " + std::to_string(renumbered));
            c.OnceID = renumbered;
            seen.insert(renumbered);
            changed = true;
        }
        ++it;
    }
    // One write after the walk covers all removals and renumberings; a list that needed neither
    // leaves the file untouched.
    if (changed) SaveData();
}
