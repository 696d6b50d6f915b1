// The skill table and the skill save file both come from files anyone can edit: the loader must
// read any table, and the cooldown clock, the level checks and the upgrade must then work over
// any saved records (levels at the integer's edge, unknown skills, dates far away).
// Input: the table text, a zero byte, then the save file's JSON text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_map.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "scratch_dir.h"
#include "skills/ReadSkillManage.h"
#include "tables/ReadSkillData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log_set_quiet(true);
    fuzzing::use_scratch_data_dir("fuzz-skills"); // upgrades save
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t cut = all.find('\0');
    std::string_view table_text = all.substr(0, cut);
    std::string_view save_text = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);

    ReadSkillData table;
    (void)table.ReadSkillDataText(table_text, "Xml/技能表");
    ReadSkillData::_instance = &table;

    ReadSkillManage manage;
    (void)from_json_text(save_text, manage._skill_data);
    for (auto& r : manage._skill_data) {
        (void)r.GetSkillTime();
        (void)table.GetPlayableData(r._type, r._level);
    }
    for (auto type : table.GetAllType()) {
        if (!manage.IsSkillMax(type)) manage.UpSkillLevel(type);
        (void)manage.GetSkillData(type);
    }
    (void)manage.GetALlSkillData();
    (void)manage.GetShowTime();
    ReadSkillData::_instance = nullptr;
    return 0;
}
