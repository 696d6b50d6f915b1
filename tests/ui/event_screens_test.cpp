// The event screens and the buff pop-up's screen in the whole main scene: a capsule wave
// completes a planet event, its tip and badge show, the offer is accepted by pressing the
// buttons a player would press, and what the screens show survives a restart.
#include <gtest/gtest.h>

#include <string>

#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "engine/node.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "progression/EventActionDataManage.h"
#include "progression/EventDataManage.h"
#include "services/answering_ads.h"
#include "tables/ProgressionTables.h"
#include "ui/BuffPopUp.h"
#include "ui/EventControlUI.h"
#include "ui/elements.h"

namespace {

// Plays the event flow in the booted main scene: an offer becomes pending, the badge and list show
// it, and a button on its panel accepts it or the offer runs out. Tests act by pressing nodes
// found by path and then compare the screen with EventActionDataManage, which holds the offers.
// Waits between presses let the list and panel finish sliding, since a press on a node that is not
// yet shown is refused.
constexpr const char* kList = "MainWindow/EventScreen/EventList";
constexpr const char* kPanel = "MainWindow/EventScreen/EventList/Strip/News";

// The helpers look their nodes up by path on every call, so none holds a node that a scene restart
// has replaced.
class EventScreens : public orbit_test::SaveFolderGameFixture {
protected:
    void SetUp() override {
        SaveFolderGameFixture::SetUp();
        boot_main_scene();
        ASSERT_NE(EventControlUI::_instance, nullptr);
        ASSERT_NE(EventActionDataManage::_instance, nullptr);
    }
    void TearDown() override {
        services::install_ads(nullptr);
        SaveFolderGameFixture::TearDown();
    }
    static eng::Node* at(const std::string& path) { return eng::world().find_path(path); }
    // Presses a button as a script's `click` does; false when it is hidden or disabled.
    static bool press(const std::string& path) {
        eng::Node* n = at(path);
        auto* b = n ? n->get_component<eng::ui::Button>() : nullptr;
        // Refuses a missing node, one hidden by itself or by a parent, and a disabled button, so a
        // true result means the player could have used it.
        if (!b || !n->active_in_hierarchy() || !b->is_interactable()) return false;
        b->click();
        return true;
    }
    // False for a missing node as well as a hidden one, so a mistyped path would satisfy an
    // EXPECT_FALSE.
    static bool shown(const std::string& path) {
        eng::Node* n = at(path);
        return n && n->active_in_hierarchy();
    }
    static std::string text(const std::string& path) {
        auto* t = ui_elements::text_of(at(path));
        // A missing caption also gives an empty string, so checks should compare with an expected
        // text and not just with a wrong one.
        return t ? t->text : "";
    }
    static int badge() {
        eng::Node* n = at("MainWindow/bt_event/Badge");
        auto* b = n ? n->get_component<eng::ui::Badge>() : nullptr;
        // A hidden badge counts as 0 whatever number it still holds.
        return b && n->active_in_hierarchy() ? b->count : 0;
    }
    // The first planet's event becomes "destroy 3 escape capsules within 60 s", paid for with
    // 465 gold and bringing a warship.
    void capsule_event() {
        // A failed ASSERT leaves only this helper and the test goes on. The event log is set up
        // again after the read, so that it is built from this one row. Its Action, 2004, is the id
        // the tests then look for as an offer.
        ASSERT_TRUE(ReadEventData::_instance->ReadEventDataText(
            R"(<root><item ID="1001" Type="7" Number="3" Time="60" Action="2004"/></root>)", "test"));
        EventActionDataManage::_instance->InitEventLogData();
    }
    // One capsule wave, every capsule on screen shot down as it comes.
    void shoot_capsules(double seconds) {
        AirShipController::_instance->CreateEscapeCapsule(2001);
        // Ten steps of a tenth of a second for each second asked, so 3.0 gives 30 rounds of
        // shooting.
        for (int i = 0; i < int(seconds * 10); ++i) {
            run_seconds(0.1);
            // Hits every ship on screen, not just capsules, with far more damage than is needed.
            // Ships already being destroyed are skipped so that none is hit again after its end.
            for (AirShipView* v : AirShipView::OnScreen())
                if (!v->node().destroying()) v->changeBloodNum(-1e9f, DamageKind::ManualMissile, v->node().position(), false);
        }
    }
};

TEST_F(EventScreens, ACapsuleWaveMakesTheOfferWhichIsPaidForByPressingItsButtonOnceGoldArrives) {
    capsule_event();
    EXPECT_TRUE(shown("MainWindow/bt_event"));
    EXPECT_EQ(badge(), 0);
    shoot_capsules(3.0);
    ASSERT_TRUE(EventActionDataManage::_instance->IsOfferPending(2004));
    EXPECT_EQ(badge(), 1) << "the count rises at once";
    EXPECT_EQ(EventControlUI::_instance->eventTips.size(), 1u) << "the list is closed: a tip announces it";
    auto* player = PlayerDataManager::_instance;
    // ChangeGold takes a difference, so this sets the balance to exactly 100 whatever the capsules
    // paid. That is short of the 465 asked.
    player->ChangeGold(100 - player->GoldCoin); // the capsules paid some

    ASSERT_TRUE(press("MainWindow/bt_event"));
    run_seconds(0.5);
    EXPECT_TRUE(shown(kList));
    const std::string row = std::string(kList) + "/Strip/List/View/Content/Event_2004";
    ASSERT_TRUE(shown(row));
    ASSERT_TRUE(press(row));
    // Lets the strip slide from the list to the panel before its buttons are read.
    run_seconds(1.0);
    EXPECT_TRUE(shown(kPanel));
    const std::string pay = std::string(kPanel) + "/Buttons/ReceiveButton_1";
    EXPECT_TRUE(shown(pay));
    EXPECT_EQ(text(pay + "/Amount"), "-465");
    // The button was just seen to be shown, so a refused press here means disabled and not hidden.
    EXPECT_FALSE(press(pay)) << "no gold yet: the button is disabled";

    // 100 + 400 = 500, and 500 - 465 leaves the 35 checked below. No frame runs before the press,
    // so the change of gold itself has to enable the button.
    player->ChangeGold(400);
    ASSERT_TRUE(press(pay)) << "enabled itself when the gold arrived";
    EXPECT_EQ(player->GoldCoin, 35);
    EXPECT_FALSE(EventActionDataManage::_instance->IsOfferPending(2004));
    EXPECT_TRUE(shown(std::string(kPanel) + "/Buttons/SureButton"));
    bool warship = false;
    for (AirShipView* v : AirShipView::OnScreen()) warship = warship || v->is_warship();
    EXPECT_TRUE(warship) << "the action brought its warship";
    EXPECT_EQ(badge(), 0);

    // 0.8 s and then 1.4 s after paying lie on both sides of the one second the list stays open.
    run_seconds(0.8);
    EXPECT_TRUE(EventControlUI::_instance->Openin) << "the list stays a second";
    run_seconds(0.6);
    EXPECT_FALSE(EventControlUI::_instance->Openin) << "the last offer gone, the list closed";
}

TEST_F(EventScreens, WithOffersLeftTheCloseStepSlidesBackToTheListAndANewOfferAddsARowNotATip) {
    auto* m = EventActionDataManage::_instance;
    // Offers are added directly, with no wave to shoot. One is accepted and the other stays, which
    // keeps the list from closing.
    m->AddEventActionData(2007); // free
    m->AddEventActionData(2002); // pays gold
    ASSERT_TRUE(press("MainWindow/bt_event"));
    run_seconds(0.5);
    ASSERT_TRUE(press(std::string(kList) + "/Strip/List/View/Content/Event_2007"));
    run_seconds(1.0);
    ASSERT_TRUE(press(std::string(kPanel) + "/Buttons/ReceiveButton_2"));
    // Long enough for both the stay on the accepted panel and the slide back.
    run_seconds(2.0);
    EXPECT_TRUE(EventControlUI::_instance->Openin);
    EXPECT_FALSE(EventControlUI::_instance->is_moveing);
    EXPECT_FALSE(shown(kPanel)) << "slid back to the list";

    // The first two offers came while the list was closed and may have left tips, so the count is
    // compared with itself and not with zero.
    const size_t tips = EventControlUI::_instance->eventTips.size();
    m->AddEventActionData(2004);
    EXPECT_TRUE(shown(std::string(kList) + "/Strip/List/View/Content/Event_2004"));
    EXPECT_EQ(EventControlUI::_instance->eventTips.size(), tips);
    // 2002 and 2004 are left; 2007 was accepted.
    EXPECT_EQ(badge(), 2);
}

TEST_F(EventScreens, AVideoOfferAsksForItsVideoAndAFailedVideoGrantsNothing) {
    auto* m = EventActionDataManage::_instance;
    m->AddEventActionData(2006); // a transport for a video
    ASSERT_TRUE(press("MainWindow/bt_event"));
    run_seconds(0.5);
    ASSERT_TRUE(press(std::string(kList) + "/Strip/List/View/Content/Event_2006"));
    run_seconds(1.0);
    // The installed ads answer with code 2, a video that was not earned. The answer comes within
    // the press, so the mask is checked without running a frame.
    auto* ads = orbit_test::AnsweringAds::install(2);
    ASSERT_TRUE(press(std::string(kPanel) + "/Buttons/ReceiveButton_AD"));
    EXPECT_EQ(ads->asked, (std::vector<std::string>{"Event"}));
    EXPECT_TRUE(m->IsOfferPending(2006));
    EXPECT_FALSE(shown("MainWindow/AD_Mask")) << "no video: the mask goes, the notice shows";
    orbit_test::AnsweringAds::install(1);
    // The same button is pressed again without reopening the panel: a failed video must leave the
    // offer and its button usable.
    ASSERT_TRUE(press(std::string(kPanel) + "/Buttons/ReceiveButton_AD"));
    EXPECT_FALSE(m->IsOfferPending(2006));
    EXPECT_TRUE(shown(std::string(kPanel) + "/Buttons/SureButton"));
}

TEST_F(EventScreens, AnOfferExpiringUnderItsOpenPanelLeavesOnlyTheDiscardButtonAndGoes) {
    EventActionDataManage::_instance->AddEventActionData(2004); // stays 630 s
    ASSERT_TRUE(press("MainWindow/bt_event"));
    run_seconds(0.5);
    ASSERT_TRUE(press(std::string(kList) + "/Strip/List/View/Content/Event_2004"));
    run_seconds(1.0);
    // Moves only the wall clock, one second past the 630 s stay. The short run after it lets the
    // screen notice.
    eng::world().wall.shift(631.0);
    run_seconds(0.1);
    const std::string buttons = std::string(kPanel) + "/Buttons/";
    for (const char* b : {"ReceiveButton_1", "ReceiveButton_2", "ReceiveButton_AD", "SureButton"}) EXPECT_FALSE(shown(buttons + b)) << b;
    EXPECT_FALSE(shown(std::string(kPanel) + "/BackButton"));
    EXPECT_TRUE(shown(buttons + "DiscardButton"));
    // The time left is already below zero here, and the text has to stop at 00:00.
    EXPECT_EQ(text(std::string(kPanel) + "/Bar/Time"), "00:00");
    // Nobody presses Discard: the panel has to leave by itself.
    run_seconds(1.2);
    EXPECT_FALSE(EventControlUI::_instance->Openin) << "nothing left: the list closed";
    EXPECT_FALSE(EventActionDataManage::_instance->IsOfferPending(2004));
    EXPECT_EQ(badge(), 0);
}

TEST_F(EventScreens, WithTheLockTheButtonAndPanelsStayHidden) {
    EventActionDataManage::_instance->LockEvent();
    // No frame runs after this call, so the button and list have to be hidden by the time it
    // returns.
    EventControlUI::_instance->CloseEventsystem();
    EXPECT_FALSE(shown("MainWindow/bt_event"));
    EXPECT_FALSE(shown(kList));
}

TEST_F(EventScreens, ARestartMidPlanetKeepsTheCompletedEventAndARunningBuffShowsItsTimeAtOnce) {
    capsule_event();
    shoot_capsules(3.0);
    ASSERT_TRUE(EventActionDataManage::_instance->IsOfferPending(2004));
    orbit_test::AnsweringAds::install(1);
    ASSERT_TRUE(press("MainWindow/bt_buff"));
    run_seconds(0.5);
    // The third slot's button starts buff 3002.
    ASSERT_TRUE(press("MainWindow/BuffScreen/pop_layer/Panel/Slot_3/bt_buff_3"));
    ASSERT_NE(EventDataManage::_instance->GetBuffData(3002), nullptr);
    EXPECT_TRUE(BuffPopUp::_instance->active_look());
    // With the ads gone no new video can be earned, so a buff seen after the restart was carried
    // over.
    services::install_ads(nullptr);

    restart_main_scene();
    // Fetched again, since the restart replaces the scene and its managers.
    auto* m = EventActionDataManage::_instance;
    EXPECT_TRUE(m->IsOfferPending(2004)) << "offers outlive a restart";
    EXPECT_EQ(m->_completeLogData, (std::vector<int>{1001}));
    EXPECT_TRUE(m->_eventLogDataList.empty()) << "the completed event is not started again";
    EXPECT_EQ(badge(), 1);
    const std::string left = text("MainWindow/BuffScreen/pop_layer/Panel/Slot_3/Time");
    EXPECT_NE(left, "00:00:00");
    // The seconds left depend on the frames run, so only the hour is fixed. This also catches a
    // missing caption, whose empty text would pass the check above.
    EXPECT_EQ(left.substr(0, 3), "00:") << left;
    EXPECT_TRUE(BuffPopUp::_instance->active_look());
}

} // namespace
