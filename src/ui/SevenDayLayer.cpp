/*
 * Shows the sign-in cards, pays a claim and keeps the count of claimed days. PlayerDataManager
 * supplies the sign-in day and whether a claim is due; the count is text under PrefKeys::Receive,
 * and a card's look follows from both numbers. SetData redraws the claim button and the cards. A
 * claim runs OnGetReceive and GetReceive, then OnClose a second later and HideLayer half a second
 * after that, with claiming_ blocking a second claim meanwhile. start has to store "0" on a fresh
 * install, because UpdateUI and GetReceive do nothing while the preference is empty.
 */
#include "ui/SevenDayLayer.h"

#include <cstdlib>

#include "core/GuideStep.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "progression/ReadChestManage.h"
#include "services/sound.h"
#include "tables/LoadLogInRewardData.h"
#include "tables/ReadChestData.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/MainWindow_UI.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"
#include "ui/format.h"

SevenDayLayer* SevenDayLayer::_instence = nullptr;
eng::Signal<int, const std::vector<int>&> SevenDayLayer::OpenChest;

static eng::TypeBuilder<DayView> reg_day("DayView", [](auto& t) {
#define F(name) t.field(#name, &DayView::name);
    F(ID) F(backGround) F(receiveIco) F(dayName) F(rewardPicture) F(rewardPicture_1) F(rewardPicture_2) F(number)
    F(number_1) F(number_2) F(sp_gold) F(sp_demond) F(sp_backGroundWaite) F(sp_backGroundGree) F(sp_backGroundPink)
    F(tx_day)
#undef F
    t.order(StartOrder::Hud);
});

static eng::TypeBuilder<SevenDayLayer> reg("SevenDayLayer", [](auto& t) {
// The strings given to invoke and cancel_invoke further down match the method names registered
// here; change both together.
#define F(name) t.field(#name, &SevenDayLayer::name);
    F(mask) F(layer) F(receive) F(close) F(dayList) F(CarPlane) F(animator) F(anmParent) F(sp_gold) F(sp_demond)
    F(sevenButton) F(tx_seven)
#undef F
    t.method("OnShow", &SevenDayLayer::OnShow)
        .method("OnGetReceive", &SevenDayLayer::OnGetReceive)
        .method("OnClose", &SevenDayLayer::OnClose)
        .method("HideLayer", &SevenDayLayer::HideLayer)
        .method("HideAnmParent", &SevenDayLayer::HideAnmParent)
        .order(StartOrder::Hud);
});

using namespace ui_elements;

namespace {

const eng::vec4 kWhite{1.0f};
// Byte colours are divided by 255 to reach the 0..1 range: 249 becomes about 0.976.
const eng::vec4 kPink = eng::vec4(249, 69, 117, 255) / 255.0f;
const eng::vec4 kGrey = eng::vec4(201, 191, 163, 255) / 255.0f;

std::string ui_text(const std::string& id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }

bool has_received() { return !eng::world().prefs().get_string(PrefKeys::Receive).empty(); }

// Empty when the reward table is not there or has no row for the day; callers then skip the
// drawing or the payout.
std::optional<DataStruct::LogInRewardStruct> reward_of(int day) {
    auto* t = LoadLogInRewardData::_instance;
    return t ? t->SelectLogInRewardDataByID(day) : std::nullopt;
}

void set_size(const eng::Ref<eng::Node>& n, eng::vec2 s) {
    if (eng::Node* p = n.get())
        if (auto* r = p->get_component<eng::ui::RectTransform>()) r->set_size(s);
}


// The missiles of one fragment each that a chest row gives, none at its top level.
std::vector<int> roll_fragments(int chest_id) {
    auto* chests = ReadChestData::_instance;
    const auto* row = chests ? chests->GetDataByID(chest_id) : nullptr;
    if (!row) {
        eng::log_warning("sign-in: chest " + std::to_string(chest_id) + " is not in the chest table; nothing paid");
        return {};
    }
    // The callback tells GetRewards whether a missile is at its top level. The answer comes back
    // through the second argument of IsDFMax; if no listener sets it, the missile counts as below
    // the top.
    return row->GetRewards([](const std::string& key) {
        bool top = false;
        ReadChestManage::IsDFMax.emit(key, top);
        return top;
    });
}

} // namespace

// ================================================================ a card

DayView::Look DayView::LookOf(int id, int sign_day, int received) {
    // The second test tells a sign-in day already claimed from one still open. With sign-in day 3
    // and 2 claimed, cards 1 and 2 are Claimed, 3 is Current and 4 to 7 are Future; once received
    // is 3, card 3 is Claimed as well.
    if (id < sign_day || id == received) return Look::Claimed;
    if (id == sign_day) return Look::Current;
    return Look::Future;
}

void DayView::SetData(int id) {
    set_text(tx_day, ui_text("day_" + std::to_string(id)));
    ID = id;
    UpdatePictureAndNumber(id);
    UpdateUI(id);
}

void DayView::UpdatePictureAndNumber(int id) {
    auto reward = reward_of(id);
    if (!reward) return;
    // A card has three pairs of picture and number, and pairs past the end of the reward's Type
    // list are hidden. Num is read at the same index as Type, so a table row needs a number for
    // each type.
    const eng::Ref<eng::Node>* pictures[] = {&rewardPicture, &rewardPicture_1, &rewardPicture_2};
    const eng::Ref<eng::Node>* numbers[] = {&number, &number_1, &number_2};
    for (size_t i = 0; i < 3; ++i) {
        bool used = i < reward->Type.size();
        set_active(*pictures[i], used);
        set_active(*numbers[i], used);
        if (!used) continue;
        int num = reward->Num[i];
        switch (reward->Type[i]) {
        case 1:
            set_sprite(*pictures[i], sp_gold);
            set_size(*pictures[i], {60, 60});
            set_text(*numbers[i], ui_format::UnitConversion(float(num)));
            break;
        case 2:
            set_sprite(*pictures[i], sp_demond);
            set_size(*pictures[i], {65, 60});
            set_text(*numbers[i], ui_format::UnitConversion(float(num)));
            break;
        // For a chest, Num is the chest's id and not an amount: 4 picks the sprite
        // "TreasureBox_UI/3_4", and the label is a fixed 1.
        case 3:
            set_sprite(*pictures[i], "TreasureBox_UI/3_" + std::to_string(num));
            set_size(*pictures[i], {117, 117});
            set_text(*numbers[i], "1");
            break;
        default: break;
        }
    }
}

void DayView::UpdateUI(int id) {
    auto* p = PlayerDataManager::_instance;
    // Until a count is stored, or without the player state, the card keeps the look it has.
    if (!p || !has_received()) return;
    look_ = LookOf(id, p->GetSignDay(), SevenDayLayer::Received());
    eng::vec4 colour = look_ == Look::Claimed ? kWhite : look_ == Look::Current ? kPink : kGrey;
    set_active(receiveIco, look_ == Look::Claimed);
    set_position(dayName, {look_ == Look::Claimed ? 4.5f : 0.0f, 66.3f});
    set_text_color(dayName, colour);
    for (auto* n : {&number, &number_1, &number_2}) set_text_color(*n, colour);
    set_sprite(backGround, look_ == Look::Claimed   ? sp_backGroundGree
                           : look_ == Look::Current ? sp_backGroundPink
                                                    : sp_backGroundWaite);
}

// ================================================================ the screen

int SevenDayLayer::Received() {
    // atoi gives 0 for empty or non-numeric text. Code that must tell a fresh install from zero
    // claims asks has_received instead.
    return std::atoi(eng::world().prefs().get_string(PrefKeys::Receive).c_str());
}

void SevenDayLayer::awake() {
    _instence = this;
    // SetData is needed too, because the day captions on the cards are built from text ids.
    ReadTextConfig::LanguageChanged.connect(*this, [this](const auto&) {
        set_text(tx_seven, ui_text(text_ids::ui::sevenLanding));
        set_text(receive, ui_text(text_ids::ui::receive));
        SetData();
    });
}

void SevenDayLayer::on_destroy() {
    if (_instence == this) _instence = nullptr;
}

void SevenDayLayer::start() {
    set_text(tx_seven, ui_text(text_ids::ui::sevenLanding));
    set_text(receive, ui_text(text_ids::ui::receive));
    // Has to come before SetData at the end of this method, since UpdateUI leaves a card alone
    // while the preference is empty.
    if (!has_received()) eng::world().prefs().set_string(PrefKeys::Receive, "0");
    refresh_entry_button();
    on_click(receive, *this, [this] { OnGetReceive(); });
    on_click(sevenButton, *this, [this] { OnShow(); });
    on_click(close, *this, [this] { OnClose(); });
    on_click(mask, *this, [this] { OnClose(); });
    // the stack's dim mask closes it the same way, and not while a claim is paying out
    if (auto* w = window_of(layer)) {
        w->close_by_mask = false;
        w->mask_pressed.connect(*this, [this](eng::ui::UiWindow&) {
            if (!claiming_) OnClose();
        });
    }
    SetData();
}

// Three outcomes: hidden once seven days are claimed, shown when the guide step is above 18, and
// otherwise left as the scene or an earlier call set it.
void SevenDayLayer::refresh_entry_button() {
    if (Received() > 6) set_active(sevenButton, false);
    else if (guide::step() > 18) set_active(sevenButton, true);
}

// A player who keeps the game open past midnight gets the new day on coming back, as a start
// would give it; a day already due is not counted twice.
void SevenDayLayer::on_app_pause(bool paused) {
    auto* p = PlayerDataManager::_instance;
    if (paused || !p || p->Is_Receive()) return;
    // Reached only on resume with no claim outstanding. The second Is_Receive tells whether
    // InitSignDay brought a new day; if not, nothing is redrawn.
    p->InitSignDay();
    if (p->Is_Receive()) SetData();
}

void SevenDayLayer::SetData() {
    ReceiveButton();
    auto cards = GetListView();
    // Index 0 is day 1. A null entry is stepped over without moving the later days.
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i]) cards[i]->SetData(int(i) + 1);
}

void SevenDayLayer::ReceiveButton() {
    auto* p = PlayerDataManager::_instance;
    bool due = p && p->Is_Receive();
    // While a claim is paying out the button is dead even if a claim is due; the caption colour
    // follows `due` alone.
    set_pressable(receive, due && !claiming_);
    if (eng::Node* b = receive.get(); b && b->child_count() > 0) set_text_color(b->child(0)->ref(), due ? kWhite : kGrey);
}

bool SevenDayLayer::ShowLayer() {
    auto* p = PlayerDataManager::_instance;
    // Declines when the count has caught up with the sign-in day, the guide is not finished or all
    // seven days are claimed. With sign-in day 3 a count of 2 opens the layer and a count of 3
    // does not.
    int r = Received();
    if (!p || r >= p->GetSignDay() || guide::step() < guide::kFinished || r > 6) return false;
    open();
    return true;
}

void SevenDayLayer::OnShow() {
    UIManagerData::ButtonAnimation(sevenButton.get());
    services::sound().play("EFFECTBUTTONTWO");
    open();
}

void SevenDayLayer::open() {
    // A HideLayer still pending from a close within the last half second would hide the mask of
    // the reopened layer, so it is cancelled first.
    cancel_invoke("HideLayer");
    claiming_ = false;
    // Enables all three buttons; SetData at the end then switches receive off again if no claim is
    // due, so it has to run after this.
    set_buttons(true);
    set_active(mask, true);
    open_window(layer);
    SetData();
}

// A layer without a window component counts as open while its node is active.
bool SevenDayLayer::is_open() const {
    auto* w = window_of(layer);
    return w ? w->is_open() : (layer.get() && layer.get()->active_self());
}

void SevenDayLayer::set_buttons(bool on) {
    for (auto* b : {&close, &receive, &mask}) set_pressable(*b, on);
}

void SevenDayLayer::OnGetReceive() {
    auto* p = PlayerDataManager::_instance;
    if (!p || !p->Is_Receive() || claiming_) return;
    // Set before anything is paid, so a second press returns at the test above. It is cleared by
    // HideLayer about 1.5 seconds later: one second until OnClose and half a second more.
    claiming_ = true;
    set_pressable(close, false);
    set_pressable(mask, false);
    p->ReceiveSignDay();
    GetReceive();
    UIManagerData::ButtonAnimation(receive.get());
    services::sound().play("EFFECTBUTTONTWO");
    invoke("OnClose", 1.0);
}

void SevenDayLayer::GetReceive() {
    auto* p = PlayerDataManager::_instance;
    if (!p || !has_received()) return;
    int day = p->GetSignDay();
    auto cards = GetListView();
    // A day outside the card list gives no card; the reward is still paid, only without the
    // animation.
    DayView* card = day >= 1 && size_t(day) <= cards.size() ? cards[size_t(day) - 1] : nullptr;
    if (auto reward = reward_of(day)) {
        // The gift animation has one group and one sprite, so it plays only on days with a single
        // reward.
        bool single = reward->Type.size() == 1;
        for (size_t i = 0; i < reward->Type.size(); ++i) {
            int num = reward->Num[i];
            switch (reward->Type[i]) {
            case 1:
                p->ChangeGold(num);
                if (single && card) {
                    play(card->node().ref(), "GetGift", 0);
                    PlayGetReceiveAnm(card->node().local_position(), 2);
                }
                break;
            case 2:
                p->ChangeDiamond(num);
                if (single && card) {
                    play(card->node().ref(), "GetGift", 0);
                    PlayGetReceiveAnm(card->node().local_position(), 1);
                }
                break;
            case 3: {
                // the fragments are paid and saved before any opening screen shows them
                ChestData chest;
                chest.chest_ID = num;
                chest.chest_type = ChestKind::Fragment;
                chest.reward_list = roll_fragments(num);
                chest.ReceiveAwards(1.0f);
                if (auto* m = MainWindow_UI::_MainWindow_UI) m->play_canvas("OpenChestUI", 3);
                set_active(CarPlane, true);
                // Listeners get the fragments that were just paid, so they may show the list but
                // must not pay it again.
                OpenChest.emit(num, chest.reward_list);
                eng::log("sign-in chest " + std::to_string(num) + ": " + std::to_string(chest.reward_list.size()) +
                         " fragment(s)");
                break;
            }
            default: break;
            }
        }
    }
    // The new count is stored before SetData because LookOf compares against it: on day 3 it goes
    // from 2 to 3 and card 3 is drawn as claimed at once. The seventh claim takes it from 6 to 7,
    // which also hides the entry button.
    int claimed = Received() + 1;
    eng::world().prefs().set_string(PrefKeys::Receive, std::to_string(claimed));
    eng::log("sign-in day " + std::to_string(day) + " claimed (" + std::to_string(claimed) + " of 7)");
    diag::report_counter("sign_in_claims") += 1;
    if (claimed > 6) set_active(sevenButton, false);
    SetData();
}

// `type` runs opposite to the reward table: 1 shows the diamond sprite and any other value gold,
// so GetReceive passes 2 for gold and 1 for diamonds. The group is switched on before its
// animation is played and hidden again after a second.
void SevenDayLayer::PlayGetReceiveAnm(eng::vec3 vec, int type) {
    eng::Node* group = anmParent.get();
    if (!group) return;
    group->set_active(true);
    for (const auto& c : group->children())
        if (auto* img = c->get_component<eng::ui::Image>()) img->set_sprite(type == 1 ? sp_demond : sp_gold);
    group->set_local_position({vec.x, vec.y, 0.0f});
    play(animator, "GoldStart", 2);
    invoke("HideAnmParent", 1.0);
}

void SevenDayLayer::HideAnmParent() { set_active(anmParent, false); }

// Serves the close button, both masks and the delayed call from a claim. Cancelling a pending call
// first keeps this close from being followed by a second one.
void SevenDayLayer::OnClose() {
    cancel_invoke("OnClose");
    set_buttons(false);
    close_window(layer);
    invoke("HideLayer", 0.5);
}

// Second half of a close, after which claims are possible again. A layer without a window
// component is deactivated here, as close_window has no window to act on in that case.
void SevenDayLayer::HideLayer() {
    claiming_ = false;
    set_active(CarPlane, false);
    set_active(mask, false);
    if (!window_of(layer)) set_active(layer, false);
}

// Entries without a DayView stay in the result as null, so that index + 1 remains the day number.
// Dropping them would shift later days onto the wrong cards.
std::vector<DayView*> SevenDayLayer::GetListView() const {
    std::vector<DayView*> out;
    for (const auto& r : dayList) out.push_back(r.get() ? r.get()->get_component<DayView>() : nullptr);
    return out;
}

// ---------------------------------------------------------------- scripts and the report

namespace {

[[maybe_unused]] const bool registered = [] {
    diag::add_report_field("sign_in", [] {
        auto* p = PlayerDataManager::_instance;
        // Without a player state the report gives day 0 and no claim due.
        return nlohmann::json{{"day", p ? p->GetSignDay() : 0},
                              {"received", SevenDayLayer::Received()},
                              {"due", p ? p->Is_Receive() : false}};
    });
    return true;
}();

} // namespace
