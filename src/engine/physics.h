#pragma once
// Colliders, trigger contacts and scene queries. Only what the game needs: spheres, boxes and
// capsules; triggers fire when a collider on a body touches another one and either is a trigger.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {

class Collider : public Component {
public:
    enum class Shape : uint8_t { Sphere, Box, Capsule };
    explicit Collider(Shape s) : shape(s) {}
    Shape shape;
    bool is_trigger = false;
    vec3 center{0.0f};
    float radius = 0.5f;  // sphere, capsule
    vec3 size{1.0f};      // box
    float height = 2.0f;  // capsule, along local y
    // false: found by ray casts and overlap queries only, never in trigger contacts (a crowd of
    // small bodies that only blasts look for would otherwise make every contact pass slow)
    bool contacts = true;

    bool wants_update() const override { return false; }
    void awake() override;
    void on_destroy() override;

    vec3 world_center() const;
    float world_radius() const;
    bool has_body() const; // a Body on this node or above it
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
};
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
};
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Shape::Capsule) {}
};

// A minimal rigid body: kinematic ones only report contacts; dynamic ones integrate forces.
class Body : public Component {
public:
    bool kinematic = true;
    bool use_gravity = false;
    vec3 velocity{0.0f};
    vec3 angular_velocity{0.0f}; // radians per second, world axes
    float mass = 1.0f;
    float drag = 0.0f;
    bool freeze_rotation = false;
    void add_force(const vec3& f, bool impulse = false);
    bool wants_update() const override { return false; }
    bool wants_fixed_update() const override { return true; }
    void fixed_update(float dt) override;

private:
    vec3 force_{0.0f};
};

struct RayHit {
    Collider* collider = nullptr;
    vec3 point{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    void add(Collider* c) { colliders_.push_back(c); }
    void remove(Collider* c);
    // Closest hit along the ray among active colliders whose layer is in mask.
    bool raycast(const vec3& origin, const vec3& dir, float max_distance, uint32_t mask, RayHit& hit,
                 bool include_triggers = true) const;
    void overlap_sphere(const vec3& center, float radius, uint32_t mask, std::vector<Collider*>& out) const;
    // Trigger-enter dispatch for pairs that started touching since the last call.
    void dispatch_contacts();
    size_t collider_count() const { return colliders_.size(); }
    static bool overlaps(const Collider& a, const Collider& b);

private:
    std::vector<Collider*> colliders_;
    std::set<std::pair<const Collider*, const Collider*>> touching_;
    struct Probe {
        Collider* c;
        vec3 centre;
        float reach; // bounding radius in world units
        bool body;
    };
    std::vector<Probe> probes_;
};

// Layers 0..31; anything else (bad scene data) is in no mask.
constexpr uint32_t layer_bit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
constexpr uint32_t kAllLayers = 0xffffffffu;

} // namespace eng
