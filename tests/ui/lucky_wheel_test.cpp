// The lucky wheel: the jackpot counter's rule over many spins, where the wheel comes to rest,
// the jackpot's growth, and the boosts between planets.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "../services/answering_ads.h"
#include "airships/AirShipController.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "engine/node.h"
#include "engine/ui/ui.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "progression/ReadChestManage.h"
#include "services/ads.h"
#include "ui/LuckyTurn.h"
#include "ui/MainWindow_UI.h"

namespace {

using orbit_test::AnsweringAds;

// Spins the wheel of the booted main scene and checks the counter, the payout, the resting angle
// and the jackpot pool against one another. A spin has two stages: TurnRandomValue draws the
// prize, moves the counter and pays at once, while the pool changes only when the wheel has come
// to rest. Tests that follow a spin to its end therefore call settle(), which steps the physics by
// hand, or let scene time run. The sector tests need no scene, since they compare the shipped
// layout with the angle functions.
class LuckyWheel : public orbit_test::GameFixture {
protected:
    void boot() {
        boot_main_scene();
        turn = LuckyTurn::Instance;
        screen = LunckTrunUIControl::Instance;
        ASSERT_NE(turn, nullptr);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        services::install_ads(nullptr);
        GameFixture::TearDown();
    }
    // A counter that was never saved reads as 1, its lowest value.
    int counter() { return eng::world().prefs().get_int(PrefKeys::RangeDiamondFailedTimes, 1); }
    // Physics steps until the wheel is still; false if it never stops.
    bool settle() {
        // 2000 steps of 0.02 s give the wheel 40 simulated seconds to stop.
        for (int i = 0; i < 2000; ++i) {
            if (turn->CurState == LuckyTurn::State::None) return true;
            turn->fixed_update(0.02f);
        }
        return false;
    }
    LuckyTurn* turn = nullptr;
    LunckTrunUIControl* screen = nullptr;
};

// The shipped wheel is the generator's, and each sector's prize picture sits where the spin
// brings that sector under the pointer (the pointer at the top, rotations counter-clockwise).
TEST(LuckyWheelSectors, ShippedArtPlacesEverySectorAtItsAngle) {
    std::string cmd = std::string("python3 '") + ORBIT_SOURCE_ASSETS + "/../tools/gen_reward_ui.py' --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gen_reward_ui.py and commit its output";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(ORBIT_SOURCE_ASSETS) + "/UI/Wheel/LuckyWheel.xml").c_str()));
    for (int i = 0; i < 8; ++i) {
        std::string xpath = "//node[@name='Sector" + std::to_string(i) + "']/c[@type='RectTransform']";
        auto rt = doc.select_node(xpath.c_str()).node();
        ASSERT_TRUE(rt) << i;
        float x = 0, y = 0;
        ASSERT_EQ(std::sscanf(rt.attribute("pos").value(), "%f %f", &x, &y), 2);
        // With -x first and y second the angle is 0 at the top and grows counter-clockwise. A
        // picture at (-100, 0) gives 90, the angle of sector 5.
        float ccw_from_top = std::atan2(-x, y) * 180.0f / 3.14159265f;
        // atan2 returns negative angles for the right half: (100, 0) gives -90, which becomes 270,
        // the angle of sector 1.
        if (ccw_from_top < 0) ccw_from_top += 360.0f;
        EXPECT_NEAR(ccw_from_top, float(LuckyTurn::SectorAngle(i)), 0.5f) << "sector " << i;
        // Takes the second component of the sector's node, so the order of components in the XML
        // matters here.
        std::string sprite = rt.parent().child("c").next_sibling("c").attribute("sprite").value();
        EXPECT_EQ(sprite, i == 7 ? "UI/Hud/diamond" : i % 2 == 0 ? "UI/Hud/Chest/chest_4" : "UI/Hud/Chest/chest_5") << i;
    }
}

TEST(LuckyWheelSectors, EachSectorRestsUnderThePointerAtItsAngle) {
    for (int i = 0; i < 8; ++i) {
        int angle = LuckyTurn::SectorAngle(i);
        // Sector 7 rests at 0 and sector 0 at 315.
        EXPECT_EQ(angle, (7 - i) * 45);
        EXPECT_EQ(LuckyTurn::SectorAt(-720.0f - float(angle)), i);
        // The wheel may stop up to 2 degrees off its target, so 1.9 to either side must still read
        // as the same sector, with or without the two full turns.
        EXPECT_EQ(LuckyTurn::SectorAt(-720.0f - float(angle) + 1.9f), i);
        EXPECT_EQ(LuckyTurn::SectorAt(-float(angle) - 1.9f), i);
    }
}

// A thousand spins: the jackpot comes exactly when the counter says (certain once it reaches
// 15, otherwise only when the draw is at most the counter), and every spin rests on its prize.
TEST_F(LuckyWheel, AThousandSpinsFollowTheCounterAndRestOnThePrize) {
    boot();
    int jackpots = 0, longest_wait = 0, since = 0, triples = 0;
    for (int spin = 0; spin < 1000; ++spin) {
        int before = counter();
        ASSERT_GE(before, 1);
        ASSERT_LE(before, 15);
        int diamonds = PlayerDataManager::_instance->Diamond;
        // Noted before the draw, because a jackpot pays the pool as it stood then.
        int pool = turn->All_Reward;
        turn->TurnRandomValue();
        ASSERT_EQ(turn->CurState, LuckyTurn::State::Start);
        bool jackpot = turn->RewardIndex == 7;
        if (before >= 15) ASSERT_TRUE(jackpot) << "spin " << spin << ": the fifteenth is certain";
        ASSERT_EQ(counter(), jackpot ? 1 : before + 1);
        ASSERT_EQ(PlayerDataManager::_instance->Diamond, diamonds + (jackpot ? pool : 0)) << "paid when drawn";
        ASSERT_TRUE(settle());
        float rest = turn->rotation();
        // Two full turns and then the sector's angle, all in the negative direction: for an angle
        // of 90 the target is -810.
        float target = -720.0f - float(turn->angle);
        ASSERT_LE(std::fabs(rest - target), 2.0f) << "spin " << spin;
        ASSERT_EQ(LuckyTurn::SectorAt(rest), turn->RewardIndex);
        // From a pool of 3, an even sector leaves 5 and an odd one 6; a jackpot puts the initial
        // value back.
        ASSERT_EQ(turn->All_Reward, jackpot ? turn->Init_Reward : pool + (turn->RewardIndex % 2 == 0 ? 2 : 3));
        triples += !jackpot && turn->RewardIndex % 2 == 1;
        jackpots += jackpot;
        since = jackpot ? 0 : since + 1;
        longest_wait = std::max(longest_wait, since);
        turn->TurnLuckCloseReward_Tips();
    }
    // The counter starts at 1 and rises with each miss, so 14 misses bring it to 15 and the next
    // spin must win.
    EXPECT_LT(longest_wait, 15);
    // b/80 per spin, certain at 15: about one jackpot in 8 to 9 spins
    EXPECT_GT(jackpots, 90);
    EXPECT_LT(jackpots, 160);
    // With some 880 chests, 4 in 7 is about 500 triples, well above the half of 440.
    EXPECT_GT(triples, (1000 - jackpots) / 2) << "triple income is the likelier chest (4 in 7)";
}

TEST_F(LuckyWheel, ChestPrizeIsAnIncomeChestInTheRow) {
    boot();
    // At 1 the jackpot is least likely, so the loop soon draws a chest.
    eng::world().prefs().set_int(PrefKeys::RangeDiamondFailedTimes, 1);
    for (int i = 0; i < 20; ++i) {
        turn->TurnRandomValue();
        if (turn->RewardIndex != 7) break;
        // A new spin is ignored while the wheel turns, so a jackpot has to come to rest before the
        // next try.
        ASSERT_TRUE(settle());
    }
    ASSERT_NE(turn->RewardIndex, 7);
    // The wheel is still turning here: the chest joins the row when it is drawn, as its last
    // entry.
    const ChestData& last = ReadChestManage::_instance->GetALlChestData().back();
    EXPECT_EQ(last.chest_type, turn->RewardIndex % 2 == 0 ? ChestKind::DoubleTime : ChestKind::Triple);
    EXPECT_EQ(last.chest_ID, turn->RewardIndex % 2 == 0 ? LuckyTurn::Double : LuckyTurn::Triple);
}

TEST_F(LuckyWheel, JackpotGrowsAndResets) {
    // Stored before boot(), so that the wheel finds the 0 when it starts.
    eng::world().prefs().set_int(PrefKeys::All_Reward, 0); // stored 0 reads as the initial 3
    boot();
    EXPECT_EQ(turn->All_Reward, 3);
    turn->AddDiamond(2);
    EXPECT_EQ(turn->All_Reward, 5);
    turn->AddDiamond(3);
    EXPECT_EQ(turn->All_Reward, 8);
    EXPECT_EQ(eng::world().prefs().get_int(PrefKeys::All_Reward), 8);

    eng::world().prefs().set_int(PrefKeys::RangeDiamondFailedTimes, 40); // past 15: certain
    int diamonds = PlayerDataManager::_instance->Diamond;
    turn->TurnRandomValue();
    EXPECT_EQ(turn->RewardIndex, 7);
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(PlayerDataManager::_instance->Diamond, diamonds + 8);
    // a second tap while it turns changes nothing
    turn->TurnRandomValue();
    // Another draw would have raised the counter or paid a second time.
    EXPECT_EQ(counter(), 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(turn->All_Reward, 3);
    EXPECT_EQ(eng::world().prefs().get_int(PrefKeys::All_Reward), 3);
}

TEST_F(LuckyWheel, ScreenClosedMidSpinStillShowsItsPrize) {
    boot();
    screen->OpenTurnPlane();
    run_seconds(0.5);
    ASSERT_TRUE(screen->is_open());
    // The spin button asks for an ad first; this one answers 1, the result that grants the reward.
    AnsweringAds::install(1);
    screen->TrunButton->get_component<eng::ui::Button>()->click();
    ASSERT_NE(turn->CurState, LuckyTurn::State::None);
    // Read after the draw and still the old pool, since the growth comes when the wheel rests.
    int pool_before = turn->All_Reward;
    bool jackpot = turn->RewardIndex == 7;
    screen->CloseTurnPlane();
    run_seconds(1.0);
    EXPECT_EQ(turn->CurState, LuckyTurn::State::None);
    // Compared without the 2 degree tolerance: closing the screen puts the wheel exactly on its
    // target.
    EXPECT_FLOAT_EQ(turn->rotation(), -720.0f - float(turn->angle));
    EXPECT_EQ(turn->All_Reward, jackpot ? 3 : pool_before + (turn->RewardIndex % 2 == 0 ? 2 : 3));
}

TEST_F(LuckyWheel, WheelButtonOfTheMainWindowOpensTheScreen) {
    boot();
    auto* main = MainWindow_UI::_MainWindow_UI;
    ASSERT_TRUE(main->bt_openTrun->active_in_hierarchy());
    main->bt_openTrun->get_component<eng::ui::Button>()->click();
    run_seconds(0.5);
    EXPECT_TRUE(screen->is_open());
    EXPECT_TRUE(main->is_OpenOtherWindow);
    screen->CloseTurnPlane();
    run_seconds(0.5);
    EXPECT_FALSE(screen->is_open());
    EXPECT_FALSE(main->is_OpenOtherWindow);
}

// While a planet fights, a boost's ships come at once and the screen closes; between planets
// it waits for the next one and the screen stays.
TEST_F(LuckyWheel, BoostsBetweenPlanetsWaitForTheNextOne) {
    boot();
    auto* player = PlayerDataManager::_instance;
    auto* ships = AirShipController::_instance;
    ASSERT_NE(ships, nullptr);
    int bosses = ships->Boss_number;
    screen->OpenTurnPlane();
    run_seconds(0.5);
    screen->VedioCallBack(1, "fastattack");
    // The flag marks a ship held back for the next planet, so false means that nothing is waiting.
    EXPECT_FALSE(player->Is_ShowBoss) << "the war ship comes now";
    run_seconds(0.5);
    EXPECT_FALSE(screen->is_open());

    // Takes away all remaining hit points, which puts the game between planets.
    player->UpdatePlanetHP(-player->CurrentPlanetHP);
    screen->OpenTurnPlane();
    run_seconds(0.5);
    for (const char* type : {"TransportShip", "Spaceship", "FastAttack"}) screen->VedioCallBack(1, type);
    EXPECT_TRUE(player->Is_ShowTransport);
    EXPECT_TRUE(player->Is_ShowGroup);
    EXPECT_TRUE(player->Is_ShowBoss);
    EXPECT_GT(ships->Boss_number, bosses) << "the war ship waits in the count";
    run_seconds(0.5);
    EXPECT_TRUE(screen->is_open());
    // Only result 1 grants a boost; after 3 or 2 the screen stays open.
    screen->VedioCallBack(3, "TransportShip"); // a video closed early grants nothing
    screen->VedioCallBack(2, "Spaceship");
    EXPECT_TRUE(screen->is_open());
}

} // namespace
