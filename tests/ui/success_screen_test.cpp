// The success screen over the whole main scene: its states, the next-planet button, the end of
// the planet list and the screen coming back after a restart.
#include <gtest/gtest.h>

#include "combat/DF_28Controller.h"
#include "combat/PlanetCycle.h"
#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "engine/input.h"
#include "engine/node.h"
#include "core/diag/report.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadTextConfig.h"
#include "ui/HudCounters.h"
#include "ui/SuccessScreen.h"
#include "ui/UIManagerData.h"

namespace {

// The fixture has the same name as the screen's class, so inside it the class has to be written
// ::SuccessScreen.
class SuccessScreen : public orbit_test::GameFixture {
protected:
    void boot() {
        boot_main_scene();
        ui = ::SuccessScreen::_instance;
        counters = HudCounters::_instance;
        player = PlayerDataManager::_instance;
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(counters, nullptr);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(PlanetView::_Instance, nullptr);
    }
    // UpdatePlanetHP takes a change, so this leaves exactly 1: from 1000 it applies -999. The last
    // point goes through a normal hit, so that everything tied to a killing hit runs, and the HP
    // has to stop at 0 although the hit is worth far more.
    void destroy_planet() {
        player->UpdatePlanetHP(-(player->CurrentPlanetHP - 1));
        PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0, 0, -4.5f), false);
        ASSERT_EQ(player->CurrentPlanetHP, 0);
    }
    // An unset reference counts as not shown, and a node that is active itself but sits under an
    // inactive parent does too.
    static bool shown(const eng::Ref<eng::Node>& n) { return n && n->active_in_hierarchy(); }
    // Press and release get a frame each, so the game sees the button held in one frame and let go
    // in the next.
    void tap(eng::vec2 px) {
        auto& w = eng::world();
        w.input().press(px);
        w.step_frame(1.0f / 55.0f);
        w.input().release(px);
        w.step_frame(1.0f / 55.0f);
    }
    // The text sits on the button's first child. Without a text component the result is empty, so
    // a comparison fails with a message instead of a crash.
    static std::string caption(const eng::Ref<eng::Node>& button) {
        auto* t = button->child(0)->get_component<eng::ui::Text>();
        return t ? t->text : std::string();
    }
    ::SuccessScreen* ui = nullptr;
    HudCounters* counters = nullptr;
    PlayerDataManager* player = nullptr;
};

TEST_F(SuccessScreen, HiddenWhilePlayingThenShownWithTheNextButton) {
    boot();
    EXPECT_FALSE(shown(ui->NextPlanetRoot));
    EXPECT_FALSE(ui->success_open);
    destroy_planet();
    // Checked before any frame runs: the flag has to be set within the killing hit itself, while
    // the screen only has to be visible after the frames below.
    EXPECT_TRUE(ui->success_open) << "the launcher holds fire from the killing hit on";
    EXPECT_TRUE(ui->is_Settlement);
    run_seconds(0.1);
    EXPECT_TRUE(shown(ui->NextPlanetRoot));
    EXPECT_TRUE(shown(ui->NextButton));
    EXPECT_TRUE(shown(ui->SuccesImage));
    EXPECT_FALSE(shown(ui->OverPlane));
    // The first check ties the caption to the text table, the second fixes the language, since the
    // first would hold in any language.
    EXPECT_EQ(caption(ui->NextButton), ReadTextConfig::Text("UI", "to_next_plant"));
    EXPECT_EQ(caption(ui->NextButton), "Next Planet") << "English captions from the text table";
    EXPECT_TRUE(ui->next_button_shown());
    EXPECT_EQ(PlanetCycle::_instance->planets_destroyed, 1);
    // the screen blocks the battle underneath for pointer input
    EXPECT_TRUE(eng::ui::is_over_ui(eng::vec2(270, 480)));
}

TEST_F(SuccessScreen, TappingTheButtonMovesOnOnceEvenWhenPressedTwice) {
    boot();
    // Both ids are read before the planet falls, because the move overwrites them.
    std::string next = player->NextPlanetID;
    std::string after = std::to_string(PlanentDataMaganer::_instance->GetPlanetData(std::stoi(next))->NextID);
    destroy_planet();
    run_seconds(0.6);
    tap(eng::vec2(270, 732)); // the button's place on a 540x960 window
    // Only the two frames of the tap have run, so the move to the next planet must not wait for
    // the closing animation.
    EXPECT_EQ(player->CurrentPlanetID, next);
    EXPECT_TRUE(ui->is_change);
    EXPECT_FALSE(ui->success_open);
    // Without a guard this call would move on again, and the current planet would be the one
    // stored in after. The checks below expect exactly one step.
    ui->NextPlanet(); // a second press during the move
    PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0), false); // a late hit on the leaving planet
    EXPECT_FALSE(ui->success_open) << "the screen does not come back for the planet already left";
    EXPECT_EQ(player->CurrentPlanetID, next);
    EXPECT_EQ(player->NextPlanetID, after);
    run_seconds(0.5);
    EXPECT_FALSE(shown(ui->NextPlanetRoot)) << "closed by the end of its closing animation";
}

TEST_F(SuccessScreen, LastPlanetShowsTheEndPanelAndClosingKeepsPlayingForGold) {
    boot();
    // The end of the list is recognised by a next id without a row in the table, so this has to be
    // set before the planet falls.
    player->NextPlanetID = "999999"; // no such row
    destroy_planet();
    run_seconds(0.6);
    EXPECT_TRUE(shown(ui->OverPlane));
    EXPECT_TRUE(shown(ui->SuccesImage));
    EXPECT_FALSE(shown(ui->NextButton));
    EXPECT_FALSE(ui->next_button_shown()) << "the script's next-planet finds nothing to press";

    auto* launcher = eng::world().find("PF_Rocket_Node")->get_component<DF_28Controller>();
    launcher->set_enabled(false); // as stopping all combat leaves it
    launcher->IS_Shooting = false;
    ui->Close_Button_02->get_component<eng::ui::Button>()->click();
    run_seconds(0.5);
    EXPECT_FALSE(shown(ui->NextPlanetRoot));
    EXPECT_FALSE(ui->success_open);
    EXPECT_FALSE(ui->is_Settlement);
    EXPECT_TRUE(PlanetView::_Instance->Is_Game_Over);
    // Both switches were turned off above, so finding them on shows that the panel's button
    // restored them.
    EXPECT_TRUE(launcher->enabled());
    EXPECT_TRUE(launcher->IS_Shooting);
    int64_t gold = player->GoldCoin;
    // The fallen planet stays as a target after the panel is closed: hits go on paying gold while
    // its HP remains 0.
    PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0), false);
    EXPECT_GT(player->GoldCoin, gold);
    EXPECT_EQ(player->CurrentPlanetHP, 0);
}

TEST_F(SuccessScreen, WaitsForAnotherOpenWindowToClose) {
    boot();
    // The listener reads this flag through a reference, so the test can close the "other window"
    // later. It combines its answer with the value passed in, so it cannot undo another listener's
    // yes.
    bool other_open = true;
    ::SuccessScreen::other_window_open.connect([&](bool& open) { open = open || other_open; });
    destroy_planet();
    // Far longer than the screen normally needs to appear, so its absence means it is waiting. The
    // success flag is already set meanwhile.
    run_seconds(2.0);
    EXPECT_FALSE(shown(ui->NextPlanetRoot));
    EXPECT_TRUE(ui->success_open);
    // No signal goes out when the flag drops, so the screen has to ask again by itself; 0.35
    // seconds have to be enough for that.
    other_open = false;
    run_seconds(0.35);
    EXPECT_TRUE(shown(ui->NextButton));
}

TEST_F(SuccessScreen, RestartOnADestroyedPlanetReopensItAndStopsCombat) {
    // Stored before boot(), so the scene starts on a planet that fell in an earlier run.
    eng::world().prefs().set_string(PrefKeys::CurrentPlanetHP, "0");
    boot();
    EXPECT_EQ(player->CurrentPlanetHP, 0);
    EXPECT_TRUE(ui->success_open);
    EXPECT_TRUE(PlanetView::_Instance->isMove);
    run_seconds(0.2);
    EXPECT_TRUE(shown(ui->NextButton));
    // The counter covers falls in this run only, so reopening the screen must not add to it.
    EXPECT_EQ(PlanetCycle::_instance->planets_destroyed, 0) << "no planet fell in this run";
    int64_t gold = player->GoldCoin;
    // While the success screen is up a hit pays nothing. That differs from the state after closing
    // the end panel, where hits on the same planet do pay.
    PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0), false);
    EXPECT_EQ(player->GoldCoin, gold) << "a hit on the fallen planet pays nothing";
}

TEST_F(SuccessScreen, HitsShowFloatingNumbersAndTheBarFollows) {
    boot();
    eng::Node* people = eng::world().find_path("HUD/LowerNumberParent");
    eng::Node* gold = eng::world().find_path("HUD/RewardParent");
    ASSERT_NE(people, nullptr);
    ASSERT_NE(gold, nullptr);
    // The counts from before the hit are also the indexes of the new labels, whatever the parents
    // already hold.
    size_t p0 = people->child_count(), g0 = gold->child_count();
    int64_t before = counters->startNowNumber;
    PlanetView::_Instance->UpdateBloodNum(2000.0f, 2, eng::vec3(0, 0, -4.5f), true);
    // The loss is measured and not taken from the 2000 passed in, so the test does not depend on
    // how damage is worked out.
    int64_t lost = before - counters->startNowNumber;
    EXPECT_GT(lost, 0);
    EXPECT_EQ(counters->startNowNumber, player->CurrentPlanetHP);
    ASSERT_EQ(people->child_count(), p0 + 1);
    ASSERT_EQ(gold->child_count(), g0 + 1);
    auto* num = gold->child(g0)->child(0)->get_component<eng::ui::Text>();
    EXPECT_EQ(num->text.substr(0, 1), "G");
    EXPECT_EQ(num->color.b, 0.2f) << "a double missile's gold is yellow";
    auto* label = people->child(p0)->child(0)->get_component<eng::ui::Text>();
    EXPECT_EQ(label->text, "-" + UIManagerData::UnitConversion(float(lost)));
    run_seconds(0.5);
    // The counters are whole numbers, so they are converted before dividing; an integer division
    // would give 0 for a damaged planet. The half second above lets the bar reach its value.
    float want = float(double(counters->startNowNumber) / double(counters->startAllNumber));
    EXPECT_NEAR(counters->progress_fill(), want, 1e-3f);
    // Together with the half second before, 1.1 seconds have passed since the hit, just over a
    // label's life.
    run_seconds(0.6);
    EXPECT_EQ(counters->people_numbers().shown(), 0u) << "floating numbers go after a second";
    EXPECT_EQ(counters->gold_numbers().shown(), 0u);
    // The node has to be still there but inactive: labels are hidden and reused, not destroyed.
    EXPECT_FALSE(people->child(p0)->active_self()) << "kept hidden for the next hit";
    EXPECT_FALSE(gold->child(g0)->active_self());
}

// The last planet falls to a tap on it; the end panel's OK button is then tapped: the press
// began on the UI, so the launcher switched back on by that very press fires nothing.
TEST_F(SuccessScreen, TheOkButtonsPressFiresNoMissile) {
    eng::world().prefs().set_string(PrefKeys::CurrentPlanetID, "1060"); // the table's last row
    boot();
    tap(eng::vec2(270, 480)); // a shot at the planet: the launcher saw this press begin
    int64_t shots = diag::report_counter("missiles_launched");
    // Shows that a tap on the planet does fire. Otherwise the later check for an unchanged count
    // would pass even if tapping did nothing.
    ASSERT_GT(shots, 0);
    destroy_planet();
    run_seconds(0.6);
    ASSERT_TRUE(shown(ui->OverPlane));
    eng::ui::PressCheck ok = eng::ui::system().check_press(*ui->Close_Button_02);
    ASSERT_TRUE(ok.ok()) << ok.why;
    // Taps the point the UI system gave for the button, so the test does not rely on the panel's
    // layout.
    tap(ok.point);
    run_seconds(0.1);
    EXPECT_EQ(PlanetCycle::_instance->phase(), PlanetCycle::Phase::Kept) << "the press closed the panel";
    EXPECT_EQ(diag::report_counter("missiles_launched"), shots);
    // The count covers launches; this also makes sure that no missile is left in the air.
    EXPECT_EQ(eng::world().find("DF_28Parent")->child_count(), 0u);
    run_seconds(0.4);
    // The counterpart of the check above: ignoring the OK press must not leave the launcher deaf
    // to later ones.
    tap(eng::vec2(270, 480)); // the next press on the planet fires again
    EXPECT_GT(diag::report_counter("missiles_launched"), shots);
}

// Closing the screen with its X leaves a button on the HUD that brings it back, so the player
// can move on; the end panel leaves none (there is nowhere to go).
TEST_F(SuccessScreen, AfterTheXAButtonBringsTheScreenBack) {
    boot();
    // Kept from before the fall, to prove at the end that staying on the planet did not change
    // where the player goes next.
    std::string next = player->NextPlanetID;
    destroy_planet();
    run_seconds(0.6);
    EXPECT_FALSE(shown(ui->ReturnButton)) << "not while the screen is up";
    eng::ui::PressCheck x = eng::ui::system().check_press(*ui->Close_Button_01);
    ASSERT_TRUE(x.ok()) << x.why;
    tap(x.point);
    run_seconds(0.5);
    ASSERT_FALSE(shown(ui->NextPlanetRoot));
    EXPECT_EQ(PlanetCycle::_instance->phase(), PlanetCycle::Phase::Kept);
    // Being visible is not enough: the button has to take a press at a point where nothing covers
    // it.
    eng::ui::PressCheck back = eng::ui::system().check_press(*ui->ReturnButton);
    ASSERT_TRUE(back.ok()) << "a visible way on: " << back.why;
    EXPECT_EQ(ui->ReturnButton->find_child("Text")->get_component<eng::ui::Text>()->text, "Next Planet");

    tap(back.point);
    run_seconds(0.6);
    // Bringing the screen back returns the cycle from Kept to Fallen, the phase in which the
    // next-planet button can be used.
    EXPECT_EQ(PlanetCycle::_instance->phase(), PlanetCycle::Phase::Fallen);
    EXPECT_TRUE(ui->next_button_shown());
    EXPECT_FALSE(shown(ui->ReturnButton));
    tap(eng::ui::system().check_press(*ui->NextButton).point);
    EXPECT_EQ(player->CurrentPlanetID, next) << "moved on from the planet the player stayed on";
    // Long enough for the old planet to leave and the new one to be made and arrive; only then
    // does the phase become Fighting.
    run_seconds(7.0); // out, made, in
    EXPECT_EQ(PlanetCycle::_instance->phase(), PlanetCycle::Phase::Fighting);
    EXPECT_FALSE(shown(ui->ReturnButton));

    // the last planet: OK leaves no way back, there is no next planet
    eng::reset_world();
    // A reset world starts afresh, so the window size and the preferences have to be set again
    // before boot().
    eng::world().set_screen_size(540, 960);
    eng::world().prefs().set_string(PrefKeys::CurrentPlanetID, "1060");
    // Also renews ui, counters and player, whose old values belonged to the world that was reset.
    boot();
    destroy_planet();
    run_seconds(0.6);
    ui->Close_Button_02->get_component<eng::ui::Button>()->click();
    run_seconds(0.5);
    EXPECT_EQ(PlanetCycle::_instance->phase(), PlanetCycle::Phase::Kept);
    EXPECT_FALSE(shown(ui->ReturnButton));
}

// Window-pixel rect of a caption's laid-out text inside its box.
eng::vec4 ink_rect(eng::Node& n) {
    auto* t = n.get_component<eng::ui::Text>();
    auto* r = n.get_component<eng::ui::RectTransform>();
    eng::ui::Canvas* cv = eng::ui::canvas_of(&n);
    eng::vec4 box = r->pixel_rect();
    // The preferred size is in canvas units and the box in window pixels, so the text size is
    // multiplied by the canvas scale before the two are combined.
    eng::vec2 ink = t->preferred_size() * (cv ? cv->scale_factor() : 1.0f);
    // 1 centres, 2 aligns right and other values align left. In a box at x 100 and 200 wide, a
    // text 80 wide starts at 160, 220 or 100. The next line does the same for the height.
    float x = t->align == 1 ? box.x + (box.z - ink.x) * 0.5f : t->align == 2 ? box.x + box.z - ink.x : box.x;
    float y = t->valign == 1 ? box.y + (box.w - ink.y) * 0.5f : t->valign == 2 ? box.y + box.w - ink.y : box.y;
    return eng::vec4(x, y, ink.x, ink.y);
}

void shown_captions(eng::Node& n, std::vector<eng::Node*>& out) {
    // Stops at an inactive node, which leaves out everything beneath it. An active node with no
    // text is not listed, but its children are still searched.
    if (!n.active_self()) return;
    if (auto* t = n.get_component<eng::ui::Text>(); t && !t->text.empty()) out.push_back(&n);
    for (size_t i = 0; i < n.child_count(); ++i) shown_captions(*n.child(i), out);
}

// The screen after a fall and the end panel after the last planet, in every language: no
// caption is drawn over another.
TEST_F(SuccessScreen, NoTwoShownCaptionsOverlapInAnyLanguage) {
    // Eight runs, four languages times two panels, each in a fresh world so that nothing carries
    // over from the one before.
    for (const char* lang : {"zh", "en", "ja", "ko"})
        for (bool last : {false, true}) {
            eng::reset_world();
            eng::world().set_screen_size(540, 960);
            eng::world().device().language = lang;
            // A stored HP of 0 brings the screen up at boot, so no planet has to be shot down in
            // each run.
            eng::world().prefs().set_string(PrefKeys::CurrentPlanetHP, "0");
            if (last) eng::world().prefs().set_string(PrefKeys::CurrentPlanetID, "1060"); // the table's last row
            boot();
            run_seconds(0.6);
            // Makes sure the intended panel is up, so that a run does not measure the other one by
            // mistake.
            ASSERT_EQ(shown(ui->OverPlane), last) << lang;
            std::vector<eng::Node*> captions;
            shown_captions(*ui->NextPlanetRoot, captions);
            // With fewer than two captions the loops below would compare nothing and pass.
            ASSERT_GE(captions.size(), 3u) << lang;
            // The inner loop starts after i, so each pair is compared once and no caption is
            // compared with itself: four captions give six pairs.
            for (size_t i = 0; i < captions.size(); ++i)
                for (size_t j = i + 1; j < captions.size(); ++j) {
                    eng::vec4 a = ink_rect(*captions[i]), b = ink_rect(*captions[j]);
                    // Two rectangles are apart if one ends before the other begins, across or
                    // down. Touching edges count as apart: a text from 100 with width 80 ends at
                    // 180, and one starting at 180 passes.
                    bool apart = a.x + a.z <= b.x || b.x + b.z <= a.x || a.y + a.w <= b.y || b.y + b.w <= a.y;
                    EXPECT_TRUE(apart) << lang << (last ? " end panel: " : ": ") << captions[i]->path() << " \""
                                       << captions[i]->get_component<eng::ui::Text>()->text << "\" over "
                                       << captions[j]->path();
                }
        }
}

} // namespace
