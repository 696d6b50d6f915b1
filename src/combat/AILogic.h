#pragma once
// One figure of the planet population: it walks between spawn points of its planet in cycles of
// _cd_time seconds (a second turning toward the next point, the rest walking there) or waits, and
// is thrown off the planet by blasts.
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace eng {
class Body;
class Node;
namespace ui {
class Animator;
}
} // namespace eng

struct BlastArgs;
class SphereRandomSurfacePostion;

class AILogic : public eng::Component {
public:
    eng::ui::Animator* this_animator = nullptr; // bools "Idle" and "Walk"
    float AnimationTimer = 0.0f;
    std::vector<eng::Ref<eng::Node>> MoveTargetObj;
    eng::Ref<eng::Node> NearestObject;
    eng::Ref<eng::Node> targetObj;
    eng::Ref<eng::Node> startObj;
    float _cd_time = 3.0f;
    eng::vec3 _start_angle{0.0f};
    // the heading last turned to, in Euler degrees (kept as a rotation: every figure turns every frame)
    eng::vec3 target_angle() const;
    bool is_waiting = false;
    eng::Body* this_Rigdbody = nullptr;

    void UpdateMoveTarget();
    void WaitingAI();
    // Thrown off by a blast at args.missile on the planet body args.planet; a new figure takes
    // its place at once.
    void OnBeenExplosion(BlastArgs args);
    // Thrown upward; a new figure takes its place (the snap).
    void BoobAllAioles();
    // Thrown upward for good (the planet has fallen).
    void BoobAllAiolesOver();

    // Every figure on layer 9 within `radius` of `centre` is thrown by the blast object `blast`
    // on the planet body `planet`. Returns how many.
    static int BlastPeople(const eng::vec3& centre, float radius, eng::Node& planet, eng::Node& blast);

    // Which population made the figure, and the spawn point it stands on (-1: none).
    void SetHome(SphereRandomSurfacePostion& home, int spawn_index);
    bool thrown() const { return thrown_; }

    void awake() override;
    void start() override;
    void update(float dt) override;

private:
    eng::quat target_heading_{1.0f, 0.0f, 0.0f, 0.0f};
    bool has_heading_ = false;
    // Steps 1 to 3 of a throw; false when the figure had no body and is gone already.
    bool Throw(const eng::vec3& force);
    void SetAnim(bool idle, bool walk);
    eng::vec3 Point(int index) const;
    eng::Ref<eng::Component> home_;
    int start_index_ = -1;
    int target_index_ = -1;
    int nearest_index_ = -1;
    bool thrown_ = false;
};
