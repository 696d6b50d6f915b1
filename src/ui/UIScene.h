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
    // pop-up captions filled from the table "UI" (element, text id)
    eng::Ref<eng::Node> tx_doublemoney, tx_double_explain, tx_triplemoney, tx_triple_explain, tx_gold_name, tx_gold_explain, tx_gold_double, tx_diamond_name, tx_diamond_explain, tx_diamond_discarded, tx_diamond_open, tx_missile_name, tx_missile_card, tx_missile_time, tx_missile_up, tx_missiles_name, tx_missiles_getcard, tx_missiles_time, tx_missiles_adopen, tx_missiles_free, tx_help_name, tx_help_explain, tx_event_title, tx_event_tips, tx_event_butacc1, tx_event_butacc2, tx_event_butad, tx_event_butdic, tx_event_butsure, tx_event_tip, tx_double_sure, tx_triple_sure, tx_gold_sure1, tx_gold_sure2, tx_diamond_sure, tx_missiles_sure, tx_atlas_sure, tx_star_sure, tx_help_sure;
    // captions of the HUD's own panels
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
