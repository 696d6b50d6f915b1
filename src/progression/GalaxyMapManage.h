#pragma once
// The galaxy-map collection: one fragment per destroyed planet, filling the constellations of
// the galaxy-map table in table order; the looks of the destroyed planets; and for every
// airship model whether it was sighted (1) or destroyed (2).
//
// Every constellation reached, even one with no fragment yet, grants its buff: the galaxy-map
// source of the buff chain (a row of Function_type 3 gives its Chance, any other its Number).
// Both derived maps are absent until the first derivation: without a save file there are no
// galaxy buffs, and the manual launcher rolls no luck, until the first planet falls.
// Every change rewrites "GalaxyMapJsonData.json".
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_map.h"
#include "engine/component.h"
#include "progression/BuffChain.h"

class GalaxyMapSaveData {
public:
    int type = 0;             // stored only
    int GalaxyMapNumber = 0;  // fragments: the planets destroyed so far
    std::vector<int> _planet_list;     // looks of the destroyed planets, each once, first first
    std::map<int, int> _airShip_list;  // airship model key -> 1 sighted, 2 destroyed
};
ORBIT_JSON_RECORD(GalaxyMapSaveData, type, GalaxyMapNumber, _planet_list, _airShip_list)

class GalaxyMapManage : public eng::Component {
public:
    static GalaxyMapManage* _instance;
    static constexpr const char* kSaveFile = "GalaxyMapJsonData.json";
    // A collection of this many planets is the end of the planet sequence.
    static constexpr int kPlanetSequenceEnd = 60;

    GalaxyMapSaveData _save_data;
    // Constellation ID -> fragments in it, for every constellation reached, in table order.
    using GalaxyMap = nlohmann::ordered_map<int, int>;
    std::optional<GalaxyMap> _galaxyMap;
    std::optional<BuffMap> _galaxyMapBuff;

    const BuffMap* buffs() const { return _galaxyMapBuff ? &*_galaxyMapBuff : nullptr; }
    float ComputeBuff(DataStruct::Buff_Type kind, float x) const { return BuffChain::ComputeBuff(buffs(), kind, x); }
    int ComputeBuff(DataStruct::Buff_Type kind, int x) const { return BuffChain::ComputeBuff(buffs(), kind, x); }
    int64_t ComputeBuff(DataStruct::Buff_Type kind, int64_t x) const { return BuffChain::ComputeBuff(buffs(), kind, x); }

    // One fragment more, the maps derived again; saves.
    void AddGalaxyMapFragment();
    // _galaxyMap from GalaxyMapNumber, then UpdateGalaxyMapBuff.
    void UpdateGalaxyMap();
    // _galaxyMapBuff from _galaxyMap.
    void UpdateGalaxyMapBuff();
    // The constellations reached; null until the first derivation.
    const GalaxyMap* GetGalaxyMapData() const { return _galaxyMap ? &*_galaxyMap : nullptr; }
    // True if that look was collected before; otherwise collects it and returns false.
    bool AddPlanetIllustrated(int planet_id);
    // True if that model was met before (either state); otherwise records it sighted, false.
    bool IsFindAirShip(int airship_id);
    // That model destroyed (state 2), recorded if it was not met before.
    void AddAirShipIllustrated(int airship_id);
    // 0 never met, 1 sighted, 2 destroyed.
    int IsFindOrUnlockAriShip(int airship_id) const;
    // Kind 2: the planet look is collected; kind 3: the airship model was met; else false.
    bool IsAddIllustrated(int kind, int id) const;
    // The collection holds every planet: the sequence is over.
    bool AllPlanetsCollected() const { return _save_data.GalaxyMapNumber >= kPlanetSequenceEnd; }

    void SaveData();
    // Reads the save file (first-frame hook) and derives the maps; without a file they stay
    // absent. Entries the tables do not know are kept with one line each.
    void LoadData();
    bool loaded() const { return loaded_; }

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    void CheckLoaded() const;
    bool loaded_ = false;
};
