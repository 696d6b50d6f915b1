// The main window's chest bar (icons following the held chests, their places, countdowns and
// the ready picture, the fly-in), the chest-opening screen with its skeleton and the shop's
// diamond-priced fragment boxes, over the whole main scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "combat/UnlockDFManager.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "progression/ReadChestManage.h"
#include "ui/BoxList.h"
#include "ui/BoxPlaneList.h"
#include "ui/DebrisBox.h"
#include "ui/MainWindow_UI.h"
#include "ui/OpenBox.h"
#include "ui/elements.h"

namespace {

// Plays the chest features on the booted main scene. The fixture fetches the scene's shared
// instances and empties the held chests, so each test starts from a bar without icons. Tests then
// add chests through ReadChestManage, or call the opening screen, a shop box or the mask directly,
// and run frames before they read what the UI made of it. Two clocks matter: run_seconds plays
// frames for animations and refreshes, while setting the wall clock makes countdowns run out at
// once.
class Boxes : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot_main_scene();
        mw = MainWindow_UI::_MainWindow_UI;
        m = ReadChestManage::_instance;
        open = OpenBox::_instance;
        // A fatal failure here ends SetUp and skips the test body, so the pointers are not used
        // when one of them is null.
        ASSERT_TRUE(mw && m && open && BoxSkeletonController::_instance);
        while (!m->GetALlChestData().empty()) m->DeleteChest(m->GetALlChestData().front().OnceID);
        // The bar follows the chest list over the next frames, so the icons of the deleted chests
        // need time to go.
        run_seconds(0.5);
    }
    // Compares by OnceID, which tells held chests apart even when they come from the same table
    // row.
    std::vector<int64_t> bar() const {
        std::vector<int64_t> ids;
        for (const auto& b : mw->boxlist) ids.push_back(b._chestData.OnceID);
        return ids;
    }
    // at() throws on a missing icon, which fails the test instead of reading past the end of the
    // list.
    BoxList* icon(size_t i) const { return mw->boxlist.at(i).Clone_Obj->get_component<BoxList>(); }
    std::string picture(size_t i) const { return icon(i)->Picture->get_component<eng::ui::Image>()->sprite; }
    bool logged(const std::string& line) const {
        const auto& l = eng::log_captured();
        return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.find(line) != std::string::npos; });
    }
    // Null means that no skeleton is showing, either because none is active or because its node is
    // switched off.
    eng::skel::SkeletonGraphic* shown_skeleton() const {
        eng::Node* n = BoxSkeletonController::_instance->Active();
        return n && n->active_self() ? n->get_component<eng::skel::SkeletonGraphic>() : nullptr;
    }
    MainWindow_UI* mw = nullptr;
    ReadChestManage* m = nullptr;
    OpenBox* open = nullptr;
};

TEST_F(Boxes, TheBarFollowsTheHeldChests) {
    int64_t gold = m->AddCommonChest(1001)->OnceID;
    int64_t frag = m->AddCommonChest(3001)->OnceID;
    int64_t dbl = m->AddGoldChest(4001)->OnceID;
    run_seconds(0.5);
    // The double was added last but comes first; gold and fragment chests keep the order in which
    // they were added.
    EXPECT_EQ(bar(), (std::vector<int64_t>{dbl, gold, frag})) << "the running multiplier leads the column";
    EXPECT_EQ(picture(2), "TreasureBox_UI/3_3001");
    EXPECT_EQ(ui_elements::text_of(icon(2)->TimeText.get())->text, "30:00");
    EXPECT_FALSE(icon(1)->TimeText->active_self()) << "a gold chest has no countdown";
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(mw->boxlist[i].Clone_Obj->active_in_hierarchy());

    // a triple replaces the double, in the list and in the bar
    int64_t triple = m->AddGoldChest(5001)->OnceID;
    run_seconds(0.5);
    EXPECT_EQ(bar(), (std::vector<int64_t>{triple, gold, frag}));
    // The replacement does not depend on the method used: a multiplier added as a common chest
    // also takes the place of the running one.
    int64_t dbl2 = m->AddCommonChest(4002)->OnceID;
    run_seconds(0.5);
    EXPECT_EQ(bar(), (std::vector<int64_t>{dbl2, gold, frag}));
    // Five chests were added, but two of them replaced a multiplier, which leaves three.
    EXPECT_EQ(m->GetALlChestData().size(), 3u);

    // the fragment chest's time passes: ready picture, and it stays; the multiplier runs out and goes
    eng::world().wall.set_now(eng::world().wall.now() + 1801);
    // The clock now stands one second past the fragment chest's 30:00. The frames after the jump
    // let the bar notice it and finish shrinking the multiplier's icon.
    run_seconds(1.0);
    EXPECT_EQ(bar(), (std::vector<int64_t>{gold, frag}));
    EXPECT_EQ(picture(1), "TreasureBox_UI/101");
    // The fragment icon moved from index 2 to index 1 when the multiplier left, and its node's
    // name follows the index.
    EXPECT_EQ(mw->boxlist[1].Clone_Obj->name, "Box_1");
    EXPECT_EQ(mw->node().find_child("ChestBar")->child_count(), 3u) << "targe_Move and two icons once the shrink ended";
}

TEST_F(Boxes, CountdownTexts) {
    // Read once, with no frames run before the checks, so the end times below lie exactly the
    // given seconds away.
    const int64_t now = eng::world().wall.now();
    struct Case {
        int kind;
        int64_t seconds; // to the end; 0 means no end time
        const char* text;
    } cases[] = {
        {ChestKind::Fragment, 1800, "30:00"},  {ChestKind::Fragment, 7200, "02:00:00"},
        {ChestKind::DoubleTime, 59, "00:59"}, {ChestKind::Fragment, -1, ""},
        {ChestKind::Gold, 0, ""},             {ChestKind::Illustrated, 0, ""},
    };
    for (const auto& c : cases) {
        ChestData chest;
        chest.chest_type = c.kind;
        // The end time is held as local time text. For 0 it stays unset, which is how a chest
        // without a countdown looks; -1 gives an end that has already passed, and both show an
        // empty text.
        if (c.seconds != 0) chest.target_time = eng::WallClock::format_local(now + c.seconds);
        EXPECT_EQ(BoxList::CountdownText(chest), c.text) << c.kind << " " << c.seconds;
    }
}

TEST_F(Boxes, SlotsOfTheBar) {
    // targe_Move marks the first slot, so the expected places are offsets from it.
    eng::vec2 first(mw->targe_Move->local_position());
    struct Case {
        int count;
        bool openlimit;
        float dy;
    } cases[] = {{0, false, 0}, {1, false, -85}, {8, false, -680}, {9, false, -765}, {12, false, -765}, {12, true, -1020}};
    // the tenth and later chests share one place
    for (const auto& c : cases) {
        // A slot is 85 lower than the one before: 8 chests give -680 and 9 give -765. Without
        // openlimit the count is capped at 9, so 12 also gives -765; with it, 12 * 85 = 1020.
        eng::vec2 p = mw->CalculationTarget(c.count, c.openlimit);
        EXPECT_FLOAT_EQ(p.x, first.x);
        EXPECT_FLOAT_EQ(p.y - first.y, c.dy) << c.count;
    }
    // ten chests: the tenth flies to the ninth slot and sits there
    for (int n = 0; n < 10; ++n) ReadChestManage::FlyIn(m->AddCommonChest(1001), eng::vec3(0.0f));
    // No frame has run since the ten calls, so none of the flights can have ended yet.
    EXPECT_EQ(mw->flights_running(), 10);
    EXPECT_FALSE(mw->boxlist.back().Clone_Obj->active_self()) << "hidden while its picture flies";
    run_seconds(2.0);
    EXPECT_EQ(mw->flights_running(), 0);
    EXPECT_EQ(mw->node().find_child("FlyingBoxes")->child_count(), 0u) << "the flying pictures are gone";
    ASSERT_EQ(mw->boxlist.size(), 10u);
    EXPECT_TRUE(mw->boxlist.back().Clone_Obj->active_self());
    // The tenth chest has index 9 and sits at 9 * 85 = 765 below the first slot, one step under
    // the ninth at 680.
    EXPECT_FLOAT_EQ(mw->boxlist[9].Clone_Obj->local_position().y - first.y, -765.0f);
    EXPECT_FLOAT_EQ(mw->boxlist[8].Clone_Obj->local_position().y - first.y, -680.0f);
}

TEST_F(Boxes, AFragmentChestsPopUpOpensItOnceReadyAndShowsItsCards) {
    ChestData* chest = m->AddCommonChest(3002);
    ASSERT_NE(chest, nullptr);
    // A copy, because the chest leaves the held list when it is opened, while its rewards are
    // still compared after that.
    ChestData held = *chest;
    run_seconds(0.3);
    auto* df = UnlockDFManager::_instance;
    // Sums the pieces over the whole list, so the check does not depend on which missiles the
    // chest happened to roll.
    auto fragments = [&] {
        int n = 0;
        for (const auto& d : df->GetAllDFData()) n += d.Piece;
        return n;
    };
    int before = fragments();
    // the icon's tap brings up the chest's pop-up; its free opening waits for the countdown
    icon(0)->OpenBox();
    run_seconds(0.3);
    BoxPlaneList* popup = BoxPlaneList::PanelFor(held);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->showing());
    popup->CarFreeOpen();
    run_seconds(0.3);
    EXPECT_FALSE(open->is_open()) << "still locked: nothing opens";
    EXPECT_EQ(fragments(), before);

    // Moves the wall clock past the end of the countdown; the same call that did nothing above now
    // has to open the chest.
    eng::world().wall.set_now(eng::world().wall.now() + 3601);
    run_seconds(0.5);
    popup->CarFreeOpen();
    run_seconds(0.1);
    EXPECT_TRUE(open->is_open());
    EXPECT_TRUE(m->GetALlChestData().empty()) << "the opened chest is used up";
    // Each id in the reward list is worth one piece, so a list of five raises the sum by five,
    // although a single card is on screen so far.
    EXPECT_EQ(fragments() - before, int(held.reward_list.size())) << "granted before the cards show";
    EXPECT_EQ(open->ID, held.reward_list);
    ASSERT_NE(shown_skeleton(), nullptr);
    // Checked before the animation's name is read, since a track with nothing playing returns
    // null.
    ASSERT_NE(shown_skeleton()->state()->current(1), nullptr);
    EXPECT_EQ(shown_skeleton()->skeleton, "Skeleton/ChestMiddle");
    EXPECT_EQ(shown_skeleton()->state()->current(1)->animation->name, "dakai");
    // Opening already shows the first card; each tap after that adds one.
    EXPECT_EQ(open->_unit.size(), 1u);

    // the missile of the card in the chest's slot
    auto* pose = shown_skeleton()->pose();
    int slot = pose->data().find_slot("wupin");
    auto region = pose->find_attachment(slot, "wupin");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->sprite, "TreasureBox_UI/Missile/" + std::to_string(held.reward_list[0]));

    run_seconds(0.5);
    open->bt_open->get_component<eng::ui::Button>()->click();
    EXPECT_EQ(open->_unit.size(), 2u);
    ASSERT_NE(shown_skeleton()->state()->current(1), nullptr);
    EXPECT_EQ(shown_skeleton()->state()->current(1)->animation->name, "dianji");
    // Fetched anew, because the tap puts the next card's picture into the same slot.
    region = pose->find_attachment(slot, "wupin");
    EXPECT_EQ(region->sprite, "TreasureBox_UI/Missile/" + std::to_string(held.reward_list[1]));
}

TEST_F(Boxes, OpeningByChestRow) {
    // the 17th card starts the scroll; a row without a skeleton shows cards only
    struct Case {
        int chest_id;
        const char* skeleton; // "" none
    } cases[] = {{3001, "Skeleton/ChestSmall"}, {3004, "Skeleton/ChestSmall"}, {3003, "Skeleton/ChestMax"}, {5001, ""}};
    for (const auto& c : cases) {
        // Seventeen cards, one more than fit without scrolling. The ids are given directly, so no
        // held chest is needed.
        std::vector<int> ids(17, 1001);
        open->Show(ids, c.chest_id);
        run_seconds(0.3);
        auto* g = shown_skeleton();
        EXPECT_EQ(g ? g->skeleton : std::string(), c.skeleton) << c.chest_id;
        // Taken as a base after the first card, so that the checks count this opening's scrolls
        // whatever the earlier cases added.
        int scrolls = open->scrolls_started;
        // Show() has put up card 1, so fifteen taps bring the count to sixteen.
        for (int card = 2; card <= 16; ++card) open->OnOpen();
        EXPECT_EQ(open->scrolls_started, scrolls) << "sixteen cards fit";
        open->OnOpen();
        EXPECT_EQ(open->scrolls_started, scrolls + 1) << "the seventeenth scrolls";
        EXPECT_EQ(open->_unit.size(), 17u);
        EXPECT_EQ(open->_parent->child_count(), 17u);
        open->OnOpen(); // past the last card: closes
        // Closing begins at once, with the flag set and the cards gone, but the window counts as
        // open until its closing time has run.
        EXPECT_TRUE(open->is_Click);
        EXPECT_TRUE(open->_unit.empty());
        run_seconds(0.5);
        EXPECT_FALSE(open->is_open()) << c.chest_id;
        EXPECT_EQ(shown_skeleton(), nullptr);
        open->Close();
        EXPECT_TRUE(open->is_Click) << "closes once";
    }
}

TEST_F(Boxes, ShopBoxes) {
    eng::Node* shop = eng::world().instantiate("UI/Box/DebrisShop", &mw->node());
    ASSERT_NE(shop, nullptr);
    run_seconds(0.2);
    auto* box = shop->find_child("B_L")->get_component<DebrisBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ui_elements::text_of(box->DiamondText.get())->text, "10");
    auto* player = PlayerDataManager::_instance;
    // ChangeDiamond takes a difference: 9 minus the current amount leaves exactly 9, one short of
    // the price of 10.
    player->ChangeDiamond(9 - player->Diamond);
    run_seconds(0.1);
    EXPECT_TRUE(box->grey());
    EXPECT_EQ(shop->find_child("B_L")->get_component<eng::ui::Image>()->sprite, "UI/Box/shop_grey");
    // Clears earlier lines, so that the message found below must come from this tap.
    eng::log_clear_captured();
    box->OpenBox();
    EXPECT_TRUE(logged("磚石數不足"));
    EXPECT_EQ(player->Diamond, 9);
    EXPECT_FALSE(open->is_open());

    player->ChangeDiamond(25);
    run_seconds(0.1);
    EXPECT_FALSE(box->grey());
    box->OpenBox();
    run_seconds(0.3);
    // 9 + 25 = 34, less the price of 10, leaves 24.
    EXPECT_EQ(player->Diamond, 24);
    EXPECT_TRUE(open->is_open());
    EXPECT_EQ(open->type_ID, 3001);
    EXPECT_GE(open->ID.size(), 5u);
    box->OpenBox();
    EXPECT_EQ(player->Diamond, 24) << "not again while its opening runs";
    while (open->i < int(open->ID.size())) open->OnOpen();
    // The loop above ends with the last card shown; this extra tap closes the screen, and closing
    // is what lets the box be bought from again.
    open->OnOpen();
    EXPECT_FALSE(box->is_Click) << "the closed opening frees the box";
    run_seconds(0.5);
    box->OpenBox();
    // The second purchase is charged like the first: 24 - 10 = 14.
    EXPECT_EQ(player->Diamond, 14);
}

TEST_F(Boxes, MaskClosesTheFrontPopUpOnce) {
    auto* mask = mw->Box_Mask->get_component<BoxMaskControl>();
    ASSERT_NE(mask, nullptr);
    struct Case {
        int chest_id;
        bool closes;
    } cases[] = {{3001, true}, {4001, true}, {3004, false}};
    for (const auto& c : cases) {
        ChestData* chest = c.chest_id == 3004 ? nullptr : m->AddCommonChest(c.chest_id);
        ChestData tutorial;
        if (!chest) {
            // the tutorial's chest: made by hand, the table's row is for the tutorial only
            tutorial = *m->AddCommonChest(3001);
            // The held entry is changed as well as the local copy, so a lookup by OnceID and the
            // copy agree on the row.
            m->GetChestData(tutorial.OnceID)->chest_ID = 3004;
            tutorial.chest_ID = 3004;
            chest = m->GetChestData(tutorial.OnceID);
        }
        // The case before leaves is_Clik set, so covering has to clear it; otherwise the chest
        // that must not close would seem to have closed.
        mask->Cover(open->window.get(), chest);
        mask->Close();
        EXPECT_EQ(mask->is_Clik, c.closes) << c.chest_id;
        mask->Close(); // a second tap while closing changes nothing
        EXPECT_EQ(mask->is_Clik, c.closes) << c.chest_id;
    }
    // No window and no chest this time: with the help flag set, closing has to work without either
    // and clear that flag.
    mask->Cover(nullptr, nullptr);
    mask->is_HelpPlane = true;
    mask->Close();
    EXPECT_FALSE(mask->is_HelpPlane);
    EXPECT_TRUE(mask->is_Clik);
}

} // namespace
