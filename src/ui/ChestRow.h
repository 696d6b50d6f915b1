#pragma once
// The held chests as a column of icons at the side of the battle, each with its countdown: a
// new chest pops in, a removed one shrinks out, a fragment chest that opens free glows. It only
// shows what the chest manager holds (it follows chest_added and chest_removed); the main
// window's chest bar will take its place.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

class ChestData;

class ChestRow : public eng::Component {
public:
    static ChestRow* _instance;

    std::string icon_template = "UI/Hud/ChestIcon";
    float slot_spacing = 112.0f;
    int slots = 9; // later chests stack on the last slot

    struct Icon {
        int64_t once_id = 0;
        eng::Ref<eng::Node> node;
        float scale = 0.0f;
        bool leaving = false;
        // what was last put on the node: a countdown changes once a wall-clock second, and
        // the layout only when an icon comes or goes
        int64_t shown_second = INT64_MIN;
        int slot = -1;
        float shown_scale = -1.0f;
    };
    const std::vector<Icon>& icons() const { return icons_; }
    // The countdown an icon shows ("" for none): mm:ss under an hour, else HH:mm:ss.
    static std::string CountdownText(const ChestData& chest);

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    void Add(const ChestData& chest);
    void Remove(int64_t once_id);
    void Refresh(Icon& icon, const ChestData& chest);
    std::vector<Icon> icons_;
};
