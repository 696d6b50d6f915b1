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
#include "ui/BoxPlaneList.h"
#include "ui/elements.h"
#include "ui/SevenDayLayer.h"
#include "ui/format.h"

OfflineOffer* OfflineOffer::_instance = nullptr;

static eng::TypeBuilder<OfflineOffer> reg("OfflineOffer", [](auto& t) {
    t.field("OfflinePlane", &OfflineOffer::OfflinePlane)
        .field("OfflineGoldText", &OfflineOffer::OfflineGoldText)
        .field("OfflineReceive", &OfflineOffer::OfflineReceive)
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
    // the reward pop-up's panel shows and pays it; without one, the collect button still does
    if (!panel()) ui_elements::on_click(OfflineReceive, *this, [this] { ReceiveOfflineGold(); });
}

BoxPlaneList* OfflineOffer::panel() const {
    return BoxPlaneList::OfPlane(OfflinePlane);
}

void OfflineOffer::on_app_pause(bool paused) {
    if (paused) {
        // delayed calls stand still in the background: this runs 2 s after play resumes
        invoke("ShowOfflineGold", 2.0);
    } else if (auto* p = PlayerDataManager::_instance) {
        // Runs on return, ahead of the delayed ShowOfflineGold that reads the amount.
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
    diag::report_counter("offline_gold_offered") += gold;
    if (auto* p = panel()) {
        p->InitOfflineRevenue(gold);
        return;
    }
    offered_offline_gold += gold;
    set_text(OfflineGoldText, "G" + ui_format::UnitConversion(float(offered_offline_gold)));
    ui_elements::open_window(OfflinePlane);
}

void OfflineOffer::ReceiveOfflineGold() {
    if (auto* p = panel()) {
        p->CloseOfflinePop();
        return;
    }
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
