#include "combat/PlanetGravity.h"

#include "engine/math.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"

static eng::TypeBuilder<PlanetGravity> reg_planet("PlanetGravity", [](auto& t) {
    t.field("gravity", &PlanetGravity::gravity);
});
static eng::TypeBuilder<PlayerGravity> reg_player("PlayerGravity", nullptr);
static eng::TypeBuilder<GravityController> reg_controller("GravityController", nullptr);

namespace {
// The body's centre in the space of `parent` (a figure's parent): a figure under the body, or
// under a child of it, is worked on in its own parent's space without world matrices.
eng::vec3 centre_in(const eng::Node& parent, const eng::Node& body) {
    if (&parent == &body) return eng::vec3(0.0f);
    if (parent.parent() == &body)
        return (glm::conjugate(parent.local_rotation()) * -parent.local_position()) / parent.local_scale();
    return parent.inverse_transform_point(body.position());
}
} // namespace

void PlanetGravity::AddGravity(eng::Node& figure, eng::Body* body) {
    eng::Node* parent = figure.parent();
    eng::vec3 d = parent ? figure.local_position() - centre_in(*parent, node()) : figure.position() - node().position();
    float len = glm::length(d);
    if (len < 1e-6f) return;
    d /= len;
    if (!body) body = figure.get_component<eng::Body>();
    // a kinematic body drops its forces, so only a free one needs the world direction
    if (body && !body->kinematic) body->add_force(-gravity * (parent ? parent->rotation() * d : d));
    const eng::quat current = figure.local_rotation();
    const eng::vec3 up = current * eng::vec3(0, 1, 0);
    const eng::quat upright = glm::rotation(up, d) * current;
    float t = world().clock.delta * 100.0f;
    figure.set_local_rotation(t >= 1.0f ? glm::normalize(upright) : glm::normalize(glm::slerp(current, upright, t)));
}

void PlayerGravity::awake() {
    m_transform = &node();
    body_ = node().get_component<eng::Body>();
    // the planet body a figure stands on is one of its parents; "星球" names it otherwise
    PlanetGravity* g = nullptr;
    for (eng::Node* p = node().parent(); p && !g; p = p->parent()) g = p->get_component<PlanetGravity>();
    if (!g)
        if (eng::Node* body = world().find("星球")) g = body->get_component<PlanetGravity>();
    if (g) planetGravity = g->ref_as<PlanetGravity>();
}

void PlayerGravity::update(float) {
    if (PlanetGravity* g = planetGravity.get()) g->AddGravity(node(), body_);
}
