// The offline gold offer: its pop-up shows the gold, collecting pays it once and closes it.
#include <gtest/gtest.h>

#include "core/PlayerDataManager.h"
#include "engine/node.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "ui/UIManagerData.h"
#include "ui/UIScene.h"

namespace {

using orbit_test::GameFixture;

TEST_F(GameFixture, HudOfflineOfferPaysOnCollectOnlyOnce) {
    boot_main_scene();
    auto* ui = UIManagerData::Instence;
    auto* scene = UIScene::_instence;
    auto* player = PlayerDataManager::_instance;
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->OfflinePlane->active_self()) << "nothing offered on a fresh install";
    int64_t gold = player->GoldCoin;

    ui->OfflineRevenue(12345);
    EXPECT_TRUE(scene->OfflinePlane->active_in_hierarchy());
    EXPECT_EQ(UIScene::text_of(scene->OfflineGoldText.get())->text, "G12.34K");
    EXPECT_EQ(player->GoldCoin, gold) << "shown, not yet paid";

    scene->OfflineReceive->get_component<eng::ui::Button>()->click();
    EXPECT_EQ(player->GoldCoin, gold + 12345);
    EXPECT_FALSE(scene->OfflinePlane->active_self());
    EXPECT_EQ(UIScene::text_of(scene->CoinText.get())->text, UIManagerData::UnitConversion(float(gold + 12345)));
    ui->ReceiveOfflineGold(); // a second press pays nothing
    EXPECT_EQ(player->GoldCoin, gold + 12345);
}

} // namespace
