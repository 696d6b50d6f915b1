/*
 * Checks the game's data tables on disk and returns every problem found, with file, line,
 * attribute and message. Each XML file is first read into a Table, where the single values are
 * tested against the kind of number they must hold. Only when all files are loaded do the check
 * functions follow the references between tables, to the text table and to asset files, so loading
 * has to come first. All findings go through one helper into one list, in the order they are
 * found. A file that cannot be loaded gives a problem of its own, and references into it are then
 * not judged.
 */
#include "tables/TableLint.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "tables/table_reader.h"

namespace tables {

// Gives "file:line:attribute: message". The line is 0 when the problem belongs to a whole file and
// not to one row, and the attribute may be empty.
std::string to_string(const LintProblem& p) {
    return p.file + ":" + std::to_string(p.line) + ":" + p.attribute + ": " + p.message;
}

namespace {

namespace fs = std::filesystem;

// How an attribute's text is taken apart: Pairs is split at ';', Ints and I64s at '|', and IntPair
// is exactly two numbers around one '|'. Text only has to be present.
enum class Kind { Int, I64, Float, Pairs, Ints, I64s, IntPair, Text };

struct Field {
    const char* name;
    Kind kind;
};

// One table file with the rows the game's loader would read.
struct Table {
    std::string file;
    std::string text;
    // Owns the nodes that rows and by_id point into. A pugi document cannot be copied, so a Table
    // is passed by reference.
    pugi::xml_document doc;
    // Byte offsets of the newline characters themselves, in ascending order, as the binary search
    // in line_of needs them.
    std::vector<size_t> line_starts;
    std::vector<pugi::xml_node> rows;
    std::map<int, pugi::xml_node> by_id; // first row of each ID, as the lookups find it
    // Set once the root element is found. Checks that look into this table ask it first, so that
    // one unreadable file is not reported again for each reference to it.
    bool loaded = false;

    int line_of(pugi::xml_node n) const {
        if (!n) return 0;
        auto off = size_t(n.offset_debug());
        return 1 + int(std::upper_bound(line_starts.begin(), line_starts.end(), off) - line_starts.begin());
    }
    bool has(int id) const { return by_id.count(id) != 0; }
};

// Good for one run only: the tables are members and loading adds to them without clearing, so a
// second run on the same object would report each ID as a duplicate.
class Lint {
public:
    explicit Lint(const LintFolders& where) : where_(where) {
        fs::path t(where.tables);
        // The tables folder may hold an Xml subfolder or be the XML folder itself. Without a Json
        // subfolder there, the JSON is looked for under the assets folder.
        xml_dir_ = fs::is_directory(t / "Xml") ? t / "Xml" : t;
        json_dir_ = fs::is_directory(t / "Json") ? t / "Json" : fs::path(where.assets) / "Json";
    }

    std::vector<LintProblem> run() {
        // Each attribute listed here is required in every row of its table; a missing one is a
        // problem even when the check functions make no use of it. An attribute the game starts to
        // read has to be added to its list to be tested.
        load(planets_, "星球表", {{"ID", Kind::Int}, {"Key", Kind::Int}, {"HP", Kind::I64}, {"Profit", Kind::I64},
                                  {"PeopleNumber", Kind::Int}, {"AirShip_CD", Kind::Float},
                                  {"AirShip_Type", Kind::Pairs}, {"AirShipGroup_CD", Kind::Float},
                                  {"AirShipGroup_Type", Kind::Pairs}, {"AirShipGroup_Number", Kind::IntPair},
                                  {"WarShip_CD", Kind::Float}, {"WarShip_Type", Kind::Pairs},
                                  {"TransportShip_CD", Kind::Float}, {"TransportShip_Type", Kind::Pairs},
                                  {"NextID", Kind::Int}, {"Planet_over", Kind::Int}, {"Event_ID", Kind::Ints}});
        load(missiles_, "导弹表", {{"ID", Kind::Int}, {"Key", Kind::Int}, {"Level", Kind::Int}, {"ATK", Kind::Float},
                                   {"AOE", Kind::Float}, {"Frequency", Kind::Float}, {"Diamonds", Kind::I64},
                                   {"Piece", Kind::Int}, {"Default", Kind::Int}});
        load(airships_, "飞船表", {{"ID", Kind::Int}, {"Key", Kind::Int}, {"Type", Kind::Int}, {"HP", Kind::I64},
                                   {"Profit", Kind::I64}, {"ChestID", Kind::Pairs}, {"PeopleNumber", Kind::Int},
                                   {"Size", Kind::Int}});
        load(chests_, "宝箱表", {{"ID", Kind::Int}, {"Key", Kind::Text}, {"Type", Kind::Int}, {"Time", Kind::Int},
                                 {"Number", Kind::IntPair}, {"Reward", Kind::Text}});
        load(buffs_, "Buff表", {{"ID", Kind::Int}, {"Type", Kind::Int}, {"Function_type", Kind::Int},
                                {"Function", Kind::Int}, {"Duration", Kind::Int}, {"Chance", Kind::Float},
                                {"Number_type", Kind::Int}, {"Number", Kind::Float}});
        load(overlord_, "霸主表", {{"ID", Kind::Int}, {"Level", Kind::Int}, {"Gold", Kind::I64},
                                   {"Project_1", Kind::Int}, {"Project_2", Kind::Int}});
        load(projects_, "霸主选项表", {{"ID", Kind::Int}, {"Content", Kind::Ints}, {"Gold", Kind::I64s}});
        load(galaxy_, "图鉴表", {{"ID", Kind::Int}, {"Number", Kind::Int}, {"Content", Kind::Int}});
        load(events_, "事件触发表", {{"ID", Kind::Int}, {"Type", Kind::Int}, {"Number", Kind::Int},
                                     {"Time", Kind::Int}, {"Action", Kind::Int}});
        load(actions_, "事件行为表", {{"ID", Kind::Int}, {"button_type", Kind::Int}, {"button_number", Kind::Int},
                                      {"Action_type", Kind::Int}, {"Action_number", Kind::Int}, {"Time", Kind::Int}});
        load(skills_, "技能表", {{"ID", Kind::Int}, {"Type", Kind::Int}, {"Level", Kind::Int}, {"Attack", Kind::I64},
                                 {"Range", Kind::I64}, {"CDTime", Kind::Float}, {"Number", Kind::Int},
                                 {"Diamonds", Kind::Int}});
        load_texts();

        check_planets();
        check_missiles();
        check_airships();
        check_chests();
        check_buffs();
        check_overlord();
        check_galaxy();
        check_events();
        check_skills();
        check_login_rewards();
        // A member is not moved on return by itself; without std::move the whole list would be
        // copied.
        return std::move(out_);
    }

private:
    // ---- reading

    bool read_file(const fs::path& p, std::string& text) {
        // Binary mode keeps the bytes as they are on disk, so node offsets and newline offsets
        // count the same text.
        std::ifstream in(p, std::ios::binary);
        if (!in) return false;
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
        return true;
    }

    // Fills the table up to the first row with an empty ID. Each early return leaves loaded false
    // after exactly one problem for the file.
    void load(Table& t, const char* name, std::vector<Field> fields) {
        fs::path p = xml_dir_ / (std::string(name) + ".xml");
        t.file = p.string();
        if (!read_file(p, t.text)) return problem(t, {}, "", "cannot be read");
        for (size_t i = 0; i < t.text.size(); ++i)
            if (t.text[i] == '\n') t.line_starts.push_back(i);
        auto res = t.doc.load_buffer(t.text.data(), t.text.size());
        if (!res) return problem(t, {}, "", std::string("not XML: ") + res.description());
        pugi::xml_node root = t.doc.child("root");
        if (!root) return problem(t, {}, "", "no element \"root\"");
        t.loaded = true;
        for (pugi::xml_node n : root.children()) {
            if (n.type() != pugi::node_element) {
                // The default parse drops comments and whitespace between elements, so a text node
                // here is real stray text.
                if (n.type() == pugi::node_pcdata) problem(t, n, "", "text between rows: the loader stops here");
                continue;
            }
            if (std::string(n.attribute("ID").value()).empty()) {
                problem(t, n, "ID", "empty: the loader stops here and never reads the rows below");
                // Rows below never get into by_id, so references to them are reported as missing
                // too, just as the game would fail to find them.
                break;
            }
            for (const Field& f : fields) check_field(t, n, f);
            // The row is kept even when a field was bad. The check functions parse the values
            // again and pass over those that give no number, so most of them need no error report
            // of their own.
            t.rows.push_back(n);
            if (auto id = parse_i32(n.attribute("ID").value())) {
                // emplace keeps the first row of an ID, and the message names that row's line. An
                // ID that is no number was reported by check_field and gets no entry.
                if (!t.by_id.emplace(*id, n).second)
                    problem(t, n, "ID", "duplicate of the row on line " + std::to_string(t.line_of(t.by_id[*id])) +
                                            ": lookups never find this one");
            }
        }
    }

    void check_field(Table& t, pugi::xml_node n, const Field& f) {
        pugi::xml_attribute a = n.attribute(f.name);
        // A missing attribute ends the check here, so it is not reported a second time as a bad
        // number.
        if (!a) return problem(t, n, f.name, "missing");
        std::string v = a.value();
        auto bad = [&](const std::string& part) { problem(t, n, f.name, "not a number: \"" + part + "\""); };
        switch (f.kind) {
        case Kind::Int:
            if (!parse_i32(v)) bad(v);
            break;
        case Kind::I64:
            if (!parse_i64(v)) bad(v);
            break;
        case Kind::Float:
            if (!parse_f32(v)) bad(v);
            break;
        case Kind::Ints:
        case Kind::I64s:
            // Unlike a Pairs attribute, which may hold no pair at all, a number list must have an
            // entry.
            if (v.empty()) problem(t, n, f.name, "empty: needs at least one number");
            else
                for (auto part : split(v, '|'))
                    if (!(f.kind == Kind::Ints ? bool(parse_i32(part)) : bool(parse_i64(part)))) bad(std::string(part));
            break;
        case Kind::IntPair: {
            auto parts = split(v, '|');
            // "3|5" passes; "3" and "3|5|7" are each one problem, and their parts are then not
            // looked at.
            if (parts.size() != 2) problem(t, n, f.name, "needs two numbers \"a|b\", has \"" + v + "\"");
            else
                for (auto part : parts)
                    if (!parse_i32(part)) bad(std::string(part));
            break;
        }
        case Kind::Pairs: {
            PairList pairs;
            // append_pairs hands back the part that is not a number, or nothing when all of them
            // could be read.
            if (auto junk = append_pairs(pairs, split(v, ';'))) bad(*junk);
            for (const auto& [id, w] : pairs)
                if (w <= 0) problem(t, n, f.name, "weight of " + std::to_string(id) + " is " + std::to_string(w) +
                                                      ": it can never be picked");
            break;
        }
        // Chest rewards are of this kind because their form depends on the chest's Type;
        // check_chests takes them apart.
        case Kind::Text:
            break;
        }
    }

    // The text table has its own shape, a capital "Root" with one element per text table and the
    // rows inside, so load cannot read it. This also fills text_ids_, which must_have_text
    // searches.
    void load_texts() {
        texts_.file = (xml_dir_ / "文本表.xml").string();
        if (!read_file(texts_.file, texts_.text)) return problem(texts_, {}, "", "cannot be read");
        for (size_t i = 0; i < texts_.text.size(); ++i)
            if (texts_.text[i] == '\n') texts_.line_starts.push_back(i);
        auto res = texts_.doc.load_buffer(texts_.text.data(), texts_.text.size());
        pugi::xml_node root = texts_.doc.child("Root");
        if (!res || !root) return problem(texts_, {}, "", "not a text table (element \"Root\")");
        texts_.loaded = true;
        // The same four names that ReadTextConfig::LanguageAttribute can return. A new caption
        // language has to be added in both places, or its gaps go unnoticed.
        static const char* kLanguages[] = {"Chinese", "English", "Japanese", "Korean"};
        for (pugi::xml_node table : root.children()) {
            if (table.type() != pugi::node_element) continue;
            auto& ids = text_ids_[table.name()];
            for (pugi::xml_node row : table.children()) {
                if (row.type() != pugi::node_element) continue;
                std::string id = row.attribute("ID").value();
                if (id.empty()) {
                    problem(texts_, row, "ID", "empty");
                    continue;
                }
                // The ID is recorded even if some language has no text for it. Such a row gives a
                // problem per empty language here, and none in must_have_text.
                if (!ids.insert(id).second) problem(texts_, row, "ID", table.name() + std::string(" \"") + id + "\" twice");
                for (const char* lang : kLanguages)
                    if (std::string(row.attribute(lang).value()).empty())
                        problem(texts_, row, lang, table.name() + std::string(" \"") + id + "\" has no " + lang + " text");
            }
        }
    }

    // ---- helpers for the checks

    void problem(const Table& t, pugi::xml_node n, const std::string& attr, std::string msg) {
        out_.push_back({t.file, t.line_of(n), attr, std::move(msg)});
    }
    static std::optional<int> int_of(pugi::xml_node n, const char* attr) { return parse_i32(n.attribute(attr).value()); }
    // Whatever append_pairs objects to is dropped here, since the field check has already reported
    // it.
    static PairList pairs_of(pugi::xml_node n, const char* attr) {
        PairList out;
        append_pairs(out, split(n.attribute(attr).value(), ';'));
        return out;
    }
    // Parts that are no number are left out: "3|x" gives just 3. Callers that need two numbers
    // therefore test the size before they index.
    static std::vector<int> ints_of(pugi::xml_node n, const char* attr) {
        std::vector<int> out;
        std::string v = n.attribute(attr).value();
        if (!v.empty())
            for (auto part : split(v, '|'))
                if (auto x = parse_i32(part)) out.push_back(*x);
        return out;
    }

    // A row's reference to another table: one problem when it names no row there.
    void must_name(const Table& t, pugi::xml_node n, const char* attr, int id, const Table& other, const char* what) {
        // Without the loaded test, one unreadable file would turn each reference to it into a
        // problem.
        if (other.loaded && !other.has(id))
            problem(t, n, attr, std::string(what) + " " + std::to_string(id) + " is not in " +
                                    fs::path(other.file).filename().string());
    }
    void must_name_all(const Table& t, pugi::xml_node n, const char* attr, const Table& other, const char* what) {
        for (const auto& [id, w] : pairs_of(n, attr)) must_name(t, n, attr, id, other, what);
    }
    // Every text the screens ask for by a row's id.
    void must_have_text(const Table& t, pugi::xml_node n, const char* attr, const char* table, const std::string& id) {
        if (!texts_.loaded) return;
        auto it = text_ids_.find(table);
        // A text table that is absent altogether is treated like one that lacks the ID.
        if (it == text_ids_.end() || !it->second.count(id))
            problem(t, n, attr, std::string("no text \"") + id + "\" in the text table \"" + table + "\"");
    }
    void must_exist(const Table& t, pugi::xml_node n, const char* attr, const std::string& resource) {
        fs::path base = fs::path(where_.assets) / resource;
        // The extension is appended and the first regular file found is enough. The empty one
        // accepts a resource name that is already complete; a folder of that name does not count.
        for (const char* ext : {".xml", ".svg", ".png", ""})
            if (fs::is_regular_file(base.string() + ext)) return;
        problem(t, n, attr, "no asset \"" + resource + "\" under the assets folder");
    }
    // Levels of each key must run 1, 2, … n with none missing or twice.
    void levels_count_up(const Table& t, const char* key_attr, const char* what) {
        std::map<int, std::map<int, pugi::xml_node>> levels;
        for (pugi::xml_node n : t.rows) {
            auto key = *key_attr ? int_of(n, key_attr) : std::optional<int>(0);
            auto level = int_of(n, "Level");
            if (!key || !level) continue;
            // The first row of a level stays in the map and later ones are reported, so the walk
            // below meets each level once.
            if (!levels[*key].emplace(*level, n).second)
                problem(t, n, "Level", std::string(what) + (*key_attr ? " " + std::to_string(*key) : "") + " has level " +
                                           std::to_string(*level) + " twice");
        }
        // The map sorts the levels, so the order of rows in the file does not matter. Expecting
        // level + 1 after a jump keeps one gap to one problem: for 1, 2, 4, 5 only level 4 is
        // reported, where 3 was due.
        for (const auto& [key, rows] : levels) {
            int expect = 1;
            for (const auto& [level, n] : rows) {
                if (level != expect)
                    problem(t, n, "Level", std::string(what) + (*key_attr ? " " + std::to_string(key) : "") + " goes to level " +
                                               std::to_string(level) + " where " + std::to_string(expect) +
                                               " was due");
                expect = level + 1;
            }
        }
    }

    // ---- the tables

    void check_planets() {
        const Table& t = planets_;
        for (pugi::xml_node n : t.rows) {
            for (const char* a : {"AirShip_Type", "AirShipGroup_Type", "WarShip_Type", "TransportShip_Type"})
                must_name_all(t, n, a, airships_, "airship");
            if (auto c = int_of(n, "Planet_over")) must_name(t, n, "Planet_over", *c, chests_, "chest");
            for (int e : ints_of(n, "Event_ID")) must_name(t, n, "Event_ID", e, events_, "event");
            auto group = ints_of(n, "AirShipGroup_Number");
            // "2|5" and "3|3" pass; "0|3" starts too low and "5|2" runs backwards. A pair with an
            // unreadable part has fewer than two numbers here and is skipped.
            if (group.size() == 2 && (group[0] < 1 || group[0] > group[1]))
                problem(t, n, "AirShipGroup_Number", "the group size range must run from 1 or more up");
            if (auto hp = parse_i64(n.attribute("HP").value()); hp && *hp <= 0)
                problem(t, n, "HP", "a planet needs hit points");
            if (auto id = int_of(n, "ID")) must_have_text(t, n, "ID", "Planent", "name_" + std::to_string(*id));
        }
        // The chain from the first planet: it must end exactly once and reach every row.
        if (!t.loaded || t.rows.empty()) return;
        std::set<int> seen;
        int id = 1001;
        if (!t.has(id)) return problem(t, t.rows.front(), "ID", "no first planet 1001");
        // The chain ends at the first NextID that names no row. With 1001 leading to 1002, and
        // 1002 to an absent ID, the set holds those two and any further planet is reported below.
        // A NextID mistyped to an absent ID shows up in the same way, through the rows it cuts
        // off.
        while (t.has(id)) {
            pugi::xml_node n = t.by_id.at(id);
            // An ID met twice means a loop. Returning here is also what stops the walk, since a
            // loop never reaches an absent ID.
            if (!seen.insert(id).second)
                return problem(t, n, "NextID", "the planet chain comes back to " + std::to_string(id) + ": it never ends");
            auto next = int_of(n, "NextID");
            // The field check has reported this value. Going on would call all the rows behind it
            // unreachable, which only repeats the same mistake.
            if (!next) return;
            id = *next;
        }
        for (pugi::xml_node n : t.rows)
            if (auto rid = int_of(n, "ID"); rid && !seen.count(*rid) && t.by_id.at(*rid) == n)
                problem(t, n, "ID", "planet " + std::to_string(*rid) + " is not on the chain from 1001");
    }

    void check_missiles() {
        const Table& t = missiles_;
        int defaults = 0;
        for (pugi::xml_node n : t.rows) {
            auto key = int_of(n, "Key");
            // Counted before the key test, so a starting missile with a bad Key still counts. An
            // empty optional never equals 1.
            if (int_of(n, "Default") == 1) ++defaults;
            if (!key) continue;
            // Runs for each row, and a missile has one row per level, so a missing prefab is
            // reported once for every level.
            must_exist(t, n, "Key", "Prefab/Rocket/" + std::to_string(*key));
            must_have_text(t, n, "Key", "Misslie", "name_" + std::to_string(*key));
        }
        // No single row is at fault for a wrong count, so the problem carries no line. A file that
        // failed to load would otherwise count as zero starting missiles.
        if (t.loaded && defaults != 1)
            problem(t, {}, "Default", std::to_string(defaults) + " starting missiles; the game needs exactly one");
        levels_count_up(t, "Key", "missile");
    }

    void check_airships() {
        const Table& t = airships_;
        for (pugi::xml_node n : t.rows) {
            must_name_all(t, n, "ChestID", chests_, "chest");
            // Class 3 is allowed although the planet table sorts only 0, 1 and 2 into its size
            // lists.
            if (auto size = int_of(n, "Size"); size && (*size < 0 || *size > 3))
                problem(t, n, "Size", "size class " + std::to_string(*size) + " is not 0 to 3");
            if (auto key = int_of(n, "Key")) {
                must_exist(t, n, "Key", "Prefab/AirShip/" + std::to_string(*key));
                must_have_text(t, n, "Key", "Airship", "name_" + std::to_string(*key));
            }
        }
    }

    void check_chests() {
        const Table& t = chests_;
        for (pugi::xml_node n : t.rows) {
            auto type = int_of(n, "Type");
            if (!type) continue;
            if (*type < 1 || *type > 7) problem(t, n, "Type", "chest kind " + std::to_string(*type) + " is not 1 to 7");
            auto number = ints_of(n, "Number");
            // Equal bounds are fine and mean a fixed amount; "5|2" is reported.
            if (number.size() == 2 && number[0] > number[1])
                problem(t, n, "Number", "the minimum is above the maximum");
            std::string reward = n.attribute("Reward").value();
            auto pieces = split(reward, ';');
            PairList pairs;
            // Reward has two forms: one bare ID, or several entries separated by ';' that carry
            // weights. The bare ID is stored as a pair so that the loops below serve both forms;
            // its 100 only has to be above zero to pass the weight test.
            if (pieces.size() == 1 && !reward.empty()) {
                if (auto single = parse_i32(reward)) pairs.push_back({*single, 100});
                else problem(t, n, "Reward", "a single reward is one ID without a weight, not \"" + reward + "\"");
            } else if (auto junk = append_pairs(pairs, pieces)) {
                problem(t, n, "Reward", "not a number: \"" + *junk + "\"");
            }
            for (const auto& [rid, w] : pairs)
                if (w <= 0) problem(t, n, "Reward", "weight of " + std::to_string(rid) + " is " + std::to_string(w));
            switch (*type) {
            case 3:
            case 7:
                if (pairs.empty()) problem(t, n, "Reward", "this kind needs missile rows to draw from");
                // Missiles are named here by row ID, meaning one kind at one level, and not by
                // Key.
                for (const auto& [rid, w] : pairs) must_name(t, n, "Reward", rid, missiles_, "missile row");
                break;
            case 4:
            case 5:
                if (pairs.size() != 1) problem(t, n, "Reward", "an income chest names exactly one buff");
                for (const auto& [rid, w] : pairs) must_name(t, n, "Reward", rid, buffs_, "buff");
                break;
            default: // gold, diamonds and the tutorial box read Reward their own way, or not at all
                break;
            }
        }
    }

    void check_buffs() {
        // A Function that is no number gives an empty optional and is passed over, having been
        // reported at load.
        for (pugi::xml_node n : buffs_.rows)
            if (auto f = int_of(n, "Function"); f && (*f < 1 || *f > 28))
                problem(buffs_, n, "Function", "buff kind " + std::to_string(*f) + " is not 1 to 28");
    }

    void check_overlord() {
        // The overlord table has no key column: all its rows form one ladder from level 1.
        levels_count_up(overlord_, "", "overlord");
        for (pugi::xml_node n : overlord_.rows)
            for (const char* a : {"Project_1", "Project_2"})
                if (auto p = int_of(n, a)) must_name(overlord_, n, a, *p, projects_, "project");
        for (pugi::xml_node n : projects_.rows) {
            auto content = ints_of(n, "Content");
            for (int b : content) must_name(projects_, n, "Content", b, buffs_, "buff");
            // Prices and buffs belong together by position, so a Content of three buffs needs a
            // Gold of three prices.
            if (split(n.attribute("Gold").value(), '|').size() != content.size())
                problem(projects_, n, "Gold", "one price a level: as many prices as buffs in Content");
            if (auto id = int_of(n, "ID")) {
                must_have_text(projects_, n, "ID", "Overlord", "name_" + std::to_string(*id));
                must_have_text(projects_, n, "ID", "Overlord", "text_" + std::to_string(*id));
            }
        }
    }

    void check_galaxy() {
        for (pugi::xml_node n : galaxy_.rows) {
            // Content is a single buff ID in this table, while in the project table it is a list.
            if (auto b = int_of(n, "Content")) must_name(galaxy_, n, "Content", *b, buffs_, "buff");
            if (auto num = int_of(n, "Number"); num && *num <= 0)
                problem(galaxy_, n, "Number", "a constellation needs one fragment or more");
            if (auto id = int_of(n, "ID")) {
                must_have_text(galaxy_, n, "ID", "Zodiac", "name_" + std::to_string(*id));
                must_have_text(galaxy_, n, "ID", "Zodiac", "text_" + std::to_string(*id));
            }
        }
    }

    void check_events() {
        for (pugi::xml_node n : events_.rows) {
            if (auto type = int_of(n, "Type"); type && (*type < 0 || *type > 11))
                problem(events_, n, "Type", "event kind " + std::to_string(*type) + " is not 0 to 11");
            if (auto a = int_of(n, "Action")) must_name(events_, n, "Action", *a, actions_, "event action");
        }
        // Event actions name a missile by its Key and a skill by its Type. Neither is a row ID, so
        // by_id cannot answer and the values are collected in sets first.
        std::set<int> missile_keys;
        for (pugi::xml_node n : missiles_.rows)
            if (auto k = int_of(n, "Key")) missile_keys.insert(*k);
        std::set<int> skill_types;
        for (pugi::xml_node n : skills_.rows)
            if (auto s = int_of(n, "Type")) skill_types.insert(*s);
        for (pugi::xml_node n : actions_.rows) {
            auto button = int_of(n, "button_type");
            if (button && (*button < 0 || *button > 6))
                problem(actions_, n, "button_type", "button kind " + std::to_string(*button) + " is not 0 to 6");
            auto type = int_of(n, "Action_type");
            auto arg = int_of(n, "Action_number");
            if (!type || !arg) continue;
            switch (*type) {
            case 1:
                // This lookup does not go through must_name, so it has to test for itself that the
                // missile table was loaded.
                if (missiles_.loaded && !missile_keys.count(*arg))
                    problem(actions_, n, "Action_number", "no missile with key " + std::to_string(*arg));
                break;
            case 2:
                if (skills_.loaded && !skill_types.count(*arg))
                    problem(actions_, n, "Action_number", "no skill of type " + std::to_string(*arg));
                break;
            case 6:
            case 7: must_name(actions_, n, "Action_number", *arg, airships_, "airship"); break;
            // Two conditions apply: the number must be one of the three event buffs, and that buff
            // must have a row. 3004 gives only the range problem; 3002 goes on to the lookup in
            // the buff table.
            case 8:
                if (*arg < 3001 || *arg > 3003)
                    problem(actions_, n, "Action_number", "an event buff is 3001, 3002 or 3003");
                else must_name(actions_, n, "Action_number", *arg, buffs_, "buff");
                break;
            case 9: must_name(actions_, n, "Action_number", *arg, actions_, "event action"); break;
            default:
                // Kinds 0, 3, 4 and 5 arrive here as well and pass without a test of their
                // Action_number.
                if (*type < 0 || *type > 9)
                    problem(actions_, n, "Action_type", "action kind " + std::to_string(*type) + " is not 0 to 9");
                break;
            }
            if (auto id = int_of(n, "ID")) {
                must_have_text(actions_, n, "ID", "Event", "name_" + std::to_string(*id));
                must_have_text(actions_, n, "ID", "Event", "text_" + std::to_string(*id));
            }
        }
    }

    void check_skills() {
        levels_count_up(skills_, "Type", "skill");
        std::set<int> types;
        for (pugi::xml_node n : skills_.rows) {
            auto type = int_of(n, "Type");
            if (!type) continue;
            // 0 is the empty kind NULL_ in Skill_Type and is no valid row.
            if (*type < 1 || *type > 7) problem(skills_, n, "Type", "skill type " + std::to_string(*type) + " is not 1 to 7");
            // CDTime is a rate, not a duration: 0.05 means a cooldown of 1 / 0.05 = 20 seconds,
            // and the nearer it comes to 0 the longer the wait.
            if (auto cd = parse_f32(n.attribute("CDTime").value()); cd && *cd <= 0.0f)
                problem(skills_, n, "CDTime", "a recharge rate of 0 or less never ends the cooldown");
            // insert succeeds only for the first row of a type, so a missing text is reported once
            // and not for each level. The text IDs are 1000 plus the type: type 4 asks for
            // name_1004 and text_1004.
            if (types.insert(*type).second) {
                must_have_text(skills_, n, "Type", "Skill", "name_" + std::to_string(1000 + *type));
                must_have_text(skills_, n, "Type", "Skill", "text_" + std::to_string(1000 + *type));
            }
        }
    }

    void check_login_rewards() {
        Table t;
        t.file = (json_dir_ / "LogInReward.json").string();
        std::string text;
        if (!read_file(t.file, text)) return problem(t, {}, "", "cannot be read");
        // With exceptions switched off, broken JSON comes back as a discarded value. That is no
        // object either, so the next test covers both cases.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_object()) return problem(t, {}, "", "not a JSON object");
        for (int day = 1; day <= 7; ++day) {
            std::string d = std::to_string(day);
            if (!j.contains(d)) {
                problem(t, {}, d, "no reward for day " + d);
                continue;
            }
            const auto& r = j[d];
            // The order matters: r is const, and reading an absent key of a const JSON object is
            // undefined, so contains has to come before the [] access.
            if (!r.is_object() || !r.contains("Type") || !r.contains("Num") || !r["Type"].is_array() ||
                !r["Num"].is_array()) {
                problem(t, {}, d, "needs the arrays \"Type\" and \"Num\"");
                continue;
            }
            // The loop below uses one index for both arrays, so days with unequal lengths must not
            // get there. A day with no reward at all is refused too.
            if (r["Type"].size() != r["Num"].size() || r["Type"].empty()) {
                problem(t, {}, d, "\"Type\" and \"Num\" need one entry each per reward");
                continue;
            }
            for (size_t i = 0; i < r["Type"].size(); ++i) {
                const auto& type = r["Type"][i];
                const auto& num = r["Num"][i];
                // The integer tests come first because get would throw on a string. With Type [1,
                // 3] and Num [500, 2001], the first entry passes as 500 gold and the second goes
                // on to look for chest 2001.
                if (!type.is_number_integer() || !num.is_number_integer() || type.get<int>() < 1 || type.get<int>() > 3)
                    problem(t, {}, d, "reward " + std::to_string(i + 1) + " is not a kind 1 to 3 with a whole amount");
                else if (type.get<int>() == 3 && chests_.loaded && !chests_.has(num.get<int>()))
                    problem(t, {}, d, "chest " + std::to_string(num.get<int>()) + " is not in 宝箱表.xml");
            }
        }
    }

    LintFolders where_;
    fs::path xml_dir_, json_dir_;
    Table planets_, missiles_, airships_, chests_, buffs_, overlord_, projects_, galaxy_, events_, actions_, skills_,
        texts_;
    // Text table name to the IDs it holds, in whatever languages; filled by load_texts.
    std::map<std::string, std::set<std::string>> text_ids_;
    std::vector<LintProblem> out_;
};

} // namespace

// Makes a fresh Lint for each call, so no rows or problems carry over from an earlier one.
std::vector<LintProblem> lint_tables(const LintFolders& where) { return Lint(where).run(); }

} // namespace tables
