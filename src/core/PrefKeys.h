/*
 * Names the strings under which player values sit in the preferences store. The text on the right
 * is what identifies a stored value, so editing it makes values saved under the old text
 * unreachable, while renaming the constant alone does not. The odd spellings are therefore part of
 * the stored format.
 */
#pragma once
// Every key of the preferences store, in one place. The owner of each value writes it at once.
namespace PrefKeys {
// Plain C strings, the type that PlayerDataManager's stored_i64 and stored_i32 take as key; inline
// gives all including sources one shared constant.
inline constexpr const char* GoldNumber = "GoldNumber";
inline constexpr const char* DiamondNumber = "DiamondNumber";
inline constexpr const char* CurrentPlanetID = "CurrentPlanetID";
inline constexpr const char* NextPlanetID = "NextPlanetID";
inline constexpr const char* CurrentPlanetHP = "CurrentPlanetHP";
inline constexpr const char* OfflineTime = "OfflineTime";
inline constexpr const char* SignDay = "SignDay";
inline constexpr const char* SignDayTime = "SignDayTime";
inline constexpr const char* Receive = "Receive";
inline constexpr const char* guide = "guide";
inline constexpr const char* firstIn = "firstIn";
inline constexpr const char* InGlaxy = "InGlaxy";
inline constexpr const char* InMenu = "InMenu";
inline constexpr const char* TwoPosX = "TwoPosX";
inline constexpr const char* TwoPosY = "TwoPosY";
inline constexpr const char* Comments = "Comments";
inline constexpr const char* music = "music";
inline constexpr const char* effect = "effect";
inline constexpr const char* All_Reward = "All_Reward";
inline constexpr const char* RangeDiamondFailedTimes = "RangeDiamondFailedTimes";
inline constexpr const char* BuffAnimtion01 = "BuffAnimtion01";
inline constexpr const char* UnLockSkillPeople = "UnLockSkillPeople";
inline constexpr const char* UpGradeSkillPeople = "UpGradeSkillPeople";
inline constexpr const char* UpGradeOverlordPeople = "UpGradeOverlordPeople";
} // namespace PrefKeys
