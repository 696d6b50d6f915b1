#pragma once
// Scratch skill tables and the skill manager over a scratch data folder; a restart keeps the data
// folder and the preferences file, as a real restart of the game does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/WriteReadDJsonData.h"
#include "engine/prefs.h"
#include "progression/EventDataManage.h"
#include "scratch_fixture.h"
#include "skills/ReadSkillManage.h"
#include "tables/ReadSkillData.h"

namespace skilltest {

using DataStruct::Skill_Type;

// One table row; CDTime as written in the table.
inline std::string skill_row(int type, int level, const std::string& cd = "0.01", int number = 0, int64_t attack = 0,
                             int64_t range = 0, int diamonds = 0) {
    return "<item ID=\"" + std::to_string((1000 + type) * 100 + level) + "\" Type=\"" + std::to_string(type) +
           "\" Level=\"" + std::to_string(level) + "\" Attack=\"" + std::to_string(attack) + "\" Range=\"" +
           std::to_string(range) + "\" CDTime=\"" + cd + "\" Number=\"" + std::to_string(number) +
           "\" Diamonds=\"" + std::to_string(diamonds) + "\"/>\n";
}

inline std::string levels(int type, int from, int to, const std::string& cd = "0.01", int number = 0) {
    std::string out;
    for (int l = from; l <= to; ++l) out += skill_row(type, l, cd, number);
    return out;
}

class SkillFixture : public orbit_test::ScratchFixture {
protected:
    static constexpr int64_t kT0 = 1767268800; // 2026-01-01 12:00:00 UTC, whole seconds

    void write_table(const std::string& rows) { write_asset("Xml/技能表.xml", orbit_test::table_xml(rows)); }

    // A new engine over the same folders: the table, the timed-buff source and the manager, with
    // their first frame run. The wall clock goes on from where it was.
    void start_game(int64_t wall = 0) {
        int64_t now = wall ? wall : (started_ ? eng::world().wall.now() : kT0);
        if (started_) eng::reset_world();
        started_ = true;
        auto prefs = std::make_unique<eng::Prefs>();
        prefs->open((dir_ / "prefs.sqlite3").string());
        eng::world().set_prefs(std::move(prefs));
        eng::world().wall.set_now(now);
        eng::Node* root = eng::world().create_node("GameRoot");
        table = root->add_component<ReadSkillData>();
        events = eng::world().create_node("BuffManagers")->add_component<EventDataManage>();
        manager = eng::world().create_node("SkillManager")->add_component<ReadSkillManage>();
        frame();
    }
    // Frames of dt with the wall clock moving along, as in a headless run.
    void run(double seconds, float dt = 0.05f) {
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            eng::world().wall.advance(dt);
            frame_dt(dt);
        }
    }
    void frame_dt(float dt) { eng::world().step_frame(dt); }
    void shift(int64_t seconds) { eng::world().wall.shift(seconds); }
    void use(Skill_Type t) { manager->GetSkillData(t)->UsedSkill(eng::world().wall.now_text()); }
    float progress(Skill_Type t) { return manager->GetSkillData(t)->GetSkillTime(); }
    SkillSaveData& player(Skill_Type t) { return *manager->PlayerRecord(t); }
    // The save file as JSON; null when missing or unreadable.
    jsonmap::Json saved() {
        std::string text;
        if (WriteReadDJsonData::_instance->Load(ReadSkillManage::kSaveFile, &text) != LoadResult::Loaded) return nullptr;
        return jsonmap::Json::parse(text, nullptr, false);
    }
    int lines_with(const std::string& part) {
        int n = 0;
        for (const auto& l : eng::log_captured())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }

    ReadSkillData* table = nullptr;
    EventDataManage* events = nullptr;
    ReadSkillManage* manager = nullptr;

private:
    bool started_ = false;
};

} // namespace skilltest
