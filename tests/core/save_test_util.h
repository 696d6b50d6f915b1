#pragma once
// Shared by the save-file tests: a scratch folder, a fixed test key, captured log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/RSAEncryption.h"
#include "core/settings.h"
#include "engine/log.h"

namespace savetest {

// Test data only; the game's key is a setting.
inline constexpr const char* kKey = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
inline constexpr const char* kOtherKey = "vutsrqponmlkjihgfedcba9876543210";

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void spit(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh folder, the test key loaded, log lines captured and kept off the terminal.
class SaveFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orbit-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        reset_settings();
        RSAEncryption::key = kKey;
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
    }
    void TearDown() override {
        eng::log_capture(false);
        eng::log_clear_captured();
        eng::log_set_quiet(false);
        reset_settings();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    bool no_log_line_has(const std::string& needle) const {
        for (const auto& l : eng::log_captured())
            if (l.find(needle) != std::string::npos) return false;
        return true;
    }
    std::filesystem::path dir;
};

} // namespace savetest
