#pragma once
// One flying missile: picks or receives a target, flies a quadratic curve to it one step per
// frame and, on contact with the planet or an airship, applies its damage, shows its explosion
// and removes itself.
#include <optional>

#include "core/Kinds.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/signal.h"

namespace eng {
class Node;
class Collider;
} // namespace eng

// Handed to every person caught in a planet blast ("OnBeenExplosion").
struct BlastArgs {
    eng::Node* planet = nullptr;
    eng::Node* missile = nullptr;
};

class RocketView : public eng::Component {
public:
    int _segmentNum = 50;
    int _new_segmentNum = 0;
    eng::Ref<eng::Node> _movePoint;
    eng::vec3 StartPositon{0.0f};
    eng::vec3 _old_point{0.0f};
    eng::vec3 _pao_point{0.0f};
    eng::vec3 TargetPosition{0.0f};
    int _index_random = 0;
    eng::Ref<eng::Node> _traget_obj;
    bool is_target_planet = true;
    float _attack = 1.0f;
    float _range = 1.0f;
    int _type = DamageKind::AutoMissile;
    bool Is_double = false;

    void setTargetPosition(const eng::vec3& point);
    void setTargetPosition(eng::Node& airship);
    static eng::vec3 CalculateCubicBezierPoint(float t, const eng::vec3& p0, const eng::vec3& p1, const eng::vec3& p2);
    void GetTargetObj();
    void OnPlanetDFBoom();

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_trigger_enter(eng::Collider& other) override;

    // How a missile meets an airship; the airship code answers. Unanswered, an airship is a
    // single ship of size 0 that ignores damage.
    // Flight kind (`_as_type`) of an airship; a group carrier's members are its children.
    static eng::Signal<const eng::Node&, std::optional<int>&> AirShipType;
    // Size class of the airship row (0..3), for the explosion.
    static eng::Signal<const eng::Node&, std::optional<int>&> AirShipSize;
    // A missile hit an airship: (ship, -attack, damage kind, blast point, critical).
    static eng::Signal<eng::Node&, float, int, const eng::vec3&, bool> AirShipHit;
    // The launcher's planet blast (DF_boom) at a point of the planet: facing its centre, turning
    // with it, gone after a second. The laser's blasts look like a missile's.
    static eng::Node* PlanetBlast(const eng::vec3& point);
    // One of the five auto-missile blast sounds, drawn from the game's random source.
    static const char* RandomAutoSound();
    // A missile of any kind started its flight, with its damage kind (the statistics).
    static eng::Signal<int> Launched;
    static int airship_type(const eng::Node& airship);
    static int airship_size(const eng::Node& airship);

    bool exploded() const { return exploded_; }

private:
    void PlanetHit(eng::Node& planet, float people_radius);
    void PlanetEffects(eng::Node& planet_body);
    void AirShipEffects(int size);
    void LandingEffects(const std::string& ordinary, bool at_ship, eng::Node* attach);
    eng::Node* Explosion(const std::string& resource, double lifetime);
    eng::Routine SkillMarker(double delay);
    bool exploded_ = false;
};
