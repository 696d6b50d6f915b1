#include "airships/TransportShipView.h"

#include <algorithm>
#include <vector>

#include "airships/AirShipView.h"
#include "airships/ShipBlood.h"
#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "core/diag/report.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/tween.h"
#include "engine/ui/animator.h"
#include "engine/world.h"

static eng::TypeBuilder<TransportShipView> reg("TransportShipView", [](auto& t) {
    t.method("MovePathOut", static_cast<void (TransportShipView::*)()>(&TransportShipView::MovePathOut))
        .method("MoveTransportComplete", &TransportShipView::MoveTransportComplete)
        .method("Land", &TransportShipView::Land)
        .method("Hoist", &TransportShipView::Hoist);
});

namespace {

constexpr const char* kPathIn = "Path_TransportShip_In";
constexpr const char* kPathOut = "Path_TransportShip_Out";

eng::Node* planet_body() {
    eng::Node* planet = eng::world().find("当前星球对象");
    return planet ? planet->find_child("星球") : nullptr;
}

void play(eng::Node& ship, const char* state) {
    if (auto* a = ship.get_component<eng::ui::Animator>()) a->play(state, 0);
}

} // namespace

// A ship the airship behaviour has begun to bring down is past landing or lifting off.
bool TransportShipView::Dying() const {
    const auto* v = node().get_component<AirShipView>();
    return v && v->is_over;
}

void TransportShipView::start() {
    state = 0;
    // the tutorial's ship waits at the end of its own path to be shot; it never lands
    if (const auto* v = node().get_component<AirShipView>(); v && v->Is_Guide) {
        set_enabled(false);
        return;
    }
    MovePathIn(node(), kPathIn, 8.0f);
}

// Both moves: along the path facing along it, MoveTransportComplete at the end. The way in starts
// at the path's first point, the way out from where the ship is. A missing path is a scene
// error: the ship is taken away.
void TransportShipView::Fly(eng::Node& ship, const std::string& path, float seconds, bool from_here) {
    const auto* pts = world().paths().get(path);
    if (!pts || pts->size() < (from_here ? 1u : 2u)) {
        eng::log_error("TransportShipView: no path " + path);
        world().destroy(&ship);
        return;
    }
    eng::TweenSpec plan;
    plan.points = *pts;
    if (from_here) plan.points.front() = ship.position();
    else ship.set_position(pts->front());
    plan.duration = seconds;
    plan.ease = from_here ? eng::Ease::InCirc : eng::Ease::OutSine;
    plan.facing = eng::Facing::AlongPath;
    plan.callback_target = ref();
    plan.on_complete = "MoveTransportComplete";
    // the way in replaces the crossing the airship behaviour gave the ship
    world().tweens().move(ship, std::move(plan));
}

void TransportShipView::MovePathIn(eng::Node& ship, const std::string& path, float seconds) { Fly(ship, path, seconds, false); }

void TransportShipView::MoveTransportComplete() {
    switch (state) {
    case 0:
        state = 1;
        Land();
        invoke("Hoist", double(world().random.range_float(5.0f, 8.0f)));
        break;
    case 1: state = 2; break;
    case 3: world().destroy(&node()); break;
    default: break;
    }
}

void TransportShipView::Land() {
    play(node(), "降落");
    eng::Node* body = planet_body();
    if (body) node().set_parent(body, true);
    settle_ = 0.0f;
    ++diag::report_counter("transport_landings");
    PlanetView* planet = PlanetView::_Instance;
    auto* player = PlayerDataManager::_instance;
    const auto* ship = node().get_component<AirShipView>();
    if (!planet || !player || !ship || !ship->_air_data || planet->Is_Game_Over) return;
    int64_t people = ship->_air_data->PeopleNumber;
    int64_t before = player->CurrentPlanetHP;
    player->UpdatePlanetHP(people); // never above the row's hit points
    brought_ = player->CurrentPlanetHP - before;
    diag::report_counter("people_brought") += brought_;
    planet->SetPlanetBloodNum();
    // the rising number says what the planet gained: nothing at full hit points
    if (brought_ > 0) ShipBlood::ShipAddBlood(brought_, node());
}

void TransportShipView::Hoist() {
    if (Dying()) return;
    play(node(), "升起");
    invoke("MoveTransportComplete", 1.5);
    AnimationTimer = 0.0f;
    settle_ = 1.0f;
    start_rot_ = node().rotation();
    _start_angle = eng::to_euler_deg(start_rot_);
    if (const auto* pts = world().paths().get(kPathOut); pts && pts->size() >= 2) node().look_at((*pts)[1]);
    target_rot_ = node().rotation();
    _target_angle = eng::to_euler_deg(target_rot_);
    node().set_rotation(start_rot_);
    if (eng::Node* ships = world().find("AirShip_Parent")) node().set_parent(ships, true);
}

void TransportShipView::update(float dt) {
    if (Dying()) return;
    if (state == 1 && settle_ < 1.0f && node().parent()) {
        // touching down: the belly comes to lie on the ground (the approach left it level with
        // the world, not with the slope it landed on)
        settle_ = std::min(1.0f, settle_ + dt * 3.0f);
        eng::vec3 normal = node().local_position();
        if (glm::length(normal) > 1e-5f) {
            const eng::quat q = node().local_rotation();
            const eng::quat flat = glm::rotation(q * eng::vec3(0, 1, 0), glm::normalize(normal)) * q;
            node().set_local_rotation(glm::normalize(glm::slerp(q, flat, std::min(1.0f, dt * 6.0f))));
        }
    }
    if (state != 2) return;
    AnimationTimer += dt;
    if (AnimationTimer < 1.0f) {
        // the shorter way between the two headings
        node().set_rotation(glm::normalize(glm::slerp(start_rot_, target_rot_, AnimationTimer)));
        return;
    }
    state = 3;
    MovePathOut();
}

void TransportShipView::MovePathOut() { MovePathOut(node(), kPathOut, 3.0f); }

void TransportShipView::MovePathOut(eng::Node& ship, const std::string& path, float seconds) { Fly(ship, path, seconds, true); }
