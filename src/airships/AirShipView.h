#pragma once
// One airship on screen (or a group carrier): its row and hit points, its flight along the
// authored paths of its kind, hits, and what a kill pays.
#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include "core/Kinds.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/signal.h"
#include "tables/DataStruct.h"

namespace eng {
class Node;
}

class AirShipView : public eng::Component {
public:
    eng::vec3 _target_point{0.0f};
    float _max_bloodNum = 5.0f;
    float _new_bloodNum = 5.0f;
    std::optional<DataStruct::AirShipDataStruct> _air_data; // none on a group carrier
    int _air_id = 1001;
    float _ari_time = 10.0f;
    bool is_over = false;
    int _as_type = FlightKind::GroupMember;
    int _as_number = 100;
    bool Is_Guide = false;
    bool Is_Game_Over = false;

    void setAirShipData(int ID);
    void startMove() { setAirShipData(_air_id); }
    void CreateAirShipGroup();
    // Damage arrives negative.
    void changeBloodNum(float amount, int source, const eng::vec3& point, bool critical);
    float ComputeDamage(float amount, int source) const;
    int64_t ComputeIncome(int64_t gold, int source) const;
    void MoveCompleteOut();
    void MoveStart();
    void AirshipInLastPos();

    bool is_warship() const { return _as_type == FlightKind::Warship; }
    int size_class() const { return _air_data ? _air_data->Size : 0; }
    // The ship's kill explosion and end, by size (boss death for 2 and up).
    void Explode();

    void start() override;
    bool wants_update() const override { return false; }

    // The view of an airship node hit by a missile (its own, or the nearest parent's).
    static AirShipView* Of(const eng::Node& n);
    // Every ship on screen not yet going down: those in the air under "AirShip_Parent" and the
    // transport ships landed on the planet.
    static std::vector<AirShipView*> OnScreen();

    // ---- what a ship tells the systems around it (each listens from its own files)
    // A kill or escape the planet events counted (they are told directly; this is for others).
    static eng::Signal<DataStruct::Event_Type> CountEvent;
    // A ship was shot down, with its flight kind (the statistics).
    static eng::Signal<int> Downed;

private:
    bool FlyPath(const std::string& path, float seconds, bool reversed, const char* on_complete,
                 bool place_first = false);
    void StandardFlight();
    void WarshipFlight();
    void GuideFlight();
    void CapsuleFlight();
    void GroupFlight();
    void SetVisible(bool on);
    void BossDeath();
    void ReportEvent(bool destroyed);
    eng::Routine Sparks();
    bool has_landing() const;
};
