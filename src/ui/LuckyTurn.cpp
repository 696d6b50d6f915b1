/*
 * Draws and pays a prize after a video, then plays a wheel spin that lands on the matching sector.
 * TurnRandomValue picks RewardIndex and pays, and fixed_update walks CurState from Start through
 * Prepared and End back to None. TurnEnd shows the prize once per spin and changes the stored
 * jackpot, All_Reward. LunckTrunUIControl wires the screen's buttons, and its window-closing
 * handler calls Finish so that a spin isn't left halfway. The parity of RewardIndex links the
 * draw, the jackpot's growth and the picture shown, so these have to change together.
 */
#include "ui/LuckyTurn.h"

#include <cmath>

#include "airships/AirShipController.h"
#include "combat/PlanetView.h"
#include "core/GuideStep.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "progression/ReadChestManage.h"
#include "services/SDKFuc.h"
#include "services/ads.h"
#include "services/sound.h"
#include "tables/DataStruct.h"
#include "tables/ReadChestData.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/MainWindow_UI.h"
#include "ui/RewardVideo.h"
#include "ui/SuccessScreen.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"
#include "ui/format.h"

LuckyTurn* LuckyTurn::Instance = nullptr;
LunckTrunUIControl* LunckTrunUIControl::Instance = nullptr;

static eng::TypeBuilder<LuckyTurn> reg_turn("LuckyTurn", [](auto& t) {
    t.field("maxDiamondFaiedTimes_stand", &LuckyTurn::maxDiamondFaiedTimes_stand)
        .field("X2Range_stand", &LuckyTurn::X2Range_stand)
        .field("node", &LuckyTurn::node_)
        .field("Init_Reward", &LuckyTurn::Init_Reward)
        .field("addNumber2", &LuckyTurn::addNumber2)
        .field("addNumber3", &LuckyTurn::addNumber3)
        .field("TrunButton", &LuckyTurn::TrunButton)
        .field("WhiteMask", &LuckyTurn::WhiteMask)
        .field("AllNumberText", &LuckyTurn::AllNumberText)
        .field("Reward_Tips", &LuckyTurn::Reward_Tips)
        .field("publicReward", &LuckyTurn::publicReward)
        .field("Diamonds_tipstext", &LuckyTurn::Diamonds_tipstext)
        .field("Diamonds_tipimage", &LuckyTurn::Diamonds_tipimage)
        .field("Diamonds_number", &LuckyTurn::Diamonds_number)
        .field("Reward_Tips_Image", &LuckyTurn::Reward_Tips_Image)
        .field("Reward_Tips_Image_1", &LuckyTurn::Reward_Tips_Image_1)
        .field("Reward_Tips_Image_2", &LuckyTurn::Reward_Tips_Image_2)
        .method("AD_TurnButton", &LuckyTurn::AD_TurnButton)
        .method("TurnLuckCloseReward_Tips", &LuckyTurn::TurnLuckCloseReward_Tips)
        .order(StartOrder::HudElements);
});

static eng::TypeBuilder<LunckTrunUIControl> reg_ui("LunckTrunUIControl", [](auto& t) {
#define F(n) t.field(#n, &LunckTrunUIControl::n);
    F(TurnPlane) F(TrunButton) F(CloseTurnButton) F(SkillButton_1) F(SkillButton_2) F(SkillButton_3)
    F(HelpPlane) F(HelpButton_O) F(HelpButton_C) F(Help_Car_01) F(Help_Car_02) F(Help_Car_03)
    F(ConnectedButton) F(InviteButton) F(CommentButton) F(SNAP_Level)
    F(tx_jackpot_1) F(tx_jackpot_2) F(tx_luckywheel) F(tx_freespin) F(tx_waitad_1) F(tx_waitad_2) F(tx_boosts)
    F(tx_boosts_name1) F(tx_boosts_name2) F(tx_boosts_name3) F(tx_boosts_describe1) F(tx_boosts_describe2)
    F(tx_boosts_describe3) F(tx_help_title) F(tx_help_row)
#undef F
    t.method("OpenTurnPlane", &LunckTrunUIControl::OpenTurnPlane)
        .method("CloseTurnPlane", &LunckTrunUIControl::CloseTurnPlane)
        .order(StartOrder::HudElements);
});

using ui_elements::set_active;
using ui_elements::set_text;

namespace {
eng::Prefs& prefs() { return eng::world().prefs(); }
std::string UI(const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }
constexpr float kEaseFactor = 0.06f; // of the remaining way, per physics step
} // namespace

// ---- LuckyTurn

int LuckyTurn::SectorAt(float z) {
    // The inverse of SectorAngle, whole turns included: z of -765 leaves 45, which is one step and
    // so sector 6. A remainder of 350 rounds to step 8, which the modulo brings back to 0 and so
    // to sector 7.
    float local = std::fmod(-z, 360.0f);
    // fmod keeps the sign of its first operand, so a positive z gives a negative remainder; z of
    // 45 becomes 315 and sector 0.
    if (local < 0) local += 360.0f;
    int step = int(std::lround(local / 45.0f)) % 8;
    return 7 - step;
}

void LuckyTurn::awake() { Instance = this; }
void LuckyTurn::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

void LuckyTurn::start() {
    // A stored 0 is treated like no stored value: the jackpot then starts at Init_Reward.
    int stored = prefs().get_int(PrefKeys::All_Reward, 0);
    All_Reward = stored != 0 ? stored : Init_Reward;
    ShowJackpot();
    CurState = State::None;
    set_active(WhiteMask, false);
    set_active(Reward_Tips, false);
}

void LuckyTurn::ShowJackpot() { set_text(AllNumberText, ui_format::UnitConversion(float(All_Reward))); }

void LuckyTurn::AD_TurnButton() {
    guide::report(52); // the tutorial's jackpot tap
    // The wheel turns only when the video request answers with code 1; other codes leave the
    // button and the state as they were.
    rewards_ui::RequestVideo("LuckyTurn", *this, [this](int code, const std::string&) {
        if (code == 1) TurnRandomValue();
    });
}

void LuckyTurn::TurnRandomValue() {
    services::sound().play("EFFECTBUTTONTWO");
    // A spin in any phase refuses a second one before anything is drawn or paid.
    if (CurState != State::None) return;
    set_active(TrunButton, false);
    set_active(WhiteMask, true);
    auto& rnd = eng::world().random;
    int a = rnd.range_int(1, 81);
    int b = prefs().get_int(PrefKeys::RangeDiamondFailedTimes, 1);
    // b starts at 1 and rises with each chest prize. With the limit at 15, b of 5 and a of 30 give
    // a chest, while b of 5 and a of 5 give the jackpot. After fourteen chests in a row b is 15,
    // and the jackpot comes whatever a is.
    if (b < maxDiamondFaiedTimes_stand && b < a) {
        prefs().set_int(PrefKeys::RangeDiamondFailedTimes, b + 1);
        int c = rnd.range_int(1, 8);
        int chest_id;
        if (c > X2Range_stand) {
            int d = rnd.range_int(1, 4);
            // Odd sectors stand for the triple chest here, and the even ones, 0 to 6, for the
            // double chest below. TurnEnd tells the chests apart only by that parity, so a sector
            // moved between the branches would show the wrong prize.
            RewardIndex = d == 2 ? 3 : d == 3 ? 1 : 5;
            chest_id = GoldBox::Triple;
        } else {
            int d = rnd.range_int(1, 5);
            RewardIndex = d == 2 ? 4 : d == 3 ? 2 : d == 4 ? 0 : 6;
            chest_id = GoldBox::Double;
        }
        // the prize is paid now; the wheel only shows it
        if (auto* m = ReadChestManage::_instance) m->AddGoldChest(chest_id);
        eng::log("倍数奖励" + std::to_string(RewardIndex + 1));
    } else {
        // Starts the count again and takes sector 7, the one index TurnEnd treats as the jackpot.
        prefs().set_int(PrefKeys::RangeDiamondFailedTimes, 1);
        RewardIndex = 7;
        eng::log("砖石奖励");
        // Pays the jackpot at its present size. All_Reward is set back only in TurnEnd, because
        // the tip still has to print the amount.
        if (auto* p = PlayerDataManager::_instance) p->ChangeDiamond(All_Reward);
    }
    // Set before the start, since OnStopTurn reads angle a little later to fix the resting place.
    angle = SectorAngle(RewardIndex);
    OnStartTurn();
}

void LuckyTurn::OnStartTurn() {
    if (CurState != State::None) return;
    is_play = true;
    ended_ = false;
    // Replaces the header's initial value; at a dt of 0.02 the free spin turns 22 degrees per
    // step.
    velocity = 1100.0f;
    _time = 0.0f;
    start_routine(TurnSound(), "TurnSound");
    CurState = State::Start;
}

void LuckyTurn::OnStopTurn() {
    if (CurState != State::Start) return;
    SetEndAngle(float(angle));
    CurState = State::Prepared;
}

void LuckyTurn::SetEndAngle(float v) {
    // The target lies at least two full turns below zero: angle 45 gives -765 and 315 gives -1035.
    // The wheel's angle falls as it turns, so the ease carries on in the same direction.
    _endAngle = -720.0f - std::fmod(std::fabs(v), 360.0f);
    eng::log("End Angle: " + std::to_string(int(v)));
}

// For a z_ above -360 and up to 0 the result equals z_, so the ease begins where the free spin
// stopped, without a jump.
float LuckyTurn::GetCurClockwiseAngle() const { return std::fmod(z_ - 360.0f, 360.0f); }

void LuckyTurn::SetRotation(float z) {
    z_ = z;
    if (node_) node_->set_local_euler(eng::vec3(0.0f, 0.0f, z_));
}

void LuckyTurn::fixed_update(float dt) {
    switch (CurState) {
    case State::None: return;
    case State::Start:
    case State::Prepared:
        _time += dt;
        // keep the free spin's rotation within a turn: only its angle on screen counts
        SetRotation(std::fmod(z_ - velocity * dt, 360.0f));
        // The end angle has to be fixed before the ease can use it, so Start calls OnStopTurn
        // after 0.05 s. Prepared then lasts until _time, still counted from the start of the spin,
        // passes 0.8 s.
        if (CurState == State::Start && _time >= 0.05f) OnStopTurn();
        else if (CurState == State::Prepared && _time > 0.8f) {
            _tmpAngle = GetCurClockwiseAngle();
            CurState = State::End;
        }
        return;
    case State::End: {
        _time += dt;
        // Each step leaves 94 percent of the gap: from 800 degrees it takes about 71 steps to come
        // within 10 and about 97 to come within 2. dt plays no part, so the time taken follows the
        // length of the physics step.
        _tmpAngle += (_endAngle - _tmpAngle) * kEaseFactor;
        float gap = std::fabs(_tmpAngle - _endAngle);
        if (gap <= 2.0f) {
            // it comes to rest exactly on the sector
            SetRotation(_endAngle);
            if (!ended_) TurnEnd();
            CurState = State::None;
            return;
        }
        SetRotation(_tmpAngle);
        // The prize shows while the wheel creeps through its last 10 degrees. CurState stays at
        // End until the gap is 2 or less, so no new spin can begin in between.
        if (gap <= 10.0f && !ended_) TurnEnd();
        return;
    }
    }
}

void LuckyTurn::Finish() {
    if (CurState == State::None) return;
    // Until OnStopTurn has run, _endAngle still belongs to the previous spin.
    if (CurState == State::Start) OnStopTurn();
    SetRotation(_endAngle);
    // ended_ is already set if the tip came up during the last degrees; a second TurnEnd would
    // grow the jackpot twice for one spin.
    if (!ended_) TurnEnd();
    CurState = State::None;
}

eng::Routine LuckyTurn::TurnSound() {
    float reference = 382.5f;
    for (;;) {
        co_await eng::wait_seconds(0.016);
        float z = z_;
        // The angle jumps up by 360 when the free spin wraps, so the reference is lifted with it.
        // With the reference at -340, a wrap to -12 makes it 20; that is 32 away, so the click
        // waits until 45 degrees have gone by.
        if (reference < z) reference += 360.0f;
        if (reference - z >= 45.0f) {
            reference = z;
            services::sound().play("EFFECTLUCKYTURN");
        }
    }
}

void LuckyTurn::TurnEnd() {
    ended_ = true;
    is_play = false;
    set_active(WhiteMask, false);
    stop_routine("TurnSound");
    if (RewardIndex != 7) {
        AddDiamond(RewardIndex % 2 == 0 ? 2 : 3);
        GetRewardExpression(RewardIndex % 2 == 0 ? 1 : 2);
        services::sound().play("EFFECTTURNSMALL");
    } else {
        // The tip prints All_Reward, so it has to be filled in before Jackpot_Reward sets the pot
        // back to Init_Reward.
        GetRewardExpression(0);
        Jackpot_Reward();
        services::sound().play("EFFECTTURNBIG");
    }
}

void LuckyTurn::AddDiamond(int type) {
    All_Reward += type == 2 ? addNumber2 : addNumber3;
    prefs().set_int(PrefKeys::All_Reward, All_Reward);
    ShowJackpot();
}

void LuckyTurn::Jackpot_Reward() {
    All_Reward = Init_Reward;
    prefs().set_int(PrefKeys::All_Reward, All_Reward);
    ShowJackpot();
}

void LuckyTurn::GetRewardExpression(int type) {
    if (!Reward_Tips) {
        // With no tip there is nothing to close later, so the turn button hidden by
        // TurnRandomValue is brought back at once.
        TurnLuckCloseReward_Tips();
        return;
    }
    set_active(Reward_Tips, true);
    if (auto* a = Reward_Tips->get_component<eng::ui::Animator>()) a->play("ChestRewardBegin", 0);
    // The same tip serves both kinds of prize, so all parts are hidden first; the last prize's
    // parts would otherwise stay in view.
    set_active(publicReward, false);
    set_active(Diamonds_tipstext, false);
    set_active(Diamonds_tipimage, false);
    set_active(Diamonds_number, false);
    auto tip_sprite = [this](const std::string& s) {
        if (Reward_Tips_Image)
            if (auto* img = Reward_Tips_Image->get_component<eng::ui::Image>()) img->set_sprite(s);
    };
    if (type == 0) {
        tip_sprite(Reward_Tips_Image_1);
        set_active(Diamonds_tipstext, true);
        set_active(Diamonds_tipimage, true);
        set_active(Diamonds_number, true);
        set_text(Diamonds_number, std::to_string(All_Reward));
    } else {
        set_active(publicReward, true);
        if (publicReward)
            if (auto* img = publicReward->get_component<eng::ui::Image>())
                img->set_sprite(type == 1 ? "UI/Hud/Chest/chest_4" : "UI/Hud/Chest/chest_5");
        tip_sprite(Reward_Tips_Image_2);
    }
    // the tip's animation ends by calling TurnLuckCloseReward_Tips
    invoke("TurnLuckCloseReward_Tips", 1.6);
}

void LuckyTurn::TurnLuckCloseReward_Tips() {
    set_active(Reward_Tips, false);
    set_active(TrunButton, true);
}

// ---- LunckTrunUIControl

void LunckTrunUIControl::awake() { Instance = this; }
void LunckTrunUIControl::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

bool LunckTrunUIControl::is_open() const {
    auto* w = ui_elements::window_of(TurnPlane);
    return w && w->is_open();
}

void LunckTrunUIControl::start() {
    using ui_elements::on_click;
    on_click(TrunButton, *this, [] {
        if (LuckyTurn::Instance) LuckyTurn::Instance->AD_TurnButton();
    });
    on_click(CloseTurnButton, *this, [this] { CloseTurnPlane(); });
    // however the screen goes (its X, the mask, the escape key)
    ui_elements::on_window_closing(TurnPlane, *this, [] {
        SuccessScreen::SetOpenOtherWindow.emit(false);
        // a spin under way still shows its prize and grows the jackpot
        if (auto* t = LuckyTurn::Instance) {
            // Finish brings up the tip for a spin under way; the next call takes it down again and
            // restores the turn button for the next opening.
            t->Finish();
            t->TurnLuckCloseReward_Tips();
        }
    });
    on_click(SkillButton_1, *this, [this] { FastAttack(); });
    on_click(SkillButton_2, *this, [this] { Spaceship(); });
    on_click(SkillButton_3, *this, [this] { TransportShip(); });
    on_click(HelpButton_O, *this, [this] { OpenHelpPlane(); });
    on_click(HelpButton_C, *this, [this] { CloseHelpPlane(); });
    namespace ui = text_ids::ui;
    const std::pair<eng::Ref<eng::Node>*, const char*> captions[] = {
        {&tx_jackpot_1, ui::menu_jackpot},          {&tx_jackpot_2, ui::menu_jackpot},
        {&tx_luckywheel, ui::menu_luckwheel},       {&tx_freespin, ui::menu_freespin},
        {&tx_waitad_1, ui::menu_wait},              {&tx_waitad_2, ui::menu_ad},
        {&tx_boosts, ui::menu_boosts},              {&tx_boosts_name1, ui::menu_luckturn_name1},
        {&tx_boosts_name2, ui::menu_luckturn_name2}, {&tx_boosts_name3, ui::menu_luckturn_name3},
        {&tx_boosts_describe1, ui::menu_luckturn_describel1}, {&tx_boosts_describe2, ui::menu_luckturn_describel2},
        {&tx_boosts_describe3, ui::menu_luckturn_describel3}, {&tx_help_title, ui::pop_explain},
        {&tx_help_row, ui::wheel_help_box},
    };
    for (const auto& [el, id] : captions) set_text(*el, UI(id));
    if (LuckyTurn::Instance) set_text(LuckyTurn::Instance->Diamonds_tipstext, UI(ui::menu_jackpot));
    // the main window's wheel button opens this screen
    if (auto* main = MainWindow_UI::_MainWindow_UI) {
        on_click(main->bt_openTrun, *this, [this] { OpenTurnPlane(); });
        set_active(main->bt_openTrun, true);
    }
    // social login, invitation and rating are not offered here yet
    set_active(ConnectedButton, false);
    set_active(InviteButton, false);
    set_active(CommentButton, false);
}

void LunckTrunUIControl::OpenTurnPlane() {
    guide::report(51);
    SDKFuc::LogEvent("ClickMenu", {{"ClickTime", "1"}});
    services::sound().play("EFFECTBUTTONONE");
    // MainWindow_UI keeps this as is_OpenOtherWindow; the closing handler wired in start sends the
    // matching false.
    SuccessScreen::SetOpenOtherWindow.emit(true);
    ui_elements::open_window(TurnPlane);
}

void LunckTrunUIControl::CloseTurnPlane() {
    if (CloseTurnButton) UIManagerData::ButtonAnimation(CloseTurnButton.get());
    services::sound().play("EFFECTBUTTONTWO");
    // Only closes the window. The rest of the clean-up sits in the closing handler, so it also
    // runs when the screen goes another way.
    ui_elements::close_window(TurnPlane);
}

void LunckTrunUIControl::FastAttack() {
    // VedioCallBack picks the reward by comparing its type with these tags, so a tag changed here
    // has to change there too.
    rewards_ui::RequestVideo("FastAttack", *this, [this](int c, const std::string& t) { VedioCallBack(c, t); });
}
void LunckTrunUIControl::Spaceship() {
    rewards_ui::RequestVideo("Spaceship", *this, [this](int c, const std::string& t) { VedioCallBack(c, t); });
}
void LunckTrunUIControl::TransportShip() {
    rewards_ui::RequestVideo("TransportShip", *this, [this](int c, const std::string& t) { VedioCallBack(c, t); });
}

void LunckTrunUIControl::VedioCallBack(int code, const std::string& type) {
    if (code != 1) return;
    auto* player = PlayerDataManager::_instance;
    auto* ships = AirShipController::_instance;
    if (!player) return;
    // Planet HP above 0 counts as a fight, and so does Is_Game_Over on the planet view. In a fight
    // the ships are created at once and the screen closes; otherwise a flag is set on the player
    // data and the screen stays open.
    bool fighting = player->CurrentPlanetHP > 0 || (PlanetView::_Instance && PlanetView::_Instance->Is_Game_Over);
    if (services::same_type(type, "FastAttack")) {
        if (ships) ships->Boss_number += 1;
        if (!fighting) player->Is_ShowBoss = true;
        else if (ships) {
            ships->CreateWarShip();
            CloseTurnPlane();
        }
    } else if (services::same_type(type, "Spaceship")) {
        if (!fighting) player->Is_ShowGroup = true;
        else if (ships) {
            for (int i = 0; i < 3; ++i) ships->CreateAirShipGroup();
            CloseTurnPlane();
        }
    } else if (services::same_type(type, "TransportShip")) {
        if (!fighting) player->Is_ShowTransport = true;
        else if (ships) {
            for (int i = 0; i < 3; ++i) ships->CreateTransportShip();
            CloseTurnPlane();
        }
    }
}

void LunckTrunUIControl::OpenHelpPlane() {
    auto* chests = ReadChestData::_instance;
    const eng::Ref<eng::Node>* rows[] = {&Help_Car_01, &Help_Car_02, &Help_Car_03};
    for (int i = 0; i < 3; ++i) {
        // Rows 3001 to 3003 fill the three labels as ranges, so numbers 2 and 5 read "2~5". A
        // missing row leaves its label's text alone.
        const auto* row = chests ? chests->GetDataByID(3001 + i) : nullptr;
        if (row) set_text(*rows[i], std::to_string(row->Number[0]) + "~" + std::to_string(row->Number[1]));
    }
    if (HelpButton_O) UIManagerData::ButtonAnimation(HelpButton_O.get());
    services::sound().play("EFFECTBUTTONTWO");
    ui_elements::open_window(HelpPlane);
}

void LunckTrunUIControl::CloseHelpPlane() {
    if (HelpButton_C) UIManagerData::ButtonAnimation(HelpButton_C.get());
    services::sound().play("EFFECTBUTTONTWO");
    ui_elements::close_window(HelpPlane);
}
