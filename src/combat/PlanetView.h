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
    void ChangePlant();
    void MovePlanet();
    void MoveCompleteOut();
    void MovePlanetOut();
    void MovePlanetIn();

    // How many times the destroyed sequence ran on this planet (tests, the report).
    int destroyed_runs = 0;

    // The nuclear-bomb skill answers with the Number of its row at the player's level: a kind-3
    // hit kills that many times the people and shows its gold in that many parts. Unanswered
    // (no skill, no row): the kill stays single and no gold text shows.
    static eng::Signal<std::optional<int>&> NuclearNumber;

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    void PlanetDestroyed();
    void ReportPercent();
};
