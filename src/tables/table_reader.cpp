/*
 * Turns XML table text into typed rows, and draws IDs from weighted lists. The two factory
 * functions hand the text to parse, which collects the nodes under the root and sets ok_ only when
 * the document is usable. for_each_row wraps each node in a Row, whose getters convert attributes
 * and mark the row bad through Row::fail; the walk tests that mark after the callback returns. A
 * getter that failed still returns a value, zero or partial, so results count only while the row
 * is ok.
 */
#include "tables/table_reader.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/random.h"
#include "engine/world.h"

namespace tables {

// The parts are views into `text`, so its storage must outlive them. n separators give n + 1
// parts, empty ones included: "5||7" gives "5", "" and "7", and empty text gives one empty part,
// so the result is never an empty vector.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

namespace {
template <class T>
std::optional<T> parse_whole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    T v{};
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops quietly at the first character it can't use, so the end pointer is compared
    // too: "12a" parses 12 but stops before the "a" and is refused. Leading spaces and a plus sign
    // are refused as well.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// Keeps a hostile table from writing control bytes or endless text into the log.
std::string clean(std::string_view s) {
    std::string out;
    size_t n = 0;
    for (char c : s) {
        // The limit counts input bytes, not output, so an escaped byte uses one of the 64 although
        // it prints as four characters. A tab comes out as \x09; bytes from 0x80 up pass
        // unchanged, which keeps UTF-8 names readable.
        if (++n > 64) {
            out += "...";
            break;
        }
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string quoted(std::string_view s) {
    std::string out(1, '"');
    out += clean(s);
    out += '"';
    return out;
}
} // namespace

std::optional<int32_t> parse_i32(std::string_view text) { return parse_whole<int32_t>(text); }
std::optional<int64_t> parse_i64(std::string_view text) { return parse_whole<int64_t>(text); }
std::optional<float> parse_f32(std::string_view text) {
    auto v = parse_whole<float>(text);
    // from_chars accepts the words "inf" and "nan" for floats, so they have to be filtered out
    // here.
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<std::string> append_pairs(PairList& out, const std::vector<std::string_view>& entries) {
    for (std::string_view entry : entries) {
        auto parts = split(entry, '|');
        // This also lets a trailing or doubled ';' pass: "5|10;;6|20" yields an empty middle entry
        // with one part. "5|" is different: it has two parts, and the empty second one is reported
        // as bad.
        if (parts.size() < 2) continue;
        auto id = parse_i32(parts[0]);
        if (!id) return std::string(parts[0]);
        auto weight = parse_i32(parts[1]);
        if (!weight) return std::string(parts[1]);
        out.push_back({*id, *weight});
    }
    return std::nullopt;
}

int64_t total_weight(const PairList& list) {
    int64_t total = 0;
    for (const auto& p : list)
        if (p[1] > 0) total += p[1];
    return total;
}

// With {1,30}, {2,0}, {3,70} and r = 45, the first entry is passed and r becomes 15, the second is
// skipped, and 15 < 70 picks ID 3. Draws 0 to 29 pick ID 1 and 30 to 99 pick ID 3. A draw at or
// above the total runs off the end.
int pick_by_draw(const PairList& list, int64_t r) {
    for (const auto& p : list) {
        if (p[1] <= 0) continue;
        if (r < p[1]) return p[0];
        r -= p[1];
    }
    return 0;
}

int weighted_pick(const PairList& list, eng::Random& random) {
    int64_t total = total_weight(list);
    // Leaving before the draw keeps the random sequence unchanged for an empty list and keeps the
    // modulo below from dividing by zero.
    if (total <= 0) return 0;
    int64_t r;
    if (total <= INT_MAX) {
        r = random.range_int(0, static_cast<int>(total));
    } else {
        // Only absurd tables get here; a slightly biased draw beats an overflowing one.
        uint64_t wide = (uint64_t(random.next_u32()) << 32) | random.next_u32();
        r = static_cast<int64_t>(wide % static_cast<uint64_t>(total));
    }
    return pick_by_draw(list, r);
}

int weighted_pick(const PairList& list) { return weighted_pick(list, eng::world().random); }

// ---- Row

std::string Row::str(const char* attr) const { return node_.attribute(attr).value(); }

std::string Row::label() const {
    std::string s = "row " + std::to_string(index_ + 1);
    std::string id = node_.attribute("ID").value();
    if (!id.empty()) s += " (ID " + clean(id) + ")";
    return s;
}

void Row::fail(const char* attr, std::string_view why) {
    // The first failure is the one worth reading, since a filler may go on calling getters on the
    // same row after it.
    if (failed_) return;
    failed_ = true;
    eng::log_error("table " + table_->label() + ": " + label() + ": attribute \"" + attr + "\": " +
                   std::string(why));
}

namespace {
// A missing attribute reads as empty text, which no parser accepts, so a numeric field is
// required. The returned zero only lets the caller finish its record; read_rows drops that record
// because the row is no longer ok.
template <class T, class Parse>
T number(Row& row, const char* attr, Parse parse, const char* what) {
    std::string text = row.str(attr);
    if (auto v = parse(text)) return *v;
    row.fail(attr, std::string("not ") + what + ": " + quoted(text));
    return T{};
}
} // namespace

int32_t Row::i32(const char* attr) { return number<int32_t>(*this, attr, parse_i32, "a 32-bit integer"); }
int64_t Row::i64(const char* attr) { return number<int64_t>(*this, attr, parse_i64, "a 64-bit integer"); }
float Row::f32(const char* attr) { return number<float>(*this, attr, parse_f32, "a number"); }

PairList Row::pairs(const char* attr) {
    PairList out;
    std::string text = str(attr);
    if (text.empty()) return out;
    // The test is on the optional being set, not on its text, so an empty bad part still fails the
    // row.
    if (auto bad = append_pairs(out, split(text, ';')))
        fail(attr, "not an integer in pair list: " + quoted(*bad));
    return out;
}

std::vector<int> Row::ints(const char* attr, bool need_one) {
    std::vector<int> out;
    std::string text = str(attr);
    if (text.empty()) {
        if (need_one) fail(attr, "empty, needs at least one integer");
        return out;
    }
    for (std::string_view part : split(text, '|')) {
        auto v = parse_i32(part);
        if (!v) {
            fail(attr, "not an integer in list: " + quoted(part));
            return {};
        }
        out.push_back(*v);
    }
    return out;
}

// `if_short` covers only too few parts, a missing attribute included. "x|2" has two parts and
// fails the row even when a fallback is given; in "1|2|3" the third part is ignored.
IntPair Row::int_pair(const char* attr, std::optional<IntPair> if_short) {
    std::string text = str(attr);
    auto parts = split(text, '|');
    if (parts.size() < 2) {
        if (if_short) return *if_short;
        fail(attr, "needs two integers separated by '|': " + quoted(text));
        return {0, 0};
    }
    auto a = parse_i32(parts[0]);
    auto b = parse_i32(parts[1]);
    if (!a || !b) {
        fail(attr, "not an integer pair: " + quoted(text));
        return {0, 0};
    }
    return {*a, *b};
}

// ---- TableReader

TableReader TableReader::from_resource(const std::string& path) {
    TableReader t;
    t.label_ = path;
    auto text = eng::load_text_resource(path);
    if (!text) {
        t.fail("resource not found");
        return t;
    }
    t.parse(*text);
    return t;
}

TableReader TableReader::from_text(std::string_view text, std::string label) {
    TableReader t;
    t.label_ = std::move(label);
    t.parse(text);
    return t;
}

void TableReader::fail(std::string_view why) {
    ok_ = false;
    eng::log_error("table " + label_ + ": " + std::string(why));
}

void TableReader::parse(std::string_view text) {
    doc_ = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result res =
        doc_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!res) {
        fail(std::string("not XML: ") + res.description() + " at byte " + std::to_string(res.offset));
        return;
    }
    pugi::xml_node root = doc_->document_element();
    if (!root || std::string_view(root.name()) != "root") {
        fail("the document element is not \"root\"");
        return;
    }
    // Non-element children are kept here so that for_each_row can report them at their position.
    // Default parsing already drops comments and whitespace-only text, so normal indentation adds
    // no nodes.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        nodes_.push_back(child);
    ok_ = true;
}

bool TableReader::for_each_row(const std::function<bool(Row&)>& fn) {
    if (!ok_) return false;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        Row row(*this, nodes_[i], i);
        if (nodes_[i].type() != pugi::node_element) {
            eng::log_error("table " + label_ + ": " + row.label() + ": not an element");
            return false;
        }
        bool go_on = fn(row);
        // Tested before go_on, so a callback that returns false because of a bad value counts as
        // an error and not as a quiet end.
        if (!row.ok()) return false;
        if (!go_on) return true;
    }
    return true;
}

// ---- loader list

namespace {
std::map<std::string, TextLoader>& loaders() {
    // A function-local static is built on first use, so loaders can register during static
    // initialization whichever source file is initialized first.
    static std::map<std::string, TextLoader> list;
    return list;
}
} // namespace

// The constant true lets a call serve as the initializer of a static variable. Registering a
// resource again replaces its earlier loader.
bool register_text_loader(const std::string& resource, TextLoader load) {
    loaders()[resource] = std::move(load);
    return true;
}

const std::map<std::string, TextLoader>& text_loaders() { return loaders(); }

} // namespace tables
