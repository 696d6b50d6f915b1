#pragma once
// A missile-fragment box sold for diamonds (the shop of the lucky wheel's screen): grey while
// the player cannot pay or the box has nothing to give, blue otherwise; a tap pays, grants the
// fragments and shows them in the opening screen. It cannot be bought again until that closes.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

enum class Eu_DebrisBox { B_L = 3001, B_M = 3002, B_R = 3003 };

class DebrisBox : public eng::Component {
public:
    Eu_DebrisBox typeID = Eu_DebrisBox::B_L;
    int type_number = int(Eu_DebrisBox::B_L); // typeID as scene data gives it
    int CostDiamond = 10;
    eng::Ref<eng::Node> DiamondText;
    std::string GreyBase = "UI/Box/shop_grey", BlueBase = "UI/Box/shop_blue";
    eng::Ref<eng::Node> Replace_Obj;
    eng::Ref<eng::Node> CarPlane;        // the opening panel's window
    eng::Ref<eng::Node> OpenDebrisPlane; // the node with its OpenBox
    bool is_Click = false;
    bool is_NoCard = false;

    void OpenBox();
    void IS_Card();
    void DiamondChange();
    bool grey() const { return grey_; }

    void start() override;
    void on_enable() override;
    void update(float dt) override;

private:
    void Look(bool grey);
    bool grey_ = false;
};
