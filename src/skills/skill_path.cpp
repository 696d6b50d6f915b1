/*
 * Turns a named path into one tween on the moved node, with MoveCompleteOut as the owner's
 * completion call on both the failed and the normal route.
 */
#include "skills/skill_path.h"

#include "engine/component.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"

namespace skills {

void FlyPath(eng::Component& owner, eng::Node& moved, const std::string& path, float seconds, eng::Ease ease,
             eng::Facing facing, const eng::vec3& look_point) {
    const auto* pts = owner.world().paths().get(path);
    // An empty path counts as missing, since front() below needs a point.
    if (!pts || pts->empty()) {
        eng::log_error(std::string(owner.type_name()) + ": no path " + path);
        owner.call("MoveCompleteOut");
        return;
    }
    eng::TweenSpec plan;
    plan.points = *pts;
    plan.duration = seconds;
    plan.ease = ease;
    plan.facing = facing;
    plan.look_point = look_point;
    plan.callback_target = owner.ref();
    plan.on_complete = "MoveCompleteOut";
    moved.set_position(pts->front());
    owner.world().tweens().move(moved, std::move(plan));
}

} // namespace skills
