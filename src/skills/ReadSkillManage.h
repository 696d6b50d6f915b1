#pragma once
// The player's seven skills: levels, cooldown clocks and show-time, kept in "SkillJsonData.json".
// During the tutorial a set of demonstration records stands in for uses and show-time; level
// changes and saves always act on the player's own records, so nothing of the tutorial reaches
// the file.
#include <map>
#include <vector>

#include "engine/component.h"
#include "engine/signal.h"
#include "skills/SkillSaveData.h"
#include "tables/DataStruct_skill.h"

class ReadSkillManage : public eng::Component {
public:
    static ReadSkillManage* _instance;
    static constexpr const char* kSaveFile = "SkillJsonData.json";

    std::vector<SkillSaveData> _skill_data;
    float _show_time = 0.0f;
    float _show_alltime = 5.0f;
    bool is_show_time = false;
    bool is_guide = false;
    std::vector<SkillSaveData> _skill_Guide_data;

    // The tutorial's record in tutorial mode, else the player's; valid until the lists change.
    SkillSaveData* GetSkillData(DataStruct::Skill_Type type);
    // Always the player's record.
    SkillSaveData* PlayerRecord(DataStruct::Skill_Type type);
    std::map<DataStruct::Skill_Type, int> GetALlSkillData() const;
    bool IsSkillMax(DataStruct::Skill_Type type) const;
    // One level up (0 -> 1 unlocks), reported and saved. Takes no diamonds: the caller pays.
    void UpSkillLevel(DataStruct::Skill_Type type);
    void InShowTime();
    void OutShotTime();
    // Share of show-time left, 1 at its start down to 0.
    float GetShowTime();
    void SaveData();
    void LoadData();
    void ShowGuideSkill();
    void OutGuideSkill();
    bool loaded() const { return loaded_; }

    // Asks of the main window, which listens: show the buttons of the unlocked skills; hide them all.
    static eng::Signal<> show_unlocked_skills;
    static eng::Signal<> hide_skill_buttons;

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    std::vector<SkillSaveData>& CurrentList() { return is_guide ? _skill_Guide_data : _skill_data; }
    void ReportBadRecords() const;
    bool loaded_ = false;
};

namespace skills {
// Skill missiles released since the main scene started, by damage kind (3, 4, 5), and skill
// uses by skill type (1 .. 7).
struct SkillStats {
    int64_t launched[8] = {};
    int64_t used[8] = {};
    static SkillStats& get();
    void reset() { *this = SkillStats{}; }
};
} // namespace skills
