/*
 * Puts up to two small bodies on paths around the planet and keeps them spinning. The controller
 * picks a free slot for each body, clones it at the slot's position and stores its exit path in
 * DecorativePlanetInfo under the body's DecorativePlanetLogic. Moving out looks that entry up, so
 * it has to come before the next batch is made, because making a batch empties the map.
 */
#include "combat/DecorativePlanetController.h"

#include <algorithm>

#include "combat/planet_looks.h"
#include "core/StartOrder.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/tween.h"
#include "engine/world.h"

DecorativePlanetController* DecorativePlanetController::_instance = nullptr;

static eng::TypeBuilder<DecorativePlanetManager> reg_manager("DecorativePlanetManager", [](auto&) {});

static eng::TypeBuilder<DecorativePlanetController> reg("DecorativePlanetController", [](auto& t) {
    t.field("DecorativePlanetParent", &DecorativePlanetController::DecorativePlanetParent)
        .field("DecorativePlanetPrafab", &DecorativePlanetController::DecorativePlanetPrafab)
        .field("DecorativeStonePrafab", &DecorativePlanetController::DecorativeStonePrafab)
        .method("CreateDecorativePlanet", &DecorativePlanetController::CreateDecorativePlanet)
        .method("DecorativePlanetMoveOut", &DecorativePlanetController::DecorativePlanetMoveOut)
        .method("ClearDecorativePlanet", &DecorativePlanetController::ClearDecorativePlanet)
        .order(StartOrder::Decorations);
});

static eng::TypeBuilder<DecorativePlanetLogic> reg_logic("DecorativePlanetLogic", [](auto& t) {
    t.field("RotateOrientation", &DecorativePlanetLogic::RotateOrientation)
        .field("RotateAngles", &DecorativePlanetLogic::RotateAngles)
        .method("DestoryItSelf", &DecorativePlanetLogic::DestoryItSelf);
});

void DecorativePlanetController::awake() {
    _instance = this;
    planet_looks::register_generators();
}

void DecorativePlanetController::on_destroy() {
    // An older controller destroyed after a newer one awoke must not clear the newer one's
    // pointer.
    if (_instance == this) _instance = nullptr;
}

void DecorativePlanetController::start() {
    UsedPathIndex.clear();
    DecorativePlanetInfo.clear();
    CreateDecorativePlanet();
}

eng::Node* DecorativePlanetController::parent_node() {
    // Move-out and clear search this same node, so a body is found only while it stays beneath it.
    return DecorativePlanetParent ? DecorativePlanetParent.get() : &node();
}

void DecorativePlanetController::update(float) {
    auto& in = world().input();
    // debug keys: the first of O, C, D pressed this frame
    if (in.key_pressed("o")) DecorativePlanetMoveOut();
    else if (in.key_pressed("c")) CreateDecorativePlanet();
    else if (in.key_pressed("d")) ClearDecorativePlanet();
}

void DecorativePlanetController::CreateDecorativePlanet() {
    // Frees every slot, but destroys nothing: bodies from an earlier batch stay where they are and
    // lose their exit path, so a later move-out skips them.
    UsedPathIndex.clear();
    DecorativePlanetInfo.clear();
    auto& rnd = world().random;
    // range_int leaves out its upper bound, as the list picks below rely on, so n is 1 or 2.
    int n = rnd.range_int(1, 3);
    int r = rnd.range_int(0, 101);
    // r runs from 0 to 100, so 21 of 101 values bring a planet. It uses up one of the n places: n
    // = 2 gives one planet and one stone, n = 1 the planet alone.
    if (r <= 20 && !DecorativePlanetPrafab.empty()) {
        create_body(DecorativePlanetPrafab[size_t(rnd.range_int(0, int(DecorativePlanetPrafab.size())))]);
        --n;
    }
    for (int i = 0; i < n && !DecorativeStonePrafab.empty(); ++i)
        create_body(DecorativeStonePrafab[size_t(rnd.range_int(0, int(DecorativeStonePrafab.size())))]);
}

void DecorativePlanetController::create_body(const std::string& resource) {
    auto& w = world();
    // The slots are the first children of the controller's own node, four at most; their positions
    // are the starting points.
    int slots = std::min<int>(kSlots, int(node().child_count()));
    if (slots <= 0 || int(UsedPathIndex.size()) >= slots) {
        eng::log_error("decorative planets: no free slot under " + node().name);
        return;
    }
    int slot;
    // Ends because the check above leaves at least one slot that is not in the list.
    do slot = w.random.range_int(0, slots);
    while (std::find(UsedPathIndex.begin(), UsedPathIndex.end(), slot) != UsedPathIndex.end());
    // Taken before the clone is made, so a failed clone still holds its slot until the next batch.
    UsedPathIndex.push_back(slot);
    eng::vec3 at = node().child(size_t(slot))->position();
    eng::Node* body = w.instantiate(resource, at, eng::quat(1, 0, 0, 0), parent_node());
    if (!body) return;
    auto* logic = body->get_component<DecorativePlanetLogic>();
    if (!logic) logic = body->add_component<DecorativePlanetLogic>();
    // Path names count from 1: slot 2 comes in on PlanetIn_Decorate_3 and leaves on
    // PlanetOut_Decorate_3.
    DecorativePlanetInfo[logic] = "PlanetOut_Decorate_" + std::to_string(slot + 1);
    std::string in = "PlanetIn_Decorate_" + std::to_string(slot + 1);
    if (const auto* pts = w.paths().get(in)) logic->MoveIn(*pts);
    else eng::log_error("missing path " + in);
}

void DecorativePlanetController::DecorativePlanetMoveOut() {
    std::vector<DecorativePlanetLogic*> bodies;
    parent_node()->get_components_in_children(bodies);
    for (auto* b : bodies) b->MoveOut(DecorativePlanetInfo);
}

void DecorativePlanetController::ClearDecorativePlanet() {
    std::vector<DecorativePlanetLogic*> bodies;
    parent_node()->get_components_in_children(bodies);
    // Runs over its own list, since each destroyed body erases its entry from
    // DecorativePlanetInfo.
    for (auto* b : bodies) b->DestoryItSelf();
}

// ---------------------------------------------------------------- one body

void DecorativePlanetLogic::start() {
    auto& rnd = world().random;
    RotateOrientation = rnd.range_int(0, 3);
    RotateAngles = rnd.range_float(0.1f, 0.3f);
}

void DecorativePlanetLogic::update(float) {
    static const eng::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The step ignores the frame time, so the spin follows the frame rate: 0.2 degrees at 60
    // frames a second is 12 degrees a second. The clamp keeps the registered field a valid index.
    node().rotate_local(axes[std::clamp(RotateOrientation, 0, 2)], RotateAngles);
}

void DecorativePlanetLogic::MoveIn(const std::vector<eng::vec3>& path) {
    eng::TweenSpec plan;
    plan.points = path;
    plan.from_current = true;
    plan.duration = 3.0f;
    plan.ease = eng::Ease::Linear;
    world().tweens().move(node(), std::move(plan));
}

void DecorativePlanetLogic::MoveOut(const std::map<DecorativePlanetLogic*, std::string>& info) {
    auto it = info.find(this);
    // A body without an entry, such as one from an earlier batch, stays where it is.
    if (it == info.end()) return;
    const auto* pts = world().paths().get(it->second);
    if (!pts) {
        eng::log_error("missing path " + it->second);
        return;
    }
    eng::TweenSpec plan;
    plan.points = *pts;
    plan.from_current = true;
    // Each body draws its own duration, so two bodies need not leave in step.
    plan.duration = world().random.range_float(3.0f, 4.0f);
    plan.ease = eng::Ease::Linear;
    world().tweens().move(node(), std::move(plan));
}

void DecorativePlanetLogic::DestoryItSelf() { world().destroy(&node()); }

void DecorativePlanetLogic::on_destroy() {
    // Drops the key before it can dangle. The controller may already be gone, hence the check.
    if (auto* c = DecorativePlanetController::_instance) c->DecorativePlanetInfo.erase(this);
}
