/*
 * Loads six balance tables, one component per table, into lists of plain records that are looked
 * up by ID or by level. All six work alike: the creation hook publishes the instance, sets
 * FilePath and calls the file reader, which opens a TableReader and gives it to LoadFrom together
 * with the table's row function. The text readers do the same from a string and are also
 * registered as loaders that run on throwaway objects. Since loading happens in the creation hook,
 * it does not wait for the first frame.
 */
#include "tables/ProgressionTables.h"

#include "core/StartOrder.h"
#include "engine/registry.h"

using namespace DataStruct;

ReadBuffData* ReadBuffData::_instance = nullptr;
ReadOverlordData* ReadOverlordData::_instance = nullptr;
ReadOverlordProjectData* ReadOverlordProjectData::_instance = nullptr;
ReadGalaxyMapData* ReadGalaxyMapData::_instance = nullptr;
ReadEventData* ReadEventData::_instance = nullptr;
ReadEventActionData* ReadEventActionData::_instance = nullptr;

// Loaded in their creation hooks; the order only keeps the log readable.
static eng::TypeBuilder<ReadBuffData> reg_buff("ReadBuffData", [](auto& t) { t.order(StartOrder::Records); });
static eng::TypeBuilder<ReadOverlordData> reg_overlord("ReadOverlordData", [](auto& t) { t.order(StartOrder::Records); });
static eng::TypeBuilder<ReadOverlordProjectData> reg_project("ReadOverlordProjectData", [](auto& t) { t.order(StartOrder::Records); });
static eng::TypeBuilder<ReadGalaxyMapData> reg_galaxy("ReadGalaxyMapData", [](auto& t) { t.order(StartOrder::Records); });
static eng::TypeBuilder<ReadEventData> reg_event("ReadEventData", [](auto& t) { t.order(StartOrder::Records); });
static eng::TypeBuilder<ReadEventActionData> reg_action("ReadEventActionData", [](auto& t) { t.order(StartOrder::Records); });

namespace {

// The row functions here return true even when a value is bad, because errors are recorded in the
// row; false is what the planet table's reader uses to end its table.
bool read_buff(tables::Row& row, BUFFDataStruct& rec) {
    rec.ID = row.i32("ID");
    rec.Type = row.i32("Type");
    rec.Function_type = row.i32("Function_type");
    // The enum has a fixed underlying type, so the cast keeps any integer as it is. A number
    // without an enumerator stays in the record and equals none of the named kinds.
    rec.Function = static_cast<Buff_Type>(row.i32("Function"));
    rec.Duration = row.i32("Duration");
    // The table counts in ten-thousandths: 2500 becomes 0.25.
    rec.Chance = row.f32("Chance") / 10000.0f;
    rec.Number_type = row.i32("Number_type");
    // Same scale as Chance, so 5000 becomes 0.5. Code that uses the record must not divide again.
    rec.Number = row.f32("Number") / 10000.0f;
    return true;
}

bool read_overlord(tables::Row& row, OverlordDataStruct& rec) {
    rec.ID = row.i32("ID");
    rec.Level = row.i32("Level");
    // Read as 64 bits to match the field, since prices may exceed the 32-bit range.
    rec.Gold = row.i64("Gold");
    rec.Project_1 = row.i32("Project_1");
    rec.Project_2 = row.i32("Project_2");
    return true;
}

bool read_project(tables::Row& row, OverlordProjectDataStruct& rec) {
    rec.ID = row.i32("ID");
    // Every piece must be a number: an empty attribute or an empty piece is a bad row.
    rec._buff_list = row.ints("Content", true);
    // The error is already in the row, so Gold is not looked at and the first error is the one
    // left standing.
    if (!row.ok()) return true;
    const std::string gold = row.str("Gold");
    size_t n = 0;
    // Prices are read one by one because they are 64-bit, unlike the buff IDs above. "100|200|400"
    // gives three entries, which makes 3 the project's top level.
    for (auto piece : tables::split(gold, '|')) {
        // Counted from 1 for the message: in "100|x|400" the error names piece 2. The 100 is
        // already in the record by then, so a failed record may hold part of its prices.
        ++n;
        auto v = tables::parse_i64(piece);
        if (!v) {
            row.fail("Gold", "piece " + std::to_string(n) + " is not a 64-bit integer");
            return true;
        }
        rec._buff_gold.push_back(*v);
    }
    return true;
}

bool read_galaxy(tables::Row& row, GalaxyMapDataStruct& rec) {
    rec.ID = row.i32("ID");
    rec.Number = row.i32("Number");
    rec.Content = row.i32("Content");
    return true;
}

bool read_event(tables::Row& row, EventDataStruct& rec) {
    rec.ID = row.i32("ID");
    // Kept as the table's integer, like the buff function; 0 becomes NULL_.
    rec.Type = static_cast<Event_Type>(row.i32("Type"));
    rec.Number = row.i32("Number");
    rec.Time = row.i32("Time");
    rec.Action = row.i32("Action");
    return true;
}

bool read_action(tables::Row& row, EventActionDataStruct& rec) {
    rec.ID = row.i32("ID");
    // Both enums in this row are plain casts too. A 0 means NULL_ for the button but FREE for the
    // action, so the two zeros are not alike.
    rec.button_type = static_cast<Event_Button_Type>(row.i32("button_type"));
    rec.button_number = row.i32("button_number");
    rec.Action_type = static_cast<Event_Action_Type>(row.i32("Action_type"));
    rec.Action_number = row.i32("Action_number");
    rec.Time = row.i32("Time");
    return true;
}

// Scratch loads for the benchmark and the fuzzer.
template <class L, bool (L::*Read)(std::string_view, const std::string&)>
bool register_loader(const char* path) {
    // The class and its reader are template arguments, so the lambda captures nothing. The scratch
    // object never gets its creation hook here, which leaves _instance and the live rows alone.
    return tables::register_text_loader(path, [](std::string_view text, const std::string& label) {
        L scratch;
        return (scratch.*Read)(text, label);
    });
}
// The constant exists for its side effect: the registrations run during static initialisation. The
// chain stops at the first one that returns false, leaving those after it unregistered.
[[maybe_unused]] const bool loaders_registered =
    register_loader<ReadBuffData, &ReadBuffData::ReadBuffDataText>(ReadBuffData::kPath) &&
    register_loader<ReadOverlordData, &ReadOverlordData::ReadOverlordDataText>(ReadOverlordData::kPath) &&
    register_loader<ReadOverlordProjectData, &ReadOverlordProjectData::ReadOverlordProjectDataText>(
        ReadOverlordProjectData::kPath) &&
    register_loader<ReadGalaxyMapData, &ReadGalaxyMapData::ReadGalaxyMapDataText>(ReadGalaxyMapData::kPath) &&
    register_loader<ReadEventData, &ReadEventData::ReadEventDataText>(ReadEventData::kPath) &&
    register_loader<ReadEventActionData, &ReadEventActionData::ReadEventActionDataText>(ReadEventActionData::kPath);

} // namespace

// ---- buff table

void ReadBuffData::awake() {
    _instance = this;
    _data_list.clear();
    // Must be set before the call below, which takes its path from FilePath and not from a
    // parameter. The same holds for the other five tables.
    FilePath = kPath;
    ReadBuffDataFile();
}
void ReadBuffData::on_destroy() {
    // An instance replaced by a newer one must not clear the pointer when it goes, so each table
    // here checks first.
    if (_instance == this) _instance = nullptr;
}
bool ReadBuffData::ReadBuffDataFile() {
    auto reader = tables::TableReader::from_resource(FilePath);
    return LoadFrom(reader, "ReadBuffDataFile", read_buff);
}
bool ReadBuffData::ReadBuffDataText(std::string_view text, const std::string& label) {
    auto reader = tables::TableReader::from_text(text, label);
    // Uses the same row function as the file reader, so a change to read_buff applies to both
    // sources.
    return LoadFrom(reader, "ReadBuffDataFile", read_buff);
}
const BUFFDataStruct* ReadBuffData::GetDataByID(int ID) const {
    return First([ID](const BUFFDataStruct& r) { return r.ID == ID; });
}

// ---- overlord levels

void ReadOverlordData::awake() {
    _instance = this;
    _data_list.clear();
    FilePath = kPath;
    ReadOverlordDataFile();
}
void ReadOverlordData::on_destroy() {
    if (_instance == this) _instance = nullptr;
}
bool ReadOverlordData::ReadOverlordDataFile() {
    auto reader = tables::TableReader::from_resource(FilePath);
    return LoadFrom(reader, "ReadOverlordDataFile", read_overlord);
}
bool ReadOverlordData::ReadOverlordDataText(std::string_view text, const std::string& label) {
    auto reader = tables::TableReader::from_text(text, label);
    return LoadFrom(reader, "ReadOverlordDataFile", read_overlord);
}
const OverlordDataStruct* ReadOverlordData::GetDataByLevel(int level) const {
    // Searches by Level, not by ID, so the two columns need not agree.
    return First([level](const OverlordDataStruct& r) { return r.Level == level; });
}

// ---- overlord projects

void ReadOverlordProjectData::awake() {
    _instance = this;
    _data_list.clear();
    FilePath = kPath;
    ReadOverlordProjectDataFile();
}
void ReadOverlordProjectData::on_destroy() {
    if (_instance == this) _instance = nullptr;
}
bool ReadOverlordProjectData::ReadOverlordProjectDataFile() {
    auto reader = tables::TableReader::from_resource(FilePath);
    // The row function is what ties this class to its columns; the rest of the load is shared with
    // the other tables.
    return LoadFrom(reader, "ReadOverlordProjectDataFile", read_project);
}
bool ReadOverlordProjectData::ReadOverlordProjectDataText(std::string_view text, const std::string& label) {
    auto reader = tables::TableReader::from_text(text, label);
    return LoadFrom(reader, "ReadOverlordProjectDataFile", read_project);
}
const OverlordProjectDataStruct* ReadOverlordProjectData::GetDataByID(int ID) const {
    return First([ID](const OverlordProjectDataStruct& r) { return r.ID == ID; });
}

// ---- galaxy map

void ReadGalaxyMapData::awake() {
    _instance = this;
    _data_list.clear();
    FilePath = kPath;
    ReadGalaxyMapDataFile();
}
void ReadGalaxyMapData::on_destroy() {
    if (_instance == this) _instance = nullptr;
}
bool ReadGalaxyMapData::ReadGalaxyMapDataFile() {
    auto reader = tables::TableReader::from_resource(FilePath);
    return LoadFrom(reader, "ReadGalaxyMapDataFile", read_galaxy);
}
bool ReadGalaxyMapData::ReadGalaxyMapDataText(std::string_view text, const std::string& label) {
    auto reader = tables::TableReader::from_text(text, label);
    return LoadFrom(reader, "ReadGalaxyMapDataFile", read_galaxy);
}
const GalaxyMapDataStruct* ReadGalaxyMapData::GetDataByID(int ID) const {
    return First([ID](const GalaxyMapDataStruct& r) { return r.ID == ID; });
}
int ReadGalaxyMapData::GetGalaxyID(int n) {
    // The tests run upwards and the first match wins, so each limit belongs to the next band: 8
    // gives 1001, 9 to 19 give 1002, 20 to 38 give 1003, 39 to 43 give 1004, 44 to 53 give 1005
    // and 54 to 60 give 1006. Negative numbers also give 1001, and 61 or more gives 0. Keep the
    // limits in rising order when adding a band.
    if (n < 9) return 1001;
    if (n < 20) return 1002;
    if (n < 39) return 1003;
    if (n < 44) return 1004;
    if (n < 54) return 1005;
    if (n < 61) return 1006;
    return 0;
}

// ---- event triggers

void ReadEventData::awake() {
    _instance = this;
    _data_list.clear();
    FilePath = kPath;
    ReadOverlordDataFile();
}
void ReadEventData::on_destroy() {
    if (_instance == this) _instance = nullptr;
}
// Despite its name this reads the event trigger table: the path comes from this class's own
// FilePath and the rows go through read_event.
bool ReadEventData::ReadOverlordDataFile() {
    auto reader = tables::TableReader::from_resource(FilePath);
    return LoadFrom(reader, "事件触发表", read_event);
}
bool ReadEventData::ReadEventDataText(std::string_view text, const std::string& label) {
    auto reader = tables::TableReader::from_text(text, label);
    return LoadFrom(reader, "事件触发表", read_event);
}
const EventDataStruct* ReadEventData::GetData(int ID) const {
    return First([ID](const EventDataStruct& r) { return r.ID == ID; });
}

// ---- event actions

void ReadEventActionData::awake() {
    _instance = this;
    _data_list.clear();
    FilePath = kPath;
    // Calls this class's own method, which fills the event action rows and has nothing to do with
    // the overlord table.
    ReadOverlordDataFile();
}
void ReadEventActionData::on_destroy() {
    if (_instance == this) _instance = nullptr;
}
bool ReadEventActionData::ReadOverlordDataFile() {
    auto reader = tables::TableReader::from_resource(FilePath);
    // The text reader below passes the same name and row function, so keep the two calls in step.
    return LoadFrom(reader, "事件行为表", read_action);
}
bool ReadEventActionData::ReadEventActionDataText(std::string_view text, const std::string& label) {
    auto reader = tables::TableReader::from_text(text, label);
    return LoadFrom(reader, "事件行为表", read_action);
}
const EventActionDataStruct* ReadEventActionData::GetData(int ID) const {
    return First([ID](const EventActionDataStruct& r) { return r.ID == ID; });
}
