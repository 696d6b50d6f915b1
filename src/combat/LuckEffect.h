#pragma once
// An aim marker of the launcher: shows its animation over the target and removes itself.
#include "engine/component.h"

class LuckEffect : public eng::Component {
public:
    float lifetime = 0.6f;
    void start() override;
    bool wants_update() const override { return false; }
};
