// The reward pop-ups over the main scene: what each button pays, what a video changes, and
// that whatever closes a pop-up never loses what a video earned.
#include <gtest/gtest.h>

#include "../services/answering_ads.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "game_run.h"
#include "progression/ReadChestManage.h"
#include "services/ads.h"
#include "ui/BoxPlaneList.h"
#include "ui/OfflineOffer.h"
#include "ui/UIManagerData.h"
#include "ui/UIScene.h"
#include "ui/elements.h"

namespace {

using orbit_test::AnsweringAds;
// Matches any part of a captured line, so a caller gives just the words it looks for. The result
// is false when nothing was captured.
bool logged(const std::string& line) {
    for (const auto& l : eng::log_captured())
        if (l.find(line) != std::string::npos) return true;
    return false;
}
// Goes through float because UnitConversion is called that way here, so the expected text has the
// same rounding. Floats hold whole numbers exactly up to 16,777,216, well above the 1500 to 3000
// used below.
std::string U(int64_t x) { return UIManagerData::UnitConversion(float(x)); }

// Boots the main scene for each test and gives the steps the tests share: show() brings up a
// chest's pop-up, press() clicks a visible button, escape() sends the key. Tests keep the chest's
// id and look it up again, because a null from GetChestData(id) is how they see that the chest is
// gone.
class RewardPopups : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot_main_scene();
        chests = ReadChestManage::_instance;
        player = PlayerDataManager::_instance;
        ASSERT_NE(chests, nullptr);
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        services::install_ads(nullptr);
        GameFixture::TearDown();
    }
    // A held chest of that row, shown in its pop-up.
    BoxPlaneList* show(int row, int64_t* once_id = nullptr) {
        ChestData* c = chests->AddCommonChest(row);
        // ASSERT_ macros need a function returning void, and this one returns a pointer. So the
        // failure is recorded with EXPECT and null is returned by hand.
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        int64_t id = c->OnceID;
        if (once_id) *once_id = id;
        EXPECT_TRUE(BoxPlaneList::ShowChest(id));
        // ShowChest does not put the pop-up on screen by itself: the frames run here let it open
        // before its plane is checked.
        run_seconds(0.1);
        BoxPlaneList* p = BoxPlaneList::PanelFor(*chests->GetChestData(id));
        EXPECT_TRUE(p && p->Plane->active_in_hierarchy());
        EXPECT_TRUE(p && p->CloseButton) << "its elements are wired";
        return p;
    }
    // click() is called on the component itself, with no tap going through the screen, so a hidden
    // button would react too. The check of active_in_hierarchy() is what ties the press to
    // something a player could do. A failed ASSERT leaves press() alone; the calling test goes on.
    static void press(const eng::Ref<eng::Node>& b) {
        ASSERT_TRUE(b && b->active_in_hierarchy()) << "button not shown";
        b->get_component<eng::ui::Button>()->click();
    }
    static std::string text(const eng::Ref<eng::Node>& n) { return ui_elements::text_of(n.get())->text; }
    void escape() {
        eng::world().input().key("escape");
        // Half a second, so that the closing has played and the payment is made before the caller
        // looks at the result.
        run_seconds(0.5);
    }
    ReadChestManage* chests = nullptr;
    PlayerDataManager* player = nullptr;
};

TEST_F(RewardPopups, EveryChestKindHasItsOwnPanel) {
    auto* scene = UIScene::_instence;
    // Each row names a field of UIScene by a pointer to member, read below as scene->*c.plane. One
    // loop can then compare any panel with the scene's own node. Illustrated is the one kind here
    // that is split by reward type: 1 has its own plane, while 2 and 3 share PicturePlane.
    const struct {
        int kind, reward_type;
        eng::Ref<eng::Node> UIScene::*plane;
    } cases[] = {
        {ChestKind::Gold, 0, &UIScene::CoinPlane},           {ChestKind::Diamond, 0, &UIScene::DiamondPlane},
        {ChestKind::Fragment, 0, &UIScene::DaodanCar},       {ChestKind::DoubleTime, 0, &UIScene::DobulePlane_H},
        {ChestKind::Triple, 0, &UIScene::TriplePlane_H},     {ChestKind::Illustrated, 1, &UIScene::StarPicturePlane},
        {ChestKind::Illustrated, 2, &UIScene::PicturePlane}, {ChestKind::Illustrated, 3, &UIScene::PicturePlane},
        {ChestKind::Upgrade, 0, &UIScene::DongFengDaodan},
    };
    for (const auto& c : cases) {
        // A bare local chest that is not added to the held ones: the two fields set here are all
        // that the choice of panel gets to go by.
        ChestData chest;
        chest.chest_type = c.kind;
        chest.reward_type = c.reward_type;
        BoxPlaneList* p = BoxPlaneList::PanelFor(chest);
        ASSERT_NE(p, nullptr) << c.kind;
        EXPECT_EQ(p->Plane.get(), (scene->*c.plane).get()) << c.kind << "/" << c.reward_type;
    }
    EXPECT_EQ(BoxPlaneList::OfflinePanel()->Plane.get(), scene->OfflinePlane.get());
    EXPECT_FALSE(BoxPlaneList::ShowChest(987654321)) << "no such chest";
}

// A gold box of 1500: the video's result, then how the pop-up goes.
TEST_F(RewardPopups, GoldBoxPaysTwiceOnlyAfterAFullVideo) {
    enum class Leave { Take, Close, Escape };
    const struct {
        const char* what;
        int code; // 0: no video asked
        Leave leave;
        int64_t paid;
        bool chest_kept;
    } cases[] = {
        {"taken without a video", 0, Leave::Take, 1500, false},
        {"doubled, taken", 1, Leave::Take, 3000, false},
        {"doubled, closed with its X", 1, Leave::Close, 3000, false},
        {"doubled, closed by the escape key", 1, Leave::Escape, 3000, false},
        {"video closed early, then closed", 3, Leave::Close, 0, true},
        {"no video, then closed", 2, Leave::Close, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t id = 0;
        BoxPlaneList* p = show(1001, &id);
        ASSERT_NE(p, nullptr);
        // The pop-up is already up with the amount the chest came with. InitCoinBox() has to run
        // again after the change, or the text would still show the old amount.
        chests->GetChestData(id)->reward_number = 1500;
        p->InitCoinBox();
        EXPECT_EQ(text(p->CoinNumber), U(1500));
        int64_t gold = player->GoldCoin;
        if (c.code) {
            // Installed before the press, since the press is what asks for the video.
            AnsweringAds* ads = AnsweringAds::install(c.code);
            press(p->Coin_Double_Button);
            EXPECT_EQ(ads->asked, std::vector<std::string>{"DoubleGold"});
            run_seconds(0.5); // the rolling digits settle on the new amount
            EXPECT_EQ(text(p->CoinNumber), c.code == 1 ? U(3000) : U(1500));
            // The confirm button for the doubled amount appears after a full video and stays
            // hidden after codes 2 and 3.
            EXPECT_EQ(p->Coin_SureAD_Button->active_self(), c.code == 1);
        }
        EXPECT_EQ(player->GoldCoin, gold) << "nothing paid before the pop-up goes";
        switch (c.leave) {
        // Taking uses a different button after a full video: Coin_SureAD_Button for the doubled
        // 3000, Coin_Sure_Button for the plain 1500.
        case Leave::Take: press(c.code == 1 ? p->Coin_SureAD_Button : p->Coin_Sure_Button); break;
        case Leave::Close: press(p->CloseButton); break;
        case Leave::Escape: escape(); break;
        }
        run_seconds(0.5);
        EXPECT_EQ(player->GoldCoin, gold + c.paid);
        EXPECT_EQ(chests->GetChestData(id) != nullptr, c.chest_kept);
        EXPECT_FALSE(p->Plane->active_self());
        // The chest that was kept is removed by hand, so the next case starts without it.
        if (c.chest_kept) chests->DeleteChest(id);
        services::install_ads(nullptr);
    }
}

TEST_F(RewardPopups, RollingDigitsNeverShowMoreThanSix) {
    int64_t id = 0;
    BoxPlaneList* p = show(1001, &id);
    // Doubling gives 8,000,000,000,000,000, which still fits in 64 bits.
    chests->GetChestData(id)->reward_number = 4'000'000'000'000'000LL; // a long unit text
    AnsweringAds::install(1);
    press(p->Coin_Double_Button);
    for (int i = 0; i < 10; ++i) {
        eng::world().step_frame(0.02f);
        // An empty rolling_text() means the roll is over. The loop stops there because the settled
        // text is a unit text, which may hold letters and would not pass the digits check below.
        if (p->rolling_text().empty()) break;
        EXPECT_LE(text(p->CoinNumber).size(), 6u) << text(p->CoinNumber);
        EXPECT_EQ(text(p->CoinNumber).find_first_not_of("0123456789"), std::string::npos);
    }
}

TEST_F(RewardPopups, DiamondBoxOpensOnlyByVideo) {
    // closed before its video: the chest stays; thrown away: gone, nothing paid
    int64_t id = 0;
    BoxPlaneList* p = show(2001, &id);
    // Before the video the box shows the range it can pay; the exact amount is shown once it is
    // opened.
    EXPECT_EQ(text(p->DiamondNumber), "10~30");
    int32_t diamonds = player->Diamond;
    press(p->CloseButton);
    run_seconds(0.5);
    EXPECT_NE(chests->GetChestData(id), nullptr);
    // The same id is shown a second time, which works because closing with the X left the chest in
    // place. Discarding it next is what removes it.
    ASSERT_TRUE(BoxPlaneList::ShowChest(id));
    run_seconds(0.1);
    press(p->DiamondDiscarded);
    run_seconds(0.5);
    EXPECT_EQ(chests->GetChestData(id), nullptr);
    EXPECT_EQ(player->Diamond, diamonds);

    // opened by a video (type letters in any case), then closed: paid
    struct UpperCaseAds final : services::Ads {
        // Answers inside the call itself, so the box is already open when press() returns and no
        // frames need to run before the checks.
        void ClickVideoAds(const std::string&, VideoAdsCallBack cb, int) override { cb(1, "OPENDIAMOND"); }
    };
    services::install_ads(std::make_unique<UpperCaseAds>());
    p = show(2001, &id);
    // Read before the box pays, because the chest is gone afterwards. show() has put the new
    // chest's id in place of the discarded one.
    int64_t amount = chests->GetChestData(id)->reward_number;
    press(p->DiamondOpenAD);
    EXPECT_TRUE(p->Diamond_IsAD);
    EXPECT_EQ(text(p->DiamondNumber), std::to_string(amount));
    escape();
    EXPECT_EQ(player->Diamond, diamonds + amount);
    EXPECT_EQ(chests->GetChestData(id), nullptr);
}

TEST_F(RewardPopups, FragmentBoxCostsOneDiamondPerStartedTwoMinutes) {
    const struct {
        // The seconds left are divided by 120 and rounded up: 601 / 120 is just over 5, so 6
        // diamonds, while 600 gives exactly 5. Zero or less costs nothing.
        int64_t left, price;
    } prices[] = {{601, 6}, {600, 5}, {240, 2}, {1, 1}, {0, 0}, {-5, 0}};
    for (const auto& c : prices) EXPECT_EQ(BoxPlaneList::DiamondPrice(c.left), c.price) << c.left;

    int64_t id = 0;
    BoxPlaneList* p = show(3001, &id); // 30 min to wait
    EXPECT_TRUE(p->CarUseDiamond->active_self());
    EXPECT_FALSE(p->CarFree->active_self());
    // 30 minutes are 1800 seconds, and 1800 / 120 = 15 diamonds.
    EXPECT_EQ(p->Car_NowDiamond, 15);
    // ChangeDiamond takes a difference, so this leaves exactly 3 whatever the player had, short of
    // the price of 15.
    player->ChangeDiamond(-player->Diamond + 3);
    press(p->CarUseDiamond);
    EXPECT_NE(chests->GetChestData(id), nullptr) << "3 diamonds do not open it";
    EXPECT_TRUE(logged("钻石不足"));

    // once the wait is over it opens for free and pays its fragments
    eng::world().wall.set_now(eng::world().wall.now() + 1801);
    run_seconds(0.3);
    EXPECT_TRUE(p->CarFree->active_self());
    EXPECT_FALSE(p->CarUseDiamond->active_self());
    int opened = 0;
    ChestData seen;
    // The handler copies the chest it is given, since the held one no longer exists when its id is
    // compared below.
    BoxPlaneList::OpenChestScreen.connect(*p, [&](const ChestData& c) {
        ++opened;
        seen = c;
    });
    press(p->CarFree);
    run_seconds(0.5);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen.OnceID, id);
    EXPECT_EQ(chests->GetChestData(id), nullptr);
    // Still the 3 from before: neither the refused press nor the free opening took a diamond.
    EXPECT_EQ(player->Diamond, 3);
}

TEST_F(RewardPopups, IncomeBoxClosesWhenItsTimeRunsOut) {
    int64_t id = 0;
    BoxPlaneList* p = show(4001, &id); // 10 min
    EXPECT_EQ(text(p->DobuleRemainingTime), "00:10:00");
    // The box lasts 10 minutes, 600 seconds, so 601 puts the clock just past its end without any
    // button being pressed.
    eng::world().wall.set_now(eng::world().wall.now() + 601);
    run_seconds(0.8);
    EXPECT_EQ(chests->GetChestData(id), nullptr);
    EXPECT_FALSE(p->Plane->active_self()) << "a pop-up never shows a chest that is gone";
    EXPECT_EQ(p->chest(), nullptr);
}

TEST_F(RewardPopups, MissileBoxUnlocksAMissileNotOwnedYet) {
    int64_t id = 0;
    BoxPlaneList* p = show(7001, &id);
    ASSERT_NE(p->MissileNowData, nullptr);
    ASSERT_NE(p->MissileLastData, nullptr);
    // Adds the price plus 10 to what the player already has, so the upgrade can be paid for.
    player->ChangeDiamond(int32_t(p->MissileUpDiam) + 10);
    int32_t diamonds = player->Diamond;
    // Kept from before the press, so the charge is compared with the price that was on show when
    // the button was pressed.
    int64_t price = p->MissileUpDiam;
    press(p->Missile_UpAd_Button);
    EXPECT_TRUE(p->MissileUped);
    EXPECT_EQ(player->Diamond, diamonds - price);
    EXPECT_TRUE(p->Missile_SureButton->active_self());
    EXPECT_TRUE(p->Plane->active_self()) << "it stays to show the new level";
    press(p->Missile_SureButton);
    run_seconds(0.5);
    EXPECT_FALSE(p->Plane->active_self());
    EXPECT_EQ(chests->GetChestData(id), nullptr);
}

// Offline gold shows what was earned; confirming pays that, a full video first pays it twice.
TEST_F(RewardPopups, OfflineGoldPaysDoubleOnlyAfterAVideo) {
    auto* offer = OfflineOffer::_instance;
    BoxPlaneList* p = BoxPlaneList::OfflinePanel();
    ASSERT_NE(p, nullptr);
    // The three rounds share one panel and one player: no video, one closed early, one watched.
    // The doubled round comes last, and gold is read anew in each round.
    for (int code : {0, 3, 1}) {
        SCOPED_TRACE(code);
        int64_t gold = player->GoldCoin;
        offer->OfflineRevenue(1234);
        run_seconds(0.1);
        ASSERT_TRUE(p->Plane->active_in_hierarchy());
        EXPECT_EQ(text(p->Offline_revenue), "G" + U(1234));
        if (code) {
            AnsweringAds::install(code);
            press(p->Offline_Double);
        }
        // Checked with no frames run since the press: this text takes the new amount at once,
        // unlike the gold box with its rolling digits.
        EXPECT_EQ(text(p->Offline_revenue), "G" + U(code == 1 ? 2468 : 1234));
        press(p->Offline_Sure);
        run_seconds(0.5);
        EXPECT_EQ(player->GoldCoin, gold + (code == 1 ? 2468 : 1234));
        EXPECT_FALSE(p->Plane->active_self());
        // Called directly because the plane is already hidden and press() would refuse its button.
        p->CloseOfflinePop(); // a second confirm pays nothing
        EXPECT_EQ(player->GoldCoin, gold + (code == 1 ? 2468 : 1234));
        services::install_ads(nullptr);
    }
}

} // namespace

namespace {

// Whole headless runs over the house ad network: a gold chest of the row 1001 doubled by a
// video watched to its end pays twice what it held; closed before the reward point, nothing,
// and the chest stays.
class RewardPopupsRun : public orbit_test::GameRunFixture {};

// Reads the number right after the first match of the prefix and stops at the first character that
// is not part of it. With no match it gives -1, which the callers' checks for a positive amount
// turn into a failure.
int64_t logged_amount(const std::string& out, const std::string& prefix) {
    size_t at = out.find(prefix);
    return at == std::string::npos ? -1 : std::stoll(out.substr(at + prefix.size()));
}

TEST_F(RewardPopupsRun, GoldChestDoubledByAFullVideoPaysTwiceAndAnEarlyCloseNothing) {
    // Each script line is a time in seconds and a command. Both runs share these steps up to the
    // press on Double at 10. They differ in when the video is closed: at 28, 18 seconds later, or
    // at 14, just 4 seconds later.
    const char* base = "0.5 ad-fill orbit-rewarded-main 1\n0.5 grant-chest 1001\n9 chest-popup 1\n"
                       "10 click HUD/RewardPopups/CoinPlane/Panel/Double\n";
    auto full = run_in("full", std::string(base) + "28 ad-close\n29 click HUD/RewardPopups/CoinPlane/Panel/SureAD\n30 quit\n",
                       "--seed 3 --debug");
    ASSERT_EQ(full.exit_code, 0) << full.output;
    int64_t paid = logged_amount(full.output, "gold chest paid: ");
    ASSERT_GT(paid, 0) << full.output;
    int64_t offered = logged_amount(full.output, "gold chest offered: ");
    EXPECT_GE(offered, 2000);
    EXPECT_EQ(paid, 2 * offered);
    EXPECT_TRUE(full.report["chests"].empty());

    // A different data name from the first run, so this one starts from its own save and the
    // single chest in its report is the one granted here.
    auto early = run_in("early", std::string(base) + "14 ad-close\n15 click HUD/RewardPopups/CoinPlane/Panel/Close\n17 quit\n",
                        "--seed 3 --debug");
    ASSERT_EQ(early.exit_code, 0) << early.output;
    EXPECT_EQ(early.output.find("gold chest paid: "), std::string::npos);
    EXPECT_EQ(early.report["ads"]["rewarded"], 0);
    ASSERT_EQ(early.report["chests"].size(), 1u);
    EXPECT_EQ(early.report["chests"][0]["type"], 1) << "the chest stays in the row";
}

// As a player opens it: a tap on the chest bar's icon brings up the chest's pop-up, and its OK
// pays the chest once.
TEST_F(RewardPopupsRun, TheChestBarsIconOpensItsPopUp) {
    auto r = run_in("tap",
                    "0.5 grant-chest 1001\n9 click MainWindow/ChestBar/Box_0\n"
                    "10.5 click HUD/RewardPopups/CoinPlane/Panel/Sure\n12 quit\n",
                    "--seed 3 --debug");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // Checked before the payment, so that a tap which found no panel fails with its own cause and
    // not just with a missing amount.
    EXPECT_EQ(r.output.find("no pop-up for chest kind"), std::string::npos) << r.output;
    EXPECT_GT(logged_amount(r.output, "gold chest paid: "), 0) << r.output;
    EXPECT_TRUE(r.report["chests"].empty());
}

} // namespace
