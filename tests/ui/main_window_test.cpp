// The main window over the whole main scene: the skill bar's slots and presses, the upgrade
// hint, the next-planet button after staying, the upgrade screen's cells and the auto-missile
// panel's slide.
#include <gtest/gtest.h>

#include "combat/PlanetCycle.h"
#include "combat/PlanetView.h"
#include "combat/UnlockDFManager.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "core/diag/report.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "progression/GalaxyMapManage.h"
#include "progression/OverlordDataManage.h"
#include "skills/ReadSkillManage.h"
#include "tables/LoadPassedPlanetRecord.h"
#include "tables/ReadDFData.h"
#include "ui/AutomaticMissile.h"
#include "ui/MainWindow_UI.h"
#include "ui/SkillsLayer.h"
#include "ui/UIManagerData.h"
#include "ui/format.h"

using DataStruct::Skill_Type;

namespace {

// Boots the real main scene in process and checks the main window by changing player data or
// pressing buttons, letting time run, then reading nodes and managers back. The scene tests call
// boot() first, because it fills the shared pointers that the helpers and test bodies use. Changes
// made straight in a manager or save record reach the screen either through an explicit refresh
// call or through the next stepped frames, so the short run_seconds waits are part of the checks.
// The plain TEST cases need no scene: they call static functions for layout, looks, grades and
// slide steps with boundary values.
class MainWindow : public orbit_test::GameFixture {
protected:
    // Has to return void, because ASSERT_NE leaves the function with a bare return. The singletons
    // are read only after boot_main_scene(), once the scene's objects exist.
    void boot() {
        boot_main_scene();
        mw = MainWindow_UI::_MainWindow_UI;
        layer = SkillsLayer::_instence;
        skills = ReadSkillManage::_instance;
        player = PlayerDataManager::_instance;
        ASSERT_NE(mw, nullptr);
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(skills, nullptr);
        ASSERT_NE(player, nullptr);
    }
    // On a refused press the reason lands in last_why, which the tests stream into their assertion
    // messages.
    bool press(eng::Node* button) { return press_button(button, last_why); }
    // Raises the skill in its data without going through a cell's button, so the bar has to be
    // told: SkillIsLook() brings the slots into line with the new level.
    void unlock(Skill_Type t) {
        skills->UpSkillLevel(t);
        mw->SkillIsLook();
    }
    static bool shown(eng::Node* n) { return n && n->active_in_hierarchy(); }
    // Callers compare the result with exact vector equality. That holds because the expected
    // positions are multiples of 49, which a float stores without rounding.
    std::vector<float> slot_xs() {
        std::vector<float> xs;
        for (auto& r : mw->UnlookSkillList) xs.push_back(r.get()->local_position().x);
        return xs;
    }
    // Replaces the list instead of adding to it, so a later call sets a new total: pass_planets(3)
    // leaves 1001, 1002 and 1003 whatever was there before. It writes the record only; cells
    // already on screen need SetDataSkill() afterwards.
    void pass_planets(int n) {
        auto* p = LoadPassedPlanetRecord::_instance;
        ASSERT_NE(p, nullptr);
        p->passedPlanetList.clear();
        for (int i = 0; i < n; ++i) p->passedPlanetList.push_back(std::to_string(1001 + i));
    }
    eng::Node* cell(size_t i) { return layer->skillsViewList.at(i).get(); }
    // Looks a cell up by the skill it holds rather than by position, so the tests don't depend on
    // the list's order. Gives null when no cell holds that skill.
    Skills* skill_cell(Skill_Type t) {
        for (auto& r : layer->skillsViewList)
            if (auto* c = r.get()->get_component<Skills>(); c && c->data._type == t) return c;
        return nullptr;
    }
    // A null reference and a node without a Button both count as not pressable, so a false result
    // alone doesn't prove that the button exists.
    static bool pressable(const eng::Ref<eng::Node>& n) {
        auto* b = n.get() ? n.get()->get_component<eng::ui::Button>() : nullptr;
        return b && b->is_interactable();
    }
    MainWindow_UI* mw = nullptr;
    SkillsLayer* layer = nullptr;
    ReadSkillManage* skills = nullptr;
    PlayerDataManager* player = nullptr;
    std::string last_why;
};

// The expected values follow (i - (n - 1) / 2) * 98 with a real division. Two slots give -0.5 * 98
// = -49 and 49, so an even count leaves the centre empty, while seven slots start at -3 * 98 =
// -294.
TEST(MainWindowLayout, SlotsSitInACentredRow98UnitsApart) {
    struct Case {
        int n;
        std::vector<float> xs;
    } cases[] = {{1, {0}}, {2, {-49, 49}}, {3, {-98, 0, 98}}, {7, {-294, -196, -98, 0, 98, 196, 294}}};
    for (const auto& c : cases)
        for (int i = 0; i < c.n; ++i) EXPECT_FLOAT_EQ(MainWindow_UI::SlotX(i, c.n), c.xs[i]) << c.n << " slots, slot " << i;
}

// The nuclear bomb is unlocked first yet must end up last, which shows that the order comes from
// the bar and not from the time of unlocking.
TEST_F(MainWindow, OneSlotPerUnlockedSkillInBarOrder) {
    boot();
    EXPECT_TRUE(mw->UnlookSkillList.empty()) << "a new player has no skill";
    unlock(Skill_Type::NUCLEAR_BOMB);
    EXPECT_EQ(slot_xs(), std::vector<float>({0.0f}));
    unlock(Skill_Type::HIGH_EXPLOSIVE_BOMB);
    unlock(Skill_Type::MISSILE_RAIN);
    ASSERT_EQ(mw->UnlookSkillList.size(), 3u);
    EXPECT_EQ(slot_xs(), std::vector<float>({-98.0f, 0.0f, 98.0f}));
    // bar order: heavy bomb, rain, ... nuclear bomb
    EXPECT_EQ(mw->UnlookSkillList[0].get(), mw->bg_heavyBomb.get());
    EXPECT_EQ(mw->UnlookSkillList[2].get(), mw->bg_nuclearBombSkill.get());
    // show-time is unlocked from the start but waits for three collected planets
    EXPECT_FALSE(shown(mw->bg_superSkill.get()));
    // The count is written straight into the save data, so SkillIsLook() must run again before the
    // slot can appear. Four slots then start at -1.5 * 98 = -147.
    GalaxyMapManage::_instance->_save_data.GalaxyMapNumber = 3;
    mw->SkillIsLook();
    EXPECT_TRUE(shown(mw->bg_superSkill.get())) << "more than two collected";
    EXPECT_EQ(slot_xs(), std::vector<float>({-147.0f, -49.0f, 49.0f, 147.0f}));
    // After LookAllSkill() the layout has to cope with no slot at all and leave the list empty.
    mw->LookAllSkill();
    mw->SkillLayOut();
    EXPECT_TRUE(mw->UnlookSkillList.empty());
}

TEST_F(MainWindow, ASlotFiresItsSkillAndRechargesUntilReady) {
    boot();
    unlock(Skill_Type::HIGH_EXPLOSIVE_BOMB);
    run_seconds(0.1);
    // The tests rely on the slot's child order: child 0 is the button and child 1 the image whose
    // fill shows the cooldown.
    eng::Node* bt = mw->bg_heavyBomb.get()->child(0);
    ASSERT_TRUE(pressable(bt->ref())) << "a skill never used is ready at once";
    ASSERT_TRUE(press(bt)) << last_why;
    // A start time of "0" marks a skill that has never been used, so any other value proves that
    // the press went through.
    SkillSaveData* r = skills->GetSkillData(Skill_Type::HIGH_EXPLOSIVE_BOMB);
    EXPECT_NE(r->_start_time, "0") << "the press used the skill";
    EXPECT_FALSE(pressable(bt->ref())) << "recharging";
    auto* ring = mw->bg_heavyBomb.get()->child(1)->get_component<eng::ui::Image>();
    float early = ring->fill_amount;
    EXPECT_LT(early, 0.1f);
    EXPECT_FALSE(press(bt)) << "a recharging slot takes no press";
    // cooldowns run on the wall clock
    for (int i = 0; i < 55 * 5; ++i) {
        // The loop moves the wall clock by hand along with each frame. Stepping 275 frames of 1/55
        // s gives five seconds on both, and the fill is only expected to have grown, not to be
        // full.
        eng::world().wall.advance(1.0 / 55.0);
        eng::world().step_frame(1.0f / 55.0f);
    }
    EXPECT_GT(ring->fill_amount, early) << "the fill follows the cooldown";
    // a slot under another name never becomes ready
    EXPECT_EQ(MainWindow_UI::SkillOfSlotName("重磅炸弹技能"), Skill_Type::HIGH_EXPLOSIVE_BOMB);
    EXPECT_EQ(MainWindow_UI::SkillOfSlotName("Slot"), Skill_Type::NULL_);
}

TEST_F(MainWindow, TheRedDotPlaysAgainWheneverTheAffordableCountChanges) {
    boot();
    // The hint's animator plays the dot on layer 2, so state and time are both read from that
    // layer.
    auto* hint = mw->Updata_An.get()->get_component<eng::ui::Animator>();
    ASSERT_NE(hint, nullptr);
    run_seconds(0.2);
    EXPECT_FALSE(shown(mw->Updata_An.get())) << "nothing affordable: no hint";
    player->ChangeGold(1000000);
    run_seconds(0.05);
    ASSERT_TRUE(shown(mw->bt_upReadyGradeLayer.get()));
    int many = mw->allowUpGradeNumber;
    EXPECT_GT(many, 1);
    EXPECT_EQ(hint->current_state(2), "RedPoint");
    // If the pulse restarted every frame, its state time would stay near zero. Reaching 0.45 s
    // after a second without a change shows that it started once.
    run_seconds(1.0);
    EXPECT_GE(hint->state_time(2), 0.45f) << "one pulse per change";
    // fewer affordable upgrades: the dot pulses again
    player->ChangeGold(-(player->GoldCoin - 600));
    run_seconds(0.05);
    ASSERT_LT(mw->allowUpGradeNumber, many);
    EXPECT_LT(hint->state_time(2), 0.2f);
    auto* badge = mw->tx_upGradeNumber.get()->get_component<eng::ui::Badge>();
    EXPECT_EQ(badge->get_count(), mw->allowUpGradeNumber);
    // the tap buys the hinted upgrade through the checked purchase
    int64_t gold = player->GoldCoin;
    ASSERT_TRUE(press(mw->bt_upReadyGradeLayer.get())) << last_why;
    EXPECT_LT(player->GoldCoin, gold);
    player->ChangeGold(-player->GoldCoin);
    run_seconds(0.5);
    EXPECT_FALSE(shown(mw->Updata_An.get())) << "hidden once nothing is affordable";
}

TEST_F(MainWindow, AfterStayingTheNextPlanetButtonMovesOn) {
    boot();
    // Read before the planet falls, so that the later comparison doesn't depend on what
    // NextPlanetID holds after the move.
    std::string next = player->NextPlanetID;
    // Brings the planet down to 1 HP through the player data, so the single hit of 50 that follows
    // is certain to finish it.
    player->UpdatePlanetHP(-(player->CurrentPlanetHP - 1));
    PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0, 0, -4.5f), false);
    run_seconds(0.6);
    EXPECT_FALSE(shown(mw->bt_tothePlanet.get())) << "not while the success screen is up";
    // Closing the success screen without travelling is what puts the cycle into Kept, the phase in
    // which the next-planet button is offered.
    UIManagerData::Instence->CloseNextPlane();
    run_seconds(0.5);
    ASSERT_EQ(PlanetCycle::_instance->phase(), PlanetCycle::Phase::Kept);
    ASSERT_TRUE(press(mw->bt_tothePlanet.get())) << last_why;
    EXPECT_EQ(player->CurrentPlanetID, next);
    EXPECT_EQ(PlanetCycle::_instance->phase(), PlanetCycle::Phase::Leaving);
    // The planet id changes at the press, but the cycle stays in Leaving for a while. Seven
    // seconds cover the whole move until fighting starts again.
    run_seconds(7.0);
    EXPECT_EQ(PlanetCycle::_instance->phase(), PlanetCycle::Phase::Fighting);
    EXPECT_FALSE(shown(mw->bt_tothePlanet.get()));
}

TEST_F(MainWindow, TheUpgradeScreenOpensOnTheOverlordTabAndIsReported) {
    boot();
    EXPECT_TRUE(mw->OpenWindows().empty());
    ASSERT_TRUE(press(mw->bt_upGradeLayer.get())) << last_why;
    run_seconds(0.4);
    EXPECT_TRUE(layer->IsOpen());
    EXPECT_TRUE(mw->is_OpenOtherWindow) << "the success screen waits for it";
    EXPECT_EQ(mw->OpenWindows(), std::vector<std::string>({"sp_skillLayer"}));
    EXPECT_TRUE(shown(layer->ly_overlord.get()));
    // exactly one panel after every switch
    for (int t : {2, 3, 1, 3}) {
        // The screen starts on tab 1, so the order 2, 3, 1, 3 visits every tab and enters the
        // missile tab from two different ones. The numbers mean 1 overlord, 2 skills, 3 missiles.
        ASSERT_TRUE(press(t == 1 ? layer->bt_overlord.get() : t == 2 ? layer->bt_skills.get() : layer->bt_missile.get())) << last_why;
        // Adding the three bools counts the visible panels, which catches both a panel left on and
        // a switch that shows none.
        int on = shown(layer->ly_overlord.get()) + shown(layer->ly_skills.get()) + shown(layer->ly_missile.get());
        EXPECT_EQ(on, 1) << "tab " << t;
        EXPECT_EQ(layer->tab, t);
    }
    ASSERT_TRUE(press(layer->bt_close.get())) << last_why;
    run_seconds(0.4);
    EXPECT_FALSE(layer->IsOpen());
    EXPECT_FALSE(mw->is_OpenOtherWindow);
    EXPECT_FALSE(shown(layer->window.get()));
    // the escape key closes it as its X does
    layer->Open();
    run_seconds(0.4);
    eng::world().input().key("escape");
    run_seconds(0.4);
    EXPECT_FALSE(layer->IsOpen());
    EXPECT_FALSE(mw->is_OpenOtherWindow);
}

TEST_F(MainWindow, TheOverlordButtonSaysWhatTheNextLevelCosts) {
    boot();
    auto* o = OverlordDataManage::_instance;
    while (o->_save_data.Overlord_Level < 4) o->UpOverLordLevel();
    // The price is taken at level 4 and reused below as the exact gold to add, so the purchase is
    // tested with no more than its cost put in. The caption names the level being bought, 5, not
    // the current one.
    int64_t p = o->GetOverLordGold();
    EXPECT_EQ(SkillsLayer::OverlordButtonCaption(4, p), "Promote to Lv. 5 Overlord G" + ui_format::UnitConversion(float(p)));
    layer->Open();
    run_seconds(0.4);
    auto* caption = layer->bt_unlockSkills.get()->find_child("Text")->get_component<eng::ui::Text>();
    EXPECT_EQ(caption->text, SkillsLayer::OverlordButtonCaption(4, p));
    EXPECT_FALSE(pressable(layer->bt_unlockSkills)) << "too dear";
    player->ChangeGold(p);
    run_seconds(0.05);
    ASSERT_TRUE(press(layer->bt_unlockSkills.get())) << last_why;
    EXPECT_EQ(o->_save_data.Overlord_Level, 5);
    EXPECT_EQ(layer->overlordViewList.size(), o->GetAllOverLordData().size()) << "a cell per opened project";
    while (!o->AtTopLevel()) o->UpOverLordLevel();
    // The levels were raised in the manager and not by the button, so the open screen needs some
    // frames to notice the top level.
    run_seconds(0.05);
    EXPECT_FALSE(shown(layer->bt_unlockSkills.get())) << "at the top the button goes";
}

// The cell's localtype follows the gold: 2 when the price can't be met, 1 when it can. The press
// must change three things together: the gold, the manager's level stored under the project's ID,
// and the cell's own copy of the level.
TEST_F(MainWindow, OverlordCellBuysItsProjectWithGold) {
    boot();
    layer->Open();
    run_seconds(0.4);
    auto* first = layer->overlordViewList.at(0).get()->get_component<OverLord>();
    ASSERT_NE(first->_data.ID, 0);
    EXPECT_EQ(first->localtype, 2) << "no gold yet";
    EXPECT_FALSE(pressable(first->button));
    player->ChangeGold(100000);
    run_seconds(0.05);
    EXPECT_EQ(first->localtype, 1) << "prices follow the gold every frame";
    int64_t gold = player->GoldCoin;
    ASSERT_TRUE(press(first->button.get())) << last_why;
    EXPECT_LT(player->GoldCoin, gold);
    EXPECT_EQ(OverlordDataManage::_instance->GetAllOverLordData().at(first->_data.ID), 1);
    EXPECT_EQ(first->_data.level, 1);
}

// The rows come in pairs on both sides of a limit: 2 and 3 planets, 60 and 59 diamonds for a price
// of 60, 3 and 4 planets for show-time. Being short of diamonds changes the look but leaves
// disabled false; too few planets sets it, even with 999 diamonds.
TEST(SkillCellLook, ChoosesByPlanetsPassedDiamondsAndRows) {
    using L = Skills::Look;
    const Skill_Type BOMB = Skill_Type::HIGH_EXPLOSIVE_BOMB, SHOW = Skill_Type::SHOWTIME;
    struct Case {
        const char* what;
        Skill_Type type;
        int level;
        bool cur, next;
        int price, diamonds, passed;
        L look;
        bool disabled;
    } cases[] = {
        {"before three planets: shown, not pressable", BOMB, 0, false, true, 60, 999, 2, L::Look, true},
        {"three planets, enough diamonds", BOMB, 0, false, true, 60, 60, 3, L::Look, false},
        {"three planets, short of diamonds", BOMB, 0, false, true, 60, 59, 3, L::LookAndNoDemond, false},
        {"owned, can raise", BOMB, 2, true, true, 80, 80, 5, L::UnLook, false},
        {"owned, short", BOMB, 2, true, true, 80, 10, 5, L::UnLookNoUpGrade, false},
        {"top level", BOMB, 10, true, false, 0, 999, 5, L::Max, false},
        {"show-time needs four planets", SHOW, 1, true, true, 0, 999, 3, L::Look, true},
        {"show-time at four", SHOW, 1, true, true, 0, 999, 4, L::UnLook, false},
    };
    for (const auto& c : cases) {
        auto l = Skills::ChooseLook(c.type, c.level, c.cur, c.next, c.price, c.diamonds, c.passed);
        EXPECT_EQ(l.look, c.look) << c.what;
        EXPECT_EQ(l.disabled, c.disabled) << c.what;
    }
}

TEST_F(MainWindow, SkillCellsAreLockedBeforeThreePlanetsThenBuyWithDiamonds) {
    boot();
    // Diamonds are plentiful from the start, so a cell that can't be pressed is held back by the
    // planet count and not by its price.
    player->ChangeDiamond(1000);
    pass_planets(2);
    layer->Open();
    layer->switchLayer(2);
    run_seconds(0.4);
    ASSERT_EQ(layer->skillsViewList.size(), 7u);
    for (auto& r : layer->skillsViewList) {
        auto* c = r.get()->get_component<Skills>();
        EXPECT_FALSE(pressable(c->button)) << DataStruct::SkillTypeName(c->data._type) << " before three planets";
        EXPECT_TRUE(shown(c->Diamonds.get()) || c->data._type == Skill_Type::SNAP) << "the price still shows";
    }
    pass_planets(3);
    // Refills the open cells after the record was changed behind the screen's back.
    layer->SetDataSkill();
    Skills* bomb = skill_cell(Skill_Type::HIGH_EXPLOSIVE_BOMB);
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(pressable(bomb->button));
    EXPECT_FALSE(pressable(skill_cell(Skill_Type::SHOWTIME)->button)) << "show-time needs four";
    ASSERT_TRUE(press(bomb->button.get())) << last_why;
    // The heavy bomb's first level costs 60, so 940 must remain. The record, the bar's slot and
    // the cell's look must all follow from this one press.
    EXPECT_EQ(player->Diamond, 1000 - 60);
    EXPECT_EQ(skills->PlayerRecord(Skill_Type::HIGH_EXPLOSIVE_BOMB)->_level, 1);
    EXPECT_TRUE(shown(mw->bg_heavyBomb.get())) << "a bought skill gets its slot";
    EXPECT_EQ(bomb->shown.look, Skills::Look::UnLook);
}

// The arguments are level, top level, fragments held and fragments needed. Level 10 of 10 gives
// MAXGRADE even with 99 fragments against 5, so the top level is decided ahead of the fragments.
TEST(MissileCellGrade, FragmentsAgainstTheNextLevel) {
    using G = Missise::GradeType;
    EXPECT_EQ(Missise::Grade(1, 10, 3, 5), G::NOUPGRADE) << "3/5: no badge";
    EXPECT_EQ(Missise::Grade(1, 10, 5, 5), G::UPGRADE) << "5/5: badge";
    EXPECT_EQ(Missise::Grade(10, 10, 99, 5), G::MAXGRADE);
}

TEST_F(MainWindow, MissileCellShowsFragmentsAndTheBadge) {
    boot();
    auto* u = UnlockDFManager::_instance;
    u->UpDFLevel("1002");
    ASSERT_FALSE(u->GetAllDFData().empty());
    // Has to be a reference to the manager's own record: the writes to first.Piece below are what
    // SetDataMissile() then shows in the cell.
    auto& first = u->GetAllDFData()[0];
    const auto* next = ReadDFData::_instance->GetData(first.Key, first.Level + 1);
    ASSERT_NE(next, nullptr);
    layer->Open();
    layer->switchLayer(3);
    run_seconds(0.4);
    auto* cell = layer->missileViewList.at(0).get()->get_component<Missise>();
    auto text = [&] { return cell->progress.get()->get_component<eng::ui::Text>(); };
    // One fragment short, the last value without a badge. For a need of 5 the text would read 4/5,
    // and 5/5 turns the badge on.
    first.Piece = next->Piece - 1;
    layer->SetDataMissile();
    ASSERT_EQ(cell->data.key, first.Key);
    ASSERT_EQ(cell->data.price, next->Piece - 1) << "level " << first.Level;
    EXPECT_EQ(text()->text, std::to_string(next->Piece - 1) + "/" + std::to_string(next->Piece));
    EXPECT_FALSE(shown(cell->pictureUp.get())) << int(cell->type) << " " << text()->text << " " << cell->pictureUp.get()->name;
    first.Piece = next->Piece;
    layer->SetDataMissile();
    EXPECT_TRUE(shown(cell->pictureUp.get()));
    EXPECT_EQ(text()->color, eng::vec4(1.0f));
}

// The distance 4 * 37 + 57 = 205 splits into ten steps of 20 and a rest of 5. A negative distance
// gives the same steps with the sign turned, and zero gives none.
TEST(AutoMissileSlide, StepsOf20AndWhatIsLeft) {
    std::vector<float> expect(10, 20.0f);
    expect.push_back(5.0f);
    EXPECT_EQ(AutomaticMissile::SlideSteps(4 * 37 + 57), expect);
    for (float& s : expect) s = -s;
    EXPECT_EQ(AutomaticMissile::SlideSteps(-205), expect);
    EXPECT_TRUE(AutomaticMissile::SlideSteps(0).empty());
}

TEST_F(MainWindow, AutoMissilePanelOpensOnceAndSlides205UnitsWithFourLaunchers) {
    boot();
    auto* panel = AutomaticMissile::_instence;
    ASSERT_NE(panel, nullptr);
    auto* u = UnlockDFManager::_instance;
    // Kept only for the failure message; the loop adds launchers until there are four, whatever
    // the player began with.
    int have = int(u->GetDFDataStructList().size());
    for (const char* key : {"1001", "1002", "1003", "1004"})
        if (int(u->GetDFDataStructList().size()) < 4) u->AddUnlockDF_28Controller(key, 1);
    ASSERT_EQ(u->GetDFDataStructList().size(), 4u) << "had " << have;
    run_seconds(0.1);
    EXPECT_TRUE(shown(panel->onButton.get()));
    eng::Node* list = panel->listParent.get();
    float y0 = list->local_position().y;
    // it opens by itself a second after the first launcher
    if (!panel->expanded()) run_seconds(1.2);
    ASSERT_TRUE(panel->expanded());
    // The opening slide must be over before open_y is read, or the measured collapse would start
    // from a point halfway.
    run_seconds(0.5);
    ASSERT_FALSE(panel->moving());
    float open_y = list->local_position().y;
    EXPECT_EQ(panel->missileList.size(), 4u);
    // collapse by the toggle and watch the steps
    ASSERT_TRUE(press(panel->onButton.get())) << last_why;
    float prev = list->local_position().y;
    std::vector<float> steps;
    // Stops after 40 frames even if the panel never comes to rest. Frames in which the list stands
    // still are not recorded, so steps.back() is the last real movement.
    for (int i = 0; i < 40 && panel->moving(); ++i) {
        eng::world().step_frame(1.0f / 55.0f);
        float y = list->local_position().y;
        if (y != prev) steps.push_back(y - prev);
        prev = y;
    }
    EXPECT_FALSE(panel->expanded());
    EXPECT_NEAR(open_y - list->local_position().y, 205.0f, 0.01f);
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.back(), -5.0f, 0.01f) << "the last step is what is left";
    (void)y0;
}

} // namespace
