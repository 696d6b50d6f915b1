#pragma once
// Until missiles fly, a click on the planet lands one hit of the starting missile at once.
#include "engine/component.h"

class TapStandIn : public eng::Component {
public:
    int hits = 0;
    void update(float dt) override;
};
