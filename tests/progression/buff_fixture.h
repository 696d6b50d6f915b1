#pragma once
// A clean engine with scratch assets and data folders, a test save key and the three buff sources
// on one node. Tables are written by the test before the loaders are spawned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/RSAEncryption.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "progression/EventDataManage.h"
#include "progression/GalaxyMapManage.h"
#include "progression/OverlordDataManage.h"
#include "tables/ProgressionTables.h"

namespace bufftest {

using DataStruct::Buff_Type;

class BuffFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
        old_assets_ = eng::assets_dir();
        old_data_ = eng::data_dir();
        old_key_ = RSAEncryption::key;
        std::string tmpl = (std::filesystem::temp_directory_path() / "buff-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ / "assets" / "Xml");
        eng::set_assets_dir((dir_ / "assets").string());
        eng::set_data_dir((dir_ / "data").string());
        RSAEncryption::key = "buff-test-key-0123456789abcdefgh"; // test data only
    }
    void TearDown() override {
        eng::reset_world();
        eng::set_assets_dir(old_assets_);
        if (!old_data_.empty()) eng::set_data_dir(old_data_);
        RSAEncryption::key = old_key_;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        eng::log_capture(false);
        eng::log_clear_captured();
        eng::log_set_quiet(false);
    }

    void write_table(const std::string& name, const std::string& rows) {
        std::ofstream out(dir_ / "assets" / "Xml" / (name + ".xml"), std::ios::binary | std::ios::trunc);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n" << rows << "</root>\n";
    }
    // One buff row; Number and Chance in the table's 1/10000 units.
    static std::string buff(int id, Buff_Type kind, int number, int duration = 600, int function_type = 1,
                            int chance = 0) {
        return "<item ID=\"" + std::to_string(id) + "\" Type=\"3\" Function_type=\"" + std::to_string(function_type) +
               "\" Function=\"" + std::to_string(static_cast<int>(kind)) + "\" Duration=\"" +
               std::to_string(duration) + "\" Chance=\"" + std::to_string(chance) + "\" Number_type=\"1\" Number=\"" +
               std::to_string(number) + "\"/>\n";
    }

    // Buff table loader, then the three sources on one node (creation hooks only).
    void spawn_sources() {
        eng::Node* tables = eng::world().create_node("Tables");
        tables->add_component<ReadBuffData>();
        eng::Node* n = eng::world().create_node("BuffManagers");
        overlord = n->add_component<OverlordDataManage>();
        galaxy = n->add_component<GalaxyMapManage>();
        events = n->add_component<EventDataManage>();
    }
    // A fresh run: new engine, tables loaded, sources created and their first frame run.
    void restart() {
        eng::reset_world();
        spawn_sources();
        frame();
    }
    void frame() { eng::world().step_frame(1.0f / 60.0f); }
    static int64_t now() { return eng::world().wall.now(); }

    static std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& l : eng::log_captured())
            if (l.rfind("error: ", 0) == 0) out.push_back(l);
        return out;
    }

    OverlordDataManage* overlord = nullptr;
    GalaxyMapManage* galaxy = nullptr;
    EventDataManage* events = nullptr;
    std::filesystem::path dir_;
    std::string old_assets_, old_data_, old_key_;
};

} // namespace bufftest
