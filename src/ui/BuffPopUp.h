#pragma once
// The buff pop-up's three slots: each starts its timed buff for a rewarded video, counts the
// buff's time down once a second and ends it at zero, which is the only way a timed buff ends
// while the game runs. A planet-event grant behaves exactly as the slot's video.
//
// It lives in the main window from the start (its pop-up hidden), so a buff ends on time
// whether or not the pop-up was ever opened.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

class BuffPopUp : public eng::Component {
public:
    static BuffPopUp* _instance;

    struct Slot {
        const char* request_type;  // rewarded-video request
        int buff_id;
        const char* routine;       // countdown routine name
        std::optional<int64_t> targetTime; // end, seconds since 1970; none while idle
        std::string time_text = "00:00:00";
    };
    std::array<Slot, 3> slots{{{"FastAttack", 3003, "DownTime_1", {}},
                               {"QuickFilling", 3001, "DownTime_2", {}},
                               {"SuperPower", 3002, "DownTime_3", {}}}};
    // ---- scene data
    eng::Ref<eng::Node> mask, bt_close, scene_button, scene_terup, icon, pop_layer, main_name;
    eng::Ref<eng::Node> bt_buff_1, bt_buff_2, bt_buff_3, time_1, time_2, time_3;
    eng::Ref<eng::Node> name_1, name_2, name_3, describe_1, describe_2, describe_3;
    std::string sp_scene_terup, sp_icon, sp_scene_terup_1, sp_icon_1;

    // Some slot's buff is running: the main-screen button shows its active look and its ring turns.
    bool is_havaBuff = false;
    float ring_angle = 0.0f;   // degrees about z

    void onOpenLayer();
    void onClose();
    void onBuffButton_1() { RequestVideo(0); }
    void onBuffButton_2() { RequestVideo(1); }
    void onBuffButton_3() { RequestVideo(2); }
    // The video's result: code 1 grants the buff of the slot with that request type (any case).
    void VedioCallBack(int code, const std::string& type);
    // The active or idle look follows `is_havaBuff`.
    void SetData();
    bool active_look() const { return active_look_; }

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    void RequestVideo(size_t slot);
    void StartCountdown(size_t slot);
    eng::Routine DownTime(size_t slot);
    // Refreshes the slot's text; false once its time is up.
    bool Tick(Slot& s);
    bool active_look_ = false;
};
