// The keyboard of a desktop player through the engine's input, as the window feeds it: Space
// taps and holds like a finger on the planet, Enter too, the number keys press the skill slots
// in the bar's order.
#include <gtest/gtest.h>

#include "core/diag/report.h"
#include "engine/input.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "skills/ReadSkillManage.h"
#include "ui/DesktopKeys.h"

using orbit_test::GameFixture;
using DataStruct::Skill_Type;

namespace {

int64_t launched() { return diag::report_counter("missiles_launched"); }

} // namespace

class DesktopKeysTest : public GameFixture {
protected:
    // Down for `hold` seconds, then let go and give the missiles time to leave.
    void key_tap(const char* key, double hold) {
        eng::world().input().key(key);
        run_seconds(hold);
        eng::world().input().key_release(key);
        run_seconds(0.6);
    }
};

TEST_F(DesktopKeysTest, SpaceAndEnterTapAndHoldLikeAFingerOnThePlanet) {
    boot_main_scene();
    run_seconds(1.0);
    struct Case {
        const char* key;
        double hold;
        int64_t at_least, at_most; // missiles launched by the press
    } cases[] = {{"space", 0.05, 1, 1}, {"return", 0.05, 1, 1}, {"space", 2.0, 5, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " held " + std::to_string(c.hold));
        int64_t before = launched();
        key_tap(c.key, c.hold);
        EXPECT_GE(launched() - before, c.at_least);
        EXPECT_LE(launched() - before, c.at_most);
        EXPECT_FALSE(eng::world().input().pointer_held()) << "the key's finger is lifted with the key";
    }
    // a key nobody pressed releases nothing and fires nothing
    int64_t before = launched();
    eng::world().input().key_release("space");
    run_seconds(0.6);
    EXPECT_EQ(launched(), before);
}

TEST_F(DesktopKeysTest, NumberKeysPressTheSkillSlotsInTheBarsOrder) {
    boot_main_scene();
    auto* skills = ReadSkillManage::_instance;
    ASSERT_NE(skills, nullptr);
    EXPECT_EQ(DesktopKeys::SkillOfSlot(1), 0) << "no skill, no slot";
    skills->UpSkillLevel(Skill_Type::NUCLEAR_BOMB);
    skills->UpSkillLevel(Skill_Type::HIGH_EXPLOSIVE_BOMB);
    run_seconds(0.5); // the bar lays its slots out
    // the bar's order, left to right, whatever order they were bought in
    EXPECT_EQ(DesktopKeys::SkillOfSlot(1), int(Skill_Type::HIGH_EXPLOSIVE_BOMB));
    EXPECT_EQ(DesktopKeys::SkillOfSlot(2), int(Skill_Type::NUCLEAR_BOMB));
    EXPECT_EQ(DesktopKeys::SkillOfSlot(3), 0);
    EXPECT_EQ(DesktopKeys::SkillOfSlot(0), 0);
    EXPECT_LT(DesktopKeys::SlotNode(1)->position().x, DesktopKeys::SlotNode(2)->position().x);

    auto used = [&](Skill_Type t) { return skills->PlayerRecord(t)->_start_time != "0"; };
    eng::world().input().key("3"); // an empty slot
    run_seconds(0.3);
    EXPECT_FALSE(used(Skill_Type::HIGH_EXPLOSIVE_BOMB));
    EXPECT_FALSE(used(Skill_Type::NUCLEAR_BOMB));
    eng::world().input().key("2");
    run_seconds(0.3);
    EXPECT_FALSE(used(Skill_Type::HIGH_EXPLOSIVE_BOMB));
    EXPECT_TRUE(used(Skill_Type::NUCLEAR_BOMB)) << "slot 2 fired the nuclear bomb";
    std::string start = skills->PlayerRecord(Skill_Type::NUCLEAR_BOMB)->_start_time;
    eng::world().input().key("2"); // recharging: the press does nothing
    run_seconds(0.3);
    EXPECT_EQ(skills->PlayerRecord(Skill_Type::NUCLEAR_BOMB)->_start_time, start);
}
