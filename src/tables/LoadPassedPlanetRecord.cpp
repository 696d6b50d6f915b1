#include "tables/LoadPassedPlanetRecord.h"

#include <algorithm>

#include "core/StartOrder.h"
#include "core/WriteReadDJsonData.h"
#include "engine/log.h"
#include "engine/registry.h"

LoadPassedPlanetRecord* LoadPassedPlanetRecord::_instance = nullptr;

// The planet body picks its first look in its own first-frame hook: the list must be there.
static eng::TypeBuilder<LoadPassedPlanetRecord> reg("LoadPassedPlanetRecord", [](auto& t) { t.order(StartOrder::Records); });

void LoadPassedPlanetRecord::awake() {
    _instance = this;
    passedPlanetList.clear();
}

void LoadPassedPlanetRecord::start() { LoadPassedPlanet(); }

void LoadPassedPlanetRecord::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void LoadPassedPlanetRecord::LoadPassedPlanet() {
    passedPlanetList.clear();
    WriteReadDJsonData* store = WriteReadDJsonData::_instance;
    if (!store) {
        eng::log_error(std::string("no save-file store, ") + kFileName + " not read");
        return;
    }
    // A damaged file is kept aside by the store and leaves the list empty.
    store->LoadRecord(kFileName, passedPlanetList);
}

bool LoadPassedPlanetRecord::ContainsPassedPlanet(const std::string& id) const {
    return std::find(passedPlanetList.begin(), passedPlanetList.end(), id) != passedPlanetList.end();
}

bool LoadPassedPlanetRecord::UpdatePassedPlanet(const std::string& id) {
    passedPlanetList.push_back(id);
    WriteReadDJsonData* store = WriteReadDJsonData::_instance;
    if (!store) {
        eng::log_error(std::string("no save-file store, ") + kFileName + " not written");
        return false;
    }
    return store->SaveRecord(passedPlanetList, kFileName);
}
