#include "ui/OfflineOffer.h"

#include <string>

#include "core/GuideStep.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "services/sound.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/elements.h"
#include "ui/SevenDayLayer.h"
#include "ui/format.h"

OfflineOffer* OfflineOffer::_instance = nullptr;

static eng::TypeBuilder<OfflineOffer> reg("OfflineOffer", [](auto& t) {
    t.field("OfflinePlane", &OfflineOffer::OfflinePlane)
        .field("OfflineGoldText", &OfflineOffer::OfflineGoldText)
        .field("OfflineReceive", &OfflineOffer::OfflineReceive)
        .field("tx_offline_title", &OfflineOffer::tx_offline_title)
        .field("tx_offline_explain", &OfflineOffer::tx_offline_explain)
        .field("tx_offline_receive", &OfflineOffer::tx_offline_receive)
        .method("ShowOfflineGold", &OfflineOffer::ShowOfflineGold)
        .method("ReceiveOfflineGold", &OfflineOffer::ReceiveOfflineGold)
        .order(StartOrder::HudElements);
});

using ui_elements::set_active;
using ui_elements::set_text;

void OfflineOffer::awake() {
    _instance = this;
    set_active(OfflinePlane, false);
}

void OfflineOffer::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void OfflineOffer::start() {
    ui_elements::on_click(OfflineReceive, *this, [this] { ReceiveOfflineGold(); });
    // however the pop-up goes (the escape key, say), what it offered is paid
    ui_elements::on_window_closing(OfflinePlane, *this, [this] {
        if (offered_offline_gold > 0) ReceiveOfflineGold();
    });
    namespace ui = text_ids::ui;
    auto T = [](const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); };
    set_text(tx_offline_title, T(ui::pop_overlord_name));
    set_text(tx_offline_explain, T(ui::pop_overlord_describe));
    set_text(tx_offline_receive, T(ui::receive));
}

void OfflineOffer::on_app_pause(bool paused) {
    if (paused) {
        // delayed calls stand still in the background: this runs 2 s after play resumes
        invoke("ShowOfflineGold", 2.0);
    } else if (auto* p = PlayerDataManager::_instance) {
        p->StopOfflineTime();
    }
}

void OfflineOffer::ShowOfflineGold() {
    auto* p = PlayerDataManager::_instance;
    if (!p) return;
    int64_t gold = p->GetOfflineGold();
    // The absence is settled now: the next check measures from here, not from the last record
    // (which is up to 5 s old, or older than the absence itself right after a start).
    p->MaskTime();
    if (gold > 0 && guide::step() >= guide::kFinished) OfflineRevenue(gold);
    p->StarOfflineTime();
}

void OfflineOffer::OfflineRevenue(int64_t gold) {
    eng::log("offline gold offered: " + std::to_string(gold));
    offered_offline_gold += gold;
    diag::report_counter("offline_gold_offered") += gold;
    set_text(OfflineGoldText, "G" + ui_format::UnitConversion(float(offered_offline_gold)));
    if (ui_elements::window_of(OfflinePlane)) {
        ui_elements::open_window(OfflinePlane); // "OpenWindow" on layer 1 of the HUD's animator
    } else {
        set_active(OfflinePlane, true);
        if (auto* a = node().get_component<eng::ui::Animator>()) a->play("OpenWindow", 1);
    }
}

void OfflineOffer::ReceiveOfflineGold() {
    services::sound().play("EFFECTGETGOLD");
    int64_t gold = offered_offline_gold;
    offered_offline_gold = 0;
    if (gold > 0)
        if (auto* p = PlayerDataManager::_instance) p->ChangeGold(gold);
    ui_elements::close_window(OfflinePlane);
    // the sign-in follows a collected offline reward
    if (gold > 0)
        if (auto* s = SevenDayLayer::_instence) s->ShowLayer();
}
