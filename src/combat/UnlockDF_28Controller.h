#pragma once
// One auto launcher: fires a missile of its kind at the planet on its own timer, from a random
// spawn point of the manager's object. Added at run time by UnlockDFManager, one per owned kind.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

class UnlockDF_28Controller : public eng::Component {
public:
    // Auto shots are dropped while more missiles than this are in flight (every source counts).
    static constexpr size_t kMaxMissilesInFlight = 20;

    bool Is_ShootDF_28 = true;
    std::string DF_28Perfab; // "Prefab/Rocket/" + CurrentKey, set in the first-frame hook; empty: none
    float CurrentAttack = 1.0f;
    float CurrentAOE = 1.0f;
    int CurrentLevel = 1;
    std::string CurrentKey = "1001";
    float CurrentCD_time = 1.0f; // shots per second, before buffs
    float _record_time = 0.0f;
    float _used_attack = 0.0f;
    float _used_aoe = 0.0f;
    float _used_cd = 100.0f; // seconds between attempts, after buffs

    void startShootDF_28() { Is_ShootDF_28 = true; }
    void stopShootDF_28() { Is_ShootDF_28 = false; }
    // The buffed values of the next shots; the buff chain is read here, once per shot.
    void ComputeDFData();
    void setControllerData() {}

    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    void Shoot();
    eng::Node* MissileParent();
    eng::Ref<eng::Node> parent_;
};
