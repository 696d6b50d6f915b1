#pragma once
// The chests the player holds. Destroyed airships, fallen planets, the lucky wheel and the
// collection grant them; they wait in the chest bar until opened. Gold, diamonds, missile
// fragments and a missile upgrade are paid on opening; the double and triple income chests
// multiply every planet and airship income while they run; the illustrated ones are keepsakes.
// The list lives in "ChestJsonData.json", rewritten whole at every change.
//
// The manager also ends what runs out: an income chest past its end and a missile-upgrade offer
// past its end (unless it is a free unlock, which waits for the player), checked every 0.2 s.
// Views follow the list through chest_added / chest_removed and read it with GetALlChestData.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/json_map.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/signal.h"
#include "tables/DataStruct_skill.h"

namespace DataStruct {
class ChestDataStruct;
}

// One held chest.
class ChestData {
public:
    // Identity in the list: the grant's wall-clock milliseconds, moved on where needed so no
    // two held chests share one.
    int64_t OnceID = 0;
    int chest_ID = 0;        // chest row; 0 for an illustrated chest
    int chest_type = 0;      // ChestKind
    int64_t reward_number = 0;
    float reward_multiple = 0;   // income chests
    int reward_type = 0;     // illustrated: 1 constellation, 2 planet, 3 airship
    int reward_id = 0;       // illustrated: what it shows; upgrade: the missile row offered
    std::vector<int> reward_list;  // fragment chests: one missile key per fragment
    std::string target_time; // free opening (3), end of the offer (7) or of the multiplier (4, 5)

    // Pays the chest: gold (1) or diamonds (2) times the factor, rounded halves to even; one
    // fragment per listed missile (3), then the missiles are saved. Other kinds pay nothing.
    void ReceiveAwards(float factor);
    // Past target_time; an end time that does not parse counts as passed (an income chest then
    // multiplies nothing, a fragment chest opens free).
    bool IsOverdue() const;
    bool IsOverdue(int64_t now) const;
    // Seconds to target_time; 0 once overdue.
    int64_t RemainingTime() const;
    int64_t RemainingTime(int64_t now) const;
};
ORBIT_JSON_RECORD(ChestData, OnceID, chest_ID, chest_type, reward_number, reward_multiple, reward_type,
                  reward_id, reward_list, target_time)

class ReadChestManage : public eng::Component {
public:
    static ReadChestManage* _instance;
    static constexpr const char* kSaveFile = "ChestJsonData.json";
    // The tutorial reward box: its Reward pairs read as [reward kind, amount].
    static constexpr int kGuideChestID = 9002;

    // In the order granted. A list, so a chest handed out stays where it is while others come
    // and go (the opening screens change a held chest in place).
    std::list<ChestData> _chest_list;

    // ---- grants: each appends, saves, counts for analytics and announces chest_added.
    // A chest of the row's kind: fragments (none when every listed missile is at its top level),
    // gold, diamonds; an income or upgrade row goes the way of AddGoldChest or AddLevelChest.
    // Nothing for a row the table does not have.
    ChestData* AddCommonChest(int chest_id);
    // An income multiplier from the row's buff, replacing any that runs.
    ChestData* AddGoldChest(int chest_id);
    // An illustrated chest of that reward type and ID.
    ChestData* AddHandbookChest(int reward_type, int id);
    // A missile-upgrade offer: one of the row's missiles, offered for the row's Time.
    ChestData* AddLevelChest(int chest_id);

    // Removes the first chest with that OnceID; saves either way.
    void DeleteChest(int64_t once_id);
    std::list<ChestData>& GetALlChestData() { return _chest_list; }
    ChestData* GetChestData(int64_t once_id);
    // Pays the tutorial reward box; adds no chest.
    void GetGuideCharge();

    // The product of the running income multipliers (1 when none runs).
    float IncomeMultiplier() const;
    // A missile-upgrade offer whose missile is not owned and whose level costs no diamonds: it
    // does not run out.
    bool IsFreeUpgrade(const ChestData& chest) const;
    // Pays a missile-upgrade offer: the launcher of the offered kind is unlocked (or levelled) for
    // the diamonds of its next level, and the chest is used up. Refused, with the reason, when the
    // chest is no upgrade offer, the kind is at its top level, the diamonds do not reach or the
    // offer has run out (an offer that ran out is removed).
    bool UpgradeMissile(int64_t once_id, std::string* why);
    // Ends the income chests and upgrade offers that have run out.
    void RemoveExpired();

    void StatisticsChestNumber();
    void StatisticsVariousChestNumber(int kind);
    void SaveData();
    void LoadData();
    bool loaded() const { return loaded_; }

    // The label a kind sends to analytics ("" for none of the seven).
    static const char* KindLabel(int kind);

    // Chests granted by this manager, by kind (the report).
    std::map<int, int64_t> granted_by_kind;

    // ---- announced
    static eng::Signal<const ChestData&> chest_added;
    static eng::Signal<int64_t> chest_removed;
    // A chest won at a world point: its icon should fly from there into the chest bar.
    static eng::Signal<const ChestData&, const eng::vec3&> MoveBoxBegin;

    // ---- asked of and told to the launcher manager and the skills, which sit above us
    static eng::Signal<const std::string&, bool&> IsDFMax;
    // The level of the player's launcher of that kind; left at 0 when there is none.
    static eng::Signal<const std::string&, int&> OwnedDFLevel;
    static eng::Signal<const std::string&, int> AddDFFragment;
    static eng::Signal<> SaveDFData;
    static eng::Signal<const std::string&> UpDFLevel;
    static eng::Signal<DataStruct::Skill_Type> UpSkillLevel;

    // A grant from a kill: the chest (if any) and its icon's flight from that point.
    static void FlyIn(const ChestData* chest, const eng::vec3& from);

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    // The multiples of the income chests running now, in list order.
    void RunningMultiples(std::vector<float>& multiples) const;
    ChestData& Finish(ChestData chest);
    ChestData Fresh(const DataStruct::ChestDataStruct* row);
    int64_t NextOnceID();
    void CheckLoaded();
    int64_t last_once_id_ = 0;
    float expiry_timer_ = 0.0f;
    bool loaded_ = false;
};
