/*
 * Reads the airship XML in the creation hook, keeps the rows in document order and finds them by
 * ID. The file and text entry points differ in where their reader comes from; both end in Load,
 * which replaces the rows through read_airship. The live instance also answers the airship_size
 * signal, so code that reads planet rows can ask for a ship's Size without holding this table.
 */
#include "tables/ReadAirshipData.h"

#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "tables/PlanentDataMaganer.h"

using DataStruct::AirShipDataStruct;

ReadAirshipData* ReadAirshipData::_instance = nullptr;

static eng::TypeBuilder<ReadAirshipData> reg("ReadAirshipData", [](auto& t) { t.order(StartOrder::Tables); });

[[maybe_unused]] static const bool text_loader =
    tables::register_text_loader("Xml/飞船表", [](std::string_view text, const std::string& label) {
        // The text is parsed into a local object and awake is not called here, so neither
        // _instance nor the rows of the live table change.
        ReadAirshipData scratch;
        return scratch.ReadPlanetDataText(text, label);
    });

namespace {

// Every attribute must be present; an empty one is fine where the field allows it.
bool has_all(tables::Row& row, std::initializer_list<const char*> attrs) {
    for (const char* a : attrs)
        if (!row.node().attribute(a)) {
            row.fail(a, "missing");
            return false;
        }
    return true;
}

bool read_airship(tables::Row& row, AirShipDataStruct& rec) {
    // has_all has already recorded the failure on the row, so the true returned here does not mean
    // that rec was filled.
    if (!has_all(row, {"ID", "Key", "Type", "HP", "Profit", "ChestID", "PeopleNumber", "Size"})) return true;
    rec.ID = row.i32("ID");
    rec.Key = row.str("Key");
    rec.Type = row.i32("Type");
    rec.HP = row.i64("HP");
    rec.Profit = row.i64("Profit");
    rec.ChestID = row.pairs("ChestID");
    rec.PeopleNumber = row.i32("PeopleNumber");
    rec.Size = row.i32("Size");
    return true;
}

} // namespace

void ReadAirshipData::awake() {
    _instance = this;
    _data_list.clear();
    node().keep_across_scenes();
    // The planet rows read after this sort their group ships through this table.
    PlanentDataMaganer::airship_size.connect(*this, [this](int id, std::optional<int>& size) {
        if (_instance != this) return; // the newest table answers
        // An unknown ID leaves size as the asker passed it, so the asker can tell that no ship
        // answered.
        if (const AirShipDataStruct* a = SelectAirshipDataWithID(id)) size = a->Size;
    });
    FilePath = "Xml/飞船表";
    ReadPlanetDataFile(FilePath);
}

void ReadAirshipData::on_destroy() {
    // When a newer table has taken over _instance, destroying the older one must not clear it.
    if (_instance != this) return;
    _instance = nullptr;
}

bool ReadAirshipData::ReadPlanetDataFile(const std::string& path) {
    FilePath = path;
    tables::TableReader reader = tables::TableReader::from_resource(path);
    return Load(reader);
}

bool ReadAirshipData::ReadPlanetDataText(std::string_view text, const std::string& label) {
    tables::TableReader reader = tables::TableReader::from_text(text, label);
    return Load(reader);
}

bool ReadAirshipData::Load(tables::TableReader& reader) {
    _data_list.clear();
    // The nodes copied below are mere handles into this document, so it has to live as long as
    // they do.
    _document = reader.document();
    AirshipDataXMLNode = reader.nodes();
    if (!reader.ok()) return false;
    eng::log("ReadPlanetDataFile BEGIN");
    if (!reader.read_rows(_data_list, read_airship)) return false;
    eng::log("ReadPlanetDataFile COMPLETE");
    return true;
}

const AirShipDataStruct* ReadAirshipData::SelectAirshipDataWithID(int ID) const {
    // Scans in document order, so with duplicate IDs the first row wins. The pointer refers into
    // _data_list and goes stale at the next load.
    for (const auto& rec : _data_list)
        if (rec.ID == ID) return &rec;
    return nullptr;
}
