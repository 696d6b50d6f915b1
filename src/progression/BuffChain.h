#pragma once
// The buff chain: how the three buff sources (overlord, galaxy map, timed buffs) scale a value.
//
// Every source holds a map Buff_Type -> float and applies it with the same ComputeBuff rule:
// (1 + v) * x when it holds the kind, x otherwise. The int and 64-bit forms form the product
// in single precision and round it to the nearest integer, halves to even. A source that does
// not exist yet counts as empty, so every function here works from the first frame on.
//
// Callers use the named functions below rather than chaining sources by hand: each one applies
// exactly the stages its value takes, in order (overlord, galaxy map, then timed buffs where the
// value has that stage).
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/signal.h"
#include "tables/DataStruct_progression.h"

using BuffMap = std::map<DataStruct::Buff_Type, float>;

namespace BuffChain {

using DataStruct::Buff_Type;

// ---- the one ComputeBuff rule, shared by the three sources (a null map is empty)
float ComputeBuff(const BuffMap* map, Buff_Type kind, float x);
int ComputeBuff(const BuffMap* map, Buff_Type kind, int x);
int64_t ComputeBuff(const BuffMap* map, Buff_Type kind, int64_t x);

// Nearest integer, halves to even; saturates at the type's range, NaN gives 0.
float RoundHalfEven(float x);
int64_t RoundHalfEvenI64(float x);
int RoundHalfEvenI32(float x);

// ---- stages: overlord then galaxy map (OG), optionally then timed buffs (OGE)
float StageOG(Buff_Type kind, float x);
int StageOG(Buff_Type kind, int x);
int64_t StageOG(Buff_Type kind, int64_t x);

// ---- launcher factors (base 1)
// Overlord and galaxy MISSILE_DAMAGE, then timed MISSILE_DAMAGEANDRANGE.
float MissileDamageFactor();
// Overlord and galaxy MISSILE_RANGE, then timed MISSILE_DAMAGEANDRANGE.
float MissileRangeFactor();
// MISSILE_FREQUENCY through all three sources.
float MissileFrequencyFactor();

// Manual launcher: factor (doubled on a critical shot) x base, single precision, rounded
// halves to even, held as a float.
float ManualMissileAttack(float base_attack, bool critical);
float ManualMissileRange(float base_aoe, bool critical);

// Auto launchers: attack and range as above (no critical); the period is
// 1 / (frequency factor x shots per second), not rounded.
float AutoLauncherAttack(float current_attack);
float AutoLauncherRange(float current_aoe);
float AutoLauncherPeriod(float current_cd_time);

// Offline revenue: blast range (rounded) and shots per second (not rounded) of one launcher.
float OfflineDFAOE(float range);
float OfflineDFCDTime(float rate);

// ---- planet
// PLANET_POPULATION_DENSITY, overlord then galaxy map, int form.
int PlanetPeopleNumber(int base_density);
// Gold per person before the income chests: PLANET_POPULATION_INCOME; by damage source
// (1: AUTO_MISSILE_INCOME, MISSILE_INCOME; 2: MANUAL_MISSILE_INCOME, MISSILE_INCOME;
// 3 and above: SKILL_INCOME); then GOLD_INCOME. Every step overlord then galaxy map, 64-bit.
int64_t PlanetGoldPerPerson(int64_t base_gold, int kind);

// The running income chests (kinds 4 and 5, not overdue) each add their reward_multiple, in
// list order; the chest manager answers.
extern eng::Signal<std::vector<float>&> IncomeMultipliers;
// Gold after those chests: each multiple in turn, in single precision, rounded halves to even.
int64_t IncomeChests(int64_t gold);

// ---- airships
// Spawn rate (airships per second) of one spawn timer: kinds 3, 4, 7 or 11, float.
float AirshipSpawnRate(Buff_Type kind, float rate);
// Ships in a group: SPACECRAFTGROUP_NUMBER, int.
int AirshipGroupNumber(int drawn);
// Income of a destroyed airship before the income chests: SPACECRAFT_INCOME (or
// WARSHIPS_INCOME); by source 2/1/other: MANUAL_/AUTO_MISSILE_/SKILL_INCOME; MISSILE_INCOME;
// GOLD_INCOME.
int64_t AirshipGold(int64_t profit, bool warship, int kind);
// Damage of a hit on an airship: DAMAGE_TOWARSHIPS or DAMAGE_TO_SPACECRAFT, float.
float AirshipDamage(float damage, bool warship);

// ---- skills
// How fast a cooldown elapses: SKILL_CD_TIME through all three sources, base 1 unless given.
float SkillCdSpeed(float cd = 1.0f);

// ---- the kinds by name ("MISSILE_DAMAGE"), for reports; "" for a value with no kind
const char* KindName(Buff_Type kind);

// ---- luck chances, read straight from the galaxy map (the other sources are not consulted)
// False while the galaxy map has no buffs yet (no source, or no fragment ever counted): the luck
// rolls are skipped altogether.
bool GalaxyHasBuffs();
// The chance of that kind; nothing when the galaxy map holds none (that roll never succeeds).
std::optional<float> GalaxyChance(Buff_Type kind);

} // namespace BuffChain
