// The buff pop-up's slots: a video starts the slot's timed buff, the slot counts it down and
// ends it at zero; a restart shows a running buff's time at once; an event grant is a video.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "progression/EventActionDataManage.h"
#include "progression/buff_fixture.h"
#include "services/ads.h"
#include "services/answering_ads.h"
#include "ui/BuffPopUp.h"

namespace {

using bufftest::Buff_Type;

// Runs a spawned BuffPopUp against a three-row buff table. Buffs come in through the slot buttons,
// AddEventBuff, the GrantBuff signal or a direct VedioCallBack. Each test then compares what the
// events object holds with what the slots show. Time passes only where a test asks for it, so the
// expected countdown texts can be exact to the second.
class BuffPopUpSlots : public bufftest::BuffFixture {
protected:
    void SetUp() override {
        BuffFixture::SetUp();
        // 3003 lasts a day and five seconds: longer than the countdown's hours can show.
        write_table("Buff表", buff(3001, Buff_Type::SKILL_CD_TIME, 10000, 600) +
                                 buff(3002, Buff_Type::MISSILE_DAMAGEANDRANGE, 5000, 300) +
                                 buff(3003, Buff_Type::MISSILE_FREQUENCY, 10000, 86405));
        restart();
        popup = spawn<BuffPopUp>("BuffPopUp");
        frame();
    }
    void TearDown() override {
        // Takes away the ads a test installed, so that none answers in the next test.
        services::install_ads(nullptr);
        BuffFixture::TearDown();
    }
    // Whole seconds of play: the wall clock moves with the frames.
    void play(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            // The wall clock moves before the frame, so the frame already sees the new second;
            // both advance by the same amount.
            eng::world().wall.shift(1.0);
            eng::world().step_frame(1.0f);
        }
    }
    // Slot order is not id order: slots[0] shows 3003, slots[1] shows 3001 and slots[2] shows
    // 3002.
    std::vector<std::string> texts() const {
        return {popup->slots[0].time_text, popup->slots[1].time_text, popup->slots[2].time_text};
    }
    BuffPopUp* popup = nullptr;
};

TEST_F(BuffPopUpSlots, TheSecondSlotsVideoStartsItsBuffCountsDownAndEndsItAtZero) {
    EXPECT_EQ(texts(), (std::vector<std::string>{"00:00:00", "00:00:00", "00:00:00"}));
    EXPECT_FALSE(popup->is_havaBuff);
    auto* v = orbit_test::AnsweringAds::install(1);
    popup->onBuffButton_2();
    EXPECT_EQ(v->asked, (std::vector<std::string>{"QuickFilling"}));
    ASSERT_NE(events->GetBuffData(3001), nullptr);
    // 600 s reads as 00:10:00. No frame ran since the press, so the video's answer, the grant and
    // the new text all happened inside that call.
    EXPECT_EQ(texts(), (std::vector<std::string>{"00:00:00", "00:10:00", "00:00:00"}));
    EXPECT_TRUE(popup->is_havaBuff);
    EXPECT_TRUE(popup->active_look());
    play(1);
    EXPECT_EQ(popup->slots[1].time_text, "00:09:59");
    EXPECT_LT(popup->ring_angle, 0.0f) << "the ring turns while a buff runs";
    // 1 + 598 = 599 of the 600 s are gone, so the last second shows and the buff must still exist.
    play(598);
    EXPECT_EQ(popup->slots[1].time_text, "00:00:01");
    ASSERT_NE(events->GetBuffData(3001), nullptr);
    // Goes to 601 s, one past the end, so the check does not hang on which frame notices zero.
    play(2);
    EXPECT_EQ(events->GetBuffData(3001), nullptr) << "ended at zero";
    EXPECT_EQ(popup->slots[1].time_text, "00:00:00");
    EXPECT_FALSE(popup->is_havaBuff);
    EXPECT_FALSE(popup->active_look());
    EXPECT_EQ(events->GetBuffData(3002), nullptr);
    EXPECT_EQ(events->GetBuffData(3003), nullptr);
}

TEST_F(BuffPopUpSlots, ARestartDuringABuffShowsItsRemainingTimeAtOnce) {
    events->AddEventBuff(3002);
    play(40);
    // The wall clock belongs to the world, so the time is read before reset_world() and set again
    // in the new one. That leaves 300 - 40 = 260 s, shown as 00:04:20 after a single frame.
    const int64_t at = now();
    eng::reset_world();
    eng::world().wall.set_now(at);
    spawn_sources();
    popup = spawn<BuffPopUp>("BuffPopUp");
    frame();
    EXPECT_EQ(popup->slots[2].time_text, "00:04:20");
    EXPECT_TRUE(popup->is_havaBuff);
}

TEST_F(BuffPopUpSlots, AnEventGrantIsTheFirstSlotsVideoAndOutlastsTheShownHours) {
    bool granted = false;
    EventActionDataManage::GrantBuff.emit("FastAttack", granted);
    EXPECT_TRUE(granted);
    ASSERT_NE(events->GetBuffData(3003), nullptr);
    EXPECT_EQ(popup->slots[0].time_text, "00:00:05") << "a day and five seconds: the hour of the day only";
    // The shown text passes through zero here while 86405 - 10 = 86395 s remain, which reads as
    // 23:59:55. An end taken from the text instead of the time left would drop the buff.
    play(10);
    EXPECT_NE(events->GetBuffData(3003), nullptr) << "a whole day is still left";
    EXPECT_TRUE(popup->is_havaBuff);
    EXPECT_EQ(popup->slots[0].time_text, "23:59:55");
}

TEST_F(BuffPopUpSlots, OnlyAnEarnedVideoOfAKnownTypeGrants) {
    struct Case {
        int code;
        const char* type;
        bool granted;
    } cases[] = {{2, "FastAttack", false}, {3, "FastAttack", false}, {0, "FastAttack", false},
                 {1, "SlowAttack", false}, {1, "fastattack", true}};
    // The granting case has to come last: the buff stays once given, and a later case would find
    // it. Only code 1 grants, and the type matches whatever its letter case.
    for (const auto& c : cases) {
        popup->VedioCallBack(c.code, c.type);
        EXPECT_EQ(events->GetBuffData(3003) != nullptr, c.granted) << c.code << " " << c.type;
    }
    orbit_test::AnsweringAds::install(2);
    popup->onBuffButton_3();
    EXPECT_EQ(events->GetBuffData(3002), nullptr) << "no video: nothing";
}

} // namespace
