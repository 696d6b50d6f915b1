#pragma once
// The lucky wheel. LuckyTurn draws a spin's prize, pays it at once (an income chest, or the
// diamond jackpot), then only shows it: the wheel spins freely for 0.8 s and eases out in the
// physics step through two more turns onto the prize's sector. The jackpot grows with every
// chest prize and is certain on the spin the counter says; both survive restarts.
// LunckTrunUIControl is the screen around it: opening and closing, the three ship boosts by
// video, the help panel.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

class LuckyTurn : public eng::Component {
public:
    static LuckyTurn* Instance;

    enum class State { None = 0, Start = 1, Prepared = 2, End = 3 };
    enum GoldBox { Double = 5001, Triple = 5002 };

    int maxDiamondFaiedTimes_stand = 15;
    int X2Range_stand = 3;
    int angle = 0;
    int RewardIndex = 0;
    eng::Ref<eng::Node> node_; // the turning wheel picture ("node" in scene data)
    float velocity = 1500.0f;
    State CurState = State::None;
    float _endAngle = 0.0f;
    float _tmpAngle = 0.0f;
    float _time = 0.0f;
    int Init_Reward = 3;
    int addNumber2 = 2;
    int addNumber3 = 3;
    int All_Reward = 3;
    bool is_play = false;

    // elements of the screen this component shows
    eng::Ref<eng::Node> TrunButton, WhiteMask, AllNumberText;
    eng::Ref<eng::Node> Reward_Tips, publicReward, Diamonds_tipstext, Diamonds_tipimage, Diamonds_number, Reward_Tips_Image;
    std::string Reward_Tips_Image_1, Reward_Tips_Image_2;

    // The sector's rotation (the table: sector 7 at 0, then 45 more per step down to sector 0).
    static int SectorAngle(int index) { return (7 - index) * 45; }
    // The sector under the pointer at a wheel rotation z (degrees, counter-clockwise positive).
    static int SectorAt(float z);

    void AD_TurnButton();
    void TurnRandomValue();
    void OnStartTurn();
    void OnStopTurn();
    void TurnEnd();
    void AddDiamond(int type);
    void Jackpot_Reward();
    void GetRewardExpression(int type);
    void TurnLuckCloseReward_Tips();
    void SetEndAngle(float v);
    float EndAngle() const { return _endAngle; }
    float GetCurClockwiseAngle() const;
    float rotation() const { return z_; }
    // Runs a spin under way to its end at once (the screen going away mid-spin).
    void Finish();

    void awake() override;
    void start() override;
    void on_destroy() override;
    void fixed_update(float dt) override;
    bool wants_update() const override { return false; }
    bool wants_fixed_update() const override { return true; }

private:
    eng::Routine TurnSound();
    void SetRotation(float z);
    void ShowJackpot();
    float z_ = 0.0f;
    bool ended_ = false; // TurnEnd ran for this spin
};

class LunckTrunUIControl : public eng::Component {
public:
    static LunckTrunUIControl* Instance;

    eng::Ref<eng::Node> TurnPlane; // the screen's window
    eng::Ref<eng::Node> TrunButton, CloseTurnButton, SkillButton_1, SkillButton_2, SkillButton_3;
    eng::Ref<eng::Node> HelpPlane, HelpButton_O, HelpButton_C, Help_Car_01, Help_Car_02, Help_Car_03;
    eng::Ref<eng::Node> ConnectedButton, InviteButton, CommentButton, SNAP_Level;
    eng::Ref<eng::Node> tx_jackpot_1, tx_jackpot_2, tx_luckywheel, tx_freespin, tx_waitad_1, tx_waitad_2, tx_boosts,
        tx_boosts_name1, tx_boosts_name2, tx_boosts_name3, tx_boosts_describe1, tx_boosts_describe2, tx_boosts_describe3,
        tx_help_title, tx_help_row;

    void OpenTurnPlane();
    void CloseTurnPlane();
    void FastAttack();
    void Spaceship();
    void TransportShip();
    void VedioCallBack(int code, const std::string& type);
    void OpenHelpPlane();
    void CloseHelpPlane();
    bool is_open() const;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
