#pragma once
// The pull that keeps the planet's people on its surface. The planet body carries the source;
// each figure carries a receiver that, every frame, pulls it toward the body's centre and turns
// it upright on the surface.
#include "engine/component.h"
#include "engine/handle.h"

namespace eng {
class Body;
class Node;
} // namespace eng

class PlanetGravity : public eng::Component {
public:
    float gravity = 10.0f;
    eng::Node* m_transform = nullptr; // own node

    // Pulls the figure toward the centre and turns its up axis away from it.
    void AddGravity(eng::Node& figure) { AddGravity(figure, nullptr); }
    // The same with the figure's body already at hand (null: looked up).
    void AddGravity(eng::Node& figure, eng::Body* body);

    void awake() override { m_transform = &node(); }
    bool wants_update() const override { return false; }
};

class PlayerGravity : public eng::Component {
public:
    eng::Ref<PlanetGravity> planetGravity;
    eng::Node* m_transform = nullptr;

    void awake() override;
    void update(float dt) override;

private:
    eng::Body* body_ = nullptr;
};

// Marks what gravity acts on; it does nothing itself.
class GravityController : public eng::Component {
public:
    bool wants_update() const override { return false; }
};
