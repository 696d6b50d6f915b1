// The one ComputeBuff rule of the three buff sources and the chains every buffed value takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "progression/BuffChain.h"
#include "progression/buff_fixture.h"

namespace {

using bufftest::Buff_Type;

// Each form of ComputeBuff must hand back its argument untouched when the map pointer is null or
// the kind has no entry. Multiplying by a factor of 1 would not do: 16777217 has no float of its
// own and would come back as 16777216.
TEST(BuffComputeRule, AbsentKindOrMissingMapReturnsTheArgumentUnchanged) {
    BuffMap map{{Buff_Type::MISSILE_RANGE, 0.5f}};
    const int64_t big = 16777217; // not a float: any trip through single precision would show
    for (const BuffMap* m : {static_cast<const BuffMap*>(nullptr), static_cast<const BuffMap*>(&map)}) {
        EXPECT_EQ(BuffChain::ComputeBuff(m, Buff_Type::MISSILE_DAMAGE, 2.25f), 2.25f);
        // The argument's type picks the form: this literal is an int, while big on the next line
        // is an int64_t, so both integer forms are covered.
        EXPECT_EQ(BuffChain::ComputeBuff(m, Buff_Type::MISSILE_DAMAGE, 16777217), 16777217);
        EXPECT_EQ(BuffChain::ComputeBuff(m, Buff_Type::MISSILE_DAMAGE, big), big);
        EXPECT_EQ(BuffChain::ComputeBuff(m, Buff_Type::MISSILE_DAMAGE, std::numeric_limits<int64_t>::max()),
                  std::numeric_limits<int64_t>::max());
    }
}

TEST(BuffComputeRule, IntegerFormsRoundTheSinglePrecisionProductHalvesToEven) {
    struct Case {
        float v;
        int64_t x;
        int64_t want;
    } cases[] = {
        {0.5f, 3, 4},                  // 4.5 -> 4
        {0.5f, 5, 8},                  // 7.5 -> 8
        {0.5f, 1, 2},                  // 1.5 -> 2
        {0.5f, 7, 10},                 // 10.5 -> 10
        {0.5f, -3, -4},                // -4.5 -> -4
        {-0.5f, 5, 2},                 // 2.5 -> 2
        {0.25f, 10, 12},               // 12.5 -> 12
        {0.0f, 16777217, 16777216},    // the product is formed in single precision
        {0.0f, 16777219, 16777220},
        {1.0f, 1000000007, 2000000000},
        {-1.0f, 12345, 0},
    };
    for (const auto& c : cases) {
        BuffMap map{{Buff_Type::GOLD_INCOME, c.v}};
        EXPECT_EQ(BuffChain::ComputeBuff(&map, Buff_Type::GOLD_INCOME, c.x), c.want) << c.v << " x " << c.x;
        // The int form is checked only where both the argument and the result fit in an int, as
        // the cast would otherwise change x. The rows above all fit, so each one runs through both
        // forms.
        if (c.x >= INT32_MIN && c.x <= INT32_MAX && c.want >= INT32_MIN && c.want <= INT32_MAX) {
            EXPECT_EQ(BuffChain::ComputeBuff(&map, Buff_Type::GOLD_INCOME, static_cast<int>(c.x)), c.want)
                << "int form " << c.v << " x " << c.x;
        }
    }
}

TEST(BuffComputeRule, FloatFormIsThePlainProductAndIntegerFormsSaturate) {
    BuffMap map{{Buff_Type::MISSILE_DAMAGE, 0.5f}};
    EXPECT_EQ(BuffChain::ComputeBuff(&map, Buff_Type::MISSILE_DAMAGE, 3.0f), 4.5f) << "the float form never rounds";
    BuffMap huge{{Buff_Type::GOLD_INCOME, 9.0f}};
    // The factor is 1 + 9 = 10, so the product lies far outside int64_t. It has to be clamped
    // before the conversion, because casting an out-of-range float to an integer is undefined in
    // C++.
    EXPECT_EQ(BuffChain::ComputeBuff(&huge, Buff_Type::GOLD_INCOME, std::numeric_limits<int64_t>::max()),
              std::numeric_limits<int64_t>::max());
    // The int argument selects the int form, which clamps to the limits of int and not to those of
    // int64_t.
    EXPECT_EQ(BuffChain::ComputeBuff(&huge, Buff_Type::GOLD_INCOME, std::numeric_limits<int>::min()),
              std::numeric_limits<int>::min());
    // NaN fits no integer and fails ordinary range comparisons, so it needs a result of its own,
    // which is 0.
    EXPECT_EQ(BuffChain::RoundHalfEvenI64(std::numeric_limits<float>::quiet_NaN()), 0);
    // A negative zero also passes here, since -0.0f == 0.0f.
    EXPECT_EQ(BuffChain::RoundHalfEven(-0.5f), 0.0f);
    // The argument is just above 2.5, so it is no tie and goes up to 3; an exact 2.5 would go to
    // 2.
    EXPECT_EQ(BuffChain::RoundHalfEven(2.5000002f), 3.0f);
}

// ---- the chains, over live sources

class BuffChains : public bufftest::BuffFixture {
protected:
    // The table has to exist before spawn_sources adds its loader. No frame is run, so the sources
    // stay as created and each test writes the buff maps directly.
    void SetUp() override {
        BuffFixture::SetUp();
        write_table("Buff表", "");
        spawn_sources();
        // The tests write through *_galaxyMapBuff, which needs a map to be present first.
        galaxy->_galaxyMapBuff.emplace(); // as after the first fragment
    }
};

TEST_F(BuffChains, NoSourcesYetMeansEveryValuePassesUnchanged) {
    // This discards the world holding the sources from SetUp, so overlord, galaxy and events must
    // not be used after it.
    eng::reset_world();
    EXPECT_EQ(BuffChain::MissileDamageFactor(), 1.0f);
    EXPECT_EQ(BuffChain::MissileRangeFactor(), 1.0f);
    EXPECT_EQ(BuffChain::MissileFrequencyFactor(), 1.0f);
    EXPECT_EQ(BuffChain::PlanetPeopleNumber(137), 137);
    EXPECT_EQ(BuffChain::PlanetGoldPerPerson(16777217, 2), 16777217);
    // With a factor of 1 the period is just the reciprocal of the rate: 1 / 0.5 = 2.
    EXPECT_EQ(BuffChain::AutoLauncherPeriod(0.5f), 2.0f);
    EXPECT_FALSE(BuffChain::GalaxyHasBuffs());
    EXPECT_FALSE(BuffChain::GalaxyChance(Buff_Type::MANUAL_MISSILE_DOUBLE));
}

TEST_F(BuffChains, DamageFactorMultipliesOverlordGalaxyAndTimedStages) {
    overlord->_buff_list[Buff_Type::MISSILE_DAMAGE] = 0.5f;
    (*galaxy->_galaxyMapBuff)[Buff_Type::MISSILE_DAMAGE] = 0.2f;
    events->_buff_list[Buff_Type::MISSILE_DAMAGEANDRANGE] = 0.5f;
    // The stages multiply: 1.5 * 1.2 * 1.5 = 2.7. Adding the three increases first would give 2.2.
    EXPECT_FLOAT_EQ(BuffChain::MissileDamageFactor(), 2.7f);
    // The timed stage reads only MISSILE_DAMAGEANDRANGE, never the overlord's kind.
    events->_buff_list[Buff_Type::MISSILE_DAMAGE] = 9.0f;
    EXPECT_FLOAT_EQ(BuffChain::MissileDamageFactor(), 2.7f);
    // Range shares the timed stage only.
    EXPECT_FLOAT_EQ(BuffChain::MissileRangeFactor(), 1.5f);
    overlord->_buff_list[Buff_Type::MISSILE_RANGE] = 1.0f;
    // The overlord's range entry doubles the timed 1.5 to 3.0.
    EXPECT_FLOAT_EQ(BuffChain::MissileRangeFactor(), 3.0f);
}

TEST_F(BuffChains, LauncherValuesRoundTheBuffedFigure) {
    overlord->_buff_list[Buff_Type::MISSILE_DAMAGE] = 0.5f;
    overlord->_buff_list[Buff_Type::MISSILE_RANGE] = 0.25f;
    EXPECT_EQ(BuffChain::ManualMissileAttack(3.0f, false), 4.0f);  // 4.5 to even
    // Doubling comes before rounding: 3 * (1.5 * 2) = 9. Doubling the rounded 4 would give 8.
    EXPECT_EQ(BuffChain::ManualMissileAttack(3.0f, true), 9.0f);   // critical doubles the factor
    EXPECT_EQ(BuffChain::ManualMissileRange(30.0f, false), 38.0f); // 37.5 to even
    EXPECT_EQ(BuffChain::AutoLauncherAttack(5.0f), 8.0f);          // 7.5 to even
    EXPECT_EQ(BuffChain::AutoLauncherRange(10.0f), 12.0f);         // 12.5 to even
    // The area follows the range buff: 10 * 1.25 = 12.5, to even 12. The damage buff would give
    // 15.
    EXPECT_EQ(BuffChain::OfflineDFAOE(10.0f), 12.0f);
}

TEST_F(BuffChains, FrequencyTakesAllThreeSourcesAndIsNotRounded) {
    overlord->_buff_list[Buff_Type::MISSILE_FREQUENCY] = 0.1f;
    (*galaxy->_galaxyMapBuff)[Buff_Type::MISSILE_FREQUENCY] = 0.1f;
    events->_buff_list[Buff_Type::MISSILE_FREQUENCY] = 1.0f;
    EXPECT_FLOAT_EQ(BuffChain::MissileFrequencyFactor(), 1.1f * 1.1f * 2.0f);
    // The same factor 2.42 is used in two ways: here the argument is multiplied by it, giving
    // 0.968, while AutoLauncherPeriod returns the reciprocal of that product, about 1.033.
    EXPECT_FLOAT_EQ(BuffChain::OfflineDFCDTime(0.4f), 0.4f * 2.42f);
    EXPECT_FLOAT_EQ(BuffChain::AutoLauncherPeriod(0.4f), 1.0f / (2.42f * 0.4f));
    events->_buff_list[Buff_Type::SKILL_CD_TIME] = 0.25f;
    EXPECT_FLOAT_EQ(BuffChain::SkillCdSpeed(), 1.25f);
}

TEST_F(BuffChains, PlanetValuesNeverTakeTheTimedStage) {
    // Every planet and income kind gets a timed +100 %, so a chain that read the timed source at
    // any step would at least double its result.
    for (auto kind : {Buff_Type::PLANET_POPULATION_DENSITY, Buff_Type::PLANET_POPULATION_INCOME,
                      Buff_Type::MISSILE_INCOME, Buff_Type::MANUAL_MISSILE_INCOME, Buff_Type::AUTO_MISSILE_INCOME,
                      Buff_Type::SKILL_INCOME, Buff_Type::GOLD_INCOME})
        events->_buff_list[kind] = 1.0f;
    EXPECT_EQ(BuffChain::PlanetPeopleNumber(100), 100);
    for (int kind : {1, 2, 3, 7}) EXPECT_EQ(BuffChain::PlanetGoldPerPerson(1000, kind), 1000) << kind;
    EXPECT_EQ(BuffChain::AirshipGold(1000, false, 2), 1000);
}

TEST_F(BuffChains, PlanetGoldStepsFollowTheDamageSource) {
    overlord->_buff_list[Buff_Type::PLANET_POPULATION_INCOME] = 1.0f;   // x2 for everyone
    overlord->_buff_list[Buff_Type::AUTO_MISSILE_INCOME] = 0.5f;        // x1.5 auto only
    (*galaxy->_galaxyMapBuff)[Buff_Type::MANUAL_MISSILE_INCOME] = 2.0f;    // x3 manual only
    overlord->_buff_list[Buff_Type::MISSILE_INCOME] = 0.1f;             // x1.1 auto and manual
    (*galaxy->_galaxyMapBuff)[Buff_Type::SKILL_INCOME] = 3.0f;             // x4 skills
    (*galaxy->_galaxyMapBuff)[Buff_Type::GOLD_INCOME] = 0.25f;             // x1.25 last, everyone
    // Kind 1 takes the auto step and kind 2 the manual one, and both then take MISSILE_INCOME.
    // Kinds 3 and 7 take the skill step and skip MISSILE_INCOME: 200 * 4 * 1.25 = 1000, where the
    // extra 1.1 would make it 1100.
    struct Case {
        int kind;
        int64_t want;
    } cases[] = {
        {1, 412},  // 100 -> 200 -> 300 -> 330 -> 412.5 -> 412 (to even)
        {2, 825},  // 100 -> 200 -> 600 -> 660 -> 825
        {3, 1000}, // 100 -> 200 -> 800 -> 1000
        {7, 1000},
        {0, 250},  // no source step
    };
    for (const auto& c : cases) EXPECT_EQ(BuffChain::PlanetGoldPerPerson(100, c.kind), c.want) << "kind " << c.kind;
}

TEST_F(BuffChains, AirshipIncomeTakesItsOwnFirstStepThenTheSharedOnes) {
    overlord->_buff_list[Buff_Type::WARSHIPS_INCOME] = 1.0f;
    overlord->_buff_list[Buff_Type::SPACECRAFT_INCOME] = 0.5f;
    (*galaxy->_galaxyMapBuff)[Buff_Type::MISSILE_INCOME] = 1.0f; // every airship kill, any source
    // The flag picks WARSHIPS_INCOME or SPACECRAFT_INCOME for the first step: 100 * 2 * 2 = 400
    // here, 100 * 1.5 * 2 = 300 below. Unlike the planet chain, MISSILE_INCOME applies whatever
    // the source.
    EXPECT_EQ(BuffChain::AirshipGold(100, true, 4), 400);
    EXPECT_EQ(BuffChain::AirshipGold(100, false, 4), 300);
    overlord->_buff_list[Buff_Type::DAMAGE_TOWARSHIPS] = 1.0f;
    EXPECT_EQ(BuffChain::AirshipDamage(10.0f, true), 20.0f);
    EXPECT_EQ(BuffChain::AirshipDamage(10.0f, false), 10.0f);
    (*galaxy->_galaxyMapBuff)[Buff_Type::SPACECRAFT_FREQUENCY] = 0.5f;
    EXPECT_FLOAT_EQ(BuffChain::AirshipSpawnRate(Buff_Type::SPACECRAFT_FREQUENCY, 0.2f), 0.3f);
    overlord->_buff_list[Buff_Type::SPACECRAFTGROUP_NUMBER] = 0.5f;
    // 5 * 1.5 = 7.5, which rounds to the even 8.
    EXPECT_EQ(BuffChain::AirshipGroupNumber(5), 8);
}

TEST_F(BuffChains, LuckChancesComeFromTheGalaxyMapAlone) {
    overlord->_buff_list[Buff_Type::MANUAL_MISSILE_DOUBLE] = 1.0f;
    events->_buff_list[Buff_Type::MANUAL_MISSILE_DOUBLE] = 1.0f;
    // True although the map is still empty: what counts is that the map exists, not that it has
    // entries.
    EXPECT_TRUE(BuffChain::GalaxyHasBuffs());
    EXPECT_FALSE(BuffChain::GalaxyChance(Buff_Type::MANUAL_MISSILE_DOUBLE)) << "absent: that roll never succeeds";
    (*galaxy->_galaxyMapBuff)[Buff_Type::MANUAL_MISSILE_DOUBLE] = 0.3f;
    // A chance is returned as stored, not as a factor of 1.3.
    EXPECT_EQ(BuffChain::GalaxyChance(Buff_Type::MANUAL_MISSILE_DOUBLE), 0.3f);
}

} // namespace
