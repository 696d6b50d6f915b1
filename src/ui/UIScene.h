#pragma once
// The HUD's elements that no screen of its own owns yet, wired in the scene data, for the main
// window and the pop-ups: the upgrade button's two looks, the skill-button backgrounds, the
// localized flash picture and the pop-up captions, which its first-frame hook fills from the
// text table. The HUD's own screens keep their elements on their views.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

class UIScene : public eng::Component {
public:
    static UIScene* _instence;

    eng::Ref<eng::Node> bt_upGradeLayer, sp_readyUpGrade;
    eng::Ref<eng::Node> bg_heavyBomb, bg_meteorShower, bg_twoPolesSkill, bg_weaponSkill, bg_nuclearBombSkill,
        bg_snapSkill, bg_superSkill;
    eng::Ref<eng::Node> FlashPunker;
    // pop-up captions filled from the table "UI" (element, text id)
    eng::Ref<eng::Node> tx_doublemoney, tx_double_explain, tx_triplemoney, tx_triple_explain, tx_gold_name, tx_gold_explain, tx_gold_double, tx_diamond_name, tx_diamond_explain, tx_diamond_discarded, tx_diamond_open, tx_missile_name, tx_missile_card, tx_missile_time, tx_missile_up, tx_missiles_name, tx_missiles_getcard, tx_missiles_time, tx_missiles_adopen, tx_missiles_free, tx_help_name, tx_help_explain, tx_event_title, tx_event_tips, tx_event_butacc1, tx_event_butacc2, tx_event_butad, tx_event_butdic, tx_event_butsure, tx_event_tip, tx_double_sure, tx_triple_sure, tx_gold_sure1, tx_gold_sure2, tx_diamond_sure, tx_missiles_sure, tx_atlas_sure, tx_star_sure, tx_help_sure;

    // the reward pop-ups, one panel each (BoxPlaneList)
    eng::Ref<eng::Node> CoinPlane, DiamondPlane, DaodanCar, DobulePlane_H, TriplePlane_H, StarPicturePlane, PicturePlane,
        DongFengDaodan, OfflinePlane;

    void FillCaptions();

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
