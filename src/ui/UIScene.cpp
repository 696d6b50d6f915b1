/*
 * Publishes the scene nodes of the HUD and its pop-ups as named fields and writes their fixed
 * captions. awake makes the object reachable through _instence; start then walks one table that
 * pairs each caption node with a text id, looks the id up in the UI text table and sets the
 * result. A caption therefore depends on two places here: its field registration and its row in
 * the table.
 */
#include "ui/UIScene.h"

#include "core/StartOrder.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/elements.h"

UIScene* UIScene::_instence = nullptr;

namespace {
// The pop-up captions and their text ids.
const struct {
    // A pointer to a member, not to a node: it names which field of UIScene to use, so the table
    // can be constant and exist before there is any UIScene. The object is supplied in
    // FillCaptions.
    eng::Ref<eng::Node> UIScene::*element;
    const char* id;
} kCaptions[] = {
    {&UIScene::tx_doublemoney, "pop_doublegold_name"},
    {&UIScene::tx_double_explain, "pop_doublegold_describe"},
    {&UIScene::tx_triplemoney, "pop_triplegold_name"},
    {&UIScene::tx_triple_explain, "pop_triplegold_describe"},
    {&UIScene::tx_gold_name, "pop_gold_name"},
    {&UIScene::tx_gold_explain, "pop_gold_describe"},
    {&UIScene::tx_gold_double, "double"},
    {&UIScene::tx_diamond_name, "pop_diamond_name"},
    {&UIScene::tx_diamond_explain, "pop_diamond_describe"},
    {&UIScene::tx_diamond_discarded, "pop_diamond_discarded"},
    {&UIScene::tx_diamond_open, "pop_diamond_open"},
    {&UIScene::tx_missile_name, "pop_missile_name"},
    {&UIScene::tx_missile_card, "pop_missile_nocards"},
    {&UIScene::tx_missile_time, "pop_missile_describe"},
    {&UIScene::tx_missile_up, "pop_missile_upgrade"},
    {&UIScene::tx_missiles_name, "pop_missilebox_name"},
    {&UIScene::tx_missiles_getcard, "pop_missilebox_describe"},
    {&UIScene::tx_missiles_time, "pop_missilebox_describe1"},
    {&UIScene::tx_missiles_adopen, "pop_missilebox_opennow"},
    {&UIScene::tx_missiles_free, "pop_missilebox_freeopen"},
    {&UIScene::tx_help_name, "pop_explain"},
    {&UIScene::tx_help_explain, "pop_explain_describle"},
    {&UIScene::tx_event_title, "event_title"},
    {&UIScene::tx_event_tips, "event_tips"},
    {&UIScene::tx_event_butacc1, "event_button1"},
    {&UIScene::tx_event_butacc2, "event_button1"},
    {&UIScene::tx_event_butad, "event_buttonAd"},
    {&UIScene::tx_event_butdic, "event_button3"},
    {&UIScene::tx_event_butsure, "event_button2"},
    {&UIScene::tx_event_tip, "event_tip"},
    {&UIScene::tx_double_sure, "comfirm"},
    {&UIScene::tx_triple_sure, "comfirm"},
    {&UIScene::tx_gold_sure1, "comfirm"},
    {&UIScene::tx_gold_sure2, "comfirm"},
    {&UIScene::tx_diamond_sure, "comfirm"},
    {&UIScene::tx_missiles_sure, "comfirm"},
    {&UIScene::tx_atlas_sure, "comfirm"},
    {&UIScene::tx_star_sure, "comfirm"},
    {&UIScene::tx_help_sure, "comfirm"},
};
} // namespace

// Nodes without a row in kCaptions are only registered here; their contents are left alone, except
// FlashPunker, which gets a localized picture.
static eng::TypeBuilder<UIScene> reg("UIScene", [](auto& t) {
// The field's name is the member's own spelling, so renaming a member also renames the registered
// field. The semicolon is part of the macro, which is why the uses below follow each other without
// separators.
#define F(name) t.field(#name, &UIScene::name);
    F(bt_upGradeLayer) F(sp_readyUpGrade) F(bg_heavyBomb) F(bg_meteorShower) F(bg_twoPolesSkill) F(bg_weaponSkill)
    F(bg_nuclearBombSkill) F(bg_snapSkill) F(bg_superSkill) F(FlashPunker)
    F(tx_doublemoney) F(tx_double_explain) F(tx_triplemoney) F(tx_triple_explain) F(tx_gold_name) F(tx_gold_explain)
    F(tx_gold_double) F(tx_diamond_name) F(tx_diamond_explain) F(tx_diamond_discarded) F(tx_diamond_open)
    F(tx_missile_name) F(tx_missile_card) F(tx_missile_time) F(tx_missile_up) F(tx_missiles_name) F(tx_missiles_getcard)
    F(tx_missiles_time) F(tx_missiles_adopen) F(tx_missiles_free) F(tx_help_name) F(tx_help_explain) F(tx_event_title)
    F(tx_event_tips) F(tx_event_butacc1) F(tx_event_butacc2) F(tx_event_butad) F(tx_event_butdic) F(tx_event_butsure)
    F(tx_event_tip) F(tx_double_sure) F(tx_triple_sure) F(tx_gold_sure1) F(tx_gold_sure2) F(tx_diamond_sure)
    F(tx_missiles_sure) F(tx_atlas_sure) F(tx_star_sure) F(tx_help_sure)
    F(CoinPlane) F(DiamondPlane) F(DaodanCar) F(DobulePlane_H) F(TriplePlane_H) F(StarPicturePlane) F(PicturePlane)
    F(DongFengDaodan) F(OfflinePlane)
#undef F
    t.order(StartOrder::HudElements);
});

void UIScene::awake() { _instence = this; }
void UIScene::on_destroy() {
    // If another UIScene has woken since, the pointer is already its own and must survive this
    // one's end.
    if (_instence == this) _instence = nullptr;
}

void UIScene::start() { FillCaptions(); }

// Looks every text up afresh and keeps no state, so a repeated call simply writes the captions
// again.
void UIScene::FillCaptions() {
    auto T = [](const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); };
    // Several rows may share an id: both tx_event_butacc1 and tx_event_butacc2 show event_button1,
    // and all the _sure captions show comfirm.
    for (const auto& c : kCaptions) ui_elements::set_text(this->*c.element, T(c.id));
    // For this entry the looked-up text is not shown but passed on to choose the sprite.
    ui_elements::set_localized_sprite(FlashPunker, T(text_ids::ui::main_001));
}
