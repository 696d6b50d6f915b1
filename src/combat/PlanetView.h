#pragma once
// The planet under attack: turns, converts hits into people killed and gold, and runs the
// sequence that ends a planet and brings the next one.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/signal.h"

class PlanetView : public eng::Component {
public:
    static PlanetView* _Instance;

    eng::vec3 TargetPoint{0.0f};
    float rotate_speed = 0.2f;
    int64_t TotalBloodNum = 10;
    int64_t CurrentBloodNum = 0;
    std::string CurrentPlanetSkinID;
    bool isMove = false;
    bool Is_Game_Over = false;

    void UpdateBloodNum(float range, int kind, const eng::vec3& point, bool is_double);
    void UpdateSkillShouBloodNum(float people, int kind, const eng::vec3& point);
    int ComputePeopleDamage(float range);
    int ComputePeopleNumber(int base_density);
    int64_t ComputePlanetGold(int64_t base_gold, int kind);
    eng::vec3 UpdateDF_TargetPosition();
    void SetPlanetBloodNum();
    void StopAllDFAS();
    // The next row becomes current and this planet leaves (the cycle calls it when the player
    // moves on).
    void ChangePlant();
    void MovePlanet();
    void MoveCompleteOut();
    void MovePlanetOut();
    void MovePlanetIn();

    // How many times the destroyed sequence ran on this planet (tests).
    int destroyed_runs = 0;

    // ---- for systems that come later
    // A planet's first frame: the planet-event log starts.
    static eng::Signal<PlanetView&> planet_started;
    // The share of people left after a hit, in percent (negative on an overkill): the planet
    // events count it.
    static eng::Signal<float> PeoplePercent;
    // The owned nuclear-bomb skill's `Number` at its level; unanswered while it is not owned.
    static eng::Signal<std::optional<int>&> NuclearBombNumber;

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    void PlanetDestroyed();
    void ReportPercent();
};
