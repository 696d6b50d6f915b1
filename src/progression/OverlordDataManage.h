#pragma once
// The overlord: a level bought with gold, two projects opened by each level, and a level per
// project; every project level bought adds one buff row to _buff_list, the overlord source of
// the buff chain.
//
// The upgrade screen checks the price and takes the gold before it raises anything
// (BuyOverLordLevel, BuyProjectLevel do both); UpOverLordLevel and UpProjectLevel only raise.
// Every change rewrites "OverlordJsonData.json".
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/json_map.h"
#include "engine/component.h"
#include "progression/BuffChain.h"

class OverlordSaveData {
public:
    // 0 only until the first start has granted level 1.
    int Overlord_Level = 0;
    // Project ID -> its level, in the order the projects were opened (the buffs are re-applied
    // in this order on load).
    nlohmann::ordered_map<int, int> Project_Level_list;
};
ORBIT_JSON_RECORD(OverlordSaveData, Overlord_Level, Project_Level_list)

class OverlordDataManage : public eng::Component {
public:
    static OverlordDataManage* _instance;
    static constexpr const char* kSaveFile = "OverlordJsonData.json";

    OverlordSaveData _save_data;
    BuffMap _buff_list;

    float ComputeBuff(DataStruct::Buff_Type kind, float x) const { return BuffChain::ComputeBuff(&_buff_list, kind, x); }
    int ComputeBuff(DataStruct::Buff_Type kind, int x) const { return BuffChain::ComputeBuff(&_buff_list, kind, x); }
    int64_t ComputeBuff(DataStruct::Buff_Type kind, int64_t x) const { return BuffChain::ComputeBuff(&_buff_list, kind, x); }

    // One level more; its two projects open at level 0; saves. The caller has taken the price.
    void UpOverLordLevel();
    // One level more on that project (a project not opened yet comes in at level 1) and the buff
    // of that step; saves. The caller has taken the price.
    void UpProjectLevel(int project_id);
    // Adds a buff row's Number to its kind; an ID without a row adds nothing.
    void AddBuff(int buff_id);
    // The opened projects and their levels by ascending ID (the screen's order).
    std::map<int, int> GetAllOverLordData() const;
    // Price of the next overlord level. At the top there is no row: the largest 64-bit value, so
    // a caller that forgot to check the top still finds it unaffordable.
    int64_t GetOverLordGold() const;
    // [state, ID, count] for the main window's hint, against the player's gold (or the given
    // gold): state 1 the next overlord level (ID = that level), 2 the dearest affordable project
    // (ID = the project), 0 nothing; count = how many purchases are affordable.
    std::array<int, 3> GetOverLordUpData() const;
    std::array<int, 3> GetOverLordUpData(int64_t gold) const;
    // Price of a project's next level; nothing when it is not opened or at its top.
    std::optional<int64_t> ProjectPrice(int project_id) const;
    // Whether the overlord level is the table's last (nothing left to buy).
    bool AtTopLevel() const;

    // What the upgrade screen's buttons do: check the price against the player's gold, take it
    // through ChangeGold, then raise. False with the reason, and nothing changed, when the
    // purchase cannot be made.
    bool BuyOverLordLevel(std::string* why = nullptr);
    bool BuyProjectLevel(int project_id, std::string* why = nullptr);

    void SaveData();
    // Re-applies the buffs of the loaded state. Entries the tables do not know are kept (and
    // saved back as they are) with one line each; a level above its project's ladder takes the
    // buffs of every step the ladder has.
    void LoadData();
    // The save file has been read (or found missing) by the first-frame hook.
    bool loaded() const { return loaded_; }

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    int ProjectsAboveZero() const;
    bool loaded_ = false;
};
