#pragma once
// A clean engine over scratch assets and data folders, a test save key and captured log lines.
// Table, text, sign-in, passed-planet and buff tests build on it and write only what they need.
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

namespace orbit_test {

class ScratchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
        old_assets_ = eng::assets_dir();
        old_data_ = eng::data_dir();
        old_key_ = RSAEncryption::key;
        std::string tmpl = (std::filesystem::temp_directory_path() / "orbit-scratch-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ / "assets" / "Xml");
        std::filesystem::create_directories(dir_ / "assets" / "Json");
        eng::set_assets_dir((dir_ / "assets").string());
        eng::set_data_dir((dir_ / "data").string());
        RSAEncryption::key = "scratch-test-key-0123456789abcde"; // test data only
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

    // A file under the scratch assets folder, e.g. "Xml/文本表.xml".
    void write_asset(const std::string& relative, const std::string& text) {
        std::ofstream out(dir_ / "assets" / relative, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::filesystem::path data_file(const std::string& name) const { return dir_ / "data" / name; }

    template <class T>
    T* spawn(const std::string& node_name = "Data") {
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
    std::string old_assets_, old_data_, old_key_;
    std::vector<std::string> errors_;
};

// "<root>" + rows + "</root>"
inline std::string table_xml(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n" + rows + "</root>\n";
}

} // namespace orbit_test
