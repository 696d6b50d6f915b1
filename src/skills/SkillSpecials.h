#pragma once
// The skills that hit without missiles. A skill button clones the skill's template at the origin;
// its component reads the skill's row at the player's level when it starts.
//
// - SkillLaser: the satellite ("Satellite") flies in, charges 2 s ("wx_xuli_01"), sweeps the beam
//   ("wx_jiguang_01") across the planet for 4 s while the aim marker (_target_obj) runs along
//   "Path_Laser_0": `Number` ticks of `Attack` on the planet, a blast with the people under it
//   every 0.2 s; then it flies out.
// - SkillMinLine: for 2 s the poles "boom_up" and "boom_down" are struck `Number` times, `Attack`
//   split between them; a strike due at 2 s is cut off with the object.
// - SkillShou: a hand flies in and snaps its fingers; the planet and every airship lose `Attack`
//   per cent of what they have left, and the whole visible population is thrown off.
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "skills/SkillSaveData.h"

namespace eng {
class Node;
}

class SkillLaser : public eng::Component {
public:
    int state = 0; // 0 flying in, 1 about to charge, 5 charging, 2 sweeping, 3 flying out
    float AnimationTimer = 0.0f;
    eng::Ref<eng::Node> _target_obj;
    eng::vec3 _start_angle{0.0f};
    eng::vec3 _target_angle{0.0f};
    float _atk_time = 0.4f;
    float _all_time = 0.0f;
    float _boom_time = 0.2f;
    float _all_boom_time = 0.0f;
    float _atk_number = 10.0f;
    float _atk_time_number = 1.0f;

    void ShootLaser();
    void MoveCompleteOut();

    // Damage ticks and blasts so far (tests, diagnostics).
    int ticks = 0;
    int blasts = 0;

    void start() override;
    void update(float dt) override;

private:
    eng::Node& Satellite();
    void ChildActive(const char* name, bool on);
};

class SkillMinLine : public eng::Component {
public:
    float _atk_number = 10.0f;
    float _atk_time_number = 10.0f;
    float _atk_time = 0.1f;
    float _all_time = 0.0f;
    eng::Ref<eng::Node> _target_0;
    eng::Ref<eng::Node> _target_1;
    std::string _boom_effect; // the look of one strike at a pole (template; none when empty)

    int strikes = 0; // strikes so far (tests, diagnostics)

    void start() override;
    void update(float dt) override;

private:
    void Strike(eng::Node& point);
};

class SkillShou : public eng::Component {
public:
    int state = 0; // 0 flying in, 1 leaving
    float AnimationTimer = 0.0f;
    float _atk_number = 10.0f;
    std::optional<SkillSaveData> _skill_data;

    void PlayAction();
    void PlayEffectAction();
    void PlayPlanetEffectAction();
    void MoveOut();
    void MoveCompleteOut();

    void start() override;
    bool wants_update() const override { return false; }

    // The share the snap takes of `remaining`, rounded as the Parts round (single precision,
    // halves to even): the planet's people from a 64-bit product, an airship's hit points.
    static int64_t PlanetShare(int64_t remaining, int64_t attack);
    static float ShipShare(float remaining, int64_t attack);
};
