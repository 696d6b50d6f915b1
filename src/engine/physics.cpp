/*
 * Moves bodies and answers overlap, ray and trigger questions over one list of colliders.
 * Colliders join and leave that list in their own awake and on_destroy. The shape tests share a
 * few world-space helpers that find a closest point and compare its distance with a radius.
 * dispatch_contacts compares the pairs touching now with those left in touching_ by the previous
 * dispatch, and calls on_trigger_enter for the new ones.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace eng {

static TypeBuilder<SphereCollider> reg_sphere("SphereCollider", [](auto& t) {
    t.field("is_trigger", &SphereCollider::is_trigger)
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius)
        .field("contacts", &SphereCollider::contacts);
});
static TypeBuilder<BoxCollider> reg_box("BoxCollider", [](auto& t) {
    t.field("is_trigger", &BoxCollider::is_trigger)
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("contacts", &BoxCollider::contacts);
});
static TypeBuilder<CapsuleCollider> reg_capsule("CapsuleCollider", [](auto& t) {
    t.field("is_trigger", &CapsuleCollider::is_trigger)
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("contacts", &CapsuleCollider::contacts);
});
static TypeBuilder<Body> reg_body("Body", [](auto& t) {
    t.field("kinematic", &Body::kinematic).field("use_gravity", &Body::use_gravity).field("mass", &Body::mass).field("drag", &Body::drag);
});

// The list holds raw pointers, so each add here relies on the remove in on_destroy.
void Collider::awake() { world().physics().add(this); }
void Collider::on_destroy() { world().physics().remove(this); }

vec3 Collider::world_center() const { return node().transform_point(center); }

// The largest axis scale counts, so the shape stays round under uneven scale: radius 0.5 with
// scale (1, -2, 0.5) gives 1.0. The absolute value keeps mirrored nodes positive.
float Collider::world_radius() const {
    vec3 s = glm::abs(node().lossy_scale());
    return radius * std::max({s.x, s.y, s.z});
}

// Looks on the collider's own node first, then up the parents, so one Body on a root serves
// colliders on its children. A disabled Body does not end the search.
bool Collider::has_body() const {
    for (const Node* n = &node(); n; n = n->parent())
        if (auto* b = n->get_component<Body>(); b && b->enabled()) return true;
    return false;
}

// An impulse changes velocity at once; a plain force waits in force_ for the next fixed_update.
// With mass 2 and f = 10, an impulse adds 5 to velocity, while a force over a 0.02 s step adds
// 0.1. The floor on mass avoids dividing by zero.
void Body::add_force(const vec3& f, bool impulse) {
    if (impulse) velocity += f / std::max(mass, 1e-4f);
    else force_ += f;
}

void Body::fixed_update(float dt) {
    if (kinematic) {
        // Forces gathered while kinematic are dropped, or they would all act at once when the body
        // is released.
        force_ = vec3(0.0f);
        return;
    }
    // Scaled by mass because the next line divides by it, so heavy and light bodies fall alike.
    if (use_gravity) force_ += vec3(0, -9.81f, 0) * mass;
    velocity += force_ / std::max(mass, 1e-4f) * dt;
    // Drag 2 over 0.02 s keeps 0.96 of the velocity. Without the floor at 0, drag * dt above 1
    // would reverse the motion.
    velocity *= std::max(0.0f, 1.0f - drag * dt);
    force_ = vec3(0.0f);
    node().set_position(node().position() + velocity * dt);
    // A zero vector has no direction to normalize, so very slow spins are skipped. The length is
    // in radians a second.
    if (!freeze_rotation && glm::length(angular_velocity) > 1e-6f) {
        float a = glm::length(angular_velocity) * dt;
        node().set_rotation(glm::normalize(glm::angleAxis(a, glm::normalize(angular_velocity)) * node().rotation()));
    }
}

// Pairs naming the collider must go too: a new collider allocated at the same address would
// otherwise count as already touching and get no enter call.
void Physics::remove(Collider* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    for (auto it = touching_.begin(); it != touching_.end();)
        it = (it->first == c || it->second == c) ? touching_.erase(it) : std::next(it);
}

namespace {
// Capsule axis end points in world space.
void capsule_segment(const Collider& c, vec3& a, vec3& b) {
    // Height includes the round ends: height 2 and radius 0.5 put the end centres at -0.5 and
    // +0.5. A height below twice the radius gives 0, which leaves a sphere.
    float half = std::max(0.0f, c.height * 0.5f - c.radius);
    a = c.node().transform_point(c.center + vec3(0, -half, 0));
    b = c.node().transform_point(c.center + vec3(0, half, 0));
}
vec3 closest_on_segment(const vec3& p, const vec3& a, const vec3& b) {
    vec3 ab = b - a;
    float l2 = glm::dot(ab, ab);
    // A segment of zero length yields a, so a capsule shrunk to a sphere still works.
    float t = l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}
// Closest point of a box collider to a world point.
vec3 closest_on_box(const Collider& box, const vec3& p) {
    const glm::mat4& m = box.node().world_matrix();
    // In the box's own space its sides line up with the axes, so a clamp is enough. A point inside
    // is not moved, which callers see as distance 0.
    vec3 local = vec3(glm::inverse(m) * vec4(p, 1.0f));
    vec3 h = box.size * 0.5f;
    vec3 q = glm::clamp(local, box.center - h, box.center + h);
    return vec3(m * vec4(q, 1.0f));
}
// Sphere (centre, radius) against any collider.
bool sphere_hits(const vec3& c, float r, const Collider& o) {
    switch (o.shape) {
    case Collider::Shape::Sphere: {
        float rr = r + o.world_radius();
        vec3 d = c - o.world_center();
        // Squared lengths save a root, and exact touching counts as a hit.
        return glm::dot(d, d) <= rr * rr;
    }
    case Collider::Shape::Box: {
        vec3 q = closest_on_box(o, c);
        return glm::dot(q - c, q - c) <= r * r;
    }
    case Collider::Shape::Capsule: {
        vec3 a, b;
        capsule_segment(o, a, b);
        vec3 q = closest_on_segment(c, a, b);
        float rr = r + o.world_radius();
        return glm::dot(q - c, q - c) <= rr * rr;
    }
    }
    return false;
}
// Ray (origin, unit dir) against a capsule: the nearest t >= 0 on its outline, or -1.
float ray_capsule(const vec3& o, const vec3& d, const vec3& a, const vec3& b, float r) {
    float best = -1.0f;
    auto consider = [&](float t) {
        if (t >= 0 && (best < 0 || t < best)) best = t;
    };
    auto sphere = [&](const vec3& c) {
        vec3 oc = o - c;
        // With d of unit length the roots are -bb - s and -bb + s. From 5 units in front of a
        // centre with radius 1, bb = -5 and h = 25 - 24 = 1, so the near root is 4. A negative
        // near root gives way to the far one, and consider() drops that if it is negative too.
        float bb = glm::dot(oc, d);
        float h = bb * bb - (glm::dot(oc, oc) - r * r);
        if (h < 0) return;
        float s = std::sqrt(h);
        consider(-bb - s >= 0 ? -bb - s : -bb + s);
    };
    sphere(a);
    sphere(b);
    vec3 ab = b - a;
    float len = glm::length(ab);
    if (len > 1e-6f) {
        vec3 axis = ab / len;
        vec3 oa = o - a;
        // Taking out the parts along the axis turns the side of the capsule into a circle test in
        // the plane across it.
        vec3 dp = d - axis * glm::dot(d, axis);
        vec3 op = oa - axis * glm::dot(oa, axis);
        float qa = glm::dot(dp, dp), qb = glm::dot(dp, op), qc = glm::dot(op, op) - r * r;
        float h = qb * qb - qa * qc;
        // A ray parallel to the axis has qa near 0 and would divide by it; the end spheres alone
        // decide that case.
        if (qa > 1e-12f && h >= 0) {
            float s = std::sqrt(h);
            for (float t : {(-qb - s) / qa, (-qb + s) / qa}) {
                // The cylinder is endless, so a root counts only between the two end centres;
                // beyond them the spheres apply.
                float y = glm::dot(oa + d * t, axis);
                if (y >= 0 && y <= len) consider(t);
            }
        }
    }
    return best;
}
} // namespace

bool Physics::overlaps(const Collider& a, const Collider& b) {
    if (a.shape == Collider::Shape::Sphere) return sphere_hits(a.world_center(), a.world_radius(), b);
    if (b.shape == Collider::Shape::Sphere) return sphere_hits(b.world_center(), b.world_radius(), a);
    if (a.shape == Collider::Shape::Capsule) {
        vec3 p, q;
        capsule_segment(a, p, q);
        vec3 mid = closest_on_segment(b.world_center(), p, q);
        return sphere_hits(mid, a.world_radius(), b);
    }
    // Swapping puts the capsule first, where the branch above takes it, so this recurses just
    // once.
    if (b.shape == Collider::Shape::Capsule) return overlaps(b, a);
    // box-box: conservative test through each box's closest point to the other's centre
    vec3 pa = closest_on_box(a, b.world_center());
    vec3 pb = closest_on_box(b, pa);
    return glm::length(pa - pb) < 1e-4f;
}

// Finds the nearest hit no farther than max_distance, in world units whatever the length of
// dir_in, which must not be zero. On a miss, hit is left as it was.
bool Physics::raycast(const vec3& origin, const vec3& dir_in, float max_distance, uint32_t mask, RayHit& hit,
                      bool include_triggers) const {
    vec3 dir = glm::normalize(dir_in);
    bool found = false;
    float best = max_distance;
    for (Collider* c : colliders_) {
        if (!c->active_and_enabled() || !(mask & layer_bit(c->node().layer))) continue;
        if (c->is_trigger && !include_triggers) continue;
        float t = -1.0f;
        if (c->shape == Collider::Shape::Capsule) {
            vec3 a, b;
            capsule_segment(*c, a, b);
            t = ray_capsule(origin, dir, a, b, c->world_radius());
        } else if (c->shape == Collider::Shape::Sphere) {
            vec3 center = c->world_center();
            float r = c->world_radius();
            vec3 oc = origin - center;
            float b = glm::dot(oc, dir);
            float cc = glm::dot(oc, oc) - r * r;
            float disc = b * b - cc;
            if (disc < 0) continue;
            float s = std::sqrt(disc);
            t = -b - s;
            // From inside a sphere the distance is to the way out; from inside a box it is 0,
            // because t0 starts there.
            if (t < 0) t = -b + s;
        } else {
            glm::mat4 inv = glm::inverse(c->node().world_matrix());
            vec3 lo = vec3(inv * vec4(origin, 1.0f));
            // w = 0 leaves out the translation. The result is not normalized: under a node scale
            // of 2 its length is 0.5, which keeps t in world units.
            vec3 ld = vec3(inv * vec4(dir, 0.0f));
            vec3 h = c->size * 0.5f;
            vec3 bmin = c->center - h, bmax = c->center + h;
            // Narrows [t0, t1] by the box's two planes on each axis; once the range is empty the
            // ray misses. For sides at -0.5 and 0.5 and a start at -5 moving at 1, the range is
            // 4.5 to 5.5.
            float t0 = 0.0f, t1 = 1e30f;
            bool miss = false;
            for (int i = 0; i < 3 && !miss; ++i) {
                // A ray parallel to these planes never crosses them, so it misses unless it starts
                // between them.
                if (std::abs(ld[i]) < 1e-9f) {
                    if (lo[i] < bmin[i] || lo[i] > bmax[i]) miss = true;
                    continue;
                }
                float ta = (bmin[i] - lo[i]) / ld[i], tb = (bmax[i] - lo[i]) / ld[i];
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                if (t0 > t1) miss = true;
            }
            if (miss) continue;
            t = t0; // local parameter equals world parameter for an affine map of (origin, dir)
        }
        // The -1 of a missed capsule and hits behind the origin fail the first test. On equal
        // distances the later collider in the list wins.
        if (t >= 0 && t <= best) {
            best = t;
            hit.collider = c;
            hit.distance = t;
            hit.point = origin + dir * t;
            found = true;
        }
    }
    return found;
}

// Appends to out without clearing it, and reports triggers as well as solid colliders.
void Physics::overlap_sphere(const vec3& center, float radius, uint32_t mask, std::vector<Collider*>& out) const {
    for (Collider* c : colliders_)
        if (c->active_and_enabled() && (mask & layer_bit(c->node().layer)) && sphere_hits(center, radius, *c))
            out.push_back(c);
}

void Physics::dispatch_contacts() {
    // Each collider's state is read once per dispatch; pairs are rejected on bounding spheres
    // before any exact test or parent-chain walk (most pairs are far apart).
    probes_.clear();
    for (Collider* c : colliders_) {
        // A collider left out here also drops out of touching_, so switching it back on inside
        // another one gives a new enter call.
        if (!c->contacts || !c->active_and_enabled()) continue;
        vec3 s = glm::abs(c->node().lossy_scale());
        float smax = std::max({s.x, s.y, s.z});
        // The bound may be too large, which costs an exact test, but not too small, which would
        // lose contacts. A capsule of height 2 and radius 0.5 at scale 1 gets 1.5, though it
        // reaches 1.
        float reach = c->shape == Collider::Shape::Sphere ? c->radius * smax
                      : c->shape == Collider::Shape::Box  ? glm::length(c->size * 0.5f * s)
                                                          : (std::max(c->height * 0.5f, c->radius) + c->radius) * smax;
        probes_.push_back({c, c->world_center(), reach, c->has_body()});
    }
    std::set<std::pair<const Collider*, const Collider*>> now;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> enters;
    for (const Probe& pa : probes_) {
        // Only one side needs a body. When both have one, the loops meet the pair twice, and the
        // key ordered by address lets the second meeting be skipped.
        if (!pa.body) continue;
        Collider* a = pa.c;
        for (const Probe& pb : probes_) {
            Collider* b = pb.c;
            if (a == b || !(a->is_trigger || b->is_trigger)) continue;
            float rr = pa.reach + pb.reach;
            vec3 d = pa.centre - pb.centre;
            if (glm::dot(d, d) > rr * rr) continue;
            std::pair<const Collider*, const Collider*> key = a < b ? std::pair<const Collider*, const Collider*>(a, b)
                                                                    : std::pair<const Collider*, const Collider*>(b, a);
            if (now.count(key)) continue;
            // Colliders on one node, or on a node and its ancestor, belong together and do not
            // trigger each other.
            if (&a->node() == &b->node() || a->node().is_descendant_of(&b->node()) || b->node().is_descendant_of(&a->node()))
                continue;
            if (!overlaps(*a, *b)) continue;
            now.insert(key);
            if (!touching_.count(key)) enters.emplace_back(a->ref_as<Collider>(), b->ref_as<Collider>());
        }
    }
    // Stored before any hook runs, so that a collider destroyed by a hook is also taken out of the
    // new set by remove().
    touching_ = std::move(now);
    // Each side hears about the other; a hook may destroy either at once, so check before each call.
    auto deliver = [](const Ref<Collider>& to, const Ref<Collider>& other) {
        Collider* t = to.get();
        if (!t) return;
        // Hooks may add or remove components while this runs, so the loop walks a copy of
        // references instead of the node's own list.
        std::vector<Ref<Component>> comps;
        for (auto& comp : t->node().components()) comps.push_back(comp->ref());
        for (auto& r : comps) {
            Collider* o = other.get();
            if (!o) return;
            if (Component* comp = r.get(); comp && !comp->removed() && comp->active_and_enabled())
                comp->on_trigger_enter(*o);
        }
    };
    for (auto& [ra, rb] : enters) {
        deliver(ra, rb);
        deliver(rb, ra);
    }
}

} // namespace eng
