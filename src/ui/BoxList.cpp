/*
 * Runs a chest icon's countdown and tap, and the mask that closes the pop-up a tap opens. BoxList
 * refreshes its copy of the chest from ReadChestManage every 0.2 s and writes the time left. A tap
 * offers the chest to the OpenPopUp handlers; a panel they hand back is covered by the mask unless
 * it is a window of its own, and a ready fragment chest that gets no panel is paid out directly.
 * BoxMaskControl looks the chest up again by OnceID when tapped and lets its kind decide how to
 * close.
 */
#include "ui/BoxList.h"

#include "core/GuideStep.h"
#include "core/Kinds.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/SDKFuc.h"
#include "services/sound.h"
#include "ui/MainWindow_UI.h"
#include "ui/OpenBox.h"
#include "ui/elements.h"
#include "ui/format.h"

eng::Signal<const ChestData&, eng::Node*&> BoxList::OpenPopUp;
eng::Signal<const ChestData&, eng::Node&, bool&> BoxMaskControl::CloseByKind;

static eng::TypeBuilder<BoxList> reg_list("BoxList", [](auto& t) {
    t.field("Picture", &BoxList::Picture).field("TimeText", &BoxList::TimeText).method("OpenBox", &BoxList::OpenBox);
});
static eng::TypeBuilder<BoxMaskControl> reg_mask("BoxMaskControl", [](auto& t) {
    t.field("BoxPlane", &BoxMaskControl::BoxPlane)
        .field("is_upgradeicon", &BoxMaskControl::is_upgradeicon)
        .field("is_HelpPlane", &BoxMaskControl::is_HelpPlane)
        .method("Close", &BoxMaskControl::Close);
});
static eng::TypeBuilder<TreasureBox> reg_box("TreasureBox", [](auto& t) { t.field("OnceID", &TreasureBox::OnceID); });

// An empty string means no countdown, and Step then hides the label. That covers kinds without a
// timer, chests whose time is up and free upgrades.
std::string BoxList::CountdownText(const ChestData& chest) {
    int kind = chest.chest_type;
    bool timed = kind == ChestKind::Fragment || kind == ChestKind::Upgrade || ChestKind::is_income_multiplier(kind);
    if (!timed || chest.IsOverdue()) return {};
    if (kind == ChestKind::Upgrade && ReadChestManage::_instance && ReadChestManage::_instance->IsFreeUpgrade(chest)) return {};
    int64_t left = chest.RemainingTime();
    // The form changes at one hour: 3599 s passes 2 to ToDate, 3600 s passes 0.
    return ui_format::ToDate(float(left), left < 3600 ? 2 : 0);
}

void BoxList::start() {
    ui_elements::on_click(node().ref(), *this, [this] { OpenBox(); });
    start_routine(Countdown(), "Countdown");
}

void BoxMaskControl::start() { ui_elements::on_click(node().ref(), *this, [this] { Close(); }); }

eng::Routine BoxList::Countdown() {
    for (;;) {
        Step();
        co_await eng::wait_seconds(0.2);
    }
}

void BoxList::SelectMissile() {
    auto* m = ReadChestManage::_instance;
    is_Free = m && m->IsFreeUpgrade(_chestData);
}

void BoxList::Step() {
    auto* m = ReadChestManage::_instance;
    // the held chest, not our copy: the pop-ups change it in place
    if (const ChestData* held = m ? m->GetChestData(_chestData.OnceID) : nullptr) _chestData = *held;
    int kind = _chestData.chest_type;
    std::string text = CountdownText(_chestData);
    ui_elements::set_active(TimeText, !text.empty());
    ui_elements::set_text(TimeText, text);
    // A fragment chest that runs out stays in the bar to be opened, so it only changes its
    // picture.
    if (kind == ChestKind::Fragment) {
        remainingTime = float(_chestData.RemainingTime());
        if (remainingTime <= 0.0f)
            if (auto* img = Picture ? Picture->get_component<eng::ui::Image>() : nullptr) img->set_sprite("TreasureBox_UI/101");
        return;
    }
    if (kind == ChestKind::Upgrade) {
        SelectMissile();
        // A free upgrade shows no countdown, so remainingTime is left untouched.
        if (is_Free) return;
    }
    // the chest manager ends what runs out; the icon goes with chest_removed
    if (kind == ChestKind::Upgrade || ChestKind::is_income_multiplier(kind)) remainingTime = float(_chestData.RemainingTime());
}

void BoxList::OpenBox() {
    services::sound().play("EFFECTBUTTONTWO");
    auto* w = MainWindow_UI::_MainWindow_UI;
    if (_chestData.chest_type == ChestKind::Fragment) guide::report(17);
    eng::Node* panel = nullptr;
    // Handlers answer through panel; if it is still null afterwards, none of them has opened
    // anything.
    OpenPopUp.emit(_chestData, panel);
    if (panel) {
        // a pop-up that is a window of its own brings its own dim and closing
        if (w && !ui_elements::window_of(panel->ref())) {
            w->play_canvas("OpenWindow", 1);
            if (auto* mask = w->Box_Mask ? w->Box_Mask->get_component<BoxMaskControl>() : nullptr) mask->Cover(panel, &_chestData);
        }
        return;
    }
    if (_chestData.chest_type != ChestKind::Fragment) {
        eng::log("BoxList: no pop-up for chest kind " + std::to_string(_chestData.chest_type));
        return;
    }
    // no fragment pop-up yet: a ready chest is paid and shown card by card
    auto* m = ReadChestManage::_instance;
    ChestData* held = m ? m->GetChestData(_chestData.OnceID) : nullptr;
    if (!held) return;
    // For a fragment chest, overdue means that the wait is over and it can be opened.
    if (!held->IsOverdue()) {
        eng::log("BoxList: chest " + std::to_string(held->OnceID) + " opens in " + std::to_string(held->RemainingTime()) + " s");
        return;
    }
    // Tested before anything is paid, so a tap while cards are still being shown neither grants
    // the rewards nor removes the chest.
    if (!OpenBox::_instance || OpenBox::_instance->is_open()) return;
    // A copy, because RemoveBoxObj deletes the held chest while Show still needs its reward list
    // and ID.
    ChestData paid = *held;
    SDKFuc::LogEvent("OpenTreasureBox", {{"OpenTreasureBox", "1"}});
    SDKFuc::LogEvent("OpenFreeTreasureBox", {{"OpenFreeTreasureBox", "1"}});
    paid.ReceiveAwards(1.0f);
    if (w) w->RemoveBoxObj(paid.OnceID, true);
    OpenBox::_instance->Show(paid.reward_list, paid.chest_ID);
    guide::report(18);
}

void BoxMaskControl::Cover(eng::Node* panel, const ChestData* chest) {
    BoxPlane = panel ? panel->ref() : eng::Ref<eng::Node>{};
    _chestData = chest ? *chest : ChestData{};
    // Close leaves this set, so without the reset the mask would ignore taps on the next pop-up.
    is_Clik = false;
    node().set_active(true);
}

void BoxMaskControl::Close() {
    // Swallows further taps once closing has begun. The exits below that refuse to close set it
    // back, so that the next tap is heard.
    if (is_Clik) return;
    is_Clik = true;
    auto* w = MainWindow_UI::_MainWindow_UI;
    auto close = [&] {
        services::sound().play("EFFECTBUTTONTWO");
        if (w) w->play_canvas("CloseWindow", 1);
        if (BoxPlane) ui_elements::close_window(BoxPlane);
    };
    // These two panels close without a chest, so they come before the lookup. The conditional
    // picks the flag itself, so only one is cleared, is_upgradeicon first if both are set.
    if (is_upgradeicon || is_HelpPlane) {
        (is_upgradeicon ? is_upgradeicon : is_HelpPlane) = false;
        close();
        return;
    }
    auto* m = ReadChestManage::_instance;
    const ChestData* chest = m ? m->GetChestData(_chestData.OnceID) : nullptr;
    if (!BoxPlane || !chest) {
        is_Clik = false;
        return;
    }
    switch (chest->chest_type) {
    case ChestKind::Fragment:
        if (chest->chest_ID == 3004) {
            is_Clik = false; // the tutorial's chest must be opened
            return;
        }
        close();
        return;
    case ChestKind::DoubleTime:
    case ChestKind::Triple: close(); return;
    case ChestKind::Gold:
    case ChestKind::Diamond:
    case ChestKind::Illustrated:
    case ChestKind::Upgrade: {
        bool taken = false;
        // Handlers come first: one that deals with the closing itself sets taken, and the plain
        // close is skipped.
        CloseByKind.emit(*chest, *BoxPlane, taken);
        if (!taken) close();
        return;
    }
    default: is_Clik = false; return;
    }
}
