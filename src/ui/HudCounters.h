#pragma once
// The HUD's counters: gold, diamonds, the planet's name, its people and their bar, and the
// floating "-people" and gold texts of every hit. They follow the player state and the battle.
#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "ui/FloatingNumbers.h"

class HudCounters : public eng::Component {
public:
    static HudCounters* _instance;

    eng::Ref<eng::Node> CoinText, DiamondText, PlanetNameText, StartsNumberText, NumberProgressBar, tx_people;
    eng::Ref<eng::Node> LowerNumberParent, LowerNumberText, RewardParent, RewardText;
    int64_t startAllNumber = 0;
    int64_t startNowNumber = 0;

    void CoinDisplay();
    void DiamondDisplay();
    void startNumberInit(int64_t all, int64_t now);
    void LowerNumber(int64_t lost, bool skill);
    void GetRewards(const eng::vec3& point, int64_t gold, bool crit, int count);
    // The bar jumps to the people shown now (the HUD's first frame).
    void ResetBar();
    float progress_fill() const { return bar_fill_; }

    // The floating numbers on screen (people lost, gold won).
    const FloatingNumbers& people_numbers() const { return people_; }
    const FloatingNumbers& gold_numbers() const { return gold_; }

    void awake() override;
    void start() override;
    void update(float dt) override;
    void fixed_update(float dt) override;
    void on_destroy() override;
    bool wants_fixed_update() const override { return true; }

private:
    FloatingNumbers people_, gold_;
    float bar_fill_ = 1.0f;
    float bar_speed_ = 0.0f;
};
