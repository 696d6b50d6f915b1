#pragma once
// What the skill buttons and the skill upgrade screen will call, and what scripted runs call
// until they exist: use a skill as its button does, and buy its next level with diamonds.
#include <optional>
#include <string>

#include "tables/DataStruct_skill.h"

class SkillSaveData;

namespace skills {

// The template a skill's button clones at the origin; empty for show-time, which clones none.
std::string EffectTemplate(DataStruct::Skill_Type type);

// Unlocked, with a table row, and cooled down (its button can be pressed).
bool IsReady(SkillSaveData& record);

// The button press: refused (false, with the reason) while the skill is not ready or has no
// effect in the game; otherwise starts its cooldown, show-time for show-time, saves, and sends
// the skill's template (carriers, satellite, strafe, hand) in at the world origin.
bool UseSkill(DataStruct::Skill_Type type, std::string* why = nullptr);

// The upgrade button: pays the next level's Diamonds through PlayerDataManager.ChangeDiamond and
// raises the skill one level. Refused at the top level or when the diamonds do not reach; the
// diamond count never goes below zero.
bool BuySkillLevel(DataStruct::Skill_Type type, std::string* why = nullptr);

// "3", "NUCLEAR_BOMB" (any case) -> the skill; nothing for anything else.
std::optional<DataStruct::Skill_Type> ParseSkillType(const std::string& text);

} // namespace skills
