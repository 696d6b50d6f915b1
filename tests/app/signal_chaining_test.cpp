// Hooks between systems are signals: a second system's listener survives the spawns and scene
// loads that once reinstalled (and so dropped) hooks, and a destroyed listener is never called.
#include <gtest/gtest.h>

#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "combat/RocketView.h"
#include "core/PlayerDataManager.h"
#include "engine/node.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "ui/HudCounters.h"
#include "ui/elements.h"
#include "ui/format.h"

namespace {

class OtherSystem : public eng::Component {
public:
    bool wants_update() const override { return false; }
};

using orbit_test::GameFixture;

TEST_F(GameFixture, SignalChainingListenersSurviveSpawnsAndSceneLoads) {
    boot_main_scene();
    auto& w = eng::world();
    eng::Node* keeper = w.create_node("OtherSystem");
    keeper->keep_across_scenes();
    auto* other = keeper->add_component<OtherSystem>();
    int gold_heard = 0, hits_heard = 0;
    PlayerDataManager::gold_changed.connect(*other, [&] { ++gold_heard; });
    RocketView::AirShipHit.connect(*other, [&](eng::Node&, float, int, const eng::vec3&, bool) { ++hits_heard; });

    // A ship's creation once put the missiles' airship hooks back to the airship code's own.
    AirShipController::_instance->CreateOneShip(2001);
    w.step_frame(1.0f / 55.0f);
    eng::Node* ship = w.find("AirShip_Parent")->child(0);
    auto* view = AirShipView::Of(*ship);
    ASSERT_NE(view, nullptr);
    float hp = view->_new_bloodNum;
    RocketView::AirShipHit.emit(*ship, -1.0f, 2, ship->position(), false);
    EXPECT_EQ(hits_heard, 1);
    EXPECT_LT(view->_new_bloodNum, hp) << "the airship code hears the hit too";

    // A scene load once gave the gold hook to the new HUD alone.
    ASSERT_TRUE(w.load_scene_now("MainScene"));
    w.step_frame(1.0f / 55.0f);
    auto* player = PlayerDataManager::_instance;
    player->ChangeGold(5);
    EXPECT_EQ(gold_heard, 1);
    auto* hud = HudCounters::_instance;
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(ui_elements::text_of(hud->CoinText.get())->text, ui_format::UnitConversion(float(player->GoldCoin)))
        << "the new HUD hears it too";

    // Gone with its object: never called again.
    w.destroy_now(keeper);
    player->ChangeGold(5);
    RocketView::AirShipHit.emit(*w.find("PF_Rocket_Node"), -1.0f, 2, eng::vec3(0.0f), false);
    EXPECT_EQ(gold_heard, 1);
    EXPECT_EQ(hits_heard, 1);
    EXPECT_EQ(ui_elements::text_of(hud->CoinText.get())->text, ui_format::UnitConversion(float(player->GoldCoin)));
}

} // namespace
