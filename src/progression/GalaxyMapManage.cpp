/*
 * Turns one fragment count into constellations and buffs, and remembers which planet looks and
 * airship models have been met. _save_data is the only state written to disk; _galaxyMap is
 * derived from its count and _galaxyMapBuff from _galaxyMap, so the two must be rebuilt in that
 * order after the count changes. awake() empties all three, start() loads the file, and later
 * changes to _save_data are written out at once.
 */
#include "progression/GalaxyMapManage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "core/StartOrder.h"
#include "core/WriteReadDJsonData.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "tables/ProgressionTables.h"
#include "tables/ReadAirshipData.h"

GalaxyMapManage* GalaxyMapManage::_instance = nullptr;

static eng::TypeBuilder<GalaxyMapManage> reg("GalaxyMapManage", [](auto& t) { t.order(StartOrder::Progression); });

namespace {

// Null when the constellation table is not there; callers then act as if it had no rows.
const std::vector<DataStruct::GalaxyMapDataStruct>* constellations() {
    return ReadGalaxyMapData::_instance ? &ReadGalaxyMapData::_instance->GetAllData() : nullptr;
}

std::string bad_entry(const std::string& what) { return std::string(GalaxyMapManage::kSaveFile) + ": " + what; }

} // namespace

void GalaxyMapManage::awake() {
    _instance = this;
    _save_data = GalaxyMapSaveData{};
    _galaxyMap.reset();
    _galaxyMapBuff.reset();
}

void GalaxyMapManage::start() {
    LoadData();
    loaded_ = true;
}

void GalaxyMapManage::on_destroy() {
    // Clears the pointer only while it still names this object, so a successor whose awake()
    // already ran stays registered.
    if (_instance == this) _instance = nullptr;
}

// ---------------------------------------------------------------- fragments and buffs

void GalaxyMapManage::AddGalaxyMapFragment() {
    if (_save_data.GalaxyMapNumber == INT_MAX) {
        eng::log_error("AddGalaxyMapFragment: the fragment count cannot go higher");
        return;
    }
    ++_save_data.GalaxyMapNumber;
    UpdateGalaxyMap();
    SaveData();
}

// For rows of 5 and 10, a count of 7 gives 5 and 2. A count of 5 gives 5 and 0, because a
// remainder of exactly 0 still enters the next row. A negative count stops before the first row
// and leaves the map present but empty.
void GalaxyMapManage::UpdateGalaxyMap() {
    GalaxyMap reached;
    // Fragments fill the constellations in table order; the one being filled is entered with
    // what it has so far, 0 included, and grants its buff already.
    int64_t r = _save_data.GalaxyMapNumber;
    if (const auto* rows = constellations())
        for (const auto& row : *rows) {
            // A row larger than what was left has pushed r below 0, so the filling ended with that
            // row.
            if (r < 0) break;
            reached[row.ID] = row.Number >= r ? int(r) : row.Number;
            r -= row.Number;
        }
    _galaxyMap = std::move(reached);
    UpdateGalaxyMapBuff();
}

// However many fragments a constellation holds, its buff counts in full, and rows that share a
// Function add up. With a table missing the result is an empty map, not an absent one.
void GalaxyMapManage::UpdateGalaxyMapBuff() {
    BuffMap buffs;
    auto* table = ReadGalaxyMapData::_instance;
    auto* buff_table = ReadBuffData::_instance;
    if (_galaxyMap && table && buff_table)
        for (const auto& [id, fragments] : *_galaxyMap) {
            const auto* row = table->GetDataByID(id);
            const auto* buff = row ? buff_table->GetDataByID(row->Content) : nullptr;
            if (!buff) continue;
            // probability rows give their chance, every other row its fractional increase
            buffs[buff->Function] += buff->Function_type == 3 ? buff->Chance : buff->Number;
        }
    _galaxyMapBuff = std::move(buffs);
}

// ---------------------------------------------------------------- the collection

bool GalaxyMapManage::AddPlanetIllustrated(int planet_id) {
    auto& list = _save_data._planet_list;
    if (std::find(list.begin(), list.end(), planet_id) != list.end()) return true;
    list.push_back(planet_id);
    SaveData();
    return false;
}

// Reads like a query but writes: a first meeting is stored as 1 and saved. A model already at 2 is
// left there, so a later sighting cannot undo a kill.
bool GalaxyMapManage::IsFindAirShip(int airship_id) {
    if (_save_data._airShip_list.contains(airship_id)) return true;
    _save_data._airShip_list[airship_id] = 1;
    SaveData();
    return false;
}

void GalaxyMapManage::AddAirShipIllustrated(int airship_id) {
    // operator[] enters an unmet model with 0, which is not 2, so it goes on to be saved as
    // destroyed.
    int& state = _save_data._airShip_list[airship_id];
    // a model destroyed before writes nothing new: kills come by the dozen in a capsule wave
    if (state == 2) return;
    state = 2;
    SaveData();
}

int GalaxyMapManage::IsFindOrUnlockAriShip(int airship_id) const {
    auto it = _save_data._airShip_list.find(airship_id);
    return it == _save_data._airShip_list.end() ? 0 : it->second;
}

bool GalaxyMapManage::IsAddIllustrated(int kind, int id) const {
    if (kind == 2) {
        const auto& list = _save_data._planet_list;
        return std::find(list.begin(), list.end(), id) != list.end();
    }
    if (kind == 3) return _save_data._airShip_list.contains(id);
    return false;
}

// ---------------------------------------------------------------- save file

void GalaxyMapManage::SaveData() { WriteReadDJsonData::_instance->SaveRecord(_save_data, kSaveFile); }

void GalaxyMapManage::LoadData() {
    // Reading goes into a local record, so any result but Loaded leaves _save_data as it was and
    // derives no maps.
    GalaxyMapSaveData stored;
    if (WriteReadDJsonData::_instance->LoadRecord(kSaveFile, stored) == LoadResult::Loaded) {
        _save_data = std::move(stored);
        CheckLoaded();
        UpdateGalaxyMap();
    }
    eng::log("LoadData");
}

// What a damaged or hand-edited file may hold beyond what the game writes; all of it is kept.
void GalaxyMapManage::CheckLoaded() const {
    int n = _save_data.GalaxyMapNumber;
    int64_t total = 0;
    if (const auto* rows = constellations())
        for (const auto& row : *rows) total += row.Number;
    if (n < 0)
        eng::log_error(bad_entry("fragment count " + std::to_string(n) + " is below 0; kept, no constellation reached"));
    else if (n > total)
        eng::log_error(bad_entry("fragment count " + std::to_string(n) + " is above the table's " + std::to_string(total) +
                                 "; kept, every constellation full"));
    std::set<int> seen;
    for (int id : _save_data._planet_list)
        if (!seen.insert(id).second) eng::log_error(bad_entry("planet look " + std::to_string(id) + " is listed twice; kept"));
    // Without the airship table this set stays empty, and the membership test below is skipped
    // instead of reporting each model as unknown.
    std::set<int> models;
    if (auto* ships = ReadAirshipData::_instance)
        for (const auto& row : ships->GetAllData()) models.insert(std::atoi(row.Key.c_str()));
    for (const auto& [key, state] : _save_data._airShip_list) {
        std::string entry = "airship " + std::to_string(key);
        if (!models.empty() && !models.contains(key)) eng::log_error(bad_entry(entry + " is not in the airship table; kept"));
        else if (state != 1 && state != 2)
            eng::log_error(bad_entry(entry + " has state " + std::to_string(state) + ", neither 1 nor 2; kept"));
    }
}
