#pragma once
// The player's statistics: `PlayStatistics` counts what the analytics catalogue does not carry
// (missiles, ships, gold, time, the best volley) into the preferences store as it happens;
// `StatisticsScreen` shows them with the planets destroyed read from the analytics file.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

struct StatisticsFigures {
    int64_t planets_destroyed = 0;
    int64_t missiles_fired = 0;
    int64_t ships_downed = 0;
    int64_t gold_earned = 0;
    int64_t seconds_played = 0;
    int64_t best_volley = 0;
};

class PlayStatistics : public eng::Component {
public:
    static PlayStatistics* _instance;

    // Preference keys of the running totals.
    static constexpr const char* kMissiles = "StatsMissilesFired";
    static constexpr const char* kShips = "StatsShipsDowned";
    static constexpr const char* kGold = "StatsGoldEarned";
    static constexpr const char* kSeconds = "StatsSecondsPlayed";
    static constexpr const char* kVolley = "StatsBestVolley";
    static constexpr const char* kPlanets = "StatsPlanetsDestroyed";

    // Everything so far. Planets: the finished levels in the analytics file, never fewer than
    // were shown before (the file keeps a bounded history).
    static StatisticsFigures Figures();

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    int64_t last_gold_ = -1;
    double seconds_ = 0.0; // played beyond the stored whole seconds
};

class StatisticsScreen : public eng::Component {
public:
    static StatisticsScreen* _instance;

    eng::Ref<eng::Node> StatisticsPlane, CloseButton, tx_title;
    eng::Ref<eng::Node> tx_planets, tx_missiles, tx_ships, tx_gold, tx_time, tx_volley;
    eng::Ref<eng::Node> PlanetsValue, MissilesValue, ShipsValue, GoldValue, TimeValue, VolleyValue;

    void OpenStatistics();
    void CloseStatistics();
    void Refresh();

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};

// "H:MM:SS", hours unbounded.
std::string played_text(int64_t seconds);
