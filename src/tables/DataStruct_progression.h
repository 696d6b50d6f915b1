#pragma once
// Rows of the buff, overlord, overlord-project, galaxy-map, event and event-action tables,
// and the enumerations their fields name. Included from DataStruct.h through the same
// namespace so every record stays reachable as DataStruct::...
#include <cstdint>
#include <vector>

namespace DataStruct {

// What a buff changes. There is no value 0.
enum class Buff_Type : int {
    PLANET_POPULATION_DENSITY = 1,
    PLANET_POPULATION_INCOME = 2,
    SPACECRAFT_FREQUENCY = 3,
    SPACECRAFTGROUP_FREQUENCY = 4,
    SPACECRAFTGROUP_NUMBER = 5,
    SPACECRAFT_INCOME = 6,
    WARSHIPS_FREQUENCY = 7,
    WARSHIPS_INCOME = 8,
    METEORITE_DAMAGE = 9,
    METEORITE_FREQUENCY = 10,
    TRANSPORTING_FREQUENCY = 11,
    MISSILE_DAMAGE = 12,
    MISSILE_RANGE = 13,
    MISSILE_FREQUENCY = 14,
    DAMAGE_TO_SPACECRAFT = 15,
    DAMAGE_TOWARSHIPS = 16,
    DAMAGE_TOMETEORITE = 17,
    MISSILE_INCOME = 18,
    SKILL_CD_TIME = 19,
    SKILL_INCOME = 20,
    AUTO_MISSILE_INCOME = 21,
    MANUAL_MISSILE_INCOME = 22,
    GOLD_INCOME = 23,
    MANUAL_MISSILE_DOUBLE = 24,
    OTHER_MISSILE_DOUBLE = 25,
    MANUAL_SKILL_DOUBLE = 26,
    MANUAL_MISSILE_DAMAGE = 27,
    MISSILE_DAMAGEANDRANGE = 28,
};
constexpr int Buff_Type_Max = 28;

// What feeds a planet event. `NULL` is a macro in C++, so the empty kind is spelt NULL_.
enum class Event_Type : int {
    NULL_ = 0,
    PLANET_PEOPLE_SURPLUS = 1,
    PLANET_PEOPLE_HAVE = 2,
    ESCAPE_CAPSULE_NO_BOOM = 3,
    RESCUE_MODULE_NO_BOOM = 4,
    TRANSPORT_SHIP_NO_BOOM = 5,
    WAR_SHIP_NO_BOOM = 6,
    ESCAPE_CAPSULE_BOOM = 7,
    RESCUE_MODULE_BOOM = 8,
    TRANSPORT_SHIP_BOOM = 9,
    WAR_SHIP_BOOM = 10,
    REWARD = 11,
};
constexpr int Event_Type_Max = 11;

// What accepting an event offer pays or costs.
enum class Event_Button_Type : int {
    NULL_ = 0,
    ADD_GOLD = 1,
    ADD_DIAMOND = 2,
    CONSUME_GOLD = 3,
    CONSUME_DIAMOND = 4,
    LOOK_AD = 5,
    FREE = 6,
};
constexpr int Event_Button_Type_Max = 6;

// What accepting an event offer does with Action_number.
enum class Event_Action_Type : int {
    FREE = 0,
    UP_MISSILE_LEVEL = 1,
    UP_SKILL_LEVEL = 2,
    SHOW_WAR_SHIP = 3,
    SHOW_GROUP_SHIP = 4,
    SHOW_TRANSPORT = 5,
    SHOW_ESCAPE_CAPSULE = 6,
    SHOW_RESCUE_MODULE = 7,
    ADD_BUFF = 8,
    GET_EVENT = 9,
};
constexpr int Event_Action_Type_Max = 9;

// ===== buff table ("Xml/Buff表")

class BUFFDataStruct {
public:
    int ID = 0;
    int Type = 0;
    int Function_type = 0;   // 3: the galaxy map takes Chance, otherwise Number
    Buff_Type Function = Buff_Type::PLANET_POPULATION_DENSITY;
    int Duration = 0;        // seconds a timed buff or an income chest lasts
    float Chance = 0;        // attribute / 10000
    int Number_type = 0;
    float Number = 0;        // attribute / 10000: the fractional increase (0.5 = x1.5)
};

// ===== overlord level table ("Xml/霸主表")

class OverlordDataStruct {
public:
    int ID = 0;
    int Level = 0;
    int64_t Gold = 0;        // price of reaching this level from the one below
    int Project_1 = 0;
    int Project_2 = 0;
};

// ===== overlord project table ("Xml/霸主选项表")

class OverlordProjectDataStruct {
public:
    int ID = 0;
    std::vector<int> _buff_list;      // element n: buff added going from level n to n+1
    std::vector<int64_t> _buff_gold;  // element n: price of that step; the count is the top level
};

// ===== galaxy-map table ("Xml/图鉴表")

class GalaxyMapDataStruct {
public:
    int ID = 0;
    int Number = 0;          // planet fragments needed
    int Content = 0;         // buff granted
};

// ===== event trigger table ("Xml/事件触发表")

class EventDataStruct {
public:
    int ID = 0;
    Event_Type Type = Event_Type::NULL_;
    int Number = 0;          // target count, or a percentage for the planet kinds
    int Time = 0;            // window in seconds; 0: none
    int Action = 0;
};

// ===== event action table ("Xml/事件行为表")

class EventActionDataStruct {
public:
    int ID = 0;
    Event_Button_Type button_type = Event_Button_Type::NULL_;
    int button_number = 0;
    Event_Action_Type Action_type = Event_Action_Type::FREE;
    int Action_number = 0;
    int Time = 0;            // seconds the offer stays; 0: never expires
};

} // namespace DataStruct
