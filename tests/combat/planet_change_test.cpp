// A destroyed planet leaving and the next one arriving: the move in driven step by step, the
// full switch in the main scene, and the decorative bodies around it.
#include <gtest/gtest.h>

#include <set>

#include "combat/ChangePlanet.h"
#include "combat/DF_28Controller.h"
#include "combat/DecorativePlanetController.h"
#include "combat/PlanetMaterialConfig.h"
#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "engine/node.h"
#include "engine/tween.h"
#include "game_fixture.h"
#include "tables/LoadPassedPlanetRecord.h"
#include "ui/SuccessScreen.h"
#include "ui/UIManagerData.h"

namespace {

using orbit_test::GameFixture;

// The new planet's move in, one tween step at a time: it starts where it stands (no jump to the
// path's start), follows the path for 2 s and resumes combat only on arrival.
TEST_F(GameFixture, PlanetChangeMoveInDrivenStepByStep) {
    auto& w = eng::world();
    // The three paths share the same points, so the test holds whichever one the factory picks.
    // The planet stands at 1 30 12, away from the path's start at 0 26 12, so that a jump to the
    // start can be noticed.
    ASSERT_TRUE(w.add_scene_text(R"(<scene>
        <node name="PF_Rocket_Node"><c type="DF_28Controller"/></node>
        <node name="Factory"><c type="PlanetMaterialConfig" look_count="3"/><c type="PlanetCycle"/></node>
        <node name="当前星球对象" pos="1 30 12"/>
        <path name="PlanetIn_0" points="0 26 12; 0 10 6; 0 0 0"/>
        <path name="PlanetIn_1" points="0 26 12; 0 10 6; 0 0 0"/>
        <path name="PlanetIn_2" points="0 26 12; 0 10 6; 0 0 0"/>
      </scene>)"));
    // A frame of zero length lets the new components start, so _Instance is set, without any time
    // passing.
    w.step_frame(0.0f);
    auto* factory = PlanetMaterialConfig::_Instance;
    auto* launcher = w.find("PF_Rocket_Node")->get_component<DF_28Controller>();
    // Puts the launcher by hand into the state it has between planets. Both values must be turned
    // back on by the arrival, which is checked at the end.
    launcher->set_enabled(false);
    launcher->IS_Shooting = false;
    eng::Node* planet = w.find("当前星球对象");
    factory->MovePlanet();
    ASSERT_TRUE(w.tweens().moving(*planet));

    // Steps the tweens directly instead of running whole frames, so only the move advances. The
    // path's start lies sqrt(1 + 16) = 4.12 away from the planet, so a jump there would break the
    // limit of 1 below.
    w.tweens().step(0.02f);
    EXPECT_LT(glm::distance(planet->position(), eng::vec3(1, 30, 12)), 1.0f) << "no jump to the path's start";
    float last_y = planet->position().y;
    // Seven steps of 0.25 s after the first 0.02 s end at 1.77 s, still short of the 2 s the move
    // takes. Height must fall at each step, as the path's points go from 26 over 10 to 0.
    for (int i = 1; i < 8; ++i) {
        w.tweens().step(0.25f);
        EXPECT_LT(planet->position().y, last_y) << "step " << i;
        last_y = planet->position().y;
        EXPECT_EQ(factory->planets_arrived, 0) << "still under way after step " << i;
        EXPECT_FALSE(launcher->enabled());
    }
    w.tweens().step(0.25f); // 2.02 s in
    EXPECT_EQ(factory->planets_arrived, 1);
    // The last step runs 0.02 s past the end of the move, and the planet must still stop exactly
    // on the path's last point.
    EXPECT_FLOAT_EQ(planet->position().y, 0.0f);
    EXPECT_FLOAT_EQ(planet->position().z, 0.0f);
    EXPECT_FALSE(w.tweens().moving(*planet));
    EXPECT_TRUE(launcher->enabled()) << "combat resumes on arrival";
    EXPECT_TRUE(launcher->IS_Shooting);
    EXPECT_TRUE(eng::log_contains("MoveCompleteIn"));
}

TEST_F(GameFixture, PlanetChangeTheNextPlanetArrivesWithANewLookAndNewDecorations) {
    boot_main_scene();
    auto& w = eng::world();
    auto* player = PlayerDataManager::_instance;
    auto* list = LoadPassedPlanetRecord::_instance;
    auto* deco = DecorativePlanetController::_instance;
    ASSERT_NE(list, nullptr);
    ASSERT_NE(deco, nullptr);
    PlanetView* old = PlanetView::_Instance;
    // The look is copied now because the old view is replaced later. After the switch, old is only
    // compared as a pointer and no longer followed.
    std::string old_look = old->CurrentPlanetSkinID;
    ASSERT_EQ(list->passedPlanetList.size(), 1u);
    EXPECT_EQ(old_look, list->passedPlanetList[0]);
    eng::Node* deco_root = w.find("DecorativePlanetParent");
    ASSERT_GE(deco_root->child_count(), 1u);
    std::vector<eng::Node*> old_bodies;
    // Remembers the present decorations so that these same nodes can be checked while they leave.
    for (auto& c : deco_root->children()) old_bodies.push_back(c.get());

    // Adding -(HP - 1) leaves one person. A hit kills at least one, so the next hit is sure to
    // bring the planet down.
    player->UpdatePlanetHP(-(player->CurrentPlanetHP - 1));
    old->UpdateBloodNum(50.0f, 2, eng::vec3(0), false);
    run_seconds(0.6);
    UIManagerData::Instence->NextPlanet();
    // One second into the 3 s flight out, so the old view and its decorations must still exist.
    run_seconds(1.0);
    EXPECT_EQ(PlanetView::_Instance, old) << "the old planet is still leaving";
    for (eng::Node* b : old_bodies) EXPECT_TRUE(w.tweens().moving(*b)) << "decorations leave with it";

    run_seconds(3.2); // out (3 s), then the new planet waits 1 s off screen
    PlanetView* fresh = PlanetView::_Instance;
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_NE(fresh->CurrentPlanetSkinID, old_look);
    EXPECT_EQ(list->passedPlanetList.size(), 2u);
    EXPECT_EQ(list->passedPlanetList.back(), fresh->CurrentPlanetSkinID);
    // The parent node is the one that travels the path, so its position is read and not that of
    // the view's own node. 4.2 s have passed since NextPlanet(), so the flight in has at most just
    // begun.
    EXPECT_GT(fresh->node().parent()->position().y, 10.0f) << "waits at the start of PlanetIn_1";
    size_t bodies = deco_root->child_count();
    EXPECT_GE(bodies, 1u);
    EXPECT_LE(bodies, 2u);

    // Brings the total to 7.2 s since NextPlanet(), past the 6 s needed for 3 s out, 1 s of
    // waiting and 2 s in.
    run_seconds(3.0);
    EXPECT_LT(glm::length(fresh->node().parent()->position()), 1e-3f) << "arrived in the middle";
    EXPECT_EQ(PlanetMaterialConfig::_Instance->planets_arrived, 1);
    EXPECT_FALSE(SuccessScreen::_instance->is_Settlement) << "the next success screen may open";
    auto* launcher = w.find("PF_Rocket_Node")->get_component<DF_28Controller>();
    EXPECT_TRUE(launcher->enabled());
    // keeps playing: the new planet takes hits
    int64_t hp = player->CurrentPlanetHP;
    fresh->UpdateBloodNum(50.0f, 2, eng::vec3(0), false);
    EXPECT_LT(player->CurrentPlanetHP, hp);
}

TEST_F(GameFixture, PlanetChangeDecorativeSetsUseDistinctSlotsAndSometimesAPlanet) {
    boot_main_scene();
    auto* deco = DecorativePlanetController::_instance;
    ASSERT_NE(deco, nullptr);
    int with_planet = 0;
    // 21 in 101 gives about 83 sets with a planet out of 400. The limits below work out at 48 and
    // 120, each more than four standard deviations away, so chance alone should hardly ever break
    // them.
    const int sets = 400;
    for (int i = 0; i < sets; ++i) {
        // The old set is cleared first, so that UsedPathIndex and DecorativePlanetInfo describe
        // one set and the limit of two slots can hold.
        deco->ClearDecorativePlanet();
        deco->CreateDecorativePlanet();
        ASSERT_GE(deco->UsedPathIndex.size(), 1u);
        ASSERT_LE(deco->UsedPathIndex.size(), 2u);
        // Putting the slots in a set removes repeats, so equal sizes mean that no two bodies share
        // a slot.
        std::set<int> slots(deco->UsedPathIndex.begin(), deco->UsedPathIndex.end());
        ASSERT_EQ(slots.size(), deco->UsedPathIndex.size());
        ASSERT_EQ(deco->DecorativePlanetInfo.size(), deco->UsedPathIndex.size());
        bool planet = false;
        for (auto& [body, exit] : deco->DecorativePlanetInfo) {
            // rfind() with position 0 can only match at the very start, so this is a test for a
            // prefix.
            planet |= body->node().name.rfind("DecoratePlanet", 0) == 0;
            EXPECT_EQ(exit.rfind("PlanetOut_Decorate_", 0), 0u);
        }
        // The bool adds 0 or 1, so a set counts once however many of its bodies are planets.
        with_planet += planet;
        eng::world().step_frame(0.0f);
    }
    // 21 chances in 101
    EXPECT_GT(with_planet, sets * 12 / 100);
    EXPECT_LT(with_planet, sets * 30 / 100);
}

} // namespace
