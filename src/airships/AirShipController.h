#pragma once
// The airship scheduler on "AirShip_Parent": four spawn timers (single airships, groups,
// warships, transport ships) paced by the current planet's rates and the buffs, the warship
// queue, and the spawns other systems ask for (events, the wheel, the tutorial).
#include <array>
#include <cstdint>
#include <string>

#include "core/Kinds.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/signal.h"
#include "tables/table_reader.h"

namespace eng {
class Node;
}
class AirShipView;

class AirShipController : public eng::Component {
public:
    static AirShipController* _instance;

    bool is_CreateAirship = true;
    float _airship_cd_time = 5.0f;
    float _airship_time = 0.0f;
    float _airshipGroup_cd_time = 15.0f;
    float _airshipGroup_time = 0.0f;
    float _warShip_cd_time = 10.0f;
    float _warShip_time = 0.0f;
    float _transportShip_cd_time = 10.0f;
    float _transportShip_time = 0.0f;
    bool is_AirShip = true;
    bool is_AirShipGroup = true;
    bool is_WarShip = true;
    bool is_TransportShip = true;
    int Boss_number = 0;
    bool IS_Boss = false;

    void UpdateAirShipState();
    void UpdatePlanetData();
    static int getWeightID(const tables::PairList& list);

    void CreateOneAirShip();
    void CreateAirShipGroup();
    void CreateWarShip();
    void CreateTransportShip();
    void CreateGuideTransportShip();
    void CreateEscapeCapsule(int ID);
    void CreateOneShip(int ID);

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

    // Turns the scheduler off and clears the warship queue (the planet's destruction).
    void StopAll();

private:
    // The common spawn steps; null when the row or its template is missing.
    AirShipView* Spawn(int ID, int as_type, const eng::vec3& pos, bool guide = false,
                       const eng::vec3* target = nullptr);
    eng::Routine EscapeCapsules(int ID);
};

// Counts of one run, by flight kind, for the report.
struct AirshipStats {
    std::array<int64_t, FlightKind::Count> spawned{};
    std::array<int64_t, FlightKind::Count> destroyed{};
    int64_t gold = 0;
    static AirshipStats& get();
    void reset() { *this = AirshipStats{}; }
    static const char* kind_name(int as_type);
};
