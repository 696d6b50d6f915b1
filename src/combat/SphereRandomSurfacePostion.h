#pragma once
// The planet's population: spawn points spread over a sphere round the planet body, and the small
// walking figures made on them. The figures are a picture of the people the hit points count, not
// one figure per person: their number is capped by the device, and a figure thrown off by a blast
// is replaced at once. Lives on the planet body ("星球"), next to its gravity.
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/signal.h"

namespace eng {
class Node;
}

class SphereRandomSurfacePostion : public eng::Component {
public:
    static SphereRandomSurfacePostion* _instance;
    static constexpr int kSpawnPoints = 150;

    std::string Cube = "Prefab/Alien/Cube";   // the spawn-point marker
    std::string AIRolesModelTemplate;          // "Prefab/Alien/" + the planet's look
    std::vector<eng::Ref<eng::Node>> AllSpawnPos;
    int CreateIndex = 0;
    int InitPeopleNum = 0;
    int MaxInitPeopleNum = 200;

    void DetectionExtraterrestrialSpawn();
    int ComputePeopleNumber(int density);
    // One replacement figure on a random spawn point.
    void CreateAIRoles();

    // The spawn points in the space the figures move in (the parent "AIParent"), in the order of
    // AllSpawnPos, and the body's centre in that space.
    const std::vector<eng::vec3>& SpawnPoints() const { return spawn_points_; }
    const eng::vec3& Centre() const { return centre_; }
    // Figures walking on this planet now (not thrown).
    int PeopleOnPlanet() const;

    // The analytics layer's device class on an iPhone (1 slowest .. 6); unanswered: no class.
    static eng::Signal<std::optional<int>&> DeviceType;
    // The device cap of figures and the target frame rate for a platform; no rate: keep it.
    struct DeviceRule {
        int people;
        std::optional<int> frame_rate;
    };
    static DeviceRule RuleFor(int platform, std::optional<int> device_class);

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
    bool wants_fixed_update() const override { return true; }
    void fixed_update(float dt) override;

private:
    // A figure at a random spawn point; the filling names it and counts it.
    eng::Node* CreateOne(bool filling);
    eng::Node* people_parent_ = nullptr;
    eng::Node* spawn_parent_ = nullptr;
    std::vector<eng::vec3> spawn_points_;
    eng::vec3 centre_{0.0f};
};
