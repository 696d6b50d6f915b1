/*
 * Loads the skill rows, reports gaps and repeats in their levels, and answers which row a skill
 * uses at a given level. Both entry points reach Load, which fills the rows through the shared
 * LoadFrom and then runs CheckLevels over whatever was kept. The check writes log lines and
 * changes neither the rows nor the result. Lookups scan the rows in document order, so the first
 * of two equal rows counts.
 */
#include "tables/ReadSkillData.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/log.h"
#include "engine/registry.h"

using DataStruct::Skill_Type;
using DataStruct::SkillDataStruct;

ReadSkillData* ReadSkillData::_instance = nullptr;

// Loaded in its creation hook with the other tables of the surviving root.
static eng::TypeBuilder<ReadSkillData> reg("ReadSkillData", [](auto& t) { t.order(-90); });

const char* DataStruct::SkillTypeName(Skill_Type type) {
    switch (type) {
    case Skill_Type::HIGH_EXPLOSIVE_BOMB: return "HIGH_EXPLOSIVE_BOMB";
    case Skill_Type::MISSILE_RAIN: return "MISSILE_RAIN";
    case Skill_Type::NUCLEAR_BOMB: return "NUCLEAR_BOMB";
    case Skill_Type::LASER: return "LASER";
    case Skill_Type::SNAP: return "SNAP";
    case Skill_Type::POINTATTACK: return "POINTATTACK";
    case Skill_Type::SHOWTIME: return "SHOWTIME";
    // The "0" marks a value without a name; skill_label compares against it, so the two must
    // change together.
    default: return "0";
    }
}

namespace {

bool read_skill(tables::Row& row, SkillDataStruct& rec) {
    rec.ID = row.i32("ID");
    // The cast accepts any number, so a Type outside the enum still forms a skill of its own and
    // shows up in GetAllType.
    rec.Type = static_cast<Skill_Type>(row.i32("Type"));
    rec.Level = row.i32("Level");
    rec.Attack = row.i64("Attack");
    rec.Range = row.i64("Range");
    rec.CDTime = row.f32("CDTime");
    rec.Number = row.i32("Number");
    rec.Diamonds = row.i32("Diamonds");
    return true;
}

[[maybe_unused]] const bool text_loader =
    tables::register_text_loader(ReadSkillData::kPath, [](std::string_view text, const std::string& label) {
        ReadSkillData scratch;
        return scratch.ReadSkillDataText(text, label);
    });

std::string skill_label(Skill_Type t) {
    std::string name = DataStruct::SkillTypeName(t);
    // An unnamed value such as 42 is logged as "skill type 42", which leads back to the number in
    // the table.
    return name == "0" ? "skill type " + std::to_string(static_cast<int>(t)) : name;
}

} // namespace

void ReadSkillData::awake() {
    _instance = this;
    _data_list.clear();
    // ReadSkillDataFile takes no path and reads FilePath, so this has to be set first.
    FilePath = kPath;
    ReadSkillDataFile();
}

void ReadSkillData::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

bool ReadSkillData::ReadSkillDataFile() {
    auto reader = tables::TableReader::from_resource(FilePath);
    return Load(reader);
}

bool ReadSkillData::ReadSkillDataText(std::string_view text, const std::string& label) {
    auto reader = tables::TableReader::from_text(text, label);
    return Load(reader);
}

bool ReadSkillData::Load(tables::TableReader& reader) {
    ReadSkillDataNodeList = reader.nodes();
    // The result is held back so that CheckLevels also runs after a failed read, on the rows that
    // came before the bad one.
    bool ok = LoadFrom(reader, "ReadSkillDataFile", read_skill);
    CheckLevels(reader.label());
    return ok;
}

// One line per skill whose levels do not run 1, 2, 3 ... : what a player can reach stops there.
void ReadSkillData::CheckLevels(const std::string& label) const {
    std::map<Skill_Type, std::vector<int>> levels;
    for (const auto& r : _data_list) levels[r.Type].push_back(r.Level);
    for (auto& [type, list] : levels) {
        // The set sorts the levels and drops repeats, so the order of the rows in the table does
        // not matter to the gap search.
        std::set<int> seen;
        std::vector<int> twice;
        for (int l : list)
            if (!seen.insert(l).second) twice.push_back(l);
        // Walks up from 1 and stops at the first missing level, so expect - 1 is the last level
        // reachable without a gap. Levels 1, 2, 4 stop at expect 3: the top is 4, not 2, and the
        // line reports a jump from 2 to 4. Levels 1, 2, 3 end at expect 4 and match the top.
        int expect = 1;
        for (int l : seen) {
            if (l != expect) break;
            ++expect;
        }
        std::string why;
        if (seen.empty() || *seen.begin() != 1)
            why = "has no level 1 row; it cannot be unlocked";
        else if (expect - 1 != *seen.rbegin())
            why = "jumps from level " + std::to_string(expect - 1) + " to " + std::to_string(*seen.upper_bound(expect - 1)) +
                  "; it cannot be raised past level " + std::to_string(expect - 1);
        // A repeat is added to a gap message after "; ", keeping one line per skill. With several
        // repeated levels, the first one found is named.
        if (!twice.empty())
            why += std::string(why.empty() ? "" : "; ") + "has level " + std::to_string(twice.front()) +
                   " more than once; the first row counts";
        if (!why.empty()) eng::log_error("table " + label + ": " + skill_label(type) + " " + why);
    }
}

const SkillDataStruct* ReadSkillData::GetData(Skill_Type type, int level) const {
    return First([type, level](const SkillDataStruct& r) { return r.Type == type && r.Level == level; });
}

std::vector<Skill_Type> ReadSkillData::GetAllType() const {
    std::vector<Skill_Type> out;
    for (const auto& r : _data_list)
        if (std::find(out.begin(), out.end(), r.Type) == out.end()) out.push_back(r.Type);
    return out;
}

// With rows at levels 1, 2 and 4, asking for 3 gives level 2 and asking for 7 gives level 4.
// Asking for 0 gives null when there is no such row, since the fallback starts at level 1.
const SkillDataStruct* ReadSkillData::GetPlayableData(Skill_Type type, int level) const {
    if (const auto* exact = GetData(type, level)) return exact;
    const SkillDataStruct* best = nullptr;
    for (const auto& r : _data_list)
        if (r.Type == type && r.Level >= 1 && r.Level < level && (!best || r.Level > best->Level)) best = &r;
    return best;
}

// Takes the highest Level whether or not the ones below it exist: rows 1, 2 and 4 give 4.
int ReadSkillData::TopLevel(Skill_Type type) const {
    int top = 0;
    for (const auto& r : _data_list)
        if (r.Type == type) top = std::max(top, r.Level);
    return top;
}
