/*
 * Decides whether a skill may be used or raised, and carries it out when it may. UseSkill and
 * BuySkillLevel both make all their checks first and change state only afterwards, so a refusal
 * costs neither cooldown nor diamonds. The player's records come from ReadSkillManage and the
 * level rows from ReadSkillData; a used skill's effect then runs from its cloned template.
 */
#include "skills/SkillUse.h"

#include <cctype>

#include "core/PlayerDataManager.h"
#include "engine/log.h"
#include "engine/world.h"
#include "skills/ReadSkillManage.h"
#include "tables/ReadSkillData.h"

using DataStruct::Skill_Type;

namespace skills {

namespace {
// Returns false in every case, so callers can refuse in one statement; a null why just drops the
// reason.
bool refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}
std::string name_of(Skill_Type t) { return DataStruct::SkillTypeName(t); }
} // namespace

// The mixed capitals in some paths are part of the template names and must match them exactly.
std::string EffectTemplate(Skill_Type type) {
    switch (type) {
    case Skill_Type::HIGH_EXPLOSIVE_BOMB: return "Prefab/Skill/SKillBoom";
    case Skill_Type::MISSILE_RAIN: return "Prefab/Skill/SkillMissileRain";
    case Skill_Type::NUCLEAR_BOMB: return "Prefab/Skill/SkillNuclearBoom";
    case Skill_Type::LASER: return "Prefab/Skill/SkillLaser";
    case Skill_Type::SNAP: return "Prefab/Skill/SkillShou";
    case Skill_Type::POINTATTACK: return "Prefab/Skill/SKillMinLine";
    default: return {};
    }
}

bool IsReady(SkillSaveData& record) {
    const auto* table = ReadSkillData::_instance;
    // The row has to be checked first, because GetSkillTime reports a skill without a row as
    // ready.
    if (record._level < 1 || !table || !table->GetPlayableData(record._type, record._level)) return false;
    return record.GetSkillTime() >= 1.0f;
}

bool UseSkill(Skill_Type type, std::string* why) {
    auto* manager = ReadSkillManage::_instance;
    if (!manager || !manager->loaded()) return refuse(why, "the skills are not loaded yet");
    SkillSaveData* record = manager->GetSkillData(type);
    if (!record) return refuse(why, name_of(type) + " is not in the skill table");
    if (record->_level < 1) return refuse(why, name_of(type) + " is locked");
    std::string strike = EffectTemplate(type);
    if (!IsReady(*record)) return refuse(why, name_of(type) + " is not ready");
    // An empty name means there is nothing to clone and is no error; a named template that is
    // absent refuses the use before the cooldown starts.
    if (!strike.empty() && !eng::world().has_template(strike)) return refuse(why, "no template " + strike);
    record->UsedSkill(eng::world().wall.now_text());
    if (type == Skill_Type::SHOWTIME) manager->InShowTime();
    // Saved after the cooldown and show-time have begun, so the file holds the state that follows
    // the use.
    manager->SaveData();
    if (!strike.empty()) eng::world().instantiate(strike, eng::vec3(0.0f), eng::quat(1, 0, 0, 0));
    ++SkillStats::get().used[static_cast<int>(type)];
    eng::log("skill used: " + name_of(type) + " level " + std::to_string(record->_level));
    return true;
}

bool BuySkillLevel(Skill_Type type, std::string* why) {
    auto* manager = ReadSkillManage::_instance;
    auto* player = PlayerDataManager::_instance;
    const auto* table = ReadSkillData::_instance;
    if (!manager || !manager->loaded() || !player || !table) return refuse(why, "the skills are not loaded yet");
    if (manager->IsSkillMax(type)) return refuse(why, name_of(type) + " is at its top level");
    const SkillSaveData* record = manager->PlayerRecord(type);
    // A skill without a record counts as level 0, so its first purchase looks up the price of
    // level 1.
    int next = (record ? record->_level : 0) + 1;
    const auto* row = table->GetData(type, next);
    if (!row) return refuse(why, name_of(type) + " has no level " + std::to_string(next) + " in the skill table");
    // The price is negated when paid, so a price of -5 would hand out 5 diamonds.
    if (row->Diamonds < 0) return refuse(why, name_of(type) + " level " + std::to_string(next) + " has a negative price");
    // An exact match is enough: 50 diamonds pay a price of 50 and leave 0.
    if (player->Diamond < row->Diamonds)
        return refuse(why, name_of(type) + " level " + std::to_string(next) + " costs " + std::to_string(row->Diamonds) +
                               " diamonds, there are " + std::to_string(player->Diamond));
    player->ChangeDiamond(-row->Diamonds);
    manager->UpSkillLevel(type);
    return true;
}

std::optional<Skill_Type> ParseSkillType(const std::string& text) {
    // Takes a single digit from 1 up to the highest type; "0" or "12" goes on to the name search
    // and finds nothing there.
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + DataStruct::Skill_Type_Max)
        return static_cast<Skill_Type>(text[0] - '0');
    std::string upper;
    // The cast matters because toupper is undefined for negative char values. "nuclear_bomb"
    // becomes "NUCLEAR_BOMB"; spaces are not trimmed and prevent a match.
    for (char c : text) upper += char(std::toupper(static_cast<unsigned char>(c)));
    for (int v = 1; v <= DataStruct::Skill_Type_Max; ++v)
        if (upper == DataStruct::SkillTypeName(static_cast<Skill_Type>(v))) return static_cast<Skill_Type>(v);
    return std::nullopt;
}

} // namespace skills
