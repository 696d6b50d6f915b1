/*
 * Drives the main HUD: the skill slots, the upgrade hint, the floating purchase texts and the
 * buttons that open other screens. awake subscribes to the signals that show or hide slots, start
 * sets the opening state, and AddListener::start wires the clicks and starts the slots' recharge
 * displays. A tap goes through UseSkillSlot to skills::UseSkill and, if accepted, restarts that
 * slot's UsingSkill routine, which polls the recharge until the button can be used again. update
 * polls the upgrade data, the number of unlocked skills and the planet phase. is_OpenOtherWindow
 * is shared with the success screen through its signals.
 */
#include "ui/MainWindow_UI.h"

#include "combat/PlanetCycle.h"
#include "combat/UnlockDFManager.h"
#include "core/GuideStep.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "progression/GalaxyMapManage.h"
#include "progression/OverlordDataManage.h"
#include "services/analytics.h"
#include "services/sound.h"
#include "skills/ReadSkillManage.h"
#include "skills/SkillSaveData.h"
#include "skills/SkillUse.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/AutomaticMissile.h"
#include "ui/HandBook.h"
#include "ui/SkillsLayer.h"
#include "ui/SuccessScreen.h"
#include "ui/Toast.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"

using DataStruct::Skill_Type;
using SB = MainWindow_UI::SkillButton;

MainWindow_UI* MainWindow_UI::_MainWindow_UI = nullptr;

static eng::TypeBuilder<MainWindow_UI> reg("MainWindow_UI", [](auto& t) {
#define F(name) t.field(#name, &MainWindow_UI::name);
    F(Canvas_An) F(Updata_An) F(bg_heavyBomb) F(bg_meteorShower) F(bg_weaponSkill) F(bg_nuclearBombSkill) F(bg_snapSkill)
    F(bg_twoPolesSkill) F(bg_superSkill) F(SkillCdSprite_i) F(SkillCdSprite_o) F(SkillSprite_1) F(SkillSprite_2)
    F(bt_upGradeLayer) F(bt_upReadyGradeLayer) F(sp_readyUpGrade) F(tx_Level) F(tx_upGradeNumber) F(sp_newGuide)
    F(bt_tothePlanet) F(bt_Illustrations) F(bt_setting) F(bt_openTrun) F(bt_menu) F(tx_text) F(targe_Move)
    F(sp_skillLayer) F(AD_Mask) F(BoxCloneObj) F(Box) F(BoxParent) F(Box_Parent) F(Box_Mask)
#undef F
    t.method("SkillIsLook", &MainWindow_UI::SkillIsLook)
        .method("LookAllSkill", &MainWindow_UI::LookAllSkill)
        .method("ReFrushSkill", &MainWindow_UI::ReFrushSkill)
        .method("StarAnimtor", &MainWindow_UI::StarAnimtor)
        .method("onUpGrade", &MainWindow_UI::onUpGrade)
        .method("onUpGradeLayer", &MainWindow_UI::onUpGradeLayer)
        .order(StartOrder::Hud);
});

static eng::TypeBuilder<AddListener> reg_listener("AddListener", [](auto& t) {
    t.field("_uiScene", &AddListener::_uiScene).field("_skillsLayer", &AddListener::_skillsLayer).order(StartOrder::Hud);
});

namespace {

// Slot object names, the skills they show and their canvas states, in slot-value order.
struct SlotInfo {
    SB slot;
    Skill_Type skill;
    const char* object;
    const char* state;
};
// Rows follow the SkillButton values from 1 up without a gap, because info() takes the row at
// value minus 1. The object strings have to equal the slot nodes' names, since UsingSkill finds
// its skill through them.
constexpr SlotInfo kSlots[] = {
    {SB::HEAVYBOMB, Skill_Type::HIGH_EXPLOSIVE_BOMB, "重磅炸弹技能", "Skill1"},
    {SB::METEORSHOWER, Skill_Type::MISSILE_RAIN, "流星雨飞弹技能", "Skill2"},
    {SB::WEAPON, Skill_Type::LASER, "卫星武器技能", "Skill3"},
    {SB::NUCLEARBOMB, Skill_Type::NUCLEAR_BOMB, "核弹技能", "Skill4"},
    {SB::SNAP, Skill_Type::SNAP, "响指技能", "Skill5"},
    {SB::POINTATTACK, Skill_Type::POINTATTACK, "两极扫射", "Skill6"},
    {SB::SHOWTIME, Skill_Type::SHOWTIME, "超能量", "Skill7"},
};
const SlotInfo& info(SB s) { return kSlots[static_cast<int>(s) - 1]; }

eng::ui::Image* image_of(eng::Node* n) { return n ? n->get_component<eng::ui::Image>() : nullptr; }
eng::ui::Button* button_of(eng::Node* n) { return n ? n->get_component<eng::ui::Button>() : nullptr; }
void set_fill(eng::Node* n, float f) {
    if (auto* i = image_of(n)) i->set_fill(f);
}
std::string ui_text(const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }
// A button's caption is its child "Text".
void set_caption(eng::Node* button, const std::string& s) {
    if (eng::Node* t = button ? button->find_child("Text") : nullptr) ui_elements::set_text(t->ref(), s);
}

} // namespace

Skill_Type MainWindow_UI::SkillOfSlotName(const std::string& name) {
    for (const auto& s : kSlots)
        if (name == s.object) return s.skill;
    // For NULL_ UsingSkill reads no progress, so a slot with an unknown name keeps an empty bar
    // and a disabled button.
    return Skill_Type::NULL_;
}

// ---------------------------------------------------------------- life

void MainWindow_UI::awake() {
    _MainWindow_UI = this;
    // An empty list makes the next SkillLayOut collect the slots again.
    SkillList.clear();
    ConnectChestBar();
    ReadSkillManage::show_unlocked_skills.connect(*this, [this] { SkillIsLook(); });
    ReadSkillManage::hide_skill_buttons.connect(*this, [this] { LookAllSkill(); });
    UIManagerData::SkillIsLook.connect(*this, [this] { SkillIsLook(); });
    PlanetCycle::arrived.connect(*this, [this] { SkillIsLook(); });
    // The signal hands over one flag by reference, so this listener may only raise it; a plain
    // assignment would wipe out a true set by another.
    SuccessScreen::other_window_open.connect(*this, [this](bool& open) { open = open || is_OpenOtherWindow; });
    SuccessScreen::SetOpenOtherWindow.connect(*this, [this](bool on) { is_OpenOtherWindow = on; });
    // The slots hidden here come back when PlanetCycle::arrived runs SkillIsLook.
    SuccessScreen::next_planet_screens.connect(*this, [this] {
        LookAllSkill();
        if (auto* a = AutomaticMissile::_instence) a->SetButtonActive(true);
    });
    UnlockDFManager::SetNewPriceShow.connect(*this, [this](bool on) { SetNewPriceShow(on); });
}

void MainWindow_UI::on_destroy() {
    if (_MainWindow_UI == this) _MainWindow_UI = nullptr;
}

void MainWindow_UI::start() {
    ui_elements::set_active(AD_Mask, false);
    // A stored 1 puts layer 9 at None, the state BuffTipAn also sets; otherwise Buff plays.
    play_canvas(world().prefs().get_int("BuffAnimtion01", 0) == 1 ? "None" : "Buff", 9);
    if (guide::step() == 0) {
        play_canvas("NextPlanet", 2);
    } else {
        play_canvas("None", 2);
        play_canvas("EnterMainLevel", 0);
    }
    // screens still to come open nothing, so their buttons stay hidden until they do; the
    // lucky wheel shows its own
    ui_elements::set_active(bt_menu, false);
    ui_elements::set_active(bt_setting, true);
    ui_elements::set_active(bt_tothePlanet, false);
    ui_elements::set_active(sp_newGuide, false);
    ui_elements::set_active(SkillCdSprite_i, false);
    ui_elements::set_active(SkillCdSprite_o, false);
    // The hint's node stays off until UpdateHint first finds an upgrade and turns it on.
    if (eng::Node* h = Updata_An.get()) h->set_active(false);
    set_caption(bt_upGradeLayer.get(), ui_text(text_ids::ui::upgrades));
    set_caption(bt_tothePlanet.get(), ui_text(text_ids::ui::to_next_plant));
    SkillLayOut();
    InitBoxList();
}

void MainWindow_UI::update(float) {
    UpdateHint();
    // a skill bought anywhere (the upgrade screen, a reward, a debug action) gets its slot
    if (auto* m = ReadSkillManage::_instance; m && m->loaded()) {
        int unlocked = 0;
        for (const auto& r : m->_skill_data) unlocked += r._level > 0 ? 1 : 0;
        if (unlocked != unlocked_seen_) {
            // While unlocked_seen_ is negative the first count is only stored. After that a rise,
            // say from 3 to 4, shows the new slot, and a fall just updates the count without
            // hiding anything.
            if (unlocked > unlocked_seen_ && unlocked_seen_ >= 0) SkillIsLook();
            unlocked_seen_ = unlocked;
        }
    }
    // the next-planet button: for a player who stayed on a fallen planet that has a next one
    auto* cycle = PlanetCycle::_instance;
    bool kept = cycle && cycle->phase() == PlanetCycle::Phase::Kept && !cycle->is_end();
    // Compared with the node's own state so that set_active runs only on a change, not on each
    // frame.
    if (eng::Node* b = bt_tothePlanet.get(); b && b->active_self() != kept) b->set_active(kept);
}

void MainWindow_UI::play_canvas(const char* state, int layer) {
    // Falls back to this component's own node when Canvas_An isn't set; play_hint has no such
    // fallback.
    eng::Node* n = Canvas_An.get() ? Canvas_An.get() : &node();
    if (auto* a = n->get_component<eng::ui::Animator>()) a->play(state, layer);
}

void MainWindow_UI::play_hint(const char* state, int layer) {
    if (eng::Node* n = Updata_An.get())
        if (auto* a = n->get_component<eng::ui::Animator>()) a->play(state, layer);
}

// ---------------------------------------------------------------- the skill bar

eng::Node* MainWindow_UI::SlotNode(SB slot) const {
    switch (slot) {
    case SB::HEAVYBOMB: return bg_heavyBomb.get();
    case SB::METEORSHOWER: return bg_meteorShower.get();
    case SB::WEAPON: return bg_weaponSkill.get();
    case SB::NUCLEARBOMB: return bg_nuclearBombSkill.get();
    case SB::SNAP: return bg_snapSkill.get();
    case SB::POINTATTACK: return bg_twoPolesSkill.get();
    case SB::SHOWTIME: return bg_superSkill.get();
    }
    return nullptr;
}

void MainWindow_UI::SkillIsLook() {
    auto* m = ReadSkillManage::_instance;
    if (!m) return;
    for (auto [type, level] : m->GetALlSkillData()) {
        // This method only shows slots. A skill at level 0 is passed over, so a slot already on
        // screen stays there; ReFrushSkill hides them all first for that reason.
        if (level == 0) continue;
        if (type == Skill_Type::SHOWTIME) {
            auto* g = GalaxyMapManage::_instance;
            // Show-time needs more than a level: a GalaxyMapNumber of 3 or more, or the tutorial
            // at step 23. With the number at 2 and another step, this pass doesn't show the slot.
            if ((g && g->_save_data.GalaxyMapNumber > 2) || guide::step() == 23) UnlookSnapSkill(SB::SHOWTIME);
            continue;
        }
        for (const auto& s : kSlots)
            if (s.skill == type) UnlookSnapSkill(s.slot);
    }
}

void MainWindow_UI::LookAllSkill() {
    for (const auto& s : kSlots)
        if (eng::Node* n = SlotNode(s.slot)) n->set_active(false);
}

void MainWindow_UI::ReFrushSkill() {
    LookAllSkill();
    SkillIsLook();
}

void MainWindow_UI::UnlookSnapSkill(SB slot) {
    if (eng::Node* n = SlotNode(slot)) n->set_active(true);
    // One more slot in view shifts the whole row, so the positions are worked out again.
    SkillLayOut();
}

void MainWindow_UI::SkillLayOut() {
    // Built only while empty, in the order the slots stand in the row. That isn't the order of
    // kSlots: the two-poles slot comes third here. References without a node are left out.
    if (SkillList.empty())
        for (auto* r : {&bg_heavyBomb, &bg_meteorShower, &bg_twoPolesSkill, &bg_weaponSkill, &bg_nuclearBombSkill, &bg_snapSkill,
                        &bg_superSkill})
            if (r->get()) SkillList.push_back(*r);
    UnlookSkillList.clear();
    for (const auto& s : SkillList)
        if (s.get() && s.get()->active_self()) UnlookSkillList.push_back(s);
    int n = int(UnlookSkillList.size());
    // i counts active slots only, so hidden ones leave no gap in the row.
    for (int i = 0; i < n; ++i) UnlookSkillList[i].get()->set_local_position(eng::vec3(SlotX(i, n), 0.0f, 0.0f));
}

void MainWindow_UI::UseSkillSlot(SB slot) {
    const SlotInfo& s = info(slot);
    // The tutorial reports come before the skill is tried, so they are sent even when UseSkill
    // refuses.
    if (slot == SB::HEAVYBOMB) guide::report(36);
    if (slot == SB::POINTATTACK || slot == SB::SHOWTIME) guide::report(12);
    std::string why;
    if (!skills::UseSkill(s.skill, &why)) {
        eng::log("skill slot " + std::string(s.state) + ": " + why);
        return;
    }
    play_canvas(s.state, 4);
    if (eng::Node* n = SlotNode(slot)) StartRecharge(*n);
}

void MainWindow_UI::StartRecharge(eng::Node& slot) {
    // Each slot has its own routine name. Stopping the old routine first keeps two displays from
    // driving the same bar and button.
    std::string name = "UsingSkill_" + slot.name;
    stop_routine(name);
    start_routine(UsingSkill(slot.ref()), name);
}

eng::Routine MainWindow_UI::UsingSkill(eng::Ref<eng::Node> slot) {
    eng::Node* n = slot.get();
    if (!n) co_return;
    // Child 0 has to be the button and child 1 the bar; AddListener wires the slot's click to
    // child 0 as well.
    eng::Node* bt = n->child(0);
    eng::Node* bar = n->child(1);
    if (auto* img = image_of(n); img && !SkillSprite_1.empty()) img->set_sprite(SkillSprite_1);
    if (auto* b = button_of(bt)) b->set_interactable(false);
    Skill_Type type = SkillOfSlotName(n->name);
    for (;;) {
        // The slot may have gone during the wait, so the reference is resolved again on each pass.
        if (!(n = slot.get())) co_return;
        float p = 0.0f;
        auto* m = ReadSkillManage::_instance;
        // Without a manager or a save record p stays 0 and the loop keeps polling, so a slot
        // started before the data is there catches up later. At p of 0.4 the bar is 0.4 full; at 1
        // the button is freed and the routine ends.
        if (SkillSaveData* r = (m && type != Skill_Type::NULL_) ? m->GetSkillData(type) : nullptr) p = r->GetSkillTime();
        if (type == Skill_Type::SHOWTIME && !showtime_overlay_running_ && m && m->GetShowTime() > 0.0f) {
            // Raised before the routine starts, so later passes of this loop leave the running
            // overlay alone.
            showtime_overlay_running_ = true;
            start_routine(onRemoveCDSkillUsing(slot), "onRemoveCDSkillUsing");
        }
        set_fill(bar, p);
        if (p >= 1.0f) {
            set_fill(bar, 1.0f);
            if (auto* img = image_of(n); img && !SkillSprite_2.empty()) img->set_sprite(SkillSprite_2);
            if (auto* b = button_of(bt)) b->set_interactable(true);
            co_return;
        }
        co_await eng::wait_seconds(0.016);
    }
}

// Shown only while show-time runs, emptying as it runs out. Started only with show-time left:
// restarted by every pass of the slot's display, it would otherwise flash for a frame.
eng::Routine MainWindow_UI::onRemoveCDSkillUsing(eng::Ref<eng::Node> slot) {
    ui_elements::set_active(SkillCdSprite_i, true);
    ui_elements::set_active(SkillCdSprite_o, true);
    if (eng::Node* n = slot.get()) set_fill(n->child(1), 0.0f);
    is_removeCd = true;
    for (;;) {
        co_await eng::wait_seconds(0.016);
        auto* m = ReadSkillManage::_instance;
        float left = m ? m->GetShowTime() : 0.0f;
        // With 0.25 left the fill is 0.75, and it reaches 1 at the end. A missing manager counts
        // as nothing left and ends the overlay.
        set_fill(SkillCdSprite_o.get(), 1.0f - left);
        if (left <= 0.0f) break;
    }
    set_fill(SkillCdSprite_o.get(), 1.0f);
    ui_elements::set_active(SkillCdSprite_i, false);
    ui_elements::set_active(SkillCdSprite_o, false);
    is_removeCd = false;
    // showtime_overlay_running_ is held a frame longer than is_removeCd, so UsingSkill can't start
    // a new overlay in the frame where this one ends.
    co_await eng::wait_frame();
    showtime_overlay_running_ = false;
}

// ---------------------------------------------------------------- the upgrade hint

void MainWindow_UI::UpdateHint() {
    auto* o = OverlordDataManage::_instance;
    if (!o || !o->loaded() || !PlayerDataManager::_instance) return;
    // State 0 means there is nothing to buy. State 1 is the overlord's own level, with id printed
    // as the level number; other states are a project, and id says which.
    auto [state, id, count] = o->GetOverLordUpData();
    if (state == 0) {
        // Runs once on the change from allowed to not allowed. is_playAlowAction remembers which
        // side was played last; without it the closing state would restart on each frame.
        if (is_playAlowAction) {
            play_hint("CloseUpdate", 0);
            play_hint("None", 2);
            play_hint("None", 1);
            is_playAlowAction = false;
            is_playNoAction = true;
        }
        is_upgrad = false;
        return;
    }
    auto* icon = image_of(sp_readyUpGrade.get());
    if (state == 1) {
        ui_elements::set_text(tx_Level, "L" + std::to_string(id));
        if (icon) icon->set_sprite("TreasureBox_UI/UpOverloadIcon/1000");
    } else {
        if (icon) icon->set_sprite("TreasureBox_UI/UpOverloadIcon/" + std::to_string(id));
        auto all = o->GetAllOverLordData();
        // A project held at level 3 reads L3, and one with no entry in the map reads L0.
        ui_elements::set_text(tx_Level, "L" + std::to_string(all.count(id) ? all[id] : 0));
    }
    if (eng::Node* b = tx_upGradeNumber.get())
        if (auto* badge = b->get_component<eng::ui::Badge>()) badge->set_count(count);
    if (!is_playAlowAction) {
        if (eng::Node* h = Updata_An.get()) h->set_active(true);
        play_hint("AllowUpdate", 0);
        is_playAlowAction = true;
        is_playNoAction = false;
    }
    // The red dot plays only when the count differs from the last one seen, not on each frame.
    if (count != allowUpGradeNumber) {
        allowUpGradeNumber = count;
        play_hint("RedPoint", 2);
    }
    if (is_guide) {
        guide::report(3);
        is_guide = false;
    }
    is_upgrad = true;
    // SetNewPriceShow shows its sign only while is_upgrad is false, so an upgrade on offer keeps
    // the sign hidden. When the offer goes, the sign waits for the next call with true.
    SetNewPriceShow(false);
}

void MainWindow_UI::onUpGrade() {
    guide::report(4);
    auto* o = OverlordDataManage::_instance;
    auto* p = PlayerDataManager::_instance;
    if (!o || !p) return;
    auto [state, id, count] = o->GetOverLordUpData();
    (void)count;
    if (state == 0) return;
    if (state == 1) {
        if (p->GoldCoin >= o->GetOverLordGold()) {
            // The purchase takes one route or the other: through the SkillsLayer if there is one,
            // and straight to the data manager if not.
            if (auto* s = SkillsLayer::_instence) s->onUnlookSkill();
            else o->BuyOverLordLevel();
            CreateAndDestroy(ui_text(text_ids::ui::upgrades_overlord_describ));
        }
    } else {
        std::string why;
        // The text appears only when the purchase went through; the layer's data is refreshed
        // either way.
        if (o->BuyProjectLevel(id, &why))
            CreateAndDestroy(ReadTextConfig::Text(text_ids::kTableOverlord, text_ids::kTextPrefix + std::to_string(id)));
        if (auto* s = SkillsLayer::_instence) s->SetData();
    }
    play_hint("UpDataBig", 1);
    services::sound().play("EFFECTUPGRADE");
}

void MainWindow_UI::CreateAndDestroy(const std::string& text) {
    eng::Node* t = tx_text.get();
    if (!t) return;
    // tx_text serves as a template: each call fills its own copy, so texts from quick purchases
    // can be on screen together. The copy sits 200 above the height of bt_Illustrations, so a
    // button at y -300 puts it at -100, and it is destroyed after a delay of 1.0.
    eng::Node* c = world().clone(*t, t->parent(), false);
    if (!c) return;
    float y = bt_Illustrations.get() ? bt_Illustrations.get()->local_position().y : 0.0f;
    c->set_local_position(eng::vec3(0.0f, y + 200.0f, 0.0f));
    c->set_active(true);
    ui_elements::set_text(c->ref(), text);
    world().destroy(c, 1.0);
}

void MainWindow_UI::SetNewPriceShow(bool on) { ui_elements::set_active(sp_newGuide, on && !is_upgrad); }

// The sense is inverted: true hides the upgrade button.
void MainWindow_UI::ChangeSkillButton(bool is_up) { ui_elements::set_active(bt_upGradeLayer, !is_up); }

void MainWindow_UI::StarAnimtor() { play_canvas("EnterMainLevel", 0); }

// ---------------------------------------------------------------- the screen buttons

void MainWindow_UI::onUpGradeLayer() {
    services::analytics().LogEvent("ShowUpGradeLayer", {{"ShowTime", "1"}});
    if (auto* s = SkillsLayer::_instence) s->Open();
    // Set directly, not through SetOpenOtherWindow; listeners of that signal hear nothing, but
    // other_window_open will answer true from now on.
    is_OpenOtherWindow = true;
    services::sound().play("EFFECTBUTTONONE");
    for (int step : {401, 21, 32}) guide::report(step);
    if (is_upgrad) play_hint("ClickUp", 3);
    else play_hint("UpDataSmall", 4);
}

void MainWindow_UI::onMenu() { eng::log("onMenu"); }

void MainWindow_UI::onIllustrations() {
    guide::report(50);
    services::analytics().LogEvent("ClickGallery", {{"ClickTime", "1"}});
    UIManagerData::ButtonAnimation(bt_Illustrations.get());
    if (auto* b = HandBook::_instence) b->Open();
    services::sound().play("EFFECTBUTTONONE");
}

void MainWindow_UI::onToThePlanet() {
    UIManagerData::ButtonAnimation(bt_tothePlanet.get());
    if (auto* ui = UIManagerData::Instence) ui->NextPlanet();
}

void MainWindow_UI::onoverlord() {
    services::sound().play("EFFECTBUTTONGLAXY");
    if (auto* s = SkillsLayer::_instence) s->switchLayer(1);
}

void MainWindow_UI::onskills() {
    guide::report(33);
    services::sound().play("EFFECTBUTTONGLAXY");
    if (auto* s = SkillsLayer::_instence) s->switchLayer(2);
}

void MainWindow_UI::onmissile() {
    services::sound().play("EFFECTBUTTONGLAXY");
    auto* s = SkillsLayer::_instence;
    if (s) s->switchLayer(3);
    // The "new" mark is cleared in both places: the sign on the main window and the layer's own
    // newPrice.
    SetNewPriceShow(false);
    if (s) ui_elements::set_active(s->newPrice, false);
}

std::vector<std::string> MainWindow_UI::OpenWindows() const {
    std::vector<std::string> out;
    std::vector<eng::ui::WindowStack*> stacks;
    // The stacks are collected from the scene's roots first. Each is then listed from index 0 up,
    // so windows keep their order within a stack, and entries that are no longer open are left
    // out.
    for (const auto& root : world().roots()) {
        std::vector<eng::ui::WindowStack*> found;
        root->get_components_in_children(found, true);
        stacks.insert(stacks.end(), found.begin(), found.end());
    }
    for (auto* st : stacks)
        for (size_t i = 0; i < st->depth(); ++i)
            if (eng::ui::UiWindow* w = st->at(i); w && st->is_open(*w)) out.push_back(w->node().name);
    return out;
}

// ---------------------------------------------------------------- AddListener

void AddListener::start() {
    // A window on the same node comes first and the shared pointer second. Without either, no
    // click is wired and no recharge display starts.
    auto* m = node().get_component<MainWindow_UI>();
    if (!m) m = MainWindow_UI::_MainWindow_UI;
    if (!m) return;
    for (const auto& s : kSlots)
        if (eng::Node* slot = m->SlotNode(s.slot); slot && slot->child_count())
            ui_elements::on_click(slot->child(0)->ref(), *m, [m, sb = s.slot] { m->UseSkillSlot(sb); });
    ui_elements::on_click(m->bt_tothePlanet, *m, [m] { m->onToThePlanet(); });
    ui_elements::on_click(m->bt_upGradeLayer, *m, [m] { m->onUpGradeLayer(); });
    ui_elements::on_click(m->bt_menu, *m, [m] { m->onMenu(); });
    ui_elements::on_click(m->bt_Illustrations, *m, [m] { m->onIllustrations(); });
    ui_elements::on_click(m->bt_upReadyGradeLayer, *m, [m] { m->onUpGrade(); });
    // These three buttons belong to SkillsLayer, so they are wired only if its instance is set by
    // now.
    if (auto* s = SkillsLayer::_instence) {
        ui_elements::on_click(s->bt_overlord, *m, [m] { m->onoverlord(); });
        ui_elements::on_click(s->bt_skills, *m, [m] { m->onskills(); });
        ui_elements::on_click(s->bt_missile, *m, [m] { m->onmissile(); });
    }
    // the displays in slot order: heavy bomb, rain, laser, nuclear bomb, snap, two poles, show-time
    for (const auto& s : kSlots)
        if (eng::Node* n = m->SlotNode(s.slot)) m->StartRecharge(*n);
}

void MainWindow_UI::ADLoad() {
    ui_elements::set_active(AD_Mask, true);
    ui_elements::set_text(AD_Mask, ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::menu_wait));
}

void MainWindow_UI::HideAdMask() { ui_elements::set_active(AD_Mask, false); }

void MainWindow_UI::ADFailed() {
    // ADLoad put the mask up, and a failed video would otherwise leave it over the HUD behind the
    // message.
    HideAdMask();
    Toast::Show(ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::ad_failed));
}

// Puts layer 9 in the state that start picks when BuffAnimtion01 is 1.
void MainWindow_UI::BuffTipAn() { play_canvas("None", 9); }
