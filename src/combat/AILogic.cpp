/*
 * Walks figures over a sphere's surface between spawn points and hurls them off when a blast
 * reaches them. SetHome supplies the points, and update then runs on one clock, AnimationTimer: a
 * second of turning, then a walk that lasts until _cd_time, or a wait. When the clock runs out, a
 * draw picks between UpdateMoveTarget and WaitingAI. BlastPeople finds figures by collider and
 * messages them. The handlers end in Throw, which disables this component, so the walk cycle stops
 * and physics takes over.
 */
#include "combat/AILogic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/PlanetGravity.h"
#include "combat/RocketView.h"
#include "combat/SphereRandomSurfacePostion.h"
#include "core/diag/report.h"
#include "engine/fx/fx.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/ui/animator.h"
#include "engine/world.h"
#include "services/sound.h"

static eng::TypeBuilder<AILogic> reg("AILogic", [](auto& t) {
    t.field("_cd_time", &AILogic::_cd_time)
        .method("UpdateMoveTarget", &AILogic::UpdateMoveTarget)
        .method("WaitingAI", &AILogic::WaitingAI)
        .method("OnBeenExplosion", &AILogic::OnBeenExplosion)
        .method("BoobAllAioles", &AILogic::BoobAllAioles)
        .method("BoobAllAiolesOver", &AILogic::BoobAllAiolesOver);
});

namespace {

// A figure's collider has to be on layer 9 for BlastPeople to find it.
constexpr uint32_t kPeopleMask = eng::layer_bit(9);

SphereRandomSurfacePostion* home_of(const eng::Ref<eng::Component>& r) {
    return static_cast<SphereRandomSurfacePostion*>(r.get());
}

// Facing along `dir` on the surface whose outward normal is `up`.
bool heading(const eng::vec3& dir, const eng::vec3& up, eng::quat& out) {
    // Dropping the part along `up` keeps the figure upright: dir (3,4,0) with up (0,1,0) leaves
    // (3,0,0). If almost nothing is left there is no direction to face, so `out` stays untouched
    // and the caller keeps its old rotation.
    eng::vec3 flat = dir - up * glm::dot(dir, up);
    if (glm::dot(flat, flat) < 1e-10f) return false;
    out = eng::look_rotation(glm::normalize(flat), up);
    return true;
}

} // namespace

// Returns how many figures had a positive result from send, which is not the number thrown:
// OnBeenExplosion may return early.
int AILogic::BlastPeople(const eng::vec3& centre, float radius, eng::Node& planet, eng::Node& blast) {
    std::vector<eng::Collider*> found;
    eng::world().physics().overlap_sphere(centre, radius, kPeopleMask, found);
    // a throw takes the figure out of the queries, and a hook may end anything: hold them by ref
    std::vector<eng::Ref<eng::Node>> people;
    people.reserve(found.size());
    for (eng::Collider* c : found) people.push_back(c->node().ref());
    eng::Ref<eng::Node> planet_ref = planet.ref(), blast_ref = blast.ref();
    int n = 0;
    for (auto& r : people) {
        eng::Node* p = r.get();
        eng::Node* pl = planet_ref.get();
        eng::Node* b = blast_ref.get();
        // An earlier message in this loop may have ended this figure, the planet or the blast, so
        // all three are looked up again each time.
        if (!p || !pl || !b) continue;
        n += p->send("OnBeenExplosion", BlastArgs{pl, b}) > 0 ? 1 : 0;
    }
    return n;
}

// A negative index means no start point: the figure turns but does not walk until a second
// UpdateMoveTarget makes its first target the start.
void AILogic::SetHome(SphereRandomSurfacePostion& home, int spawn_index) {
    home_ = home.ref();
    start_index_ = spawn_index;
    if (spawn_index >= 0 && size_t(spawn_index) < home.AllSpawnPos.size()) startObj = home.AllSpawnPos[size_t(spawn_index)];
}

// The result is in the same space as local_position, not world space. The index is not checked
// against the list, so callers test for negative values first.
eng::vec3 AILogic::Point(int index) const {
    const auto* home = home_of(home_);
    return home ? home->SpawnPoints()[size_t(index)] : eng::vec3(0.0f);
}

void AILogic::awake() {
    this_animator = node().get_component<eng::ui::Animator>();
    this_Rigdbody = node().get_component<eng::Body>();
}

void AILogic::start() {
    AnimationTimer = _cd_time;
    UpdateMoveTarget();
}

void AILogic::SetAnim(bool idle, bool walk) {
    if (!this_animator) return;
    this_animator->set_bool("Idle", idle);
    this_animator->set_bool("Walk", walk);
}

// Begins a new turn-and-walk cycle. Without a home or points it only resets the clock, and the old
// target stays.
void AILogic::UpdateMoveTarget() {
    SetAnim(false, true);
    auto* home = home_of(home_);
    if (!home || home->SpawnPoints().empty()) {
        AnimationTimer = 0.0f;
        return;
    }
    const auto& points = home->SpawnPoints();
    const eng::vec3 me = node().local_position();
    // distances are measured in the world: the figures' space is scaled with the body
    const float scale = node().parent() ? node().parent()->lossy_scale().x : 1.0f;
    // The nearest point is remembered between calls, but its distance is measured afresh because
    // the figure has moved since.
    float best = nearest_index_ >= 0 ? glm::length(points[size_t(nearest_index_)] - me) * scale
                                     : std::numeric_limits<float>::infinity();
    std::vector<int> candidates;
    for (size_t i = 0; i < points.size(); ++i) {
        float d = glm::length(points[i] - me) * scale;
        if (nearest_index_ < 0 || d < best) {
            nearest_index_ = int(i);
            best = d;
        }
        // With scale 2, a point 0.4 away locally measures 0.8 and is too close, while one at 1.2
        // measures 2.4 and qualifies.
        if (d >= 1.0f && d <= 3.0f) candidates.push_back(int(i));
    }
    NearestObject = home->AllSpawnPos[size_t(nearest_index_)];
    MoveTargetObj.clear();
    for (int i : candidates) MoveTargetObj.push_back(home->AllSpawnPos[size_t(i)]);
    // The walk starts from the previous target, not from the current position. This must run
    // before target_index_ is overwritten below.
    if (target_index_ >= 0) {
        startObj = targetObj;
        start_index_ = target_index_;
    }
    // With no point in the 1 to 3 range, the nearest one serves, which may be where the figure
    // already stands.
    target_index_ = candidates.empty() ? nearest_index_ : candidates[size_t(world().random.range_int(0, int(candidates.size())))];
    targetObj = home->AllSpawnPos[size_t(target_index_)];
    MoveTargetObj.clear();
    AnimationTimer = 0.0f;
}

void AILogic::WaitingAI() {
    SetAnim(true, false);
    is_waiting = true;
    // The clock starts part way, so waits differ in length: with _cd_time 5 it starts between 0
    // and 4, leaving 1 to 5 seconds.
    AnimationTimer = world().random.range_float(0.0f, _cd_time - 1.0f);
}

void AILogic::update(float dt) {
    AnimationTimer += dt;
    if (AnimationTimer >= _cd_time) {
        is_waiting = false;
        SetAnim(true, false);
        // Four of the ten equally likely values start a walk; the other six wait again.
        if (world().random.range_int(0, 10) < 4) UpdateMoveTarget();
        else WaitingAI();
    }
    if (is_waiting || target_index_ < 0 || !home_of(home_)) return;
    const auto* home = home_of(home_);
    const eng::vec3 c = home->Centre();
    const eng::vec3 target = Point(target_index_);
    eng::vec3 pos = node().local_position();
    const eng::vec3 up = glm::normalize(pos - c);
    if (AnimationTimer < 1.0f) {
        // the first second: turn toward the target on the spot
        eng::quat want;
        if (!heading(target - pos, up, want)) return;
        target_heading_ = want;
        has_heading_ = true;
        // The timer is the blend factor from the current rotation, so the turn closes in on the
        // target heading as the first second ends.
        node().set_local_rotation(glm::normalize(glm::slerp(node().local_rotation(), want, AnimationTimer)));
        // a new figure made a little above the ground settles onto it meanwhile
        if (start_index_ >= 0) {
            float ground = glm::length(Point(start_index_) - c);
            float r = glm::length(pos - c);
            // Only the radius shrinks, so the figure sinks straight down: at r 10.4, ground 10 and
            // timer 0.5 it moves to 10.2.
            if (r > ground) node().set_local_position(c + up * (r + (ground - r) * AnimationTimer));
        }
        return;
    }
    if (start_index_ < 0) return;
    // then the walk: over the surface from the start point to the target (a straight line between
    // two points of the sphere would take the figure under the ground halfway)
    const eng::vec3 a = Point(start_index_) - c, b = target - c;
    // The first second belongs to the turn, so with _cd_time 5 the walk is half done at 3 seconds.
    float u = std::clamp((AnimationTimer - 1.0f) / (_cd_time - 1.0f), 0.0f, 1.0f);
    eng::vec3 p = a + (b - a) * u;
    float len = glm::length(p);
    // The chord point is pushed back out to a radius blended between both ends: lengths 10 and 12
    // give 11 halfway. A near-zero length is left alone to avoid dividing by it.
    if (len > 1e-6f) p *= (glm::length(a) + (glm::length(b) - glm::length(a)) * u) / len;
    node().set_local_position(c + p);
    eng::quat want;
    if (heading(b - a, len > 1e-6f ? p / len : up, want)) {
        node().set_local_rotation(want);
        target_heading_ = want;
        has_heading_ = true;
    }
}

eng::vec3 AILogic::target_angle() const { return has_heading_ ? eng::to_euler_deg(target_heading_) : eng::vec3(0.0f); }

// Hands the figure to physics and returns true, or returns false if it has no body. Callers set
// thrown_ aside as a guard, since a second throw would repeat the counting and the force.
bool AILogic::Throw(const eng::vec3& force) {
    thrown_ = true;
    auto& w = world();
    w.destroy(&node(), 5.0);
    if (auto* g = node().get_component<PlayerGravity>()) g->set_enabled(false);
    set_enabled(false);
    if (this_animator) this_animator->set_enabled(false);
    node().set_parent(nullptr, true);
    if (auto* c = node().get_component<eng::CapsuleCollider>()) c->set_enabled(false);
    if (auto* streak = node().get_component<eng::fx::FxTrail>()) streak->set_enabled(true);
    ++diag::report_counter("people_thrown");
    // Without a body nothing can fly, so the figure goes at once instead of after 5 seconds. It
    // has still been counted.
    if (!this_Rigdbody) {
        w.destroy(&node());
        return false;
    }
    // A kinematic body ignores forces, so this has to be cleared before the push.
    this_Rigdbody->kinematic = false;
    this_Rigdbody->freeze_rotation = false;
    this_Rigdbody->add_force(force);
    this_Rigdbody->angular_velocity = w.random.inside_unit_sphere() * 10.0f;
    return true;
}

void AILogic::OnBeenExplosion(BlastArgs args) {
    if (thrown_ || !args.planet || !args.missile) return;
    const eng::vec3 pos = node().position();
    const eng::Node* planet_root = args.planet->parent() ? args.planet->parent() : args.planet;
    // Neither offset is normalised, so distance adds force: 10 from the planet root gives 300
    // along that line, and 1 from the missile adds 150 away from it.
    const eng::vec3 force = 30.0f * ((pos - planet_root->position()) + 5.0f * (pos - args.missile->position()));
    if (!Throw(force)) return;
    // Reached only after a successful throw, when this figure has already left its parent.
    if (auto* home = SphereRandomSurfacePostion::_instance) home->CreateAIRoles();
    static const char* cries[] = {"PEOPLESOUNDONE",  "PEOPLESOUNDTWO", "PEOPLESOUNDTHREE", "PEOPLESOUNDFOUR",
                                  "PEOPLESOUNDFIVE", "PEOPLESOUNDSIX", "PEOPLESOUNDSEVEN"};
    services::sound().play(cries[world().random.range_int(0, 7)]);
}

void AILogic::BoobAllAioles() {
    if (thrown_) return;
    if (!Throw(200.0f * node().up())) return;
    if (auto* home = SphereRandomSurfacePostion::_instance) home->CreateAIRoles();
}

// Same throw as BoobAllAioles, but CreateAIRoles is not called afterwards.
void AILogic::BoobAllAiolesOver() {
    if (thrown_) return;
    Throw(200.0f * node().up());
}
