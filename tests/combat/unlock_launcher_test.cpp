// One auto launcher firing: its period and the rate buff, the in-flight cap, stop and restart,
// the used values after a level change, and what the missile is given.
#include <gtest/gtest.h>

#include <vector>

#include "combat/PlanetCycle.h"
#include "progression/EventDataManage.h"
#include "unlock_fixture.h"

namespace {

using DataStruct::Buff_Type;

class UnlockLauncher : public orbit_test::UnlockFixture {
protected:
    // A frame that adds up exactly in binary, so the timer sums are exact.
    static constexpr float kDt = 1.0f / 64.0f;

    void SetUp() override {
        UnlockFixture::SetUp();
        store({{"1001", 1, 0}});
        start_game();
        frame(); // the launcher's own first frame
        launcher = manager->GetDFData("1001");
        ASSERT_NE(launcher, nullptr);
        ASSERT_FALSE(launcher->DF_28Perfab.empty());
    }
    void rate_buff(float v) {
        ASSERT_NE(EventDataManage::_instance, nullptr);
        EventDataManage::_instance->_buff_list[Buff_Type::MISSILE_FREQUENCY] = v;
    }
    // Frames of kDt until the next shot (at most `limit`); the frame count, or -1.
    int frames_to_next_shot(int limit = 2000) {
        int64_t before = auto_shots();
        for (int i = 1; i <= limit; ++i) {
            frame(kDt);
            if (auto_shots() != before) return i;
        }
        return -1;
    }
    std::vector<RocketView*> flying() {
        std::vector<RocketView*> out;
        for (auto& c : missiles_root->children())
            if (!c->destroying())
                if (auto* rv = c->get_component<RocketView>()) out.push_back(rv);
        return out;
    }
    UnlockDF_28Controller* launcher = nullptr;
};

TEST_F(UnlockLauncher, FiresOnceThePeriodHasPassedAndTheRateBuffShortensIt) {
    // shots per second x rate factor -> frames of 1/64 s between shots: the period itself
    // does not fire (the timer must pass it), the next frame does
    struct Case {
        float frequency;
        float buff; // timed MISSILE_FREQUENCY value: factor 1 + buff
        int frames;
    } cases[] = {{0.5f, 0.0f, 129}, {0.5f, 1.0f, 65}, {0.25f, 1.0f, 129}, {2.0f, 3.0f, 9}};
    for (const auto& c : cases) {
        rate_buff(c.buff);
        launcher->CurrentCD_time = c.frequency;
        launcher->ComputeDFData();
        launcher->_record_time = 0.0f;
        eng::world().destroy_children(missiles_root);
        frame(0.0f);
        EXPECT_EQ(frames_to_next_shot(), c.frames) << c.frequency << " x " << 1 + c.buff;
        EXPECT_EQ(launcher->_record_time, 0.0f) << "the excess is dropped";
        EXPECT_EQ(frames_to_next_shot(), c.frames) << "and again, from zero";
    }
}

TEST_F(UnlockLauncher, MissileStartsAtASpawnPointWithTheBuffedValuesAndTheAutoKind) {
    eng::world().destroy_children(missiles_root);
    frame(0.0f);
    ASSERT_GT(frames_to_next_shot(), 0);
    auto list = flying();
    ASSERT_EQ(list.size(), 1u);
    RocketView* rv = list[0];
    EXPECT_EQ(rv->_type, 1);
    EXPECT_EQ(rv->_attack, launcher->_used_attack);
    EXPECT_EQ(rv->_range, launcher->_used_aoe);
    EXPECT_EQ(rv->_range, row("1001", 1).AOE) << "no buff: the row's range";
    bool at_spawn_point = false;
    for (auto& sp : manager->node().children())
        at_spawn_point = at_spawn_point || glm::distance(sp->position(), rv->StartPositon) < 1e-4f;
    EXPECT_TRUE(at_spawn_point);
    EXPECT_GT(manager->node().child_count(), 0u) << "the scene gives the manager spawn points";
}

TEST_F(UnlockLauncher, MoreThanTwentyInFlightDropsTheShotTwentyStillFires) {
    struct Case {
        size_t in_flight;
        bool fires;
    } cases[] = {{20, true}, {21, false}, {30, false}};
    for (const auto& c : cases) {
        eng::world().destroy_children(missiles_root);
        frame(0.0f);
        // stand-ins for missiles of any source
        for (size_t i = 0; i < c.in_flight; ++i) eng::world().create_node("Missile", missiles_root);
        launcher->_record_time = launcher->_used_cd; // due with the next frame
        int64_t before = auto_shots();
        frame(kDt);
        EXPECT_EQ(auto_shots() - before, c.fires ? 1 : 0) << c.in_flight;
        EXPECT_EQ(launcher->_record_time, 0.0f) << "a dropped attempt still restarts the timer";
    }
}

TEST_F(UnlockLauncher, StoppedLaunchersLoseTheirAttemptsUntilRestarted) {
    manager->UpDFLevel("1002");
    manager->ShowGuideDF();
    frame();
    manager->StopShootUnlockDF();
    for (auto* c : components()) EXPECT_FALSE(c->Is_ShootDF_28) << "guide launchers too";
    for (auto* c : components()) c->_record_time = c->_used_cd;
    int64_t before = auto_shots();
    frame(kDt);
    EXPECT_EQ(auto_shots(), before);
    for (auto* c : components()) EXPECT_EQ(c->_record_time, 0.0f) << "lost, not deferred";
    PlanetCycle::ResumeCombat(); // a new planet is in place
    for (auto* c : components()) EXPECT_TRUE(c->Is_ShootDF_28);
    manager->StopShootUnlockDF();
    manager->RestartShootUnlockDF();
    for (auto* c : components()) EXPECT_TRUE(c->Is_ShootDF_28);
    manager->OutGuideDF();
    frame();
    for (auto* c : components()) EXPECT_TRUE(c->Is_ShootDF_28) << "the player's launchers start firing";
}

TEST_F(UnlockLauncher, ALevelChangeKeepsTheTimerAndReachesTheMissilesAfterTheNextShot) {
    launcher->_record_time = 1.0f;
    float old_attack = launcher->_used_attack;
    manager->UpDFLevel("1001");
    ASSERT_EQ(manager->GetDFData("1001"), launcher) << "updated in place";
    EXPECT_EQ(launcher->_record_time, 1.0f);
    EXPECT_EQ(launcher->CurrentAttack, row("1001", 2).ATK);
    EXPECT_EQ(launcher->_used_attack, old_attack);
    eng::world().destroy_children(missiles_root);
    frame(0.0f);
    std::vector<float> attacks;
    for (int shot = 0; shot < 3; ++shot) {
        ASSERT_GT(frames_to_next_shot(), 0);
        ASSERT_FALSE(flying().empty());
        attacks.push_back(flying().back()->_attack);
    }
    EXPECT_EQ(attacks, (std::vector<float>{row("1001", 1).ATK, row("1001", 2).ATK, row("1001", 2).ATK}))
        << "the first shot after the change carries the old values, every later one the new";
}

} // namespace
