#pragma once
// Rows of the airship table ("Xml/飞船表") and the chest table ("Xml/宝箱表"), with the weighted
// picks several screens and the airships call.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tables/table_reader.h"

namespace DataStruct {

// ===== airship table ("Xml/飞船表")

class AirShipDataStruct {
public:
    int ID = 0;
    std::string Key;        // model "Prefab/AirShip/" + Key; as an integer, the collection ID
    int Type = 0;
    int64_t HP = 0;
    int64_t Profit = 0;     // gold for a kill, before buffs
    PairList ChestID;       // [chest ID, weight] a warship or transport ship may drop
    int PeopleNumber = 0;   // people a landing transport ship brings
    int Size = 0;           // 0 small, 1 middle, 2 large, 3 boss

    // 0: no chest.
    int GetRewardChestID() const { return tables::weighted_pick(ChestID); }
};

// ===== chest table ("Xml/宝箱表")

class ChestDataStruct {
public:
    int ID = 0;
    std::string Key;
    int Type = 0;           // chest kind 1..7
    int Time = 0;           // seconds: free opening of kind 3, offer time of kind 7
    IntPair Number{0, 0};   // [min, max] of the amount
    PairList Reward;

    // Uniform in [Number[0], Number[1]], both included.
    int GetNumber() const;
    // Weighted pick over Reward; 0 for an empty list.
    int GetUpLevelID() const { return tables::weighted_pick(Reward); }
    // The ID of a one-entry Reward, else 0.
    int getChestReward() const { return Reward.size() == 1 ? Reward[0][0] : 0; }
    // Missile fragments of a fragment chest: GetNumber() draws, with replacement, over the
    // Reward missiles not yet at their highest level; each draw gives the missile's key as an
    // integer. `is_max` answers by key; rows missing from the missile table are skipped.
    std::vector<int> GetRewards(const std::function<bool(const std::string& key)>& is_max) const;
};

} // namespace DataStruct
