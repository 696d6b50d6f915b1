/*
 * Runs the pop-ups of the chests and of the offline gold, with one component for one panel. A tap
 * on a chest icon or ShowChest leads to Show, which keeps the chest's OnceID, opens the window and
 * fills it by the chest's kind. The buttons then pay, upgrade or discard, delete the chest through
 * RemoveChest, and close. OnClosing catches the other ways a window closes and pays out what a
 * video has already earned. The chest is looked up again by its id at each step, and closing_
 * keeps a close from being handled twice.
 */
#include "ui/BoxPlaneList.h"

#include <algorithm>

#include "combat/UnlockDFManager.h"
#include "combat/UnlockDF_28Controller.h"
#include "core/GuideStep.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "progression/ReadChestManage.h"
#include "services/SDKFuc.h"
#include "services/ads.h"
#include "services/sound.h"
#include "tables/DataStruct.h"
#include "tables/ReadAirshipData.h"
#include "tables/ReadChestData.h"
#include "ui/BoxList.h"
#include "tables/ReadDFData.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/RewardVideo.h"
#include "ui/UIManagerData.h"
#include "ui/SuccessScreen.h"
#include "ui/UIScene.h"
#include "ui/elements.h"
#include "ui/format.h"

// Emitted when a fragment chest has been opened, with a copy of it: by then the awards are
// received and the chest itself is deleted.
eng::Signal<const ChestData&> BoxPlaneList::OpenChestScreen;

// F registers a field under the member's own name, so renaming a member also renames the field
// that scene data has to match.
static eng::TypeBuilder<BoxPlaneList> reg("BoxPlaneList", [](auto& t) {
#define F(n) t.field(#n, &BoxPlaneList::n);
    F(panel) F(Plane)
    F(CoinNumber) F(Coin_Sure_Button) F(Coin_Double_Button) F(Coin_SureAD_Button) F(Coin_Baseimage)
    F(Coin_Baseimage_1) F(Coin_Baseimage_2)
    F(DiamondNumber) F(DiamondDiscarded) F(DiamondOpenAD) F(DiamondSure)
    F(CarNumber) F(Explain) F(CarRemainingTime) F(CarUseDiamond) F(CarFree) F(Car_UpDiamond) F(TypeImageSmall)
    F(TypeImageBig)
    F(DobuleRemainingTime) F(TripleRemainingTime) F(SureButton)
    F(AtlasImage) F(Atlas_Type_Name) F(Atlas_Name) F(NewAtlas) F(Star_Image) F(Star_Name)
    F(Missile_SureButton) F(Missile_UpAd_Button) F(MissileNowLevel_A) F(MissileNowLevel_R) F(MissileNowLevel_F)
    F(MissileLastLevel_A) F(MissileLastLevel_R) F(MissileLastLevel_F) F(Missile_Tip) F(MissileLevel) F(MissileName)
    F(Missile_Missile) F(MissileAtk) F(MissileRange) F(MissileFre) F(Missile_ImageSmall) F(MissileUpCost)
    F(MissileRemainingTime) F(MissileImage) F(MissileInitImage)
    F(PlyaerName) F(describe) F(Comfire) F(Offline_revenue) F(Offline_Sure) F(Offline_Double)
    F(CloseButton)
#undef F
    t.method("Coin_Sure", &BoxPlaneList::Coin_Sure)
        .method("Coin_Dobule", &BoxPlaneList::Coin_Dobule)
        .method("Coin_Close", &BoxPlaneList::Coin_Close)
        .method("DiamondOpenADButton", &BoxPlaneList::DiamondOpenADButton)
        .method("DiamondSureButton", &BoxPlaneList::DiamondSureButton)
        .method("DiamondDiscardedButton", &BoxPlaneList::DiamondDiscardedButton)
        .method("CarUseDiamondOpen", &BoxPlaneList::CarUseDiamondOpen)
        .method("CarFreeOpen", &BoxPlaneList::CarFreeOpen)
        .method("AtlasSureButton", &BoxPlaneList::AtlasSureButton)
        .method("MissileUpLevel", &BoxPlaneList::MissileUpLevel)
        .method("MissilePlaneClose", &BoxPlaneList::MissilePlaneClose)
        .method("CloseOfflinePop", &BoxPlaneList::CloseOfflinePop)
        .order(StartOrder::HudElements);
});

using ui_elements::set_active;
using ui_elements::set_text;

namespace {

std::string T(const std::string& table, const std::string& id) { return ReadTextConfig::Text(table, id); }
std::string UI(const char* id) { return T(text_ids::kTableUI, id); }
// The amount passes through a float, which is exact for whole numbers up to 16,777,216 and rounds
// many above that. Use the result for display; payouts take the int64 amount itself.
std::string units(int64_t x) { return ui_format::UnitConversion(float(x)); }

PlayerDataManager* player() { return PlayerDataManager::_instance; }
// Without a player the balance is 0, so a priced button counts as unaffordable while a price of 0
// still passes.
int64_t diamonds() { return player() ? player()->Diamond : 0; }

// An empty sprite name leaves the present picture in place instead of blanking it.
void set_sprite(const eng::Ref<eng::Node>& n, const std::string& sprite) {
    if (!n || sprite.empty()) return;
    if (auto* img = n->get_component<eng::ui::Image>()) img->set_sprite(sprite);
}

void set_fill(const eng::Ref<eng::Node>& n, float f) {
    if (!n) return;
    if (auto* img = n->get_component<eng::ui::Image>()) img->set_fill(f);
}

void bounce(const eng::Ref<eng::Node>& n) {
    if (n) UIManagerData::ButtonAnimation(n.get());
}

} // namespace

// Finds the panel for a chest by its kind. Illustrated chests split once more: reward_type 1 has
// the star panel, the other types share the picture panel. The result is null when the scene is
// not up, the kind has no pop-up, or no component claims the plane.
BoxPlaneList* BoxPlaneList::PanelFor(const ChestData& chest) {
    auto* scene = UIScene::_instence;
    if (!scene) return nullptr;
    const eng::Ref<eng::Node>* plane = nullptr;
    switch (chest.chest_type) {
    case ChestKind::Gold: plane = &scene->CoinPlane; break;
    case ChestKind::Diamond: plane = &scene->DiamondPlane; break;
    case ChestKind::Fragment: plane = &scene->DaodanCar; break;
    case ChestKind::DoubleTime: plane = &scene->DobulePlane_H; break;
    case ChestKind::Triple: plane = &scene->TriplePlane_H; break;
    case ChestKind::Illustrated: plane = chest.reward_type == 1 ? &scene->StarPicturePlane : &scene->PicturePlane; break;
    case ChestKind::Upgrade: plane = &scene->DongFengDaodan; break;
    default: return nullptr;
    }
    return OfPlane(*plane);
}

// The offline gold belongs to no chest, so its panel is reached here and not through PanelFor.
BoxPlaneList* BoxPlaneList::OfflinePanel() {
    auto* scene = UIScene::_instence;
    return scene ? OfPlane(scene->OfflinePlane) : nullptr;
}

// The component sits on the plane's parent, not on the plane. One parent may carry several of
// them, so the match is made on the Plane each one refers to.
BoxPlaneList* BoxPlaneList::OfPlane(const eng::Ref<eng::Node>& plane) {
    eng::Node* parent = plane ? plane->parent() : nullptr;
    if (!parent) return nullptr;
    for (const auto& c : parent->components())
        if (auto* b = dynamic_cast<BoxPlaneList*>(c.get()); b && b->Plane.get() == plane.get()) return b;
    return nullptr;
}

// True means that a panel was found and told to show the chest; an unknown id or a kind without a
// panel gives false and changes nothing.
bool BoxPlaneList::ShowChest(int64_t once_id) {
    auto* m = ReadChestManage::_instance;
    const ChestData* c = m ? m->GetChestData(once_id) : nullptr;
    BoxPlaneList* p = c ? PanelFor(*c) : nullptr;
    if (!p) return false;
    p->Show(once_id);
    return true;
}

// Looks the chest up anew on each call, because it can be deleted between two steps of a routine
// or while a video plays. An id of 0 stands for no chest.
ChestData* BoxPlaneList::chest() const {
    auto* m = ReadChestManage::_instance;
    return m && chest_once_id ? m->GetChestData(chest_once_id) : nullptr;
}

// A plane with a window is judged by that window; without one, the active state of this
// component's own node decides.
bool BoxPlaneList::showing() const {
    auto* w = ui_elements::window_of(Plane);
    return w ? w->is_open() : node().active_self();
}

void BoxPlaneList::awake() {
    // a tap on the chest bar's icon: the panel of the chest's kind opens it
    BoxList::OpenPopUp.connect(*this, [this](const ChestData& c, eng::Node*& panel) {
        // The signal reaches the listeners of all panels. A panel already named means another one
        // has answered, and PanelFor lets just the one for this kind go on.
        if (panel || PanelFor(c) != this) return;
        Show(c.OnceID);
        if (chest()) panel = Plane.get(); // its window opens with the stack's next step
    });
    // a chest that runs out (or is opened elsewhere) while shown takes its pop-up with it
    ReadChestManage::chest_removed.connect(*this, [this](int64_t id) {
        // RemoveChest clears chest_once_id before deleting, so a removal made by this panel no
        // longer matches here and cannot close the window a second time.
        if (id != chest_once_id || closing_) return;
        // Cleared before Close, so whatever runs during the closing finds no chest and pays
        // nothing for one that is gone.
        chest_once_id = 0;
        if (showing()) Close();
    });
}

void BoxPlaneList::on_destroy() {}

void BoxPlaneList::start() {
    using ui_elements::on_click;
    on_click(Coin_Sure_Button, *this, [this] { Coin_Sure(); });
    // This button replaces Coin_Sure_Button after the video. Both can share one handler because
    // the doubling is already stored in the chest's reward_number.
    on_click(Coin_SureAD_Button, *this, [this] { Coin_Sure(); });
    on_click(Coin_Double_Button, *this, [this] { Coin_Dobule(); });
    on_click(DiamondDiscarded, *this, [this] { DiamondDiscardedButton(); });
    on_click(DiamondOpenAD, *this, [this] { DiamondOpenADButton(); });
    on_click(DiamondSure, *this, [this] { DiamondSureButton(); });
    on_click(CarUseDiamond, *this, [this] { CarUseDiamondOpen(); });
    on_click(CarFree, *this, [this] { CarFreeOpen(); });
    on_click(Missile_UpAd_Button, *this, [this] { MissileUpLevel(); });
    on_click(Missile_SureButton, *this, [this] { MissilePlaneClose(); });
    on_click(Offline_Sure, *this, [this] { CloseOfflinePop(); });
    on_click(Offline_Double, *this, [this] { OfflineDouble(); });
    on_click(SureButton, *this, [this] {
        services::sound().play("EFFECTBUTTONTWO");
        // Star and atlas chests are used up once acknowledged. Other panels with this button just
        // close and keep their chest.
        if (panel == "Star" || panel == "Atlas") AtlasSureButton();
        else Close();
    });
    on_click(CloseButton, *this, [this] {
        services::sound().play("EFFECTBUTTONTWO");
        Close();
    });
    // Also catches closes that none of these buttons started, such as a tap on the mask, so that
    // earned rewards are still handed out.
    ui_elements::on_window_closing(Plane, *this, [this] { OnClosing(); });
    if (panel == "Car") set_text(Explain, UI(text_ids::ui::pop_missilebox_describe1));
    if (panel == "Missile") {
        set_text(Missile_Missile, UI(text_ids::ui::pop_missilebox_describe2));
        set_text(MissileAtk, UI(text_ids::ui::attack));
        set_text(MissileRange, UI(text_ids::ui::range));
        set_text(MissileFre, UI(text_ids::ui::frequency));
    }
    if (panel == "Atlas") set_text(NewAtlas, UI(text_ids::ui::Pop_atlas_new));
}

void BoxPlaneList::Show(int64_t once_id) {
    // Must be set before chest() is called, since the lookup goes by this id.
    chest_once_id = once_id;
    ChestData* c = chest();
    if (!c) return;
    // The panel is reused from chest to chest, so a countdown or rolling number left from the
    // previous one has to end before the new texts are written.
    stop_routine("Countdown");
    StopRolling();
    // OnClosing leaves this set. Without the reset here, the next close would be ignored and a
    // video's reward would stay unpaid.
    closing_ = false;
    // the first fragment box of the tutorial waits for its own button, not the mask
    if (auto* w = ui_elements::window_of(Plane))
        w->close_by_mask = !(c->chest_type == ChestKind::Fragment && c->chest_ID == 3004);
    ui_elements::open_window(Plane);
    switch (c->chest_type) {
    case ChestKind::Gold: InitCoinBox(); break;
    case ChestKind::Diamond: InitDiamondBox(); break;
    case ChestKind::Fragment: InitCarBox(); break;
    case ChestKind::DoubleTime: InitDobuleBox(); break;
    case ChestKind::Triple: InitTripleBox(); break;
    case ChestKind::Illustrated:
        if (c->reward_type == 1) InitStarBox();
        else InitAtlasBox();
        break;
    case ChestKind::Upgrade: InitMissileBox(); break;
    default: break;
    }
}

// Closes the window and keeps the chest. A path that uses the chest up has to call RemoveChest as
// well.
void BoxPlaneList::Close() {
    stop_routine("Countdown");
    StopRolling();
    ui_elements::close_window(Plane);
}

void BoxPlaneList::OnClosing() {
    if (closing_) return;
    // Set before the payouts below, because they close the window again and may come back here;
    // the check above then ends the second pass.
    closing_ = true;
    stop_routine("Countdown");
    StopRolling();
    // whatever closed it, a video's earnings are not lost
    if (panel == "Coin" && Coin_IsAD) Coin_Sure();
    else if (panel == "Diamond" && Diamond_IsAD) DiamondSureButton();
    else if (panel == "Offline" && Offline_Number > 0) CloseOfflinePop();
    else if (panel == "Missile" && MissileUped) {
        // Two cases set this flag. After an upgrade the chest id is already 0 and RemoveChest does
        // nothing; for a launcher without a next level, the chest is still there and is removed
        // now.
        MissileUped = false;
        RemoveChest();
    }
}

// Clears the id first and deletes second, so the chest_removed listener does not take it for an
// outside removal. A second call finds id 0 and does nothing.
void BoxPlaneList::RemoveChest() {
    int64_t id = chest_once_id;
    chest_once_id = 0;
    if (auto* m = ReadChestManage::_instance; m && id && m->GetChestData(id)) m->DeleteChest(id);
}

// ---- the gold box

void BoxPlaneList::InitCoinBox() {
    // The flags belong to the chest on show. One left from the previous chest would make closing
    // pay this one without a tap.
    Coin_IsAD = false;
    is_DoubleCoin = false;
    if (ChestData* c = chest()) {
        set_text(CoinNumber, units(c->reward_number));
        eng::log("gold chest offered: " + std::to_string(c->reward_number));
    }
    set_active(Coin_Sure_Button, true);
    set_active(Coin_Double_Button, true);
    set_active(Coin_SureAD_Button, false);
    set_sprite(Coin_Baseimage, Coin_Baseimage_1);
}

void BoxPlaneList::Coin_Sure() {
    services::sound().play("EFFECTGETGOLD");
    // Has to come before Coin_IsAD is cleared, since the flag tells which of the two buttons is
    // visible.
    bounce(Coin_IsAD ? Coin_SureAD_Button : Coin_Sure_Button);
    // Stops the roll while the chest still exists, because StopRolling reads the final amount from
    // it.
    StopRolling();
    ChestData* c = chest();
    // Cleared before Close, otherwise OnClosing would call this method again.
    Coin_IsAD = false;
    if (!c) return Close();
    // Copied out before RemoveChest: c points to the manager's chest and must not be read after
    // the deletion.
    int64_t gold = c->reward_number;
    RemoveChest();
    eng::log("gold chest paid: " + std::to_string(gold));
    if (player()) player()->ChangeGold(gold);
    Close();
}

void BoxPlaneList::Coin_Dobule() {
    rewards_ui::RequestVideo("DoubleGold", *this, [this](int code, const std::string& type) { VedioCallBack(code, type); });
}

// After the video, closing counts as collecting. Before it, the chest stays in the bar with its
// gold unpaid.
void BoxPlaneList::Coin_Close() {
    StopRolling();
    if (Coin_IsAD) Coin_Sure();
    else Close();
}

// Shared by the gold and diamond panels; the type tells which video ended. The chest is looked up
// again because it may have gone while the video played, and then nothing is granted.
void BoxPlaneList::VedioCallBack(int code, const std::string& type) {
    if (code != 1) return; // 2 and 3 are the veil's (RequestVideo)
    ChestData* c = chest();
    if (!c) return;
    // Coin_IsAD blocks a second doubling: 500 becomes 1000 on the first callback, and a repeat
    // leaves it at 1000.
    if (services::same_type(type, "DoubleGold") && !Coin_IsAD) {
        c->reward_number *= 2;
        // Saves the doubled amount at once, before the player collects it.
        if (auto* m = ReadChestManage::_instance) m->SaveData();
        set_sprite(Coin_Baseimage, Coin_Baseimage_2);
        is_DoubleCoin = true;
        std::string shown = units(c->reward_number);
        Coin_Length = int(shown.size());
        services::sound().play("EFFECTGOLDDOUBLE");
        // Two routines work together: this one draws new random digits every 0.02 seconds, the
        // next one stops it after 0.3 seconds and writes the real amount.
        start_routine(RollDigits(), "DoubleCoinUI");
        start_routine(CloseDoubleCoinUI(shown), "CloseDoubleCoinUI");
        set_active(Coin_Sure_Button, false);
        set_active(Coin_Double_Button, false);
        set_active(Coin_SureAD_Button, true);
        // From here on OnClosing pays the chest however the window is closed.
        Coin_IsAD = true;
    } else if (services::same_type(type, "OpenDiamond") && !Diamond_IsAD) {
        services::sound().play("EFFECTGETDIMEMDE");
        // Until now the panel showed a range from the table where there was one; the video reveals
        // the amount the chest really holds.
        set_text(DiamondNumber, units(c->reward_number));
        set_active(DiamondDiscarded, false);
        set_active(DiamondOpenAD, false);
        set_active(DiamondSure, true);
        Diamond_IsAD = true;
    }
}

// ---- the rolling number

void BoxPlaneList::DoubleCoinUI() {
    // At most six digits roll, even when the final text is longer. A length of 0 gives an empty
    // text.
    int n = std::min(Coin_Length, 6);
    rolling_.assign(size_t(std::max(n, 0)), '0');
    for (char& ch : rolling_) ch = char('0' + eng::world().random.range_int(0, 10));
    set_text(CoinNumber, rolling_);
}

// Has no end of its own: it runs until the routine named DoubleCoinUI is stopped.
eng::Routine BoxPlaneList::RollDigits() {
    for (;;) {
        DoubleCoinUI();
        co_await eng::wait_seconds(0.02);
    }
}

// Takes the text by value because the routine resumes after the caller has returned and its local
// string is gone.
eng::Routine BoxPlaneList::CloseDoubleCoinUI(std::string coinnumber) {
    co_await eng::wait_seconds(0.3);
    services::sound().play("EFFECTGOLDDOUBLEFINISH");
    stop_routine("DoubleCoinUI");
    // An empty rolling_ tells StopRolling that the real amount is on screen and needs no rewrite.
    rolling_.clear();
    set_text(CoinNumber, coinnumber);
}

// Ends both routines. If random digits are still showing, the chest's real amount replaces them,
// so an interrupted roll never leaves a false number.
void BoxPlaneList::StopRolling() {
    stop_routine("DoubleCoinUI");
    stop_routine("CloseDoubleCoinUI");
    if (!rolling_.empty())
        if (ChestData* c = chest()) set_text(CoinNumber, units(c->reward_number));
    rolling_.clear();
}

// ---- the diamond box

void BoxPlaneList::InitDiamondBox() {
    Diamond_IsAD = false;
    ChestData* c = chest();
    const auto* row = c && ReadChestData::_instance ? ReadChestData::_instance->GetDataByID(c->chest_ID) : nullptr;
    // Shows the lowest and highest amount of the chest's table row. Without a row, the exact
    // amount is shown instead.
    if (row) set_text(DiamondNumber, units(row->Number[0]) + "~" + units(row->Number[1]));
    else if (c) set_text(DiamondNumber, units(c->reward_number));
    set_active(DiamondDiscarded, true);
    set_active(DiamondOpenAD, true);
    // Collecting is offered only after the video; until then the choices are to watch it or to
    // discard the chest.
    set_active(DiamondSure, false);
}

void BoxPlaneList::DiamondOpenADButton() {
    rewards_ui::RequestVideo("OpenDiamond", *this, [this](int code, const std::string& type) { VedioCallBack(code, type); });
}

void BoxPlaneList::DiamondSureButton() {
    services::sound().play("EFFECTBUTTONTWO");
    bounce(DiamondSure);
    ChestData* c = chest();
    // Cleared before Close for the same reason as in Coin_Sure: OnClosing would otherwise collect
    // again.
    Diamond_IsAD = false;
    if (!c) return Close();
    int64_t n = c->reward_number;
    RemoveChest();
    if (player()) player()->ChangeDiamond(int32_t(n));
    Close();
}

// Deletes the chest without paying anything, unlike the close button, which keeps it for later.
void BoxPlaneList::DiamondDiscardedButton() {
    services::sound().play("EFFECTBUTTONTWO");
    bounce(DiamondDiscarded);
    Diamond_IsAD = false;
    RemoveChest();
    Close();
}

void BoxPlaneList::DiamondCloseButton() {
    if (Diamond_IsAD) DiamondSureButton();
    else Close();
}

// ---- the missile-fragment box

int BoxPlaneList::DiamondPrice(int64_t remaining_seconds) {
    if (remaining_seconds <= 0) return 0;
    // One diamond for each started two minutes, rounded up: 1 to 120 seconds cost 1, 121 seconds
    // cost (121 + 119) / 120 = 2, and an hour costs 30.
    return int((remaining_seconds + 119) / 120);
}

// Gives a button its affordable or unaffordable look; the tap itself is checked again by its
// handler. With only_above_zero set, a price of 0 never counts as short. For example, 12 diamonds
// against a price of 30 give the short look.
void BoxPlaneList::Affordability(const eng::Ref<eng::Node>& button, int64_t price, bool only_above_zero) {
    if (!button) return;
    bool short_of = diamonds() < price && (!only_above_zero || price > 0);
    set_sprite(button, short_of ? MissileImage : MissileInitImage);
    auto& kids = button->children();
    // Tints the text of one child and skips it where the button has fewer children or that child
    // has no text.
    auto tint = [&](size_t i, eng::vec4 c) {
        if (i < kids.size())
            if (auto* t = ui_elements::text_of(kids[i].get())) t->color = c;
    };
    eng::vec4 normal(0.99f, 0.96f, 0.90f, 1.0f);
    tint(0, short_of ? eng::vec4(0.75f, 0.72f, 0.58f, 1.0f) : normal);
    tint(2, short_of ? eng::vec4(0.91f, 0.27f, 0.38f, 1.0f) : normal);
}

void BoxPlaneList::InitCarBox() {
    ChestData* c = chest();
    if (!c) return;
    set_text(CarNumber, std::to_string(c->reward_list.size()));
    std::string pic = "UI/Hud/Chest/chest_" + std::to_string(c->chest_type);
    set_sprite(TypeImageSmall, pic);
    set_sprite(TypeImageBig, pic);
    // An overdue chest needs no countdown and opens for free. Otherwise Countdown fills in the
    // time and the price and later swaps the buttons itself.
    if (c->IsOverdue()) {
        set_active(CarFree, true);
        set_active(CarUseDiamond, false);
        set_text(CarRemainingTime, "00:00:00");
        Car_NowDiamond = 0;
    } else {
        set_active(CarFree, false);
        set_active(CarUseDiamond, true);
        start_routine(Countdown(), "Countdown");
    }
}

void BoxPlaneList::CarUseDiamondOpen() {
    ChestData* c = chest();
    if (!c) return;
    bounce(CarUseDiamond);
    services::sound().play("EFFECTBUTTONTWO");
    // Worked out anew at the tap, as the label may be one countdown step old. If the time has just
    // run out, the price is 0 and nothing is charged.
    Car_NowDiamond = DiamondPrice(c->RemainingTime());
    if (diamonds() < Car_NowDiamond) {
        eng::log("钻石不足");
        return;
    }
    SDKFuc::LogEvent("OpenTreasureBox", {});
    SDKFuc::LogEvent("OpenAnyTreasureBox", {});
    // RemoveChest deletes the original, yet the awards and the opening screen still need its
    // contents, so both work on this copy.
    ChestData paid = *c;
    if (player() && Car_NowDiamond > 0) player()->ChangeDiamond(-Car_NowDiamond);
    Close();
    paid.ReceiveAwards(1.0f);
    RemoveChest();
    // Comes last, when the pop-up is closed and the chest deleted, so the opening screen does not
    // meet either of them.
    OpenChestScreen.emit(paid);
}

void BoxPlaneList::CarFreeOpen() {
    ChestData* c = chest();
    if (!c) return;
    bounce(CarFree);
    services::sound().play("EFFECTBUTTONTWO");
    if (!c->IsOverdue()) return; // the countdown has not run out: only diamonds open it now
    SDKFuc::LogEvent("OpenTreasureBox", {});
    SDKFuc::LogEvent("OpenFreeTreasureBox", {});
    ChestData paid = *c;
    Close();
    paid.ReceiveAwards(1.0f);
    RemoveChest();
    OpenChestScreen.emit(paid);
    // Reported on the free path alone; opening with diamonds does not advance this guide step.
    guide::report(18);
}

// ---- the income boxes

void BoxPlaneList::InitDobuleBox() { start_routine(Countdown(), "Countdown"); }
// The income boxes just show the time left. CountdownStep picks the label by the chest's kind.
void BoxPlaneList::InitTripleBox() { start_routine(Countdown(), "Countdown"); }
// Closing keeps the chest, so its time runs on.
void BoxPlaneList::DobuleSureButton() { Close(); }
void BoxPlaneList::TripleSureButton() { Close(); }

// Steps about five times a second, the first time without a wait. The time is read from the chest
// and not counted here, so late steps do not add up to an error.
eng::Routine BoxPlaneList::Countdown() {
    for (bool done = false; !done;) {
        CountdownStep(done);
        if (!done) co_await eng::wait_seconds(0.2);
    }
}

// Sets done when there is nothing left to count: the chest is gone, its time is up, or the upgrade
// on offer is free.
void BoxPlaneList::CountdownStep(bool& done) {
    ChestData* c = chest();
    if (!c) {
        done = true;
        return;
    }
    int64_t left = c->RemainingTime();
    std::string text = ui_format::ToDate(float(std::max<int64_t>(left, 0)), 0);
    switch (c->chest_type) {
    case ChestKind::Fragment:
        // A fragment chest that runs out is not deleted: it turns into a free one and waits for
        // the tap.
        if (left <= 0) {
            set_text(CarRemainingTime, "00:00:00");
            set_active(CarFree, true);
            set_active(CarUseDiamond, false);
            Car_NowDiamond = 0;
            done = true;
            return;
        }
        set_text(CarRemainingTime, text);
        Car_NowDiamond = DiamondPrice(left);
        set_text(Car_UpDiamond, std::to_string(Car_NowDiamond));
        Affordability(CarUseDiamond, Car_NowDiamond, false);
        return;
    case ChestKind::Upgrade:
        if (MissileLastData && MissileLastData->Diamonds <= 0) {
            set_text(MissileRemainingTime, "00:00:00");
            done = true; // a free upgrade does not run out while shown
            return;
        }
        // An upgrade with a price goes on to the common case below, where running out deletes the
        // chest.
        [[fallthrough]];
    default: {
        eng::Ref<eng::Node> label = c->chest_type == ChestKind::Upgrade ? MissileRemainingTime
                                    : c->chest_type == ChestKind::Triple ? TripleRemainingTime
                                                                               : DobuleRemainingTime;
        if (left <= 0) {
            set_text(label, "00:00:00");
            done = true;
            // The chest expires here without a payout. It is removed before Close, so closing
            // finds no chest left.
            RemoveChest();
            Close();
            return;
        }
        set_text(label, text);
    }
    }
}

// ---- the collection pop-ups

void BoxPlaneList::InitAtlasBox() {
    ChestData* c = chest();
    if (!c) return;
    set_text(NewAtlas, UI(text_ids::ui::Pop_atlas_new));
    // Type 3 is an airship and the rest are planets; type 1 never comes here from Show, which
    // sends it to InitStarBox.
    if (c->reward_type == 3) {
        const auto* ship = ReadAirshipData::_instance ? ReadAirshipData::_instance->SelectAirshipDataWithID(c->reward_id) : nullptr;
        // Airship names are looked up by the table's key. Without a row, the id itself stands in
        // as the key.
        std::string key = ship ? ship->Key : std::to_string(c->reward_id);
        set_sprite(AtlasImage, "UI/Reward/airship");
        set_text(Atlas_Type_Name, UI(text_ids::ui::pop_airship));
        set_text(Atlas_Name, T(text_ids::kTableAirship, text_ids::kNamePrefix + key));
    } else {
        set_sprite(AtlasImage, "UI/Reward/planet");
        set_text(Atlas_Type_Name, UI(text_ids::ui::pop_planet));
        set_text(Atlas_Name, T(text_ids::kTablePlanent, text_ids::kNamePrefix + std::to_string(c->reward_id)));
    }
}

void BoxPlaneList::InitStarBox() {
    ChestData* c = chest();
    if (!c) return;
    set_sprite(Star_Image, "UI/Reward/star");
    set_text(Star_Name, T(text_ids::kTableZodiac, text_ids::kNamePrefix + std::to_string(c->reward_id)));
}

// Nothing is paid here: the tap only confirms the find and uses the chest up.
void BoxPlaneList::AtlasSureButton() {
    RemoveChest();
    Close();
}

// ---- the missile box

void BoxPlaneList::ShowMissileBars(const eng::Ref<eng::Node>& a, const eng::Ref<eng::Node>& r,
                                   const eng::Ref<eng::Node>& f, const DataStruct::DFDataStruct* d) {
    // ATK and AOE are scaled from 100 to a fill of 1, so 45 fills 0.45 of the bar. Frequency is
    // used as it stands. A null row empties all three bars.
    set_fill(a, d ? d->ATK / 100.0f : 0.0f);
    set_fill(r, d ? d->AOE / 100.0f : 0.0f);
    set_fill(f, d ? d->Frequency : 0.0f);
}

void BoxPlaneList::InitMissileBox() {
    ChestData* c = chest();
    auto* df = ReadDFData::_instance;
    if (!c || !df) return;
    set_active(Missile_SureButton, false);
    set_active(Missile_UpAd_Button, true);
    MissileUped = false;
    // The chest names one row of the launcher table. Its Key identifies the launcher; its Level
    // matters only while the player does not own it.
    MissileNowData = df->GetData(c->reward_id);
    MissileLastData = nullptr;
    if (!MissileNowData) return;
    std::string key = MissileNowData->Key;
    auto* owned = UnlockDFManager::_instance ? UnlockDFManager::_instance->GetDFData(key) : nullptr;
    if (!owned || owned->CurrentLevel <= 0) {
        // For a launcher not yet owned, the chest's own level is what is offered, and the current
        // bars stay empty. MissileLastData holds the level on offer.
        MissileLastData = df->GetData(key, MissileNowData->Level);
        ShowMissileBars(MissileNowLevel_A, MissileNowLevel_R, MissileNowLevel_F, nullptr);
        set_text(Missile_Tip, UI(text_ids::ui::upgrades_skills_unlook));
        set_text(MissileLevel, "L0");
    } else {
        // For an owned launcher the player's level counts, not the chest's: at level 3 the panel
        // compares rows 3 and 4.
        MissileNowData = df->GetData(key, owned->CurrentLevel);
        MissileLastData = df->GetData(key, owned->CurrentLevel + 1);
        ShowMissileBars(MissileNowLevel_A, MissileNowLevel_R, MissileNowLevel_F, MissileNowData);
        set_text(Missile_Tip, UI(text_ids::ui::upgrades));
        set_text(MissileLevel, "L" + std::to_string(owned->CurrentLevel));
    }
    if (MissileLastData) {
        ShowMissileBars(MissileLastLevel_A, MissileLastLevel_R, MissileLastLevel_F, MissileLastData);
        MissileUpDiam = MissileLastData->Diamonds;
        start_routine(Countdown(), "Countdown");
    } else {
        // No further level exists: both sets of bars show the current one, and just the sure
        // button is offered. No countdown starts.
        ShowMissileBars(MissileLastLevel_A, MissileLastLevel_R, MissileLastLevel_F, MissileNowData);
        set_active(Missile_UpAd_Button, false);
        set_active(Missile_SureButton, true);
        MissileUpDiam = 0;
        // Marks the chest as done although nothing was upgraded, so that closing removes it.
        MissileUped = true;
    }
    set_text(MissileName, T(text_ids::kTableMisslie, text_ids::kNamePrefix + key));
    set_sprite(Missile_ImageSmall, "TreasureBox_UI/Missile/" + key);
    set_text(MissileUpCost, MissileUpDiam <= 0 ? UI(text_ids::ui::free) : units(MissileUpDiam));
    Affordability(Missile_UpAd_Button, MissileUpDiam, true);
}

void BoxPlaneList::MissileUpLevel() {
    ChestData* c = chest();
    if (!c || !MissileNowData) return;
    bounce(Missile_UpAd_Button);
    services::sound().play("EFFECTBUTTONTWO");
    if (diamonds() < MissileUpDiam) {
        eng::log("磚石數不足");
        return;
    }
    // Stops a second upgrade from the same pop-up, and one for a launcher with no next level.
    if (MissileUped || !MissileLastData) return;
    // The time can run out between two countdown steps. A priced upgrade is then lost with its
    // chest, while a free one still goes through.
    if (c->RemainingTime() <= 0 && MissileLastData->Diamonds > 0) {
        stop_routine("Countdown");
        RemoveChest();
        Close();
        return;
    }
    // the manager pays and unlocks (or levels) the launcher, and uses the chest up
    std::string why;
    int64_t id = chest_once_id;
    closing_ = true; // its removal is ours: the pop-up stays to show the new level
    // chest() found c through this same manager, so the instance exists here. After a success the
    // chest is used up and c must not be read.
    bool done = ReadChestManage::_instance->UpgradeMissile(id, &why);
    // Reset at once, on success and refusal alike, so that a real close later still reaches the
    // work in OnClosing.
    closing_ = false;
    if (!done) {
        eng::log("missile upgrade refused: " + why);
        return;
    }
    chest_once_id = 0;
    MissileUped = true;
    MissileUpLevelSuccess();
}

void BoxPlaneList::MissileUpLevelSuccess() {
    stop_routine("Countdown");
    set_text(MissileRemainingTime, "00:00:00");
    set_active(Missile_UpAd_Button, false);
    set_active(Missile_SureButton, true);
    auto* df = ReadDFData::_instance;
    if (!MissileNowData || !df) return;
    std::string key = MissileNowData->Key;
    auto* owned = UnlockDFManager::_instance ? UnlockDFManager::_instance->GetDFData(key) : nullptr;
    // The new level is read back from the launcher's record and not assumed. The table row's level
    // serves only when there is no record.
    int level = owned ? owned->CurrentLevel : MissileNowData->Level;
    if (const auto* now = df->GetData(key, level)) MissileNowData = now;
    ShowMissileBars(MissileNowLevel_A, MissileNowLevel_R, MissileNowLevel_F, MissileNowData);
    ShowMissileBars(MissileLastLevel_A, MissileLastLevel_R, MissileLastLevel_F, MissileNowData);
    // Moves the offer one level on. After going from 3 to 4, the label says L4, both sets of bars
    // show level 4, and the cost is that of level 5, or 0 if there is none.
    MissileLastData = df->GetData(key, level + 1);
    MissileUpDiam = MissileLastData ? MissileLastData->Diamonds : 0;
    set_text(MissileLevel, "L" + std::to_string(level));
    set_text(MissileUpCost, units(MissileUpDiam));
}

void BoxPlaneList::MissilePlaneClose() {
    services::sound().play("EFFECTBUTTONTWO");
    bounce(Missile_SureButton);
    if (MissileUped) {
        // Cleared before Close so that OnClosing does not go through the same removal again.
        MissileUped = false;
        RemoveChest();
    }
    Close();
}

// ---- offline gold

void BoxPlaneList::InitOfflineRevenue(int64_t m_Offline_Number) {
    set_text(PlyaerName, UI(text_ids::ui::pop_overlord_name));
    set_text(describe, UI(text_ids::ui::pop_overlord_describe));
    set_text(Comfire, UI(text_ids::ui::comfirm));
    // The label is the button's child named Text; without such a child, the button node itself
    // takes the text.
    if (Offline_Double) set_text(Offline_Double->find_child("Text") ? Offline_Double->find_child("Text")->ref() : Offline_Double, UI(text_ids::ui::double_));
    // a second absence while the first is still offered adds to it
    int64_t base = (Offline_IsAD ? Offline_Number / 2 : Offline_Number) + m_Offline_Number;
    // The doubling covers the added gold too: 2000 on offer after a video is a base of 1000, and
    // 300 more make 1300, shown as 2600. Without the video the sum stays 1300.
    Offline_Number = Offline_IsAD ? 2 * base : base;
    set_text(Offline_revenue, "G" + units(Offline_Number));
    if (auto* t = ui_elements::text_of(Offline_revenue.get())) t->color = eng::vec4(0.92f, 0.27f, 0.38f, 1.0f);
    set_active(Offline_Sure, true);
    set_active(Offline_Double, !Offline_IsAD);
    // This panel does not go through Show, so the mark of the previous close has to be reset here.
    closing_ = false;
    ui_elements::open_window(Plane);
}

void BoxPlaneList::OfflineDouble() {
    rewards_ui::RequestVideo("DoubleGold", *this, [this](int code, const std::string& type) {
        // Ignores a video that did not pay out, a second doubling, and a callback that arrives
        // after the gold was collected, when Offline_Number is 0.
        if (code != 1 || !services::same_type(type, "DoubleGold") || Offline_IsAD || Offline_Number <= 0) return;
        Offline_IsAD = true;
        Offline_Number *= 2;
        services::sound().play("EFFECTGOLDDOUBLE");
        set_text(Offline_revenue, "G" + units(Offline_Number));
        set_active(Offline_Double, false);
    });
}

void BoxPlaneList::CloseOfflinePop() {
    services::sound().play("EFFECTGETGOLD");
    bounce(Offline_Sure);
    int64_t gold = Offline_Number;
    // Zeroed before the window closes, since OnClosing pays whatever is left here. It also makes a
    // second tap pay nothing.
    Offline_Number = 0;
    Offline_IsAD = false;
    SuccessScreen::SetOpenOtherWindow.emit(false);
    if (gold > 0 && player()) player()->ChangeGold(gold);
    ui_elements::close_window(Plane);
}
