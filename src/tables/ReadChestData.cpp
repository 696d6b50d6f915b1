/*
 * Reads the chest XML into rows and draws the rewards of a chest. Loading runs from either entry
 * point through Load and read_chest, with read_reward turning the Reward text into ID and weight
 * pairs. Drawing starts at GetRewards, which gets a count from GetNumber and resolves the reward
 * IDs through the live ReadDFData, so the missile table must be loaded before chests are opened.
 */
#include "tables/ReadChestData.h"

#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "tables/ReadDFData.h"

using DataStruct::ChestDataStruct;

ReadChestData* ReadChestData::_instance = nullptr;

static eng::TypeBuilder<ReadChestData> reg("ReadChestData", [](auto& t) { t.order(StartOrder::Tables); });

[[maybe_unused]] static const bool text_loader =
    tables::register_text_loader("Xml/宝箱表", [](std::string_view text, const std::string& label) {
        ReadChestData scratch;
        return scratch.ReadChestDataText(text, label);
    });

namespace {

bool has_all(tables::Row& row, std::initializer_list<const char*> attrs) {
    for (const char* a : attrs)
        if (!row.node().attribute(a)) {
            row.fail(a, "missing");
            return false;
        }
    return true;
}

// Several pieces: each "ID|weight". One piece: a bare ID with weight 100. Empty: no reward
// (the kinds that ignore it).
tables::PairList read_reward(tables::Row& row) {
    tables::PairList out;
    std::string text = row.str("Reward");
    if (text.empty()) return out;
    auto pieces = tables::split(text, ';');
    // Text without a ';' takes the bare form: "5" becomes {5, 100}. A lone "5|30" lands here too,
    // where the whole text has to parse as one integer.
    if (pieces.size() < 2) {
        if (auto id = tables::parse_i32(text)) out.push_back({*id, 100});
        else row.fail("Reward", "a single reward must be one integer: \"" + text + "\"");
        return out;
    }
    for (std::string_view piece : pieces) {
        auto parts = tables::split(piece, '|');
        std::optional<int32_t> id, weight;
        // The first two parts are used and further ones are ignored, so "7|20|x" reads as ID 7
        // with weight 20.
        if (parts.size() >= 2) {
            id = tables::parse_i32(parts[0]);
            weight = tables::parse_i32(parts[1]);
        }
        if (!id || !weight) {
            row.fail("Reward", "entry \"" + std::string(piece) + "\" is not ID|weight");
            // One bad entry drops the pieces already collected, so a row never carries half of its
            // reward list.
            return {};
        }
        out.push_back({*id, *weight});
    }
    return out;
}

bool read_chest(tables::Row& row, ChestDataStruct& rec) {
    if (!has_all(row, {"ID", "Key", "Type", "Time", "Number", "Reward"})) return true;
    rec.ID = row.i32("ID");
    rec.Key = row.str("Key");
    rec.Type = row.i32("Type");
    rec.Time = row.i32("Time");
    // With the fallback {0, 0} GetNumber returns 0, and GetRewards then gives nothing.
    rec.Number = row.int_pair("Number", tables::IntPair{0, 0});
    rec.Reward = read_reward(row);
    return true;
}

} // namespace

// Number holds a low and a high count. {2, 4} asks for range_int(2, 5), one past the high end; {3,
// 3} or {3, 0} returns 3 without touching the random generator.
int ChestDataStruct::GetNumber() const {
    if (Number[1] <= Number[0]) return Number[0];
    return eng::world().random.range_int(Number[0], Number[1] + 1);
}

// Returns missile Keys as integers, not the row IDs stored in Reward. The loop takes nothing out
// of the candidates after a draw, so the same Key can come up several times. Without a live
// missile table, or with a count of zero or less, the result is empty.
std::vector<int> ChestDataStruct::GetRewards(const std::function<bool(const std::string&)>& is_max) const {
    std::vector<int> out;
    int n = GetNumber();
    const ReadDFData* missiles = ReadDFData::_instance;
    if (n <= 0 || !missiles) return out;
    tables::PairList candidates;
    std::vector<int> keys;
    for (const auto& entry : Reward) {
        const DataStruct::DFDataStruct* row = missiles->GetData(entry[0]);
        if (!row) continue;
        // Maxed missiles leave before the draw, so their weight no longer counts. From {1, 30} and
        // {2, 70} with the second maxed, just {1, 30} remains. An empty is_max skips this filter.
        if (is_max && is_max(row->Key)) continue;
        candidates.push_back(entry);
    }
    // Past this point weighted_pick has at least one candidate to choose from.
    if (candidates.empty()) return out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        int id = tables::weighted_pick(candidates);
        if (const DataStruct::DFDataStruct* row = missiles->GetData(id)) {
            // A Key that is not an integer uses up its draw without adding anything, so the result
            // can be shorter than n.
            if (auto key = tables::parse_i32(row->Key)) out.push_back(*key);
        }
    }
    return out;
}

void ReadChestData::awake() {
    _instance = this;
    _data_list.clear();
    // Chests are opened in later scenes than the one that loads the table, so the node has to
    // outlive its scene.
    node().keep_across_scenes();
    FilePath = "Xml/宝箱表";
    ReadChestDataFile(FilePath);
}

void ReadChestData::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

bool ReadChestData::ReadChestDataFile(const std::string& path) {
    FilePath = path;
    tables::TableReader reader = tables::TableReader::from_resource(path);
    return Load(reader);
}

bool ReadChestData::ReadChestDataText(std::string_view text, const std::string& label) {
    tables::TableReader reader = tables::TableReader::from_text(text, label);
    return Load(reader);
}

bool ReadChestData::Load(tables::TableReader& reader) {
    // Clearing comes before the ok check, so a failed load does not leave the rows of an earlier
    // one behind.
    _data_list.clear();
    _document = reader.document();
    ChestDataXMLNode = reader.nodes();
    if (!reader.ok()) return false;
    eng::log("ReadChestDataFile BEGIN");
    if (!reader.read_rows(_data_list, read_chest)) return false;
    eng::log("ReadChestDataFile COMPLETE");
    return true;
}

const ChestDataStruct* ReadChestData::GetDataByID(int ID) const {
    for (const auto& rec : _data_list)
        if (rec.ID == ID) return &rec;
    return nullptr;
}
