#pragma once
// The HUD's elements, wired in the scene data, for the HUD, the main window and the pop-ups.
// Its first-frame hook fills the pop-up captions from the text table.
#include "engine/component.h"
#include "engine/handle.h"

namespace eng::ui {
class Text;
class Image;
} // namespace eng::ui

class UIScene : public eng::Component {
public:
    static UIScene* _instence;

    eng::Ref<eng::Node> CoinText, DiamondText, StartsNumberText, NumberProgressBar;
    eng::Ref<eng::Node> LowerNumberParent, LowerNumberText, RewardParent, RewardText;
    eng::Ref<eng::Node> OfflinePlane, OfflineGoldText, OfflineReceive;
    eng::Ref<eng::Node> PlanetNameText;
    eng::Ref<eng::Node> bt_tothePlanet, bt_upGradeLayer, sp_readyUpGrade;
    eng::Ref<eng::Node> bg_heavyBomb, bg_meteorShower, bg_twoPolesSkill, bg_weaponSkill, bg_nuclearBombSkill,
        bg_snapSkill, bg_superSkill;
    eng::Ref<eng::Node> FlashPunker, SuccessImage;
    // pop-up captions that exist so far
    eng::Ref<eng::Node> tx_occupy_title, tx_occupy_next, tx_occupy_end, tx_offline_title, tx_offline_explain,
        tx_offline_receive, tx_people, tx_comfirm;

    // The Text component on an element (or its first child), null when there is none.
    static eng::ui::Text* text_of(eng::Node* n);
    static void set_text(const eng::Ref<eng::Node>& n, const std::string& s);
    void FillCaptions();

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
