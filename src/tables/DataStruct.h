#pragma once
// Rows of the balance tables, one plain record per table, plus the few records the saves share.
// Field names are the table's attribute names; numbers start at 0 and lists empty, which is
// also what a record looks like before its table has given it anything.
//
// Keep one section per table, in the order the tables load.
#include <cstdint>
#include <string>
#include <vector>

#include "tables/table_reader.h"

namespace DataStruct {

using tables::IntPair;
using tables::PairList;

// ===== planet table ("Xml/星球表")

class DynamicPlanentDataStruct {
public:
    int ID = 0;
    std::string Key;
    int64_t HP = 0;         // people on the planet when it arrives
    int64_t Profit = 0;     // gold per person killed, before buffs
    int PeopleNumber = 0;   // population density
    float Airship_CD = 0;   // single airships per second; <= 0: none
    PairList AirShip_Type;
    float AirshipGroup_CD = 0;
    PairList AirshipGroup_Type;
    // AirshipGroup_Type sorted by the airship table's size class (0, 1, 2).
    PairList LargeAirship;
    PairList MiddleAirship;
    PairList SmallAirship;
    IntPair AirshipGroup_Number{0, 0};
    float WarShip_CD = 0;
    PairList WarShip_Type;
    float TransportShip_CD = 0;
    PairList TransportShip_Type;
    int NextID = 0;         // a missing row means this is the last planet
    int Planet_over = 0;    // chest granted when the planet falls
    std::vector<int> Event_list;

    // Formation slot classes: 1 small, 2 middle, 3 large; anything else 0.
    int GetSingleAirship_Type(int size) const {
        switch (size) {
        case 1: return getWeightID(SmallAirship);
        case 2: return getWeightID(MiddleAirship);
        case 3: return getWeightID(LargeAirship);
        default: return 0;
        }
    }
    static int getWeightID(const PairList& list) { return tables::weighted_pick(list); }
};

// ===== missile table ("Xml/导弹表")

// One missile kind at one level.
class DFDataStruct {
public:
    int ID = 0;
    std::string Key;        // kind; also the template "Prefab/Rocket/" + Key
    int Level = 0;
    float ATK = 0;          // damage to an airship
    float AOE = 0;          // blast range on the planet
    float Frequency = 0;    // auto-launcher shots per second
    int64_t Diamonds = 0;   // price of reaching this level
    int Piece = 0;          // fragments needed to reach this level
    int Default = 0;        // 1: the starting missile
};

// One owned missile kind, as the missile save file keeps it.
class DFJsonDataStruct {
public:
    std::string Key;
    int Level = 0;          // 0: fragments collected, not unlocked yet
    int Piece = 0;
};

} // namespace DataStruct

// Buff, overlord, galaxy-map and event rows and their enumerations.
#include "tables/DataStruct_progression.h"

// Airship and chest rows.
#include "tables/DataStruct_airship.h"

// Skill rows and the skill kinds.
#include "tables/DataStruct_skill.h"
