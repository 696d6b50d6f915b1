#pragma once
// The offline-gold offer: settled at the main scene's start and 2 s after a return from the
// background; shown by the reward pop-up of the offline gold (BoxPlaneList), which pays it.
#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"

class BoxPlaneList;

class OfflineOffer : public eng::Component {
public:
    static OfflineOffer* _instance;

    eng::Ref<eng::Node> OfflinePlane, OfflineGoldText, OfflineReceive;
    int64_t offered_offline_gold = 0; // without the reward pop-up: shown, paid on collect

    void ShowOfflineGold();
    void OfflineRevenue(int64_t gold);
    void ReceiveOfflineGold();
    BoxPlaneList* panel() const;

    void awake() override;
    void start() override;
    void on_destroy() override;
    void on_app_pause(bool paused) override;
    bool wants_update() const override { return false; }
};
