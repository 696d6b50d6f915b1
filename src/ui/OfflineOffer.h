#pragma once
// The offline-gold offer: settled at the main scene's start and 2 s after a return from the
// background; shown in a pop-up whose collect button pays it.
#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"

class OfflineOffer : public eng::Component {
public:
    static OfflineOffer* _instance;

    eng::Ref<eng::Node> OfflinePlane, OfflineGoldText, OfflineReceive;
    eng::Ref<eng::Node> tx_offline_title, tx_offline_explain, tx_offline_receive;
    int64_t offered_offline_gold = 0; // shown on the pop-up, paid on collect

    void ShowOfflineGold();
    void OfflineRevenue(int64_t gold);
    void ReceiveOfflineGold();

    void awake() override;
    void start() override;
    void on_destroy() override;
    void on_app_pause(bool paused) override;
    bool wants_update() const override { return false; }
};
