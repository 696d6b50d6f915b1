#pragma once
// How every balance table is read: one XML document, element "root", one child element per
// row, every field an attribute. Values are parsed with a fixed (C) number format, so a
// device locale never changes what a table means.
//
// A bad value is a data error: the row logs one line naming the table, the row and the
// attribute, and the walk stops there; the rows read before it stay.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace eng {
class Random;
}

namespace tables {

// [ID, weight] entries of a weighted list, in text order.
using IntPair = std::array<int, 2>;
using PairList = std::vector<IntPair>;

// ---- text helpers, shared by the loaders with rules of their own

std::vector<std::string_view> split(std::string_view text, char sep);
// Whole text as a decimal number; nothing for empty text, junk, overflow, or a non-finite float.
std::optional<int32_t> parse_i32(std::string_view text);
std::optional<int64_t> parse_i64(std::string_view text);
std::optional<float> parse_f32(std::string_view text);

// Pair-list rule: entries split at ';', each entry split at '|'. An entry with fewer than two
// parts is skipped, parts past the second are ignored. Appends to `out`; on a part that is not
// a number returns that part's text and leaves `out` with the pairs before it.
std::optional<std::string> append_pairs(PairList& out, const std::vector<std::string_view>& entries);

// ---- weighted pick

// The walk of a weighted pick for a given draw r: the first entry with r < weight, subtracting
// each weight passed; 0 when the walk ends. Entries with a weight of 0 or less are never picked
// and do not shift the draw.
int pick_by_draw(const PairList& list, int64_t r);
// Sum of the positive weights.
int64_t total_weight(const PairList& list);
// r uniform in [0, total) from `random`, then the walk; 0 for an empty or all-zero list.
int weighted_pick(const PairList& list, eng::Random& random);
// Same, drawing from the engine's random source.
int weighted_pick(const PairList& list);

// ---- rows and tables

class TableReader;

class Row {
public:
    Row(const TableReader& table, pugi::xml_node node, size_t index)
        : table_(&table), node_(node), index_(index) {}

    // Missing attribute reads as "".
    std::string str(const char* attr) const;
    bool empty(const char* attr) const { return str(attr).empty(); }
    int32_t i32(const char* attr);
    int64_t i64(const char* attr);
    float f32(const char* attr);
    PairList pairs(const char* attr);
    // Plain int list "a|b|c"; empty text gives an empty list unless `need_one`.
    std::vector<int> ints(const char* attr, bool need_one = false);
    // "a|b"; fewer than two parts is an error unless `if_short` is given.
    IntPair int_pair(const char* attr, std::optional<IntPair> if_short = std::nullopt);

    // Marks the row bad with one log line; later failures of the same row stay silent.
    void fail(const char* attr, std::string_view why);
    bool ok() const { return !failed_; }
    size_t index() const { return index_; }
    pugi::xml_node node() const { return node_; }
    // "row 3 (ID 1003)", counting from 1; "row 3" when the row has no ID.
    std::string label() const;

private:
    const TableReader* table_;
    pugi::xml_node node_;
    size_t index_;
    bool failed_ = false;
};

class TableReader {
public:
    // Loads the text resource at `path` ("Xml/星球表"); a missing resource is logged.
    static TableReader from_resource(const std::string& path);
    // Parses `text` as the table named `label` (tests, fuzzing, tools).
    static TableReader from_text(std::string_view text, std::string label);

    bool ok() const { return ok_; }
    const std::string& label() const { return label_; }
    // The children of "root" in document order (empty when the table did not parse).
    const std::vector<pugi::xml_node>& nodes() const { return nodes_; }
    // Keeps the nodes valid for as long as a loader holds it.
    std::shared_ptr<const pugi::xml_document> document() const { return doc_; }

    // Calls fn for each row in order. fn returns false to end the walk quietly (a table's own
    // end marker). A row that failed, or a child that is not an element, ends the walk with an
    // error. Returns true when the walk reached the end or a quiet stop without an error.
    bool for_each_row(const std::function<bool(Row&)>& fn);

    // The usual loader: a fresh record per row, filled by fill(row, rec) -> bool (false: quiet
    // end, record dropped), appended when the row read cleanly.
    template <class Rec, class Fill>
    bool read_rows(std::vector<Rec>& out, Fill&& fill) {
        return for_each_row([&](Row& row) {
            Rec rec{};
            if (!fill(row, rec)) return false;
            if (row.ok()) out.push_back(std::move(rec));
            return true;
        });
    }

    // One error line about the whole table.
    void fail(std::string_view why);

private:
    TableReader() = default;
    void parse(std::string_view text);

    std::string label_;
    bool ok_ = false;
    std::shared_ptr<pugi::xml_document> doc_;
    std::vector<pugi::xml_node> nodes_;
};

// ---- every loader that reads table text directly, by resource path ("Xml/星球表")
//
// Each loader registers itself next to its code; the benchmark and the fuzzer walk this list,
// so a new table is measured and fuzzed as soon as its loader exists. A call loads into a
// scratch loader and returns whether the whole table read cleanly.
using TextLoader = std::function<bool(std::string_view text, const std::string& label)>;
bool register_text_loader(const std::string& resource, TextLoader load);
const std::map<std::string, TextLoader>& text_loaders();

} // namespace tables
