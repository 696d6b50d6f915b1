/*
 * Sells a fragment box for diamonds, granting its contents and then handing them to the opening
 * screen. Enabling the box clears the purchase lock and checks whether it has anything to give;
 * after that, update keeps the grey or blue look in line with the player's diamonds. A purchase
 * takes the lock, pays, draws, saves and only then shows the result.
 */
#include "ui/DebrisBox.h"

#include "combat/UnlockDFManager.h"
#include "core/PlayerDataManager.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "progression/ReadChestManage.h"
#include "services/SDKFuc.h"
#include "services/sound.h"
#include "tables/ReadChestData.h"
#include "ui/MainWindow_UI.h"
#include "ui/OpenBox.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"

static eng::TypeBuilder<DebrisBox> reg("DebrisBox", [](auto& t) {
    t.field("CostDiamond", &DebrisBox::CostDiamond)
        .field("DiamondText", &DebrisBox::DiamondText)
        .field("GreyBase", &DebrisBox::GreyBase)
        .field("BlueBase", &DebrisBox::BlueBase)
        .field("Replace_Obj", &DebrisBox::Replace_Obj)
        .field("CarPlane", &DebrisBox::CarPlane)
        .field("OpenDebrisPlane", &DebrisBox::OpenDebrisPlane)
        .method("OpenBox", &DebrisBox::OpenBox);
    // the chest row by number in scene data
    t.field("typeID", &DebrisBox::type_number);
});

namespace {
std::vector<int> roll(int chest_id) {
    auto* table = ReadChestData::_instance;
    const auto* row = table ? table->GetDataByID(chest_id) : nullptr;
    // A missing table or row gives an empty draw, which IS_Card treats like a box with nothing
    // left to give.
    if (!row) return {};
    return row->GetRewards([](const std::string& key) {
        // The listener answers through top; with nobody connected it stays false and the missile
        // counts as not yet maxed.
        bool top = false;
        ReadChestManage::IsDFMax.emit(key, top);
        return top;
    });
}
// Without a player manager the balance reads as 0, so a box with a positive cost cannot be bought.
int32_t diamonds() { return PlayerDataManager::_instance ? PlayerDataManager::_instance->Diamond : 0; }
} // namespace

void DebrisBox::start() {
    ui_elements::set_text(DiamondText, std::to_string(CostDiamond));
    // The handler is added only when the button has none, so a click wired elsewhere does not run
    // the purchase twice.
    if (auto* b = node().get_component<eng::ui::Button>(); b && b->on_click.empty())
        ui_elements::on_click(node().ref(), *this, [this] { OpenBox(); });
    on_enable();
}

void DebrisBox::on_enable() {
    is_Click = false;
    IS_Card();
}

void DebrisBox::IS_Card() {
    // a draw with nothing in it: every missile of the box is at its top level
    is_NoCard = roll(type_number).empty();
    Look(is_NoCard);
}

void DebrisBox::DiamondChange() {
    // An empty box stays grey however many diamonds the player has; IS_Card has already set that
    // look.
    if (!is_NoCard) Look(diamonds() < CostDiamond);
}

void DebrisBox::update(float) { DiamondChange(); }

void DebrisBox::Look(bool grey) {
    grey_ = grey;
    eng::Node* n = Replace_Obj ? Replace_Obj.get() : &node();
    if (auto* img = n->get_component<eng::ui::Image>()) img->set_sprite(grey ? GreyBase : BlueBase);
}

void DebrisBox::OpenBox() {
    if (diamonds() < CostDiamond) {
        eng::log("磚石數不足");
        return;
    }
    // The lock stops a second tap from paying again.
    if (is_Click || is_NoCard) return;
    services::sound().play("EFFECTBUTTONTWO");
    UIManagerData::ButtonAnimation(&node());
    SDKFuc::LogEvent("OpenTreasureBox", {{"OpenTreasureBox", "1"}});
    SDKFuc::LogEvent("OpenAnyTreasureBox", {{"OpenAnyTreasureBox", "1"}});
    is_Click = true;
    // The pointer needs no check of its own when the cost is positive, as the balance test above
    // has already returned without a manager.
    PlayerDataManager::_instance->ChangeDiamond(-CostDiamond);
    if (auto* w = MainWindow_UI::_MainWindow_UI) w->play_canvas("OpenChestUI", 3);
    // This one draw is both granted and shown, so the screen matches what was saved. An id drawn
    // twice gives two fragments.
    std::vector<int> ids = roll(type_number);
    if (auto* df = UnlockDFManager::_instance) {
        for (int id : ids) df->AddDFFragment(std::to_string(id), 1);
        df->SaveData();
    }
    eng::Node* panel = OpenDebrisPlane ? OpenDebrisPlane.get() : nullptr;
    // The leading colons are needed because inside this class the plain name means the OpenBox
    // method, not the component type.
    auto* open = panel ? panel->get_component<::OpenBox>() : ::OpenBox::_instance;
    // The fragments are already granted at this point, so a missing screen costs the player only
    // the display.
    if (!open) return;
    open->Show(ids, type_number, &node());
}
