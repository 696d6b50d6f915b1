/*
 * Drives the missile detail pop-up, the rating prompt and some small helpers of the interface. For
 * a missile, Open stores a copy of its key, level and fragments, SetData looks up the table rows
 * and picks one of three layouts by GradeOf, and the upgrade button buys through BuyLevel and
 * redraws. BuyLevel takes its numbers from the launchers, not from that copy, so the copy has to
 * be brought up to date after a purchase. The rating prompt opens on a signal from the planet
 * cycle and stays away once a preference is stored. The last classes pass animation events on to
 * the main window, the UI manager or static signals.
 */
#include "ui/PopUp.h"

#include <algorithm>

#include "combat/PlanetCycle.h"
#include "combat/UnlockDFManager.h"
#include "core/GuideStep.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "core/StartOrder.h"
#include "core/diag/script_actions.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/SDKFuc.h"
#include "services/sound.h"
#include "tables/ReadDFData.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/MainWindow_UI.h"
#include "ui/SkillsLayer.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"

PopUp* PopUp::_instance = nullptr;
CommentsPop* CommentsPop::_instence = nullptr;
// Static signals: a listener connects to the class and needs no reference to the component that
// emits.
eng::Signal<eng::Node&> AnimtionEvent::PopupHidden;
eng::Signal<> AnimtionEvent::LuckCloseRewardTips;

static eng::TypeBuilder<PopUp> reg_popup("PopUp", [](auto& t) {
// #name registers each field under its C++ name, so renaming a member also changes the name it is
// registered by.
#define F(name) t.field(#name, &PopUp::name);
    F(window) F(tx_name) F(tx_level) F(tx_unlookProgress) F(tx_diamondsOrGold) F(tx_atack) F(tx_range) F(tx_frequency)
    F(tx_button) F(tx_button_1) F(sp_atack) F(sp_range) F(sp_frequency) F(sp_atackUp) F(sp_rangeUp) F(sp_frequencyUp)
    F(sp_picture) F(sp_picture_1) F(sp_levelUp) F(sp_button) F(sp_price) F(levelUp) F(Unlock) F(button) F(button_1)
    F(close)
#undef F
    t.method("OnButtonFunction", &PopUp::OnButtonFunction).method("OnClose", &PopUp::OnClose).order(StartOrder::Hud);
});

static eng::TypeBuilder<CommentsPop> reg_comments("CommentsPop", [](auto& t) {
#define F(name) t.field(#name, &CommentsPop::name);
    F(mask) F(commentsPop) F(lickThis) F(tx_comments) F(tx_close) F(comments) F(close)
#undef F
    t.method("OpenThisLayer", &CommentsPop::OpenThisLayer)
        .method("On_Comments", &CommentsPop::On_Comments)
        .method("On_Close", &CommentsPop::On_Close)
        .method("CloseThisLayer", &CommentsPop::CloseThisLayer)
        .order(StartOrder::Hud);
});

static eng::TypeBuilder<ComingSoon> reg_soon("ComingSoon", [](auto& t) {
    t.field("name", &ComingSoon::name)
        .field("describe_1", &ComingSoon::describe_1)
        .field("describe_2", &ComingSoon::describe_2)
        .field("close", &ComingSoon::close)
        .order(StartOrder::Hud);
});

static eng::TypeBuilder<AnimtionEvent> reg_events("AnimtionEvent", [](auto& t) {
    t.field("PopUp", &AnimtionEvent::PopUp)
        .method("CloseAllPopup", &AnimtionEvent::CloseAllPopup)
        .method("CloseNextPlane_An", &AnimtionEvent::CloseNextPlane_An)
        .method("TurnLuckCloseReward_Tips", &AnimtionEvent::TurnLuckCloseReward_Tips)
        .method("is_skip_open", &AnimtionEvent::is_skip_open)
        .method("is_skip_close", &AnimtionEvent::is_skip_close)
        .method("UpdateLoopAn", &AnimtionEvent::UpdateLoopAn);
});

static eng::TypeBuilder<DiamondDrop> reg_drop("DiamondDrop", [](auto& t) {
    t.field("center", &DiamondDrop::center)
        .field("MoveObj", &DiamondDrop::MoveObj)
        .field("targe", &DiamondDrop::targe)
        .field("diamond_number", &DiamondDrop::diamond_number);
});

using namespace ui_elements;
using DataStruct::DFDataStruct;

namespace {

const eng::vec4 kWhite{1.0f};
// Written in 0 to 255 and scaled to 0 to 1: the red part 44 becomes about 0.17.
const eng::vec4 kGreen = eng::vec4(44, 142, 123, 255) / 255.0f;
const eng::vec4 kDim = eng::vec4(193, 183, 149, 255) / 255.0f;
const eng::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

std::string ui_text(const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }
// Without player data this is 0, so an upgrade that costs diamonds shows as too expensive.
int64_t diamonds() { return PlayerDataManager::_instance ? PlayerDataManager::_instance->Diamond : 0; }

void set_bar(const eng::Ref<eng::Node>& n, float f) {
    if (eng::Node* p = n.get())
        if (auto* i = p->get_component<eng::ui::Image>()) i->set_fill(f);
}

// Borrowed pointers to table rows, null where the table has no such row or is not loaded.
struct Rows {
    const DFDataStruct* local = nullptr;
    const DFDataStruct* next = nullptr;
    int max = 0;
};
// Level 0 means not unlocked yet: local and next are then both row 1, so the pop-up can show the
// values the unlock will bring. At level 3 they are rows 3 and 4.
Rows rows_of(const std::string& key, int level) {
    Rows r;
    auto* table = ReadDFData::_instance;
    if (!table) return r;
    r.local = table->GetData(key, std::max(level, 1));
    r.next = table->GetData(key, level + 1);
    // This is a number of rows, yet GradeOf compares it with a level. That works as long as a
    // missile's levels run from 1 without gaps.
    r.max = int(std::count_if(table->GetAllData().begin(), table->GetAllData().end(),
                              [&](const DFDataStruct& d) { return d.Key == key; }));
    return r;
}

} // namespace

// ================================================================ missile detail

PopUp::Grade PopUp::GradeOf(const std::string& key, int level, int price, int64_t held_diamonds) {
    // A missing row ends as MaxGrade too, so any other grade guarantees that both rows exist;
    // BuyLevel and SetData rely on this when they dereference them.
    Rows r = rows_of(key, level);
    // a level 0 missile still has its first row to reach
    if (!r.local || !r.next || (level > 0 && r.local->Level >= r.max)) return Grade::MaxGrade;
    // Holding exactly the price is enough. For a row of 20 fragments and 100 diamonds, 20 and 100
    // allow the upgrade, 19 and 500 do not.
    if (price < r.next->Piece || held_diamonds < r.next->Diamonds) return Grade::NoUpGrade;
    return Grade::AllowUpGrade;
}

// All the checks come before the first change, so a refusal leaves diamonds, level and fragments
// as they were. why may be null; it is written only on refusal.
bool PopUp::BuyLevel(const std::string& key, std::string* why) {
    auto refuse = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    auto* u = UnlockDFManager::_instance;
    auto* p = PlayerDataManager::_instance;
    if (!u || !p) return refuse("no launchers in this scene");
    // A key that is not in the launchers' list keeps 0 for both and is treated as a missile still
    // to be unlocked.
    int level = 0, price = 0;
    for (const auto& d : u->GetAllDFData())
        if (d.Key == key) level = d.Level, price = d.Piece;
    Rows r = rows_of(key, level);
    // Must stay ahead of the price checks: it is what rules out a null r.next. Those two are then
    // tested one by one to give a reason for each.
    if (GradeOf(key, level, price, p->Diamond) == Grade::MaxGrade) return refuse("missile " + key + " is at its top level");
    if (price < r.next->Piece)
        return refuse(std::to_string(price) + " of " + std::to_string(r.next->Piece) + " fragments");
    if (p->Diamond < r.next->Diamonds) return refuse("not enough diamonds");
    p->ChangeDiamond(-int32_t(r.next->Diamonds));
    u->UpDFLevel(key);
    u->AddDFFragment(key, -r.next->Piece);
    // Saved once, after both the level and the fragments have changed, so the two are stored
    // together.
    u->SaveData();
    // level still holds the value from before the purchase, hence the + 1.
    eng::log("missile " + key + " raised to level " + std::to_string(level + 1));
    return true;
}

void PopUp::awake() {
    _instance = this;
    isTimeOver = false;
}

void PopUp::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void PopUp::start() {
    set_active(sp_price, false);
    on_click(close, *this, [this] { OnClose(); });
    // This button carries the cancel text, so it does the same as close; button_1 is the one that
    // buys.
    on_click(button, *this, [this] { OnClose(); });
    on_click(button_1, *this, [this] { OnButtonFunction(); });
    // The texts are set by code, so a change of language has to run SetData again. Before the
    // first Open the key is empty and the call does nothing.
    ReadTextConfig::LanguageChanged.connect(*this, [this](const auto&) { SetData(); });
    SetData();
}

void PopUp::Open(const GetData& missile) {
    data = missile;
    // Filled before the window opens, so the previous missile is not seen in it.
    SetData();
    open_window(window);
    services::sound().play("EFFECTBUTTONTWO");
}

bool PopUp::is_open() const {
    auto* w = window_of(window);
    return w && w->is_open();
}

void PopUp::SetData() {
    if (data.key.empty()) return;
    Rows r = rows_of(data.key, data.level);
    // A key without rows leaves the pop-up as it was, instead of half filled.
    if (!r.local) return;
    grade_ = GradeOf(data.key, data.level, data.price, diamonds());
    // MaxGrade gets no rows because next may be null at the top level.
    switch (grade_) {
    case Grade::AllowUpGrade: AllowUpGrade(*r.local, *r.next); break;
    case Grade::NoUpGrade: NoUpGrade(*r.local, *r.next); break;
    case Grade::MaxGrade: MaxGrade(); break;
    }
    set_text(tx_button, ui_text(text_ids::ui::cancel));
    set_sprite(sp_picture, "TreasureBox_UI/Missile/" + data.key);
    set_text(tx_name, ReadTextConfig::Text("Misslie", "name_" + data.key));
    set_text(tx_atack, ui_text(text_ids::ui::attack));
    set_text(tx_range, ui_text(text_ids::ui::range));
    set_text(tx_frequency, ui_text(text_ids::ui::frequency));
    // Attack and range are on a scale of 100, so 45 fills 0.45 of the bar. Frequency is doubled
    // instead: 0.5 already fills it.
    set_bar(sp_atack, r.local->ATK / 100.0f);
    set_bar(sp_range, r.local->AOE / 100.0f);
    set_bar(sp_frequency, r.local->Frequency * 2.0f);
}

// What the two offers share: the level, the progress to the next level, its price.
static void offer_texts(PopUp& p, const DFDataStruct& nextdata) {
    // At level 0 the same button unlocks the missile, so its caption changes, not its action.
    set_text(p.tx_button_1, ui_text(p.data.level > 0 ? text_ids::ui::pop_upgradesmissile_lvup
                                                     : text_ids::ui::upgrades_skills_unlook));
    set_text(p.tx_level, std::to_string(p.data.level));
    // Reads as held over needed, for example "12/20"; data.price is the number of fragments held.
    set_text(p.tx_unlookProgress, std::to_string(p.data.price) + "/" + std::to_string(nextdata.Piece));
    set_text(p.tx_diamondsOrGold, std::to_string(nextdata.Diamonds));
    // MaxGrade moves this caption to 0 and hides the diamond price and sp_button, so all three are
    // set back here.
    set_position(p.tx_button_1, {0.0f, 14.0f});
    set_active(p.tx_diamondsOrGold, true);
    set_active(p.sp_button, true);
}

// The three layouts share the same nodes, and a purchase can switch from one to another while the
// window is open. Each therefore also resets what the others change, such as colours, visibility
// and the pressable state.
void PopUp::AllowUpGrade(const DFDataStruct&, const DFDataStruct& nextdata) {
    set_active(sp_levelUp, true);
    set_sprite(sp_levelUp, data.level > 0 ? levelUp : Unlock);
    offer_texts(*this, nextdata);
    // These bars show the next level's values on the same scales as the current ones in SetData,
    // so the difference between the two is the gain.
    set_bar(sp_atackUp, nextdata.ATK / 100.0f);
    set_bar(sp_rangeUp, nextdata.AOE / 100.0f);
    set_bar(sp_frequencyUp, nextdata.Frequency * 2.0f);
    set_pressable(button_1, true);
    for (auto* n : {&tx_diamondsOrGold, &tx_button_1, &tx_unlookProgress}) set_text_color(*n, kWhite);
    for (auto* n : {&sp_atackUp, &sp_rangeUp, &sp_frequencyUp}) set_active(*n, true);
    set_active(sp_price, false);
}

void PopUp::NoUpGrade(const DFDataStruct&, const DFDataStruct& nextdata) {
    set_active(sp_levelUp, false);
    offer_texts(*this, nextdata);
    set_pressable(button_1, false);
    set_text_color(tx_unlookProgress, kGreen);
    set_text_color(tx_diamondsOrGold, kDim);
    set_text_color(tx_button_1, kDim);
    for (auto* n : {&sp_atackUp, &sp_rangeUp, &sp_frequencyUp}) set_active(*n, false);
    // Shown only while fragments are short: with 12 of 20 it appears, with 25 of 20 and too few
    // diamonds it does not.
    set_active(sp_price, data.price < nextdata.Piece);
    // Comes after the dim colour so that red wins when diamonds are what is missing. With enough
    // diamonds, both texts stay dim.
    if (diamonds() < nextdata.Diamonds) {
        set_text_color(tx_button_1, kRed);
        set_text_color(tx_diamondsOrGold, kRed);
    }
}

// There is no next row to quote at the top level, so the three texts say "max" and everything
// about a price or a gain is hidden.
void PopUp::MaxGrade() {
    set_active(sp_button, false);
    set_active(sp_levelUp, false);
    for (auto* n : {&tx_unlookProgress, &tx_level, &tx_button_1}) set_text(*n, ui_text(text_ids::ui::max));
    set_pressable(button_1, false);
    set_position(tx_button_1, {0.0f, 0.0f});
    set_text_color(tx_unlookProgress, kGreen);
    set_text_color(tx_button_1, kDim);
    for (auto* n : {&tx_diamondsOrGold, &sp_atackUp, &sp_rangeUp, &sp_frequencyUp, &sp_price}) set_active(*n, false);
}

void PopUp::OnButtonFunction() {
    auto* u = UnlockDFManager::_instance;
    // Asked before BuyLevel, which changes the launchers' data; afterwards the list might no
    // longer be empty.
    if (u && u->GetDFDataStructList().empty()) SDKFuc::LogEvent("UpGradeMissilePeople", {{"UpGradeMissile", "1"}});
    UIManagerData::ButtonAnimation(button_1.get());
    if (auto* m = MainWindow_UI::_MainWindow_UI) m->play_canvas("RockerLevelUp", 5);
    // Read with the level from before the purchase, because r.next is the row being paid for. Once
    // data.level has gone up, the same call would give the price after it.
    Rows r = rows_of(data.key, data.level);
    std::string why;
    // BuyLevel checks again by itself, so a press on an outdated pop-up ends here, with no sound,
    // no redraw and no guide report.
    if (!BuyLevel(data.key, &why)) {
        eng::log("missile pop-up: " + why);
        return;
    }
    if (auto* s = SkillsLayer::_instence) s->SetDataMissile();
    // Repeats on the copy what BuyLevel did to the launchers. At level 2 with 25 fragments and a
    // price of 20, the copy goes to level 3 with 5 left.
    data.level += 1;
    data.price -= r.next ? r.next->Piece : 0;
    // Chooses the layout anew: the fragments left are often too few for the next level, and the
    // button then stops being pressable.
    SetData();
    services::sound().play("EFFECTUPGRADE");
    guide::report(24);
}

void PopUp::OnClose() {
    UIManagerData::ButtonAnimation(close.get());
    close_window(window);
    services::sound().play("EFFECTBUTTONTWO");
    guide::report(25);
}

// ================================================================ the rating prompt

void CommentsPop::awake() {
    _instence = this;
    // Connected to this object, so the cycle needs no knowledge of the prompt; OpenThisLayer
    // decides whether it really opens.
    PlanetCycle::CommentsWanted.connect(*this, [this] { OpenThisLayer(); });
}
void CommentsPop::on_destroy() {
    if (_instence == this) _instence = nullptr;
}

void CommentsPop::start() {
    GetText();
    on_click(comments, *this, [this] { On_Comments(); });
    on_click(close, *this, [this] { On_Close(); });
}

void CommentsPop::GetText() {
    set_text(lickThis, ui_text(text_ids::ui::comments_lick));
    set_text(tx_comments, ui_text(text_ids::ui::comments));
    set_text(tx_close, ui_text(text_ids::ui::close));
}

// Once the player chose to rate, the prompt never comes back.
void CommentsPop::OpenThisLayer() {
    // Any stored text counts as already rated; On_Comments writes "1".
    if (!eng::world().prefs().get_string(PrefKeys::Comments).empty()) return;
    // The mask is a node apart from the window and does not follow it, so opening and closing have
    // to handle both.
    set_active(mask, true);
    open_window(commentsPop);
}

bool CommentsPop::is_open() const {
    auto* w = window_of(commentsPop);
    return w && w->is_open();
}

void CommentsPop::On_Comments() {
    eng::log("评论");
    CloseThisLayer();
    // Stored before the store page is asked for, so the choice holds even when there is no SDKFuc
    // and nothing opens.
    eng::world().prefs().set_string(PrefKeys::Comments, "1");
    UIManagerData::ButtonAnimation(comments.get());
    if (SDKFuc::instance) SDKFuc::instance->Comment();
    else eng::log_warning("store page: no store front in this scene; nothing opened");
}

void CommentsPop::On_Close() {
    eng::log("关闭");
    UIManagerData::ButtonAnimation(close.get());
    close_window(commentsPop);
    // The window closes at once, while the mask stays for another half second until this call
    // removes it. The method is given by name, so the string has to match its registration.
    invoke("CloseThisLayer", 0.5);
}

void CommentsPop::CloseThisLayer() {
    set_active(mask, false);
    close_window(commentsPop);
}

// ================================================================ small ones

void ComingSoon::start() {
    set_text(name, ui_text(text_ids::ui::pass_name));
    set_text(describe_1, ui_text(text_ids::ui::pass_describe1));
    set_text(describe_2, ui_text(text_ids::ui::pass_describe2));
    set_text(close, ui_text(text_ids::ui::close));
}

// Hides the direct children of the PopUp node and reports each one, even if it was hidden already.
// Listeners should not add or remove children of that node while the loop walks through them.
void AnimtionEvent::CloseAllPopup() {
    eng::Node* parent = PopUp.get();
    if (!parent) return;
    for (const auto& c : parent->children()) {
        c->set_active(false);
        PopupHidden.emit(*c);
    }
}

void AnimtionEvent::CloseNextPlane_An() {
    if (auto* u = UIManagerData::Instence) u->CloseNextPlane_An();
}

void AnimtionEvent::TurnLuckCloseReward_Tips() { LuckCloseRewardTips.emit(); }

void AnimtionEvent::is_skip_open() {
    if (auto* m = MainWindow_UI::_MainWindow_UI) m->is_skip = true;
}

// Does more than undo is_skip_open: it also hides the main window's AD_Mask, which the opening
// call does not touch.
void AnimtionEvent::is_skip_close() {
    if (auto* m = MainWindow_UI::_MainWindow_UI) {
        m->is_skip = false;
        set_active(m->AD_Mask, false);
    }
}

void DiamondDrop::update(float) {
    eng::Node* obj = MoveObj.get();
    if (!obj) return;
    // The jump uses the world position of center, while the glide below works in local
    // coordinates, so targe is relative to the parent of MoveObj.
    if (world().input().key_pressed("e") && center.get()) obj->set_position(center.get()->position());
    // Each frame covers a tenth of the distance left: towards 100 from 0 it goes to 10, 19, then
    // 27.1, slowing down as it gets closer.
    obj->set_local_position(obj->local_position() + (targe - obj->local_position()) * 0.1f);
}
