#pragma once
// Small planets and stones drifting around the planet in play: one or two per planet, each on
// its own slot, moving in with the planet and out with it.
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

class DecorativePlanetLogic;

// Holds the decoration settings of the scene; no behaviour.
class DecorativePlanetManager : public eng::Component {
public:
    bool wants_update() const override { return false; }
};

class DecorativePlanetController : public eng::Component {
public:
    static DecorativePlanetController* _instance;
    static constexpr int kSlots = 4;

    eng::Ref<eng::Node> DecorativePlanetParent;
    std::vector<std::string> DecorativePlanetPrafab; // templates
    std::vector<std::string> DecorativeStonePrafab;
    std::map<DecorativePlanetLogic*, std::string> DecorativePlanetInfo; // body -> its exit path
    std::vector<int> UsedPathIndex;

    void CreateDecorativePlanet();
    void DecorativePlanetMoveOut();
    void ClearDecorativePlanet();

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    eng::Node* parent_node();
    void create_body(const std::string& resource);
};

class DecorativePlanetLogic : public eng::Component {
public:
    int RotateOrientation = 0;   // 0 x, 1 y, 2 z
    float RotateAngles = 0.2f;   // degrees per frame

    void MoveIn(const std::vector<eng::vec3>& path);
    void MoveOut(const std::map<DecorativePlanetLogic*, std::string>& info);
    void DestoryItSelf();

    void start() override;
    void update(float dt) override;
    void on_destroy() override;
};
