#pragma once
// The loading screen's bar and captions; the scene changes on its own after 7.5 s (player state).
#include "engine/component.h"
#include "engine/handle.h"

class Loading : public eng::Component {
public:
    eng::Ref<eng::Node> schedule;  // slider filled over the first 5 s
    eng::Ref<eng::Node> loadtext;  // "loading" with running dots
    eng::Ref<eng::Node> loadtext2; // the tip line
    float timer = 0.0f;
    float dot_timer = 0.0f;

    void update(float dt) override;
};
