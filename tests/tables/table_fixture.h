#pragma once
// A clean engine whose assets folder is a scratch folder the test writes tables into.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "tables/PlanentDataMaganer.h"

namespace tabletest {

class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world().random.reseed(20240301);
        old_assets_ = eng::assets_dir();
        std::string tmpl = (std::filesystem::temp_directory_path() / "tables-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ / "Xml");
        eng::set_assets_dir(dir_.string());
        PlanentDataMaganer::airship_size_lookup = nullptr;
        PlanentDataMaganer::SetPlanetRowListener(nullptr);
    }
    void TearDown() override {
        eng::reset_world();
        PlanentDataMaganer::airship_size_lookup = nullptr;
        PlanentDataMaganer::SetPlanetRowListener(nullptr);
        eng::set_assets_dir(old_assets_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        eng::log_capture(false);
        eng::log_clear_captured();
        eng::log_set_quiet(false);
    }

    void write_table(const std::string& name, const std::string& xml) {
        std::ofstream out(dir_ / "Xml" / (name + ".xml"), std::ios::binary | std::ios::trunc);
        out << xml;
    }

    template <class T>
    T* spawn(const std::string& node_name) {
        return eng::world().create_node(node_name)->add_component<T>();
    }
    void frame() { eng::world().step_frame(1.0f / 60.0f); }

    // The error lines captured so far; valid until the next call.
    const std::vector<std::string>& errors() {
        errors_.clear();
        for (const auto& l : eng::log_captured())
            if (l.rfind("error: ", 0) == 0) errors_.push_back(l);
        return errors_;
    }
    static int count_lines(const std::string& exact) {
        int n = 0;
        for (const auto& l : eng::log_captured())
            if (l == exact) ++n;
        return n;
    }

    std::filesystem::path dir_;
    std::string old_assets_;
    std::vector<std::string> errors_;
};

// "<root>" + rows + "</root>"
inline std::string table_xml(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n" + rows + "</root>\n";
}

} // namespace tabletest
