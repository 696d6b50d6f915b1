#pragma once
// A clean engine with scratch assets and data folders, a test save key and the three buff sources
// on one node. Tables are written by the test before the loaders are spawned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_fixture.h"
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

class BuffFixture : public orbit_test::ScratchFixture {
protected:
    void write_table(const std::string& name, const std::string& rows) {
        write_asset("Xml/" + name + ".xml", orbit_test::table_xml(rows));
    }
    // One buff row; Number and Chance in the table's 1/10000 units.
    static std::string buff(int id, Buff_Type kind, int number, int duration = 600, int function_type = 1,
                            int chance = 0) {
        return "<item ID=\"" + std::to_string(id) + "\" Type=\"3\" Function_type=\"" + std::to_string(function_type) +
               "\" Function=\"" + std::to_string(static_cast<int>(kind)) + "\" Duration=\"" +
               std::to_string(duration) + "\" Chance=\"" + std::to_string(chance) + "\" Number_type=\"1\" Number=\"" +
               std::to_string(number) + "\"/>\n";
    }

    // Buff table loader (and the overlord and galaxy-map loaders when the test wrote their
    // tables), then the three sources on one node (creation hooks only).
    void spawn_sources() {
        eng::Node* tables = eng::world().create_node("Tables");
        tables->add_component<ReadBuffData>();
        if (std::filesystem::exists(dir_ / "assets/Xml/霸主表.xml")) tables->add_component<ReadOverlordData>();
        if (std::filesystem::exists(dir_ / "assets/Xml/霸主选项表.xml")) tables->add_component<ReadOverlordProjectData>();
        if (std::filesystem::exists(dir_ / "assets/Xml/图鉴表.xml")) tables->add_component<ReadGalaxyMapData>();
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
    static int64_t now() { return eng::world().wall.now(); }

    OverlordDataManage* overlord = nullptr;
    GalaxyMapManage* galaxy = nullptr;
    EventDataManage* events = nullptr;
};

} // namespace bufftest
