#pragma once
// The manual launcher on "PF_Rocket_Node": a tap fires one missile at the planet point or the
// airship under the finger; holding charges a volley of up to 20 that fires on release. Also
// the keeper of the explosion and marker templates the missiles and airships use.
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/signal.h"

class DF_28Controller : public eng::Component {
public:
    static DF_28Controller* _instance;

    // templates by resource path (scene data)
    std::string DF_boom = "Prefab/Effect/DF_boom";
    std::string AS_boom_0 = "Prefab/Effect/AS_boom_0";
    std::string AS_boom_1 = "Prefab/Effect/AS_boom_1";
    std::string AS_boom_2 = "Prefab/Effect/AS_boom_2";
    std::string Skill_boom_0 = "Prefab/Effect/Skill_boom_0";
    std::string Skill_boom_1 = "Prefab/Effect/Skill_boom_1";
    std::string Skill_boom_2 = "Prefab/Effect/Skill_boom_2";
    std::string AirShip_boom_1, AirShip_boom_2, AirShip_boss_0, AirShip_boss_1;
    eng::Ref<eng::Node> LuckEffectParent;
    std::string ClickLuckEffect = "Prefab/Effect/ClickLuckEffect";
    std::string SkillLuckEffect = "Prefab/Effect/SkillLuckEffect";
    std::string DF_Rocket_Finger; // "Prefab/Rocket/" + _manual_DF_ID, set in the first-frame hook

    eng::Ray ray;
    eng::RayHit hitResult;
    float _used_attack = 0.0f;
    float _used_aoe = 0.0f;
    std::string _manual_DF_ID = "1001";
    bool Is_double_DF = false;
    bool Is_other_DF = false;
    bool Is_damage_DF = false;
    eng::Ref<eng::Node> TempLuckEffect;
    float _storing_time = 0.2f;
    float _storing_all_time = 0.0f;
    float _storing_number = 0.0f;
    float _storing_max = 20.0f;
    bool IS_storing = false;
    bool IS_Shooting = true;

    void ShootOneDF(const eng::vec2& screen_pos);
    void ComputeDFData();
    void TriggerBuff();
    eng::Node* GetAirShipObj(const eng::vec2& screen_pos);
    std::vector<eng::Node*> GetAirShipList(const eng::vec2& screen_pos);
    void CreateDfObjAriship(const std::string& missile, eng::Node& target);
    void CreateDFObjPlanet(const std::string& missile);
    eng::Node* CreateDfObjAuto(const std::string& missile);
    void CreateLuckEffect(eng::Node& target);
    void CreateLuckEffectTouch();
    void CreateStoringLuckEffect(const eng::vec2& screen_pos);
    bool IsPointerOverUIObject();
    // A marker clone under LuckEffectParent at a window position.
    eng::Node* PlaceMarker(const std::string& resource, const eng::vec2& screen_pos);

    // What the owner of the missile kinds answers (the launcher manager, from its creation hook).
    // The owned launcher of a kind: its current attack and range; unanswered when not owned.
    struct OwnedDF {
        float attack = 0.0f;
        float aoe = 0.0f;
    };
    static eng::Signal<const std::string&, std::optional<OwnedDF>&> OwnedDFData;
    // Key of a random owned missile kind (`UnlockDFManager.GetRandomDFData`); left empty: none.
    static eng::Signal<std::string&> RandomOwnedDF;
    // A charged volley left the launcher, with its number of missiles (the statistics).
    static eng::Signal<int> VolleyFired;
    static std::optional<OwnedDF> owned(const std::string& key);
    static std::string random_owned();

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;
    void on_disable() override { IS_storing = false; }

private:
    eng::Node* Launch(const std::string& missile);
    eng::Node* LaunchPoint();
    eng::vec2 ScreenOf(const eng::vec3& world_pos) const;
    void FireVolley(const eng::vec2& screen_pos, int count);
};
