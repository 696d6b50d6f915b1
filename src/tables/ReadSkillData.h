#pragma once
// The skill table: one row per skill and level. Loads "Xml/技能表" in its creation hook, so the
// rows are there before any first-frame hook asks for them.
//
// Levels of a skill are meant to count up from 1 without gaps. A table that breaks this logs one
// line per skill; the rows stay as written, so a skill is usable at the levels the table has and
// cannot be raised across a gap.
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "tables/DataStruct_skill.h"
#include "tables/ProgressionTables.h"

class ReadSkillData : public tables::RowTable<DataStruct::SkillDataStruct> {
public:
    static ReadSkillData* _instance;
    static constexpr const char* kPath = "Xml/技能表";

    std::vector<pugi::xml_node> ReadSkillDataNodeList;

    bool ReadSkillDataFile();
    bool ReadSkillDataText(std::string_view text, const std::string& label);

    // The first row with that Type and Level, or none.
    const DataStruct::SkillDataStruct* GetData(DataStruct::Skill_Type type, int level) const;
    // The distinct Types in order of first appearance.
    std::vector<DataStruct::Skill_Type> GetAllType() const;
    // The row a record at `level` plays with: its own row, or, when a damaged table or an old
    // save asks for a level the table lacks, the highest row of that skill below it. None below
    // level 1 (a locked skill has no strength).
    const DataStruct::SkillDataStruct* GetPlayableData(DataStruct::Skill_Type type, int level) const;
    // The highest level of that skill in the table; 0 when it has none.
    int TopLevel(DataStruct::Skill_Type type) const;

    void awake() override;
    void on_destroy() override;

private:
    bool Load(tables::TableReader& reader);
    void CheckLevels(const std::string& label) const;
};
