#pragma once
// Rows of the skill table ("Xml/技能表") and the skill kinds. Included from DataStruct.h through
// the same namespace, like the other table records.
#include <cstdint>

namespace DataStruct {

// The seven skills. `NULL` is a macro in C++, so the empty kind is spelt NULL_.
enum class Skill_Type : int {
    NULL_ = 0,
    HIGH_EXPLOSIVE_BOMB = 1,
    MISSILE_RAIN = 2,
    NUCLEAR_BOMB = 3,
    LASER = 4,
    SNAP = 5,
    POINTATTACK = 6,
    SHOWTIME = 7,
};
constexpr int Skill_Type_Max = 7;

// "HIGH_EXPLOSIVE_BOMB" ... "SHOWTIME"; "0" for any other value (analytics labels, logs).
const char* SkillTypeName(Skill_Type type);

// One skill at one level. What Attack, Range and Number mean depends on the skill.
class SkillDataStruct {
public:
    int ID = 0;
    Skill_Type Type = Skill_Type::NULL_;
    int Level = 0;         // 1 and up; the lookup key with Type
    int64_t Attack = 0;
    int64_t Range = 0;
    float CDTime = 0;      // cooldowns per second: the cooldown lasts 1 / CDTime seconds unbuffed
    int Number = 0;
    int Diamonds = 0;      // price of reaching this level from the one below (level 1: unlock)
};

} // namespace DataStruct
