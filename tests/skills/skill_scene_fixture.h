#pragma once
// The main scene with the skill manager loaded over a scratch save folder; no airships unless a
// test makes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/RSAEncryption.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "skills/ReadSkillManage.h"
#include "skills/SkillUse.h"
#include "tables/ReadSkillData.h"

namespace skill_scene_test {

class SkillSceneFixture : public orbit_test::GameFixture {
protected:
    static constexpr float kDt = 1.0f / 55.0f;

    void SetUp() override {
        GameFixture::SetUp();
        old_data_ = eng::data_dir();
        old_key_ = RSAEncryption::key;
        std::string tmpl = (std::filesystem::temp_directory_path() / "skill-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        eng::set_data_dir(dir_.string());
        RSAEncryption::key = "skill-test-key-0123456789abcdefg"; // test data only
        boot_main_scene();
        manager = ReadSkillManage::_instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->loaded());
        // no airships or taps get in the way unless a test asks
        eng::world().destroy_children(eng::world().find("AirShip_Parent"));
        if (eng::Node* ships = eng::world().find("AirShip_Parent")) ships->send("StopAll");
    }
    void TearDown() override {
        GameFixture::TearDown();
        eng::set_data_dir(old_data_);
        RSAEncryption::key = old_key_;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void level_to(DataStruct::Skill_Type t, int level) {
        while (manager->PlayerRecord(t)->_level < level) manager->UpSkillLevel(t);
    }
    const DataStruct::SkillDataStruct& row(DataStruct::Skill_Type t, int level) {
        return *ReadSkillData::_instance->GetData(t, level);
    }
    // The shipped row, to be changed by the test.
    DataStruct::SkillDataStruct& edit_row(DataStruct::Skill_Type t, int level) {
        for (auto& r : ReadSkillData::_instance->_data_list)
            if (r.Type == t && r.Level == level) return r;
        ADD_FAILURE() << "no row " << int(t) << " level " << level;
        return ReadSkillData::_instance->_data_list.front();
    }
    void frame() { eng::world().step_frame(kDt); }
    // The skill button; the node the skill put in the scene.
    eng::Node* use(DataStruct::Skill_Type t) {
        std::string why;
        EXPECT_TRUE(skills::UseSkill(t, &why)) << why;
        std::string name = skills::EffectTemplate(t);
        return eng::world().find(name.substr(name.rfind('/') + 1));
    }

    ReadSkillManage* manager = nullptr;
    std::filesystem::path dir_;

private:
    std::string old_data_, old_key_;
};

} // namespace skill_scene_test
