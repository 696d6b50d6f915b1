#pragma once
// A short notice that fades in near the bottom of the window and goes by itself.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace eng {
class Node;
}

class Toast : public eng::Component {
public:
    static Toast* _instance;
    static constexpr float kShown = 2.5f; // seconds, fades included
    static constexpr float kFade = 0.25f;

    eng::Ref<eng::Node> Panel, Label;

    // Shows `text` now (a second notice replaces the first). False when no toast is in the scene.
    static bool Show(const std::string& text);
    bool shown() const { return left_ > 0.0f; }

    void awake() override;
    void on_destroy() override;
    void update(float dt) override;

private:
    float left_ = 0.0f;
};
