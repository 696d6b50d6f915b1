#pragma once
// The landing behaviour a ship template may carry beside its airship behaviour: the ship flies in
// along "Path_TransportShip_In", lands on the planet (which then carries it round as it turns),
// brings people to it, waits 5 to 8 seconds, lifts off, turns toward "Path_TransportShip_Out"
// and flies away. It can be shot like any airship the whole time; shot down while landed, it
// stays where it is and never lifts off.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {
class Node;
}

class TransportShipView : public eng::Component {
public:
    int state = 0; // 0 flying in, 1 landed, 2 turning toward the exit, 3 flying out
    float AnimationTimer = 0.0f;
    eng::vec3 _start_angle{0.0f};
    eng::vec3 _target_angle{0.0f};

    void MovePathIn(eng::Node& ship, const std::string& path, float seconds);
    void MovePathOut();
    void MovePathOut(eng::Node& ship, const std::string& path, float seconds);
    void MoveTransportComplete();
    void Land();
    void Hoist();

    // People this ship brought (0 on the final planet or at full hit points: what it added).
    int64_t brought() const { return brought_; }

    void start() override;
    void update(float dt) override;

private:
    bool Dying() const;
    void Fly(eng::Node& ship, const std::string& path, float seconds, bool from_here);
    eng::quat start_rot_{1, 0, 0, 0}, target_rot_{1, 0, 0, 0};
    float settle_ = 1.0f; // 0 at touch-down: the ship settles flat on the ground
    int64_t brought_ = 0;
};
