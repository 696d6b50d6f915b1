#pragma once
// Kinds every system passes as plain integers (scene data and the tables hold them as numbers):
// what caused a hit, and how an airship flies. Unscoped inside their namespaces, so they are the
// integers the fields hold.
namespace DamageKind {
enum : int {
    AutoMissile = 1,
    ManualMissile = 2,
    NuclearBomb = 3, // the snap skill pays its gold as this kind too
    MissileRain = 4,
    HighExplosive = 5,
    Laser = 6,
    PointAttack = 7,
};
// Kinds above the two launchers count as skill damage.
constexpr bool is_skill(int kind) { return kind > ManualMissile; }
} // namespace DamageKind

namespace FlightKind {
enum : int {
    GroupMember = 0,
    Single = 1,
    GroupCarrier = 2, // its members are its children
    Warship = 3,
    Transport = 4,
    EscapeCapsule = 5,
    Count = 6,
};
} // namespace FlightKind

namespace ChestKind {
enum : int {
    Gold = 1,
    Diamond = 2,
    Fragment = 3,
    DoubleTime = 4, // income multipliers while they run
    Triple = 5,
    Illustrated = 6, // a collection keepsake, shown only
    Upgrade = 7,
};
constexpr bool is_income_multiplier(int kind) { return kind == DoubleTime || kind == Triple; }
} // namespace ChestKind
