// The sign-in screen, the settings pop-up and the missile detail over the main scene; the days in
// a row as whole headless runs with their own wall clock.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "combat/PlanetCycle.h"
#include "combat/UnlockDFManager.h"
#include "core/PlayerDataManager.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "game_run.h"
#include "tables/LoadLogInRewardData.h"
#include "tables/ReadDFData.h"
#include "tables/ReadTextConfig.h"
#include "ui/MainWindow_UI.h"
#include "ui/PopUp.h"
#include "ui/SettingPopUp.h"
#include "ui/SevenDayLayer.h"
#include "ui/SkillsLayer.h"
#include "ui/elements.h"

namespace {

using Look = DayView::Look;

// The rows follow one rule: a card whose id is at or below the claimed count is Claimed, the next
// card after it is Current if the sign day has reached it, and the rest are Future. With sign day
// 2 and two claims, card 3 is next in line but still Future, because day 3 has not come.
TEST(DayViewLook, FollowsSignDayAndClaims) {
    struct Case {
        int id, sign_day, received;
        Look want;
    } cases[] = {
        {1, 1, 0, Look::Current}, // fresh install, day 1 due
        {2, 1, 0, Look::Future},
        {1, 2, 1, Look::Claimed},
        {2, 2, 1, Look::Current},
        {2, 2, 2, Look::Claimed}, // claimed today
        {7, 7, 7, Look::Claimed},
        {3, 2, 2, Look::Future},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayView::LookOf(c.id, c.sign_day, c.received), c.want)
            << "card " << c.id << ", day " << c.sign_day << ", claimed " << c.received;
}

// Tests call boot() themselves instead of having it in SetUp, so that a test can first write
// preferences or the device language for the scene to start from.
class SignInScene : public orbit_test::GameFixture {
protected:
    // The pointers come from singletons that exist once the main scene is up, so nothing may use
    // seven or player before this call.
    void boot() {
        boot_main_scene();
        seven = SevenDayLayer::_instence;
        player = PlayerDataManager::_instance;
        ASSERT_NE(seven, nullptr);
        ASSERT_NE(player, nullptr);
    }
    eng::ui::Button* button(const eng::Ref<eng::Node>& n) { return n.get()->get_component<eng::ui::Button>(); }
    std::string text(const eng::Ref<eng::Node>& n) { return ui_elements::text_of(n.get())->text; }
    // Reads the store and not the object, so a check through it shows that the value was saved.
    // Numbers are kept as text there, hence comparisons with "0" or "0.5".
    std::string pref(const char* key) { return eng::world().prefs().get_string(key); }
    SevenDayLayer* seven = nullptr;
    PlayerDataManager* player = nullptr;
};

TEST_F(SignInScene, FreshInstallOffersDayOneOnce) {
    boot();
    EXPECT_EQ(pref("Receive"), "0");
    EXPECT_TRUE(seven->sevenButton.get()->active_self());
    seven->OnShow();
    run_seconds(0.5);
    EXPECT_TRUE(seven->is_open());
    EXPECT_TRUE(button(seven->receive)->is_interactable());
    // The same card pointers are used again after the claim, so the claim has to update the
    // existing cards in place.
    auto cards = seven->GetListView();
    ASSERT_EQ(cards.size(), 7u);
    EXPECT_EQ(cards[0]->look(), Look::Current);
    EXPECT_EQ(cards[1]->look(), Look::Future);

    // Balances are compared with a value taken just before the claim, so the starting gold does
    // not matter.
    int64_t gold = player->GoldCoin;
    button(seven->receive)->click();
    button(seven->receive)->click(); // a second press pays nothing
    // Calling the handler directly goes past the disabled button, so the handler itself has to
    // refuse a repeated claim. Three tries in all pay 5000 once.
    seven->OnGetReceive();
    EXPECT_EQ(player->GoldCoin, gold + 5000);
    EXPECT_EQ(pref("Receive"), "1");
    EXPECT_EQ(pref("SignDay"), "1");
    EXPECT_EQ(cards[0]->look(), Look::Claimed);
    EXPECT_FALSE(button(seven->receive)->is_interactable());
    EXPECT_TRUE(seven->anmParent.get()->active_self()) << "a one-reward gold day flies its coins";
    run_seconds(2.0);
    EXPECT_FALSE(seven->is_open()) << "the screen closes itself after a claim";
    EXPECT_FALSE(seven->ShowLayer()) << "nothing is due any more today";
}

TEST_F(SignInScene, TwoRewardsOnOneDayPayBothWithoutFlyingIcons) {
    boot();
    // Goes between boot() and OnShow(), so that the cards show this table. Type and Num are
    // parallel lists: type 1 pays 5000 gold and type 2 pays 20 diamonds, as the balances below
    // confirm.
    ASSERT_TRUE(LoadLogInRewardData::_instance->ReadLogInRewardText(R"({"1": {"Type": [1, 2], "Num": [5000, 20]}})"));
    seven->OnShow();
    run_seconds(0.5);
    DayView* day1 = seven->GetListView()[0];
    EXPECT_EQ(text(day1->number), "5K"); // amounts in short units
    EXPECT_EQ(text(day1->number_1), "20");
    // The suffixes count from zero: number is the first reward and number_1 the second, so picture
    // _2 would belong to a third reward and stays hidden.
    EXPECT_TRUE(day1->rewardPicture_1.get()->active_self());
    EXPECT_FALSE(day1->rewardPicture_2.get()->active_self());
    int64_t gold = player->GoldCoin;
    int32_t diamonds = player->Diamond;
    seven->OnGetReceive();
    EXPECT_EQ(player->GoldCoin, gold + 5000);
    EXPECT_EQ(player->Diamond, diamonds + 20);
    // The coins fly only for a single reward; the one-reward gold day in the test above expects
    // this same node to be active.
    EXPECT_FALSE(seven->anmParent.get()->active_self());
}

TEST_F(SignInScene, ChestDayStoresItsFragmentsBeforeTheOpeningScreen) {
    boot();
    // For type 3, Num holds the chest's id and not an amount: the listener below receives 3001.
    ASSERT_TRUE(LoadLogInRewardData::_instance->ReadLogInRewardText(R"({"1": {"Type": [3], "Num": [3001]}})"));
    std::vector<int> shown;
    int fragments_when_shown = -1;
    // Sums the fragments of all missiles, so the test need not know which ones the chest gives.
    auto count = [] {
        int n = 0;
        for (const auto& d : UnlockDFManager::_instance->GetAllDFData()) n += d.Piece;
        return n;
    };
    int before = count();
    // The listener counts at the moment the signal arrives, which pins the order: if the fragments
    // were stored after the signal, the sum would still equal before. It captures locals by
    // reference, so the signal has to arrive while this test is running.
    SevenDayLayer::OpenChest.connect(*seven, [&](int chest, const std::vector<int>& list) {
        EXPECT_EQ(chest, 3001);
        shown = list;
        fragments_when_shown = count();
    });
    seven->OnShow();
    seven->OnGetReceive();
    // An empty list would let the next check pass with no fragment stored at all. The list has one
    // entry per fragment, so its size is the expected gain.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(fragments_when_shown, before + int(shown.size()));
}

TEST_F(SignInScene, AfterTheSeventhClaimTheEntryButtonGoes) {
    // Written before boot(), which reads them: six claims up to sign day 6, and a stored time that
    // makes this start count as a new day, so the sign day becomes 7.
    eng::world().prefs().set_string("Receive", "6");
    eng::world().prefs().set_string("SignDay", "6");
    eng::world().prefs().set_string("SignDayTime", "1");
    boot();
    ASSERT_EQ(player->GetSignDay(), 7);
    EXPECT_TRUE(seven->ShowLayer());
    seven->OnGetReceive();
    EXPECT_EQ(pref("Receive"), "7");
    // No frame has run since the claim, so the claim itself has to hide the button, not a later
    // update.
    EXPECT_FALSE(seven->sevenButton.get()->active_self());
    run_seconds(2.0);
    EXPECT_FALSE(seven->ShowLayer());
}

TEST_F(SignInScene, MusicSliderFirstMoveOnlyStoresTheDefault) {
    boot();
    auto* s = SettingPopUp::_instance;
    ASSERT_NE(s, nullptr);
    auto* music = s->music.get()->get_component<eng::ui::Slider>();
    auto* effect = s->soundEffects.get()->get_component<eng::ui::Slider>();
    EXPECT_FLOAT_EQ(music->get_value(), 0.5f);
    EXPECT_FLOAT_EQ(effect->get_value(), 0.5f);
    // The first move to 0.8 stores the default "0.5" and puts the knob back at 0.5; only the
    // second move to 0.8 is stored as such.
    music->set_value(0.8f);
    EXPECT_EQ(pref("music"), "0.5");
    EXPECT_FLOAT_EQ(music->get_value(), 0.5f) << "the first move snaps back";
    music->set_value(0.8f);
    EXPECT_EQ(pref("music"), "0.8");
    effect->set_value(0.3f);
    EXPECT_EQ(pref("effect"), "0.5");
    EXPECT_FLOAT_EQ(effect->get_value(), 0.3f) << "the effect slider keeps its place";
    // The effect knob stayed at 0.3 after its first move, so the second move needs another value
    // to be a change. The music knob went back to 0.5 and could be sent to 0.8 again.
    effect->set_value(0.2f);
    EXPECT_EQ(pref("effect"), "0.2");
}

TEST_F(SignInScene, LanguageSwitchChangesOpenCaptionsAtOnce) {
    // Set before boot(), so that the run starts with English captions whatever machine it runs on.
    eng::world().device().language = "en";
    boot();
    eng::Node* upgrade = eng::world().find_path("MainWindow/BottomBar/bt_upGradeLayer/Text");
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(ui_elements::text_of(upgrade)->text, "Upgrade");
    // No frames are run between the switch and the checks: captions already on screen have to
    // change inside this call.
    SettingPopUp::_instance->OnLanguage("ja");
    EXPECT_EQ(ui_elements::text_of(upgrade)->text, "強化") << "the HUD's caption in the same run";
    EXPECT_EQ(text(seven->tx_seven), ReadTextConfig::Text("UI", "sevenLanding"));
    EXPECT_EQ(pref("language"), "ja");
    // An unsupported language is refused with false and leaves the stored choice as it was.
    EXPECT_FALSE(ReadTextConfig::_instance->SetLanguage("fr"));
    EXPECT_EQ(pref("language"), "ja");
}

TEST_F(SignInScene, EscapeWithNothingOpenBringsTheSettings) {
    boot();
    auto* s = SettingPopUp::_instance;
    eng::world().input().key("escape");
    run_seconds(0.1);
    EXPECT_TRUE(s->is_open());
    // The same key opens and closes the pop-up, so the press that closes it must not also count as
    // a press with nothing open.
    eng::world().input().key("escape");
    run_seconds(0.5);
    EXPECT_FALSE(s->is_open()) << "escape closes it again instead of reopening";
}

TEST_F(SignInScene, MissileDetailAtTopLevelAndShortOfFragments) {
    boot();
    auto* pop = PopUp::_instance;
    ASSERT_NE(pop, nullptr);
    // The top level is looked up in the table, so adding levels to missile 1001 does not break the
    // test.
    int top = 0;
    for (const auto& r : ReadDFData::_instance->GetAllData())
        if (r.Key == "1001") top = std::max(top, r.Level);
    // Plenty of fragments are passed on purpose: at the top level the grade has to be MaxGrade
    // however many there are.
    pop->Open({"1001", top, 99});
    EXPECT_EQ(pop->grade(), PopUp::Grade::MaxGrade);
    std::string max = ReadTextConfig::Text("UI", "max");
    EXPECT_EQ(text(pop->tx_level), max);
    EXPECT_EQ(text(pop->tx_unlookProgress), max);
    EXPECT_EQ(text(pop->tx_button_1), max);
    EXPECT_FALSE(pop->tx_diamondsOrGold.get()->active_self());
    EXPECT_FALSE(button(pop->button_1)->is_interactable());

    // The row of level 1 holds the price of going from level 0 to 1. The test passes one fragment
    // fewer: if the row asks for 10, the progress reads "9/10".
    const auto* next = ReadDFData::_instance->GetData("1002", 1);
    ASSERT_NE(next, nullptr);
    pop->Open({"1002", 0, next->Piece - 1});
    EXPECT_EQ(pop->grade(), PopUp::Grade::NoUpGrade);
    EXPECT_EQ(text(pop->tx_unlookProgress), std::to_string(next->Piece - 1) + "/" + std::to_string(next->Piece));
    EXPECT_TRUE(pop->sp_price.get()->active_self()) << "the missing-fragments marker";
    EXPECT_FALSE(button(pop->button_1)->is_interactable());
    std::string why;
    // Asks for the purchase without the button, so the refusal must not depend on the button being
    // disabled, and it has to give a reason.
    EXPECT_FALSE(PopUp::BuyLevel("1002", &why));
    EXPECT_FALSE(why.empty());
}

// A missile cell of the upgrade screen opens the detail over that screen, where it can be
// pressed (drawn beneath it, the detail took every press and showed nothing).
TEST_F(SignInScene, MissileDetailOpensOverTheUpgradeScreen) {
    boot();
    ASSERT_NE(SkillsLayer::_instence, nullptr);
    SkillsLayer::_instence->Open();
    SkillsLayer::_instence->switchLayer(3); // the missiles
    run_seconds(0.5);
    auto open = MainWindow_UI::_MainWindow_UI->OpenWindows();
    // Makes sure the upgrade screen is really open; otherwise the press check below would say
    // nothing about which one lies on top.
    ASSERT_NE(std::find(open.begin(), open.end(), "sp_skillLayer"), open.end());
    auto* pop = PopUp::_instance;
    ASSERT_NE(pop, nullptr);
    pop->Open({"1001", 1, 0});
    run_seconds(0.5);
    ASSERT_TRUE(pop->is_open());
    // Asks the UI system whether a press on the close button would reach it. An is_open() check
    // alone would also hold for a pop-up drawn beneath the other screen.
    eng::ui::PressCheck c = eng::ui::system().check_press(*pop->close);
    EXPECT_TRUE(c.ok()) << c.why;
}

TEST_F(SignInScene, RatingPromptNeverAfterTheChoice) {
    boot();
    auto* c = CommentsPop::_instence;
    ASSERT_NE(c, nullptr);
    PlanetCycle::CommentsWanted.emit();
    run_seconds(0.3);
    EXPECT_TRUE(c->is_open());
    c->On_Comments();
    EXPECT_EQ(pref("Comments"), "1");
    // Gives the prompt time to close, so that the last check shows whether the second signal
    // opened it again.
    run_seconds(1.0);
    PlanetCycle::CommentsWanted.emit();
    run_seconds(0.3);
    EXPECT_FALSE(c->is_open());
}

// ---------------------------------------------------------------- days in a row

class SignInDays : public orbit_test::GameRunFixture {
protected:
    // One whole game run: open the sign-in screen, claim, quit. Each call uses the same "data", so
    // a run finds what earlier ones saved. The exit code has to be 0 even on starts where nothing
    // can be claimed.
    nlohmann::json day(const std::string& clock) {
        auto r = run_in("data",
                        "9 click MainWindow/BottomBar/sevenButton\n"
                        "10 click MainWindow/Popups/SevenDayRoot/Layer/Panel/receive\n"
                        "13 quit\n",
                        "--clock \"" + clock + "\"");
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return r.report["sign_in"];
    }
};

TEST_F(SignInDays, OneClaimADaySkippedDaysCountOnceThenTheButtonGoes) {
    // Order matters, since each step builds on the save of the one before. The start on 5 March
    // follows the one on 2 March and gives day 3, not 5. On 10 March the day goes on to 8 while
    // the claims stay at 7.
    struct Step {
        const char* clock;
        int day, received;
    } steps[] = {
        {"2026-03-01 10:00:00", 1, 1}, {"2026-03-01 22:00:00", 1, 1}, // a second start that day: nothing
        {"2026-03-02 09:00:00", 2, 2}, {"2026-03-05 09:00:00", 3, 3}, // two days skipped: one day on
        {"2026-03-06 09:00:00", 4, 4}, {"2026-03-07 09:00:00", 5, 5}, {"2026-03-08 09:00:00", 6, 6},
        {"2026-03-09 09:00:00", 7, 7}, {"2026-03-10 09:00:00", 8, 7}, // after day 7: nothing to claim
    };
    for (const auto& s : steps) {
        auto r = day(s.clock);
        EXPECT_EQ(r["day"], s.day) << s.clock << " " << r.dump();
        EXPECT_EQ(r["received"], s.received) << s.clock << " " << r.dump();
    }
}

} // namespace
