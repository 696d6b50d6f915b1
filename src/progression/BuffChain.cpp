/*
 * Turns a base number into its buffed value by looking up one kind at a time in maps owned by the
 * three managers. The anonymous helpers fetch those maps on each call, ComputeBuff applies one
 * map, og chains two of them, and the named functions pick the kinds and add the timed stage where
 * it applies. No results are cached, so a buff added or removed shows in the next call. Integer
 * values are rounded after each stage that holds the kind, which makes the order of stages part of
 * the result.
 */
#include "progression/BuffChain.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "core/Kinds.h"
#include "progression/EventDataManage.h"
#include "progression/GalaxyMapManage.h"
#include "progression/OverlordDataManage.h"

namespace BuffChain {

namespace {
// The pointer aims into the manager's own map, so use it at once and don't keep it: erasing that
// kind or clearing the map invalidates it.
const float* find(const BuffMap* map, Buff_Type kind) {
    if (!map) return nullptr;
    auto it = map->find(kind);
    return it == map->end() ? nullptr : &it->second;
}

const BuffMap* overlord() { return OverlordDataManage::_instance ? &OverlordDataManage::_instance->_buff_list : nullptr; }
// Null in two cases: no manager, or a manager whose buffs() gives null. GalaxyHasBuffs depends on
// that null.
const BuffMap* galaxy() { return GalaxyMapManage::_instance ? GalaxyMapManage::_instance->buffs() : nullptr; }
const BuffMap* timed() { return EventDataManage::_instance ? &EventDataManage::_instance->_buff_list : nullptr; }

// The inner call runs first, so overlord comes before galaxy. T selects the ComputeBuff overload,
// and with it the rounding: int 10 with 0.25 in both maps goes 12.5 to 12, then 15, while a single
// 1.5625 factor would give 16.
template <class T> T og(Buff_Type kind, T x) { return ComputeBuff(galaxy(), kind, ComputeBuff(overlord(), kind, x)); }
} // namespace

float RoundHalfEven(float x) {
    if (!std::isfinite(x)) return x;
    // Below 2^23 the fraction x - floor(x) is exact; above, every float is already whole.
    float f = std::floor(x);
    float d = x - f;
    // An exact half moves up only when the floor is odd: 2.5 stays at 2, 3.5 becomes 4, and -2.5
    // has floor -3 and becomes -2.
    if (d > 0.5f || (d == 0.5f && std::fmod(f, 2.0f) != 0.0f)) f += 1.0f;
    return f;
}

int64_t RoundHalfEvenI64(float x) {
    // NaN fails both range checks below and would reach the cast, which is undefined for it.
    // Infinities need no such test, as they saturate.
    if (std::isnan(x)) return 0;
    float r = RoundHalfEven(x);
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (r >= 9223372036854775808.0f) return std::numeric_limits<int64_t>::max();
    if (r < -9223372036854775808.0f) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

int RoundHalfEvenI32(float x) {
    if (std::isnan(x)) return 0;
    float r = RoundHalfEven(x);
    // The int maximum has no exact float form, so the test is against 2^31 with >=. The lower test
    // is strict because -2^31 itself fits.
    if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (r < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

float ComputeBuff(const BuffMap* map, Buff_Type kind, float x) {
    const float* v = find(map, kind);
    return v ? (*v + 1.0f) * x : x;
}

int ComputeBuff(const BuffMap* map, Buff_Type kind, int x) {
    const float* v = find(map, kind);
    // Returning early also keeps x exact. A held kind, even with value 0, sends x through float,
    // where 16777217 becomes 16777216.
    if (!v) return x;
    float product = (*v + 1.0f) * static_cast<float>(x);
    return RoundHalfEvenI32(product);
}

int64_t ComputeBuff(const BuffMap* map, Buff_Type kind, int64_t x) {
    const float* v = find(map, kind);
    if (!v) return x;
    float product = (*v + 1.0f) * static_cast<float>(x);
    return RoundHalfEvenI64(product);
}

float StageOG(Buff_Type kind, float x) { return og(kind, x); }
int StageOG(Buff_Type kind, int x) { return og(kind, x); }
int64_t StageOG(Buff_Type kind, int64_t x) { return og(kind, x); }

float MissileDamageFactor() {
    // The timed stage reads a different kind from the other two, so one timed entry scales damage
    // and range alike. With 0.5, 0.2 and 1.0 held, the factor is 1.5 * 1.2 * 2 = 3.6.
    return ComputeBuff(timed(), Buff_Type::MISSILE_DAMAGEANDRANGE, og(Buff_Type::MISSILE_DAMAGE, 1.0f));
}

float MissileRangeFactor() {
    return ComputeBuff(timed(), Buff_Type::MISSILE_DAMAGEANDRANGE, og(Buff_Type::MISSILE_RANGE, 1.0f));
}

float MissileFrequencyFactor() {
    return ComputeBuff(timed(), Buff_Type::MISSILE_FREQUENCY, og(Buff_Type::MISSILE_FREQUENCY, 1.0f));
}

float ManualMissileAttack(float base_attack, bool critical) {
    float f = MissileDamageFactor();
    // Doubled before rounding: factor 1.25 on base 10 gives 12 normally, but 25 on a critical, not
    // 24.
    if (critical) f *= 2.0f;
    return RoundHalfEven(f * base_attack);
}

float ManualMissileRange(float base_aoe, bool critical) {
    float f = MissileRangeFactor();
    if (critical) f *= 2.0f;
    return RoundHalfEven(f * base_aoe);
}

float AutoLauncherAttack(float current_attack) { return RoundHalfEven(MissileDamageFactor() * current_attack); }
float AutoLauncherRange(float current_aoe) { return RoundHalfEven(MissileRangeFactor() * current_aoe); }
// Despite its name, current_cd_time is a rate: 2 shots per second with factor 1.5 gives a period
// of 1/3 second.
float AutoLauncherPeriod(float current_cd_time) { return 1.0f / (MissileFrequencyFactor() * current_cd_time); }

float OfflineDFAOE(float range) { return RoundHalfEven(MissileRangeFactor() * range); }
float OfflineDFCDTime(float rate) { return MissileFrequencyFactor() * rate; }

int PlanetPeopleNumber(int base_density) { return og(Buff_Type::PLANET_POPULATION_DENSITY, base_density); }

// A kind that matches no branch gets just the population and gold stages.
int64_t PlanetGoldPerPerson(int64_t base_gold, int kind) {
    int64_t g = og(Buff_Type::PLANET_POPULATION_INCOME, base_gold);
    if (kind == DamageKind::AutoMissile) {
        g = og(Buff_Type::AUTO_MISSILE_INCOME, g);
        g = og(Buff_Type::MISSILE_INCOME, g);
    } else if (kind == DamageKind::ManualMissile) {
        g = og(Buff_Type::MANUAL_MISSILE_INCOME, g);
        g = og(Buff_Type::MISSILE_INCOME, g);
    } else if (DamageKind::is_skill(kind)) {
        g = og(Buff_Type::SKILL_INCOME, g);
    }
    return og(Buff_Type::GOLD_INCOME, g);
}

eng::Signal<std::vector<float>&> IncomeMultipliers;

int64_t IncomeChests(int64_t gold) {
    std::vector<float> multiples;
    IncomeMultipliers.emit(multiples);
    // Rounded after each multiple, so list order can matter: 5 with 1.5 twice goes 7.5 to 8, then
    // 12. With no multiples, gold comes back untouched.
    for (float m : multiples) gold = RoundHalfEvenI64(float(gold) * m);
    return gold;
}

float AirshipSpawnRate(Buff_Type kind, float rate) { return og(kind, rate); }

// Rounding can swallow a small bonus: 2 ships with 0.2 make 2.4, which stays 2.
int AirshipGroupNumber(int drawn) { return og(Buff_Type::SPACECRAFTGROUP_NUMBER, drawn); }

int64_t AirshipGold(int64_t profit, bool warship, int kind) {
    int64_t g = og(warship ? Buff_Type::WARSHIPS_INCOME : Buff_Type::SPACECRAFT_INCOME, profit);
    if (kind == DamageKind::ManualMissile) g = og(Buff_Type::MANUAL_MISSILE_INCOME, g);
    else if (kind == DamageKind::AutoMissile) g = og(Buff_Type::AUTO_MISSILE_INCOME, g);
    else if (DamageKind::is_skill(kind)) g = og(Buff_Type::SKILL_INCOME, g);
    // Outside the branches on purpose of order: unlike PlanetGoldPerPerson, this stage applies
    // whatever the source of the kill.
    g = og(Buff_Type::MISSILE_INCOME, g);
    return og(Buff_Type::GOLD_INCOME, g);
}

float AirshipDamage(float damage, bool warship) {
    return og(warship ? Buff_Type::DAMAGE_TOWARSHIPS : Buff_Type::DAMAGE_TO_SPACECRAFT, damage);
}

float SkillCdSpeed(float cd) {
    return ComputeBuff(timed(), Buff_Type::SKILL_CD_TIME, og(Buff_Type::SKILL_CD_TIME, cd));
}

const char* KindName(Buff_Type kind) {
    static const char* const names[] = {"",
                                        "PLANET_POPULATION_DENSITY",
                                        "PLANET_POPULATION_INCOME",
                                        "SPACECRAFT_FREQUENCY",
                                        "SPACECRAFTGROUP_FREQUENCY",
                                        "SPACECRAFTGROUP_NUMBER",
                                        "SPACECRAFT_INCOME",
                                        "WARSHIPS_FREQUENCY",
                                        "WARSHIPS_INCOME",
                                        "METEORITE_DAMAGE",
                                        "METEORITE_FREQUENCY",
                                        "TRANSPORTING_FREQUENCY",
                                        "MISSILE_DAMAGE",
                                        "MISSILE_RANGE",
                                        "MISSILE_FREQUENCY",
                                        "DAMAGE_TO_SPACECRAFT",
                                        "DAMAGE_TOWARSHIPS",
                                        "DAMAGE_TOMETEORITE",
                                        "MISSILE_INCOME",
                                        "SKILL_CD_TIME",
                                        "SKILL_INCOME",
                                        "AUTO_MISSILE_INCOME",
                                        "MANUAL_MISSILE_INCOME",
                                        "GOLD_INCOME",
                                        "MANUAL_MISSILE_DOUBLE",
                                        "OTHER_MISSILE_DOUBLE",
                                        "MANUAL_SKILL_DOUBLE",
                                        "MANUAL_MISSILE_DAMAGE",
                                        "MISSILE_DAMAGEANDRANGE"};
    // Names are indexed by enum value, with slot 0 as a blank. The assert catches a wrong count,
    // not a wrong order, so a new kind's name must go at its own value.
    static_assert(std::size(names) == size_t(DataStruct::Buff_Type_Max) + 1);
    int v = static_cast<int>(kind);
    return v > 0 && v <= DataStruct::Buff_Type_Max ? names[v] : "";
}

// Tests the pointer alone, so a map that exists but is empty still counts as having buffs.
bool GalaxyHasBuffs() { return galaxy() != nullptr; }

std::optional<float> GalaxyChance(Buff_Type kind) {
    const float* v = find(galaxy(), kind);
    if (!v) return std::nullopt;
    // The raw stored value, without the 1 + v of ComputeBuff. A held 0 is returned as 0, distinct
    // from nothing held.
    return *v;
}

} // namespace BuffChain
