#include "ui/UIScene.h"

#include <filesystem>

#include "engine/node.h"
#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/ui/graphics.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"

UIScene* UIScene::_instence = nullptr;

static eng::TypeBuilder<UIScene> reg("UIScene", [](auto& t) {
#define F(name) t.field(#name, &UIScene::name);
    F(CoinText) F(DiamondText) F(StartsNumberText) F(NumberProgressBar) F(LowerNumberParent) F(LowerNumberText)
    F(RewardParent) F(RewardText) F(OfflinePlane) F(OfflineGoldText) F(OfflineReceive) F(PlanetNameText)
    F(bt_tothePlanet) F(bt_upGradeLayer) F(sp_readyUpGrade) F(bg_heavyBomb) F(bg_meteorShower) F(bg_twoPolesSkill)
    F(bg_weaponSkill) F(bg_nuclearBombSkill) F(bg_snapSkill) F(bg_superSkill) F(FlashPunker) F(SuccessImage)
    F(tx_occupy_title) F(tx_occupy_next) F(tx_occupy_end) F(tx_offline_title) F(tx_offline_explain)
    F(tx_offline_receive) F(tx_people) F(tx_comfirm)
#undef F
    t.order(15);
});

void UIScene::awake() { _instence = this; }
void UIScene::on_destroy() {
    if (_instence == this) _instence = nullptr;
}

eng::ui::Text* UIScene::text_of(eng::Node* n) {
    if (!n) return nullptr;
    if (auto* t = n->get_component<eng::ui::Text>()) return t;
    if (n->child_count() > 0) return n->child(0)->get_component<eng::ui::Text>();
    return nullptr;
}

void UIScene::set_text(const eng::Ref<eng::Node>& n, const std::string& s) {
    if (auto* t = text_of(n.get())) t->set_text(s);
}

void UIScene::start() { FillCaptions(); }

void UIScene::FillCaptions() {
    namespace ui = text_ids::ui;
    auto T = [](const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); };
    set_text(tx_occupy_title, T(ui::occupy_title));
    set_text(tx_occupy_next, T(ui::main_003));
    set_text(tx_occupy_end, T(ui::occupy_end));
    set_text(tx_offline_title, T(ui::pop_overlord_name));
    set_text(tx_offline_explain, T(ui::pop_overlord_describe));
    set_text(tx_offline_receive, T(ui::receive));
    set_text(tx_people, T(ui::hud_people));
    set_text(tx_comfirm, T(ui::comfirm));
    // Localized pictures: only where the art for the language is shipped.
    auto picture = [&](const eng::Ref<eng::Node>& n, const char* id) {
        eng::Node* node = n.get();
        auto* img = node ? node->get_component<eng::ui::Image>() : nullptr;
        if (!img) return;
        std::string path = T(id);
        namespace fs = std::filesystem;
        for (const char* ext : {".svg", ".png"})
            if (fs::exists(fs::path(eng::assets_dir()) / (path + ext))) {
                img->set_sprite(path);
                return;
            }
    };
    picture(FlashPunker, ui::main_001);
    picture(SuccessImage, ui::main_002);
}
