/*
 * Draws and runs the upgrade window with its tabs for overlord projects, skills and missiles.
 * Build clones cells from the first one of each list; SetData, SetDataSkill and SetDataMissile
 * copy levels from the managers into the cells, which then draw themselves from the tables.
 * Overlord and skill purchases go through a buying call that can still refuse, whatever look the
 * cell has chosen; on success the level is read back and redrawn. A missile cell opens the PopUp
 * instead. While the window is open, update redraws the overlord part, as the gold balance can
 * change.
 */
#include "ui/SkillsLayer.h"

#include <algorithm>

#include "combat/UnlockDFManager.h"
#include "core/GuideStep.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "progression/OverlordDataManage.h"
#include "services/sound.h"
#include "skills/ReadSkillManage.h"
#include "skills/SkillUse.h"
#include "tables/LoadPassedPlanetRecord.h"
#include "tables/ProgressionTables.h"
#include "tables/ReadDFData.h"
#include "tables/ReadSkillData.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/MainWindow_UI.h"
#include "ui/PopUp.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"
#include "ui/format.h"

using DataStruct::Skill_Type;

SkillsLayer* SkillsLayer::_instence = nullptr;

static eng::TypeBuilder<OverLord> reg_overlord("OverLord", [](auto& t) {
// The member's spelling becomes the field name, so a renamed member is a renamed field.
#define F(name) t.field(#name, &OverLord::name);
    F(button) F(tx_button) F(name) F(describe) F(picture) F(level) F(tx_gold) F(sp_progress) F(bt_max) F(bt_up)
#undef F
    t.method("OnButton", &OverLord::OnButton).order(StartOrder::Hud);
});
static eng::TypeBuilder<Skills> reg_skills("Skills", [](auto& t) {
#define F(name) t.field(#name, &Skills::name);
    F(backGround) F(picture) F(level) F(name) F(describe) F(button) F(levelUpPrUnlook) F(Diamonds) F(progress)
    F(sp_levelButtonZero) F(sp_levelButton) F(sp_snapButton) F(sp_maxButton) F(sp_iconBackUnLook) F(sp_iconBackLook)
#undef F
    t.method("OnButton", &Skills::OnButton).order(StartOrder::Hud);
});
static eng::TypeBuilder<Missise> reg_missise("Missise", [](auto& t) {
#define F(name) t.field(#name, &Missise::name);
    F(button) F(picture) F(level) F(progress) F(pictureUp) F(backGround) F(popUp) F(sp_pictureUp) F(sp_unlook)
    F(sp_blueBackGround) F(sp_writeBackGround)
#undef F
    t.method("OnButton", &Missise::OnButton).order(StartOrder::Hud);
});
static eng::TypeBuilder<SkillsLayer> reg_layer("SkillsLayer", [](auto& t) {
#define F(name) t.field(#name, &SkillsLayer::name);
    F(_mask) F(bt_close) F(window) F(overlordView_parent) F(overlordView) F(skillsView_parent) F(skillsView)
    F(missileView_parent) F(missileView) F(bt_unlockSkills) F(tx_title) F(tx_overlord) F(tx_skills) F(tx_missile)
    F(scollbar) F(newPrice) F(ly_overlord) F(ly_skills) F(ly_missile) F(bt_overlord) F(bt_skills) F(bt_missile)
    F(sp_overlord) F(sp_skills) F(sp_missile) F(sp_allowUnLock) F(sp_noUnLock)
#undef F
    t.method("OnClose", &SkillsLayer::OnClose)
        .method("onUnlookSkill", &SkillsLayer::onUnlookSkill)
        .method("SetData", &SkillsLayer::SetData)
        .order(StartOrder::Hud);
});

namespace {

const eng::vec4 kWhite{1.0f};
const eng::vec4 kGrey = eng::vec4(190, 184, 150, 255) / 255.0f;
const eng::vec4 kDim = eng::vec4(191, 183, 164, 255) / 255.0f;
const eng::vec4 kGreen = eng::vec4(44, 142, 123, 255) / 255.0f;
const eng::vec4 kRed = eng::vec4(255, 92, 80, 255) / 255.0f;

std::string ui_text(const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }
std::string unit(int64_t v) { return ui_format::UnitConversion(float(v)); }

eng::ui::Text* text(const eng::Ref<eng::Node>& n) { return ui_elements::text_of(n.get()); }
void set_text(const eng::Ref<eng::Node>& n, const std::string& s) { ui_elements::set_text(n, s); }
void set_color(const eng::Ref<eng::Node>& n, eng::vec4 c) {
    if (auto* t = text(n)) t->set_color(c);
}
// An empty name keeps the present picture, so a sprite field left blank in the scene changes
// nothing.
void set_sprite(const eng::Ref<eng::Node>& n, const std::string& s) {
    if (eng::Node* p = n.get())
        if (auto* i = p->get_component<eng::ui::Image>(); i && !s.empty()) i->set_sprite(s);
}
void set_fill(const eng::Ref<eng::Node>& n, float f) {
    if (eng::Node* p = n.get())
        if (auto* i = p->get_component<eng::ui::Image>()) i->set_fill(f);
}
void set_pressable(const eng::Ref<eng::Node>& n, bool on) {
    if (eng::Node* p = n.get())
        if (auto* b = p->get_component<eng::ui::Button>()) b->set_interactable(on);
}
// A cell or tab may still be hidden (its animator not started) when it is refreshed.
void play(eng::Node* n, const char* state, int layer) {
    if (!n) return;
    auto* a = n->get_component<eng::ui::Animator>();
    if (!a) return;
    // Loads the controller by hand if the animator has not done so yet, so that play has states to
    // choose from.
    if (!a->controller_data() && !a->controller.empty()) a->set_controller(a->controller);
    a->play(state, layer);
}
// Cells are cloned from the first one at local zero; the list's layout places them.
eng::Node* clone_cell(eng::Node& first, eng::Node* parent) {
    eng::Node* c = eng::world().clone(first, parent, false);
    if (c) {
        c->set_local_position(eng::vec3(0.0f));
        c->set_local_scale(eng::vec3(1.0f));
        c->set_active(true);
    }
    return c;
}
// Clones the list's first cell until the list holds `want`; cells are only ever added.
void grow(std::vector<eng::Ref<eng::Node>>& list, const eng::Ref<eng::Node>& first, const eng::Ref<eng::Node>& parent,
          size_t want) {
    // Without a first cell there is nothing to clone. That cell is expected to be in the list
    // already: a `want` of 7 with one entry makes six clones. A failed clone ends the loop, which
    // could otherwise run for ever.
    if (!first.get()) return;
    while (list.size() < want)
        if (eng::Node* c = clone_cell(*first.get(), parent.get())) list.push_back(c->ref());
        else break;
}
// Without the record the count is 0, and ChooseLook then leads to a disabled button for each
// skill.
int passed_planets() {
    auto* p = LoadPassedPlanetRecord::_instance;
    return p ? int(p->passedPlanetList.size()) : 0;
}

} // namespace

// ================================================================ overlord cell

int OverLord::LocalType(int level, int steps, int64_t gold, int64_t price) {
    if (level >= steps) return 3;
    return gold >= price ? 1 : 2;
}

void OverLord::start() {
    ui_elements::on_click(button, *this, [this] { OnButton(); });
}

// Runs when the cell is filled, after a purchase and on each update while the window is open, so
// the gold is read afresh and nothing may be added up here.
void OverLord::SetData() {
    const std::string id = std::to_string(_data.ID);
    set_sprite(picture, "TreasureBox_UI/UpOverloadIcon/" + id);
    set_text(level, "L" + std::to_string(_data.level));
    std::string n = ReadTextConfig::Text(text_ids::kTableOverlord, text_ids::kNamePrefix + id);
    // A result equal to table name plus key is taken as a missing text: the id is logged and the
    // label keeps what it had.
    if (n == std::string(text_ids::kTableOverlord) + text_ids::kNamePrefix + id) eng::log(id);
    else set_text(name, n);
    set_text(describe, ReadTextConfig::Text(text_ids::kTableOverlord, text_ids::kTextPrefix + id));
    auto* table = ReadOverlordProjectData::_instance;
    const auto* row = table ? table->GetDataByID(_data.ID) : nullptr;
    if (!row) return;
    int steps = int(row->_buff_list.size());
    // The entry at index `level` is the price of the next level, so level 0 reads the first one.
    // Both list lengths are tested; at the top level, or where a row has fewer prices than steps,
    // the price is 0.
    int64_t q = _data.level < steps && _data.level < int(row->_buff_gold.size()) ? row->_buff_gold[_data.level] : 0;
    int64_t gold = PlayerDataManager::_instance ? PlayerDataManager::_instance->GoldCoin : 0;
    localtype = LocalType(_data.level, steps, gold, q);
    // Level 2 of 5 fills 0.4 of the bar. A row with no steps shows it full and avoids a division
    // by zero.
    set_fill(sp_progress, steps > 0 ? float(_data.level) / float(steps) : 1.0f);
    set_sprite(button, localtype == 1 ? bt_up : bt_max);
    set_text(tx_gold, localtype == 3 ? ui_text(text_ids::ui::max) : "G" + unit(q));
    set_color(tx_gold, localtype == 1 ? kWhite : kGrey);
    set_color(tx_button, localtype == 1 ? kWhite : kGrey);
    set_pressable(button, localtype == 1);
}

void OverLord::OnButton() {
    // Sent before the purchase is tried, so a refused purchase reports it too.
    guide::report(402);
    auto* o = OverlordDataManage::_instance;
    if (!o) return;
    std::string why;
    if (!o->BuyProjectLevel(_data.ID, &why)) {
        eng::log("overlord project " + std::to_string(_data.ID) + ": " + why);
        return;
    }
    auto all = o->GetAllOverLordData();
    // The level is taken from the manager instead of being raised by one here, so the cell shows
    // what the manager holds.
    if (all.count(_data.ID)) _data.level = all[_data.ID];
    SetData();
    play(&node(), "UpdateEffect", 0);
    services::sound().play("EFFECTUPGRADE");
}

// ================================================================ skill cell

Skills::CellLook Skills::ChooseLook(Skill_Type type, int level, bool has_cur, bool has_next, int next_diamonds,
                                    int diamonds, int passed) {
    // The first matching rule wins. SHOWTIME is held back until four planets are passed, even at
    // its top level. Then a skill with no next row is Max, and below three passed planets the rest
    // are disabled. After that, level 0 gives Look or LookAndNoDemond and a bought skill UnLook or
    // UnLookNoUpGrade. With 5 planets passed, level 2 and a price of 30, 50 diamonds give UnLook
    // and 20 give UnLookNoUpGrade.
    CellLook l;
    if (type == Skill_Type::SHOWTIME && passed < 4) {
        l.look = Look::Look;
        // At exactly three passed planets the price comes from the current level's row, if there
        // is one, instead of the next level's.
        l.price_from_cur = has_cur && passed == 3;
        l.disabled = true;
        l.max_caption = true;
        return l;
    }
    if (!has_next) {
        l.look = Look::Max;
        return l;
    }
    if (passed < 3) {
        l.look = Look::Look;
        l.disabled = true;
        return l;
    }
    if (level == 0) l.look = diamonds >= next_diamonds ? Look::Look : Look::LookAndNoDemond;
    else l.look = diamonds >= next_diamonds ? Look::UnLook : Look::UnLookNoUpGrade;
    return l;
}

void Skills::SetData() {
    auto* table = ReadSkillData::_instance;
    if (!table) return;
    if (eng::Node* b = button.get())
        if (auto* bt = b->get_component<eng::ui::Button>()) {
            // SetData runs many times on the same cell, so the old listeners go first; otherwise
            // one tap would try to buy several levels. A handler added to this button elsewhere is
            // removed as well.
            bt->remove_all_listeners();
            ui_elements::on_click(button, *this, [this] { OnButton(); });
        }
    const int type_no = static_cast<int>(data._type);
    const auto* cur = table->GetData(data._type, data.level);
    const auto* next = table->GetData(data._type, data.level + 1);
    // Text ids are 1000 plus the skill type: type 3 reads 1003.
    const std::string id = std::to_string(100 * 10 + type_no);
    set_text(name, ReadTextConfig::Text(text_ids::kTableSkill, text_ids::kNamePrefix + id));
    set_text(describe, ReadTextConfig::Text(text_ids::kTableSkill, text_ids::kTextPrefix + id));
    const std::string pic = "UI/Main/skill_" + std::to_string(type_no);
    // SHOWTIME has its normal picture even at level 0; the other skills show the "_lock" one until
    // bought.
    bool unlocked = data.level > 0 || data._type == Skill_Type::SHOWTIME;
    set_sprite(picture, unlocked ? pic : pic + "_lock");
    // a bought skill gets its slot (show-time by the bar's own rule)
    if (data.level > 0)
        if (auto* m = MainWindow_UI::_MainWindow_UI) m->SkillIsLook();
    int diamonds = PlayerDataManager::_instance ? PlayerDataManager::_instance->Diamond : 0;
    shown = ChooseLook(data._type, data.level, cur != nullptr, next != nullptr, next ? next->Diamonds : 0, diamonds,
                       passed_planets());
    // Falls back to the next row when the current one is not asked for or not there, and to 0 when
    // there is no next row either.
    int price = shown.price_from_cur && cur ? cur->Diamonds : (next ? next->Diamonds : 0);
    apply(shown, price);
    // Level 2 with a top level of 8 fills a quarter of the bar; a type with no levels shows it
    // empty.
    int rows = table->TopLevel(data._type);
    set_fill(progress, rows > 0 ? float(data.level) / float(rows) : 0.0f);
}

// The same cell is drawn again and again, so colours, price and level label are first put back to
// a plain state. The button sprite, background, caption and pressable state are not reset, so a
// new look has to set them itself. The `disabled` and `max_caption` blocks stand last because they
// override the switch.
void Skills::apply(const CellLook& l, int price) {
    eng::Node* b = button.get();
    // Works on children 1 and 2 of the button only; child 0 keeps its state.
    auto price_shown = [&](bool on) {
        if (!b) return;
        for (size_t i = 1; i < 3 && i < b->child_count(); ++i) b->child(i)->set_active(on);
    };
    const bool snap = data._type == Skill_Type::SNAP;
    set_text(Diamonds, std::to_string(price));
    set_color(Diamonds, kWhite);
    set_color(levelUpPrUnlook, kWhite);
    price_shown(true);
    ui_elements::set_active(level, true);
    set_text(level, "L" + std::to_string(data.level));
    switch (l.look) {
    case Look::Look:
        set_sprite(button, snap ? sp_snapButton : sp_levelButtonZero);
        set_pressable(button, true);
        set_sprite(backGround, sp_iconBackLook);
        ui_elements::set_active(level, false);
        // SNAP shows its sign-in caption with no price. For the others a price of 0 reads as free,
        // except for SHOWTIME, which keeps the unlock caption and its price.
        if (snap) {
            set_text(levelUpPrUnlook, ui_text(text_ids::ui::upgrades_skills_signin));
            price_shown(false);
        } else if (data._type != Skill_Type::SHOWTIME && price == 0) {
            set_text(levelUpPrUnlook, ui_text(text_ids::ui::free));
            price_shown(false);
        } else {
            set_text(levelUpPrUnlook, ui_text(text_ids::ui::upgrades_skills_unlook));
        }
        break;
    case Look::LookAndNoDemond:
        set_sprite(button, snap ? sp_snapButton : sp_maxButton);
        set_color(levelUpPrUnlook, kGrey);
        set_color(Diamonds, kRed);
        set_pressable(button, false);
        set_sprite(backGround, sp_iconBackLook);
        set_text(levelUpPrUnlook, ui_text(text_ids::ui::upgrades_skills_unlook));
        ui_elements::set_active(level, false);
        break;
    case Look::UnLook:
    case Look::UnLookNoUpGrade: {
        // Both looks are for a bought skill and differ only in whether the diamonds cover the next
        // level.
        bool ok = l.look == Look::UnLook;
        set_sprite(button, ok ? sp_levelButton : sp_maxButton);
        set_pressable(button, ok);
        set_sprite(backGround, sp_iconBackUnLook);
        set_text(levelUpPrUnlook, ui_text(text_ids::ui::pop_upgradesmissile_lvup));
        if (!ok) {
            set_color(levelUpPrUnlook, kGrey);
            set_color(Diamonds, kRed);
        }
        break;
    }
    case Look::Max:
        set_text(levelUpPrUnlook, ui_text(text_ids::ui::max));
        set_color(levelUpPrUnlook, kGrey);
        price_shown(false);
        set_sprite(button, sp_maxButton);
        set_sprite(backGround, sp_iconBackUnLook);
        set_pressable(button, false);
        break;
    }
    // Takes back the press that Look::Look has just allowed and greys both texts, so it has to
    // follow the switch.
    if (l.disabled) {
        set_sprite(button, sp_maxButton);
        set_color(levelUpPrUnlook, kGrey);
        set_color(Diamonds, kGrey);
        set_pressable(button, false);
    }
    // Set for SHOWTIME below four passed planets: it replaces the unlock caption and brings back
    // the level label that Look::Look has hidden.
    if (l.max_caption) {
        set_text(levelUpPrUnlook, ui_text(text_ids::ui::max));
        ui_elements::set_active(level, true);
        set_text(level, "L" + std::to_string(data.level));
        set_sprite(backGround, sp_iconBackUnLook);
    }
}

void Skills::OnButton() {
    guide::report(34);
    std::string why;
    // the snap's social sign-in comes with the social service; until then it is bought as any
    if (!skills::BuySkillLevel(data._type, &why)) {
        eng::log("skill cell: " + why);
        return;
    }
    SkillUpdate();
}

// After reading the level back, the whole skill list is refreshed, because the diamonds just spent
// may have put other skills out of reach.
void Skills::SkillUpdate() {
    if (auto* m = ReadSkillManage::_instance) {
        auto all = m->GetALlSkillData();
        if (all.count(data._type)) data.level = all[data._type];
    }
    if (auto* s = SkillsLayer::_instence) s->SetDataSkill();
    play(&node(), "UpdateEffect", 0);
    services::sound().play("EFFECTUPGRADE");
}

// ================================================================ missile cell

Missise::GradeType Missise::Grade(int cur_level, int rows, int price, int next_piece) {
    if (cur_level < rows) return price >= next_piece ? GradeType::UPGRADE : GradeType::NOUPGRADE;
    return GradeType::MAXGRADE;
}

void Missise::start() {
    ui_elements::on_click(button, *this, [this] { OnButton(); });
    SetData();
}

void Missise::SetData() {
    auto* table = ReadDFData::_instance;
    // start may run before SetDataMissile has filled the cell, so a cell without a key is left
    // undrawn.
    if (!table || data.key.empty()) return;
    set_sprite(picture, "TreasureBox_UI/Missile/" + data.key);
    // At level 0 both cur and next are the row of level 1, so the pieces held are compared with
    // the cost of the first level.
    const auto* cur = table->GetData(data.key, data.level > 0 ? data.level : 1);
    const auto* next = table->GetData(data.key, data.level + 1);
    // The number of rows under this key serves as the top level, so the table needs one row for
    // each level from 1 up.
    int rows = int(std::count_if(table->GetAllData().begin(), table->GetAllData().end(),
                                 [&](const DataStruct::DFDataStruct& r) { return r.Key == data.key; }));
    set_sprite(backGround, data.level > 0 ? sp_blueBackGround : sp_writeBackGround);
    set_color(level, data.level > 0 ? kWhite : kDim);
    int cur_level = cur ? cur->Level : rows;
    int need = next ? next->Piece : 0;
    type = next ? Grade(cur_level, rows, data.price, need) : GradeType::MAXGRADE;
    const std::string count = std::to_string(data.price) + "/" + std::to_string(need);
    switch (type) {
    case GradeType::MAXGRADE:
        ui_elements::set_active(pictureUp, false);
        set_text(progress, ui_text(text_ids::ui::max));
        set_color(progress, kWhite);
        break;
    case GradeType::UPGRADE:
        ui_elements::set_active(pictureUp, true);
        set_text(progress, count);
        set_color(progress, kWhite);
        if (data.level > 0) {
            set_sprite(pictureUp, sp_pictureUp);
        } else {
            set_color(progress, kDim);
            set_sprite(pictureUp, sp_unlook);
            // Hands over this cell's node, and only for a missile at level 0 with enough pieces.
            // It is sent again at each redraw in that state.
            guide::report(22, &node());
        }
        break;
    case GradeType::NOUPGRADE:
        ui_elements::set_active(pictureUp, false);
        set_text(progress, count);
        set_color(progress, data.level > 0 ? kGreen : kDim);
        break;
    }
    set_text(level, "L" + std::to_string(data.level));
}

void Missise::OnButton() {
    UIManagerData::ButtonAnimation(button.get());
    SetData();
    // the tap is the tutorial's event whether or not the pop-up opens
    guide::report(23);
    auto* detail = PopUp::_instance;
    if (!detail) return;
    // The pop-up is given the key, the level and the pieces held, in the same order as
    // SetDataMissile fills them.
    detail->Open({data.key, data.level, data.price});
}

// ================================================================ the window

std::string SkillsLayer::OverlordButtonCaption(int overlord_level, int64_t price) {
    // Names the level to be bought, not the present one: at level 4 the caption contains 5, with
    // the price after "G".
    return ui_text(text_ids::ui::upgrades_overlord_describ) + " " + std::to_string(overlord_level + 1) + " " +
           ui_text(text_ids::ui::upgrades_overlord_title) + " G" + unit(price);
}

void SkillsLayer::awake() { _instence = this; }
void SkillsLayer::on_destroy() {
    // Leaves the pointer alone if another instance has taken it over since.
    if (_instence == this) _instence = nullptr;
}

void SkillsLayer::start() { Build(); }

// Reached from both start and Open. built_ is set at once, so handlers are connected and cells
// cloned a single time.
void SkillsLayer::Build() {
    if (built_) return;
    built_ = true;
    ui_elements::on_click(bt_unlockSkills, *this, [this] { onUnlookSkill(); });
    ui_elements::on_click(bt_close, *this, [this] { OnClose(); });
    // the mask and the escape key close it as the X does
    ui_elements::on_window_closing(window, *this, [] {
        if (auto* m = MainWindow_UI::_MainWindow_UI) m->is_OpenOtherWindow = false;
    });
    set_text(tx_title, ui_text(text_ids::ui::upgrades));
    set_text(tx_overlord, ui_text(text_ids::ui::upgrades_overlord_title));
    set_text(tx_skills, ui_text(text_ids::ui::upgrades_skills_title));
    set_text(tx_missile, ui_text(text_ids::ui::upgrades_missile_title));
    // The scene's own cell has to be the first entry before grow runs, or the list would end up
    // one clone too long on screen.
    if (overlordViewList.empty() && overlordView.get()) overlordViewList.push_back(overlordView);
    if (skillsViewList.empty() && skillsView.get()) skillsViewList.push_back(skillsView);
    if (missileViewList.empty() && missileView.get()) missileViewList.push_back(missileView);
    AddOverlordCells();
    // Makes room for Skill_Type_Max cells; which skill a cell shows is decided in SetDataSkill.
    grow(skillsViewList, skillsView, skillsView_parent, DataStruct::Skill_Type_Max);
    AddMissile();
    is_unlock = true;
    switchLayer(1);
}

void SkillsLayer::AddOverlordCells() {
    auto* o = OverlordDataManage::_instance;
    // Also called after an overlord level is bought, when the manager may list more projects.
    // Existing cells stay, and nothing happens if the number is unchanged.
    if (o) grow(overlordViewList, overlordView, overlordView_parent, o->GetAllOverLordData().size());
}

void SkillsLayer::AddMissile() {
    auto* u = UnlockDFManager::_instance;
    if (!u) return;
    size_t want = u->GetAllDFData().size();
    grow(missileViewList, missileView, missileView_parent, want);
    // a list with no missile yet shows no empty cell
    if (eng::Node* first = missileView.get(); first && want == 0) first->set_active(false);
}

void SkillsLayer::Open() {
    // A caller may open the window before start has run; without this there would be no cells and
    // no handlers yet.
    Build();
    if (auto* w = ui_elements::window_of(window)) w->open();
    else ui_elements::set_active(window, true);
    switchLayer(1);
    SetData();
    set_pressable(_mask, true);
}

bool SkillsLayer::IsOpen() const {
    if (auto* w = ui_elements::window_of(window)) return w->is_open();
    return window.get() && window.get()->active_self();
}

// 1 is overlord, 2 skills and 3 missiles. Any other number leaves the tabs as they are and only
// refreshes the data.
void SkillsLayer::switchLayer(int t) {
    struct Tab {
        eng::Ref<eng::Node>*panel, *button, *image;
        eng::vec4 off;
    };
    Tab tabs[3] = {{&ly_overlord, &bt_overlord, &sp_overlord, eng::vec4(175, 46, 7, 255) / 255.0f},
                   {&ly_skills, &bt_skills, &sp_skills, eng::vec4(203, 139, 0, 255) / 255.0f},
                   {&ly_missile, &bt_missile, &sp_missile, eng::vec4(84, 142, 2, 255) / 255.0f}};
    if (t >= 1 && t <= 3) {
        for (int i = 0; i < 3; ++i) {
            eng::Node* b = tabs[i].button->get();
            eng::Node* face = b && b->parent() ? b->parent()->child(0) : nullptr;
            if (i + 1 == t) continue;
            // `tab` still holds the previous choice here, so only the tab being left plays its
            // closing animation. It must not be updated before the loop is done.
            if (tab == i + 1) play(face, "Choose_End", 0);
            set_color(*tabs[i].button, tabs[i].off);
            set_sprite(*tabs[i].image, "UI/Main/tab");
            ui_elements::set_active(*tabs[i].panel, false);
        }
        Tab& on = tabs[t - 1];
        ui_elements::set_active(*on.panel, true);
        if (eng::Node* b = on.button->get()) {
            if (b->parent()) b->parent()->set_as_last_sibling();
            play(b->parent() ? b->parent()->child(0) : nullptr, "Choose_Start", 0);
        }
        set_sprite(*on.image, "UI/Main/tab_on");
        set_color(*on.button, kWhite);
        tab = t;
        // SetData does not touch the missile cells, so they are filled when their tab is chosen.
        if (t == 3) SetDataMissile();
    }
    SetData();
}

void SkillsLayer::SetData() {
    // Follows the active state of the main window's sp_newGuide; without a main window it is
    // hidden.
    ui_elements::set_active(newPrice, MainWindow_UI::_MainWindow_UI && MainWindow_UI::_MainWindow_UI->sp_newGuide.get() &&
                                          MainWindow_UI::_MainWindow_UI->sp_newGuide.get()->active_self());
    // Each call also resets the scroll position of all three lists. That would fight the player's
    // scrolling if done on each frame, so update refreshes the overlord cells directly.
    for (auto* panel : {&ly_overlord, &ly_skills, &ly_missile})
        if (eng::Node* p = panel->get()) {
            std::vector<eng::ui::ScrollView*> views;
            p->get_components_in_children(views, true);
            for (auto* v : views) v->set_vertical_position(0.999f);
        }
    // With no more than the first cell in the list nothing below runs, the skill cells included.
    if (overlordViewList.size() < 2) return;
    upGradeOverlordButton();
    auto* o = OverlordDataManage::_instance;
    if (o) {
        size_t i = 0;
        // Projects go to the cells in the order the manager's container yields them. A project
        // beyond the last cell is not shown until AddOverlordCells has made room.
        for (auto [id, lvl] : o->GetAllOverLordData()) {
            if (i >= overlordViewList.size()) break;
            if (eng::Node* c = overlordViewList[i++].get())
                if (auto* cell = c->get_component<OverLord>()) {
                    cell->_data = {id, lvl};
                    cell->SetData();
                }
        }
    }
    SetDataSkill();
}

// Keeps overlord prices and buttons in step with the gold. Skill and missile cells are not redrawn
// here. An ID of 0 marks a cell that has not been filled yet, and it is passed over.
void SkillsLayer::update(float) {
    if (!IsOpen()) return;
    for (auto& r : overlordViewList)
        if (eng::Node* c = r.get())
            if (auto* cell = c->get_component<OverLord>(); cell && cell->_data.ID) cell->SetData();
    upGradeOverlordButton();
}

void SkillsLayer::SetDataSkill() {
    if (skillsViewList.size() < 2) return;
    auto* m = ReadSkillManage::_instance;
    if (!m) return;
    // Fixes which skill stands in which cell. A skill the manager does not list is shown at level
    // 0, and cells past the end of this array are not filled.
    static constexpr Skill_Type kOrder[] = {Skill_Type::HIGH_EXPLOSIVE_BOMB, Skill_Type::MISSILE_RAIN, Skill_Type::POINTATTACK,
                                            Skill_Type::LASER,               Skill_Type::NUCLEAR_BOMB, Skill_Type::SNAP,
                                            Skill_Type::SHOWTIME};
    auto all = m->GetALlSkillData();
    for (size_t i = 0; i < skillsViewList.size() && i < std::size(kOrder); ++i)
        if (eng::Node* c = skillsViewList[i].get())
            if (auto* cell = c->get_component<Skills>()) {
                cell->data = {kOrder[i], all.count(kOrder[i]) ? all[kOrder[i]] : 0};
                cell->SetData();
            }
}

void SkillsLayer::SetDataMissile() {
    // Missiles may have been added since the last call, so the list grows before it is walked.
    AddMissile();
    auto* u = UnlockDFManager::_instance;
    if (!u) return;
    const auto& list = u->GetAllDFData();
    for (size_t i = 0; i < list.size() && i < missileViewList.size(); ++i)
        if (eng::Node* c = missileViewList[i].get()) {
            // Needed for the first cell, which AddMissile hides while there are no missiles.
            c->set_active(true);
            if (auto* cell = c->get_component<Missise>()) {
                cell->data = {list[i].Key, list[i].Level, list[i].Piece};
                cell->SetData();
            }
        }
}

void SkillsLayer::upGradeOverlordButton() {
    auto* o = OverlordDataManage::_instance;
    eng::Node* b = bt_unlockSkills.get();
    if (!o || !b) return;
    // At the top level there is no next price to show, so the button is hidden and the rest is
    // skipped.
    if (o->AtTopLevel()) {
        set_sprite(bt_unlockSkills, sp_noUnLock);
        b->set_active(false);
        return;
    }
    int64_t p = o->GetOverLordGold();
    int64_t gold = PlayerDataManager::_instance ? PlayerDataManager::_instance->GoldCoin : 0;
    // Exactly enough gold is enough: at a price of 500, 500 gold enables the button and 499 greys
    // it.
    bool ok = gold >= p;
    set_sprite(bt_unlockSkills, sp_allowUnLock);
    eng::Ref<eng::Node> caption = b->find_child("Text") ? b->find_child("Text")->ref() : eng::Ref<eng::Node>{};
    set_color(caption, ok ? kWhite : kGrey);
    set_pressable(bt_unlockSkills, ok);
    b->set_as_last_sibling();
    set_text(caption, OverlordButtonCaption(o->_save_data.Overlord_Level, p));
}

// Buys an overlord level, not a skill.
void SkillsLayer::onUnlookSkill() {
    auto* o = OverlordDataManage::_instance;
    if (!o) return;
    UIManagerData::ButtonAnimation(bt_unlockSkills.get());
    std::string why;
    if (!o->BuyOverLordLevel(&why)) {
        eng::log("overlord level: " + why);
        return;
    }
    // Comes before SetData, so that projects added by the new level have a cell in the same
    // refresh.
    AddOverlordCells();
    if (o->AtTopLevel()) {
        set_sprite(bt_unlockSkills, sp_noUnLock);
        ui_elements::set_active(bt_unlockSkills, false);
    }
    SetData();
    services::sound().play("EFFECTUPGRADE");
}

void SkillsLayer::OnClose() {
    // These steps are reported before the test for an open window, so a call while it is closed
    // sends them too.
    for (int step : {403, 26, 35}) guide::report(step);
    if (!IsOpen()) return;
    if (auto* w = ui_elements::window_of(window)) w->close();
    else ui_elements::set_active(window, false);
    // Cleared here as well for a window node without a window component, where no closing event
    // can do it.
    if (auto* m = MainWindow_UI::_MainWindow_UI) m->is_OpenOtherWindow = false;
    set_pressable(_mask, false);
    services::sound().play("EFFECTBUTTONTWO");
}
