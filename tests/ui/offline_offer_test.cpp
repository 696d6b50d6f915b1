// The offline gold offer: its pop-up shows the gold, collecting pays it once and closes it.
#include <gtest/gtest.h>

#include "combat/PlanetCycle.h"
#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "game_run.h"
#include "ui/UIManagerData.h"
#include "ui/HudCounters.h"
#include "ui/OfflineOffer.h"
#include "ui/SuccessScreen.h"
#include "ui/elements.h"

namespace {

using orbit_test::GameFixture;

TEST_F(GameFixture, HudOfflineOfferPaysOnCollectOnlyOnce) {
    boot_main_scene();
    auto* ui = UIManagerData::Instence;
    auto* offer = OfflineOffer::_instance;
    auto* counters = HudCounters::_instance;
    auto* player = PlayerDataManager::_instance;
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(counters, nullptr);
    EXPECT_FALSE(offer->OfflinePlane->active_self()) << "nothing offered on a fresh install";
    int64_t gold = player->GoldCoin;

    ui->OfflineRevenue(12345);
    run_seconds(0.05); // the HUD's window stack opens it at its next pass
    EXPECT_TRUE(offer->OfflinePlane->active_in_hierarchy());
    EXPECT_EQ(ui_elements::text_of(offer->OfflineGoldText.get())->text, "G12.34K");
    EXPECT_EQ(player->GoldCoin, gold) << "shown, not yet paid";

    offer->OfflineReceive->get_component<eng::ui::Button>()->click();
    EXPECT_EQ(player->GoldCoin, gold + 12345);
    run_seconds(0.2); // and closes it when its closing has played
    EXPECT_FALSE(offer->OfflinePlane->active_self());
    EXPECT_EQ(ui_elements::text_of(counters->CoinText.get())->text, UIManagerData::UnitConversion(float(gold + 12345)));
    offer->ReceiveOfflineGold(); // a second press pays nothing
    EXPECT_EQ(player->GoldCoin, gold + 12345);
}

// The escape key closes the pop-up in front through the HUD's window stack: the offline pop-up
// pays what it offered, the success screen closes as its X does, and with nothing open the key
// does nothing.
TEST_F(GameFixture, HudEscapeClosesTheFrontPopUp) {
    boot_main_scene();
    auto* player = PlayerDataManager::_instance;
    auto* offer = OfflineOffer::_instance;
    auto escape = [this] {
        eng::world().input().key("escape");
        run_seconds(0.5);
    };
    int64_t gold = player->GoldCoin;
    escape();
    EXPECT_EQ(player->GoldCoin, gold);
    EXPECT_EQ(PlanetCycle::_instance->phase(), PlanetCycle::Phase::Fighting);

    offer->OfflineRevenue(500);
    run_seconds(0.1);
    ASSERT_TRUE(offer->OfflinePlane->active_in_hierarchy());
    escape();
    EXPECT_FALSE(offer->OfflinePlane->active_self());
    EXPECT_EQ(player->GoldCoin, gold + 500) << "closing the pop-up collects";

    player->UpdatePlanetHP(-(player->CurrentPlanetHP - 1));
    PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0, 0, -4.5f), false);
    run_seconds(0.6);
    auto* screen = SuccessScreen::_instance;
    ASSERT_TRUE(screen->NextPlanetRoot->active_in_hierarchy());
    escape();
    EXPECT_FALSE(screen->NextPlanetRoot->active_self());
    EXPECT_FALSE(screen->success_open);
    EXPECT_EQ(PlanetCycle::_instance->phase(), PlanetCycle::Phase::Kept) << "the same as its X: stay on the planet";
}

// A success screen due while the offline pop-up is up waits for it to close.
TEST_F(GameFixture, HudSuccessScreenWaitsForTheOfflinePopUp) {
    boot_main_scene();
    auto* player = PlayerDataManager::_instance;
    auto* offer = OfflineOffer::_instance;
    offer->OfflineRevenue(500);
    player->UpdatePlanetHP(-(player->CurrentPlanetHP - 1));
    PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0, 0, -4.5f), false);
    run_seconds(1.0);
    auto* screen = SuccessScreen::_instance;
    EXPECT_FALSE(screen->NextPlanetRoot->active_self());
    offer->ReceiveOfflineGold();
    run_seconds(0.8);
    EXPECT_TRUE(screen->NextButton->active_in_hierarchy());
}

} // namespace

namespace {

class OfflineOfferRun : public orbit_test::GameRunFixture {};

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Two hours away, then the app goes to the background 1.5 s into the main screen, before the
// recorder's first mark: the check after the return measures from the settlement, not from
// the mark the absence began at.
TEST_F(OfflineOfferRun, OneAbsencePaysOnceWhenTheAppLeavesRightAfterTheStart) {
    auto first = run_in("data", "0 grant-missile 1001\n20 quit\n", "--seed 4 --debug --clock \"2024-03-01 12:00:00\"");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    auto second = run_in("data", "6 tap 270 480\n9 background 1\n14 quit\n", "--seed 4 --clock \"2024-03-01 14:00:00\"");
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(count_of(second.output, "offline gold offered: "), 1u) << second.output;
    int64_t offered = second.report.value("offline_gold_offered", int64_t(0));
    EXPECT_GT(offered, 0);
    size_t at = second.output.find("offline gold offered: ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::stoll(second.output.substr(at + 22)), offered) << "the report holds the one offer";
}

} // namespace
