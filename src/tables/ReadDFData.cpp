/*
 * Holds the missile rows and finds them by Key and Level, by row ID or by the default mark. Setup
 * has two stages: awake publishes an empty table, and start fills it through ReadDFDataFile and
 * Load. Lookups made between the two find nothing. The chest code draws its rewards through this
 * same instance.
 */
#include "tables/ReadDFData.h"

#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"

using DataStruct::DFDataStruct;

ReadDFData* ReadDFData::_instance = nullptr;

// Loaded with the planet table, ahead of the player state and of every missile user.
static eng::TypeBuilder<ReadDFData> reg("ReadDFData", [](auto& t) { t.order(StartOrder::Tables); });

[[maybe_unused]] static const bool text_loader =
    tables::register_text_loader("Xml/导弹表", [](std::string_view text, const std::string& label) {
        // Loading goes into a throwaway table, so the rows the game is using stay as they are and
        // just the result is passed on.
        ReadDFData scratch;
        return scratch.ReadDFDataText(text, label);
    });

namespace {
bool read_missile(tables::Row& row, DFDataStruct& rec) {
    rec.ID = row.i32("ID");
    rec.Key = row.str("Key");
    rec.Level = row.i32("Level");
    rec.ATK = row.f32("ATK");
    rec.AOE = row.f32("AOE");
    rec.Frequency = row.f32("Frequency");
    rec.Diamonds = row.i64("Diamonds");
    rec.Piece = row.i32("Piece");
    rec.Default = row.i32("Default");
    return true;
}
} // namespace

// Publishes the instance before any row exists; a caller that sees a non-null _instance may still
// get null from a lookup until start has run.
void ReadDFData::awake() {
    _instance = this;
    _data_list.clear();
    // The launchers of the main scene read this table long after the loading scene is gone.
    node().keep_across_scenes();
}

void ReadDFData::start() {
    FilePath = "Xml/导弹表";
    ReadDFDataFile(FilePath);
}

void ReadDFData::on_destroy() {
    // An older instance that has been replaced leaves the newer pointer alone.
    if (_instance == this) _instance = nullptr;
}

bool ReadDFData::ReadDFDataFile(const std::string& path) {
    FilePath = path;
    tables::TableReader reader = tables::TableReader::from_resource(path);
    return Load(reader);
}

bool ReadDFData::ReadDFDataText(std::string_view text, const std::string& label) {
    tables::TableReader reader = tables::TableReader::from_text(text, label);
    return Load(reader);
}

bool ReadDFData::Load(tables::TableReader& reader) {
    _data_list.clear();
    // Keeps the parsed document alive for DFDataNodeList, whose nodes point into it.
    _document = reader.document();
    DFDataNodeList = reader.nodes();
    if (!reader.ok()) return false;
    if (!reader.read_rows(_data_list, read_missile)) return false;
    eng::log("ReadDFDataFile");
    return true;
}

// Both Key and Level must match exactly; a level the table lacks gives null, not the nearest row.
const DFDataStruct* ReadDFData::GetData(const std::string& key, int level) const {
    for (const auto& rec : _data_list)
        if (rec.Level == level && rec.Key == key) return &rec;
    return nullptr;
}

const DFDataStruct* ReadDFData::GetData(int ID) const {
    for (const auto& rec : _data_list)
        if (rec.ID == ID) return &rec;
    return nullptr;
}

// Tests for exactly 1, so a row with Default = 2 is not taken. Null when no row carries the mark.
const DFDataStruct* ReadDFData::GetInitDFData() const {
    for (const auto& rec : _data_list)
        if (rec.Default == 1) return &rec;
    return nullptr;
}
