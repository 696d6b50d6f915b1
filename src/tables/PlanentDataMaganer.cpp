/*
 * Loads the planet table into a list of records and keeps a separate copy of the row in play. The
 * first-frame hook reads the resource through Load, which runs read_planet on the rows and sorts
 * each planet's group ships by size on the way. The player state never calls this class directly
 * here: the creation hook connects to its signals, which ask for a row, make one current or ask
 * whether the table is broken. SetUsedPlanetData answers back with planet_row_current.
 */
#include "tables/PlanentDataMaganer.h"

#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"

using DataStruct::DynamicPlanentDataStruct;

PlanentDataMaganer* PlanentDataMaganer::_instance = nullptr;
eng::Signal<int, std::optional<int>&> PlanentDataMaganer::airship_size;

// Ahead of the player state (order 0), whose first-frame hook makes a planet row current.
static eng::TypeBuilder<PlanentDataMaganer> reg("PlanentDataMaganer", [](auto& t) { t.order(StartOrder::Tables); });

// Parses into a throwaway object whose hooks are not called here, so the live instance and its
// signal connections stay untouched.
[[maybe_unused]] static const bool text_loader =
    tables::register_text_loader("Xml/星球表", [](std::string_view text, const std::string& label) {
        PlanentDataMaganer scratch;
        return scratch.ReadPlanetDataText(text, label);
    });

namespace {

// Puts each group ship into the list of its size class; an unknown ship is a data error.
void sort_group_ships(DynamicPlanentDataStruct& rec, tables::Row& row) {
    auto& size_of = PlanentDataMaganer::airship_size;
    // With no listener the size of a ship cannot be known, so the lists stay empty instead of
    // failing every row.
    if (size_of.empty()) return;
    for (const auto& pair : rec.AirshipGroup_Type) {
        // Fresh for each ship, so a ship nobody answers for cannot inherit the size of the one
        // before it.
        std::optional<int> size;
        size_of.emit(pair[0], size);
        if (!size) {
            row.fail("AirShipGroup_Type",
                     "airship " + std::to_string(pair[0]) + " is not in the airship table");
            return;
        }
        // The whole pair is copied, so the weight goes with the ID: a pair [12, 30] of size 1
        // lands in MiddleAirship as [12, 30]. Any other size, such as 3, goes into no list and is
        // not an error.
        if (*size == 0) rec.SmallAirship.push_back(pair);
        else if (*size == 1) rec.MiddleAirship.push_back(pair);
        else if (*size == 2) rec.LargeAirship.push_back(pair);
    }
}

bool read_planet(tables::Row& row, DynamicPlanentDataStruct& rec) {
    std::string id = row.str("ID");
    // An empty ID is where the table ends, whatever follows it.
    if (id.empty()) return false;
    eng::log(id);
    rec.ID = row.i32("ID");
    rec.Key = row.str("Key");
    rec.HP = row.i64("HP");
    rec.Profit = row.i64("Profit");
    rec.PeopleNumber = row.i32("PeopleNumber");
    rec.Airship_CD = row.f32("AirShip_CD");
    rec.AirShip_Type = row.pairs("AirShip_Type");
    rec.AirshipGroup_CD = row.f32("AirShipGroup_CD");
    rec.AirshipGroup_Type = row.pairs("AirShipGroup_Type");
    // Sorting needs the pairs read just above, and is skipped once the row has failed so that it
    // does not work on a bad list.
    if (row.ok()) sort_group_ships(rec, row);
    rec.AirshipGroup_Number = row.int_pair("AirShipGroup_Number");
    rec.WarShip_CD = row.f32("WarShip_CD");
    rec.WarShip_Type = row.pairs("WarShip_Type");
    rec.TransportShip_CD = row.f32("TransportShip_CD");
    rec.TransportShip_Type = row.pairs("TransportShip_Type");
    rec.NextID = row.i32("NextID");
    rec.Planet_over = row.i32("Planet_over");
    rec.Event_list = row.ints("Event_ID", /*need_one=*/true);
    return true;
}

} // namespace

void PlanentDataMaganer::awake() {
    _instance = this;
    _data_list.clear();
    used_planet_data = DynamicPlanentDataStruct{};
    // The player state needs this table in the loading scene and the planet in the main one.
    node().keep_across_scenes();
    // The player state sits below this table and asks through its own signals.
    PlayerDataManager::planet_row.connect(*this, [this](int id, std::optional<PlayerDataManager::PlanetRow>& out) {
        // ID 0 stands for the planet in play, whose record is a default one until
        // SetUsedPlanetData succeeds. An answer already in `out` is left alone, and an unknown ID
        // leaves it empty.
        const DynamicPlanentDataStruct* r = id == 0 ? &used_planet_data : GetPlanetData(id);
        if (r && !out) out = PlayerDataManager::PlanetRow{r->HP, r->Profit};
    });
    PlayerDataManager::use_planet_row.connect(*this, [this](int id) { SetUsedPlanetData(id); });
    // Joined with "or", so an earlier listener's true is kept. Before the first load this reports
    // broken, because complete_ starts false.
    PlayerDataManager::planet_table_broken.connect(*this, [this](bool& broken) { broken = broken || !complete(); });
}

void PlanentDataMaganer::start() {
    FilePath = "Xml/星球表";
    ReadPlanetDataFile(FilePath);
}

void PlanentDataMaganer::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

bool PlanentDataMaganer::ReadPlanetDataFile(const std::string& path) {
    FilePath = path;
    tables::TableReader reader = tables::TableReader::from_resource(path);
    return Load(reader);
}

bool PlanentDataMaganer::ReadPlanetDataText(std::string_view text, const std::string& label) {
    tables::TableReader reader = tables::TableReader::from_text(text, label);
    return Load(reader);
}

bool PlanentDataMaganer::Load(tables::TableReader& reader) {
    _data_list.clear();
    // The nodes stored next are pugixml handles into this document and do not own it, so the
    // document must be held as long as they are.
    _document = reader.document();
    PlanentDataStructXMLNode = reader.nodes();
    // Rows are read only if the source itself opened well. After a bad row, those already in
    // _data_list stay usable while complete_ turns false.
    complete_ = reader.ok() && reader.read_rows(_data_list, read_planet);
    if (!complete_) {
        if (!_data_list.empty())
            eng::log_warning("table " + reader.label() + ": only the " + std::to_string(_data_list.size()) +
                             " planets before the bad row are in play");
        return false;
    }
    eng::log("ReadAllData");
    return true;
}

const DynamicPlanentDataStruct* PlanentDataMaganer::GetPlanetData(int id) const {
    // The first row with the ID wins if it occurs twice. The pointer refers into _data_list, so
    // the next load invalidates it; don't keep it across one.
    for (const auto& rec : _data_list)
        if (rec.ID == id) return &rec;
    return nullptr;
}

void PlanentDataMaganer::SetUsedPlanetData(int id) {
    const DynamicPlanentDataStruct* row = GetPlanetData(id);
    if (!row) {
        eng::log_error("SetUsedPlanetData: no planet row " + std::to_string(id) + "; the current planet stays " +
                       std::to_string(used_planet_data.ID));
        return;
    }
    // A copy, so a later reload of the table does not change or invalidate the planet in play. It
    // is made before the signal goes out, so a listener that asks for row 0 gets the new planet.
    used_planet_data = *row;
    PlayerDataManager::planet_row_current.emit(used_planet_data.HP, std::to_string(used_planet_data.ID),
                                               std::to_string(used_planet_data.NextID));
}

bool PlanentDataMaganer::JieXi(DataStruct::PairList& target, const std::vector<std::string_view>& entries) {
    // append_pairs hands back a value only when something went wrong, hence the negation.
    return !tables::append_pairs(target, entries).has_value();
}
