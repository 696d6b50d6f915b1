#pragma once
// Fitting the screens to displays of other shapes than the 16:9 they were laid out for.
#include "engine/component.h"
#include "engine/handle.h"

// Enlarges background pictures on screens taller than 16:9, each time it is enabled.
class UIFit : public eng::Component {
public:
    eng::Ref<eng::Node> BG_01, BG_02, BG_03, BG_04, BG_05;
    // 0.5625 x height / width, never below 1 (window pixels)
    static float Factor(float screen_height, float screen_width);
    void on_enable() override;
    bool wants_update() const override { return false; }
};

// On screens wider than about 16:9 the main canvas gets a scale of its own.
class CavasScalerContrller : public eng::Component {
public:
    eng::Ref<eng::Node> Canvas_main;
    // The scale a screen gets, or nothing when the canvas keeps its own scaling.
    static bool ScaleFor(int screen_height, int screen_width, float& factor);
    void awake() override;
    bool wants_update() const override { return false; }
};
