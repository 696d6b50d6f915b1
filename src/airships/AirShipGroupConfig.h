#pragma once
// The group formations of the scene: each formation's children are its member slots (local
// position = where a member starts, local scale x = the slot's size class 1..3), and the
// carrier template a group flies on.
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace eng {
class Node;
}

class AirShipGroupConfig : public eng::Component {
public:
    static AirShipGroupConfig* _instance;

    std::vector<eng::Ref<eng::Node>> _config_list;
    eng::Ref<eng::Node> _move_obj;

    // A formation drawn uniformly; null when the scene gave none.
    eng::Node* GetGroupNodes();

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
