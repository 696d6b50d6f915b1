#pragma once
// The strike skills' carriers. A skill button clones the skill's template at the origin; its
// carriers fly in along authored paths, release ordinary flying missiles (RocketView) with the
// skill's damage kind and strength, fly on and go.
//
// - Skill_DF: the carrier proper. _skill_type 1 drops the two bombs "DF_0"/"DF_1" (kind 5),
//   2 rains missiles cloned from "Prefab/Skill/" + _df_name (kind 4), 3 drops the one
//   bomb "DF_0" (kind 3), with the strength of that skill at the player's level.
// - Skill_boom, SkillNuclearBoom: escorts firing a burst of plain "Prefab/Rocket/1001" missiles.
// - SkillMissileRain: flies in, fires one missile with the laser skill's strength, flies out.
// Which components a template holds, and their editor values, are template data.
#include <optional>
#include <string>

#include "engine/component.h"
#include "skills/SkillSaveData.h"

// What the carriers share: after `wait` seconds they roll their model (their first child) for
// `roll_for` seconds and act every _cd_time seconds until `until`. The excess over _cd_time is
// dropped, so the count depends a little on the frame rate.
class StrikeCarrier : public eng::Component {
public:
    int state = 0;
    float AnimationTimer = 0.0f;
    float All_time = 0.0f;
    float _cd_time = 0.2f;
    float _all_cd = 0.0f;

protected:
    // True when the carrier acts this frame.
    bool PassTick(float dt, float wait, float roll_for, float until, float roll_degrees_per_second);
};

class Skill_DF : public StrikeCarrier {
public:
    std::string _move_path = "Path_Boom";
    int _flip_type = 1;
    std::string _df_name;
    std::string _df_obj; // resource of the rain missile: "Prefab/Skill/" + _df_name
    float _atk_number = 0.0f;
    float _aoe_number = 0.0f;
    int _skill_type = 0;
    bool Is_Over = false;
    std::optional<SkillSaveData> _skill_data; // the served skill's record when the carrier came

    void ShootDF();
    void PlaySkillEffect();
    void MoveCompleteOut();

    void start() override;
    void update(float dt) override;

private:
    eng::Routine Rain();
};

// The escorts fire a plain missile whenever they act.
class Skill_boom : public StrikeCarrier {
public:
    std::string _move_path = "Path_Boom";
    int _flip_type = 1;
    std::string _df_name;
    std::string _df_obj;

    void MoveCompleteOut();
    void start() override;
    void update(float dt) override;
};

class SkillNuclearBoom : public StrikeCarrier {
public:
    void MoveCompleteOut();
    void start() override;
    void update(float dt) override;
};

class SkillMissileRain : public eng::Component {
public:
    int state = 0;
    float AnimationTimer = 0.0f;
    float _start_angle = 0.0f;
    float _target_angle = 0.0f;
    float _atk_number = 0.0f;
    float _aoe_number = 0.0f;
    bool has_laser_row = false; // a locked laser leaves the missile its template's own strength

    void MoveCompleteOut();
    void ShootDF();
    void MoveOut();
    void start() override;
    void update(float dt) override;
};
