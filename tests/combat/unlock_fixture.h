/*
 * Runs the auto-launcher side of the game from its loading scene while all it saves goes to a
 * throwaway folder. Set-up redirects the data folder, the save key and analytics, which are
 * process-wide, and tear-down undoes this. A test may call store() to prepare a save, then
 * start_game(), which fills `manager` and `missiles_root`; restart() repeats the start on the same
 * folder. The other helpers read back launchers, table rows, shots and saves, while analytics
 * events gather as text in `events`.
 */
#pragma once
// The main scene with the auto-launcher manager, over a scratch data folder and a test save key,
// so "DFJsonData.json" can be written, read back and handed in before a start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "combat/DF_28Controller.h"
#include "combat/RocketView.h"
#include "combat/UnlockDFManager.h"
#include "combat/UnlockDF_28Controller.h"
#include "core/PlayerDataManager.h"
#include "core/RSAEncryption.h"
#include "core/WriteReadDJsonData.h"
#include "core/diag/report.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "services/analytics.h"
#include "tables/ReadDFData.h"

namespace orbit_test {

using Record = DataStruct::DFJsonDataStruct;

// Keeps the custom events as "event label=value".
class Recorder final : public services::Analytics {
public:
    // Holds a reference, so the vector has to outlive the recorder.
    explicit Recorder(std::vector<std::string>& out) : out_(out) {}
    void LogEvent(const std::string& event, const std::map<std::string, std::string>& params) override {
        std::string line = event;
        // A std::map is walked in key order, so the text is the same however the parameters were
        // filled in, such as "event a=1 b=2".
        for (const auto& [k, v] : params) line += " " + k + "=" + v;
        out_.push_back(line);
    }
    void StartLevel(const std::string&) override {}
    void OutLevel(const std::string&, int) override {}

private:
    std::vector<std::string>& out_;
};

class UnlockFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        old_data_ = eng::data_dir();
        old_key_ = RSAEncryption::key;
        std::string tmpl = (std::filesystem::temp_directory_path() / "unlock-test-XXXXXX").string();
        // mkdtemp writes the final name over the six X characters, which is why it gets the
        // string's own buffer.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        eng::set_data_dir(dir_.string());
        RSAEncryption::key = "unlock-test-key-0123456789abcdef"; // test data only
        diag::reset_report_counters();
        services::install_analytics(std::make_unique<Recorder>(events));
    }
    void TearDown() override {
        // The base goes first, while folder and key are still the test's, so a save made during
        // shutdown can't land in the real data folder.
        GameFixture::TearDown();
        // Drops the recorder before `events`, which it writes to, is destroyed with the fixture.
        services::install_analytics(nullptr);
        eng::set_data_dir(old_data_);
        RSAEncryption::key = old_key_;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The game from its loading scene to the main scene's first frame (managers loaded).
    void start_game() {
        boot_main_scene();
        manager = UnlockDFManager::_instance;
        // A failed ASSERT leaves only this helper; the calling test runs on with the pointer null
        // unless it checks for itself.
        ASSERT_NE(manager, nullptr);
        missiles_root = eng::world().find("DF_28Parent");
        ASSERT_NE(missiles_root, nullptr);
    }
    // Quit and start again on the same data folder.
    void restart() {
        // Leaves the old `manager` and `missiles_root` dangling until start_game() looks them up
        // again.
        eng::reset_world();
        // The fixed seed makes the random draws after a restart repeatable.
        eng::world().random.reseed(1234);
        eng::world().set_screen_size(540, 960);
        start_game();
    }

    void store(const std::vector<Record>& records) {
        ASSERT_TRUE(WriteReadDJsonData::_instance->SaveRecord(records, UnlockDFManager::kSaveFile));
    }
    std::vector<Record> stored() {
        std::vector<Record> out;
        auto r = WriteReadDJsonData::_instance->LoadRecord(UnlockDFManager::kSaveFile, out);
        // Only a damaged file counts as a failure. With other results the caller gets whatever was
        // loaded, possibly nothing.
        EXPECT_NE(r, LoadResult::Damaged);
        return out;
    }
    bool file_exists() { return std::filesystem::exists(dir_ / UnlockDFManager::kSaveFile); }
    void frame(float dt = 1.0f / 55.0f) { eng::world().step_frame(dt); }

    // The launchers as components of the manager's object, which is what really fires.
    std::vector<UnlockDF_28Controller*> components() {
        std::vector<UnlockDF_28Controller*> out;
        manager->node().get_components(out);
        return out;
    }
    static std::vector<std::pair<std::string, int>> keys_levels(const std::vector<UnlockDF_28Controller*>& list) {
        std::vector<std::pair<std::string, int>> out;
        for (auto* c : list) out.emplace_back(c->CurrentKey, c->CurrentLevel);
        return out;
    }
    static const DataStruct::DFDataStruct& row(const std::string& key, int level) {
        // The key and level must exist in the table, as the result is a reference to the row
        // itself.
        const auto* r = ReadDFData::_instance->GetData(key, level);
        EXPECT_NE(r, nullptr) << key << " level " << level;
        return *r;
    }
    int64_t auto_shots() { return diag::report_counter("auto_missiles_launched"); }
    size_t save_lines() {
        size_t n = 0;
        // Counts only save lines that hold launcher records, recognised by the quoted "Piece"
        // field.
        for (const auto& l : eng::log_captured())
            if (l.rfind("SAVE DATA:", 0) == 0 && l.find("\"Piece\"") != std::string::npos) ++n;
        return n;
    }

    UnlockDFManager* manager = nullptr;
    eng::Node* missiles_root = nullptr;
    std::vector<std::string> events;
    std::filesystem::path dir_;

private:
    std::string old_data_;
    std::string old_key_;
};

} // namespace orbit_test

namespace DataStruct {
// Defined in the record's own namespace so that gtest finds it by argument lookup, also when it
// compares whole vectors of records.
inline bool operator==(const DFJsonDataStruct& a, const DFJsonDataStruct& b) {
    return a.Key == b.Key && a.Level == b.Level && a.Piece == b.Piece;
}
// Makes a failed comparison readable: a record prints as {1001, 1, 0}.
inline std::ostream& operator<<(std::ostream& os, const DFJsonDataStruct& r) {
    return os << "{" << r.Key << ", " << r.Level << ", " << r.Piece << "}";
}
} // namespace DataStruct
