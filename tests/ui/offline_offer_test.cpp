// The offline gold offer: its pop-up shows the gold, collecting pays it once and closes it.
#include <gtest/gtest.h>

#include "core/PlayerDataManager.h"
#include "engine/node.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "ui/UIManagerData.h"
#include "ui/HudCounters.h"
#include "ui/OfflineOffer.h"
#include "ui/elements.h"

namespace {

using orbit_test::GameFixture;

// Walks one offline reward from offer to payout in the booted main scene. OfflineRevenue only
// opens the pop-up and leaves the balance alone; the button's click pays, closes the pop-up and
// refreshes the coin counter. The balance read before the offer is the base for each later check.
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
    EXPECT_TRUE(offer->OfflinePlane->active_in_hierarchy());
    // 12345 / 1000 = 12.345, shown to two decimals as 12.34K behind a G.
    EXPECT_EQ(ui_elements::text_of(offer->OfflineGoldText.get())->text, "G12.34K");
    EXPECT_EQ(player->GoldCoin, gold) << "shown, not yet paid";

    offer->OfflineReceive->get_component<eng::ui::Button>()->click();
    EXPECT_EQ(player->GoldCoin, gold + 12345);
    EXPECT_FALSE(offer->OfflinePlane->active_self());
    EXPECT_EQ(ui_elements::text_of(counters->CoinText.get())->text, UIManagerData::UnitConversion(float(gold + 12345)));
    // Called directly because the pop-up, and its button with it, is already hidden.
    offer->ReceiveOfflineGold(); // a second press pays nothing
    EXPECT_EQ(player->GoldCoin, gold + 12345);
}

} // namespace
