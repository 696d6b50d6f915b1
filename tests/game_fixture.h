#pragma once
// A clean engine with the shipped assets and an in-memory preferences store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/game.h"
#include "combat/ChangePlanet.h"
#include "core/GuideStep.h"
#include "core/PrefKeys.h"
#include "core/RSAEncryption.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/ui/ui_system.h"
#include "engine/prefs.h"
#include "engine/world.h"

namespace orbit_test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::World& w = eng::reset_world();
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        w.random.reseed(1234);
        w.set_screen_size(540, 960);
    }
    void TearDown() override {
        eng::reset_world();
        eng::log_capture(false);
        eng::log_clear_captured();
    }
    // The loading scene with its first frame run: tables loaded, player state restored. A fresh
    // store starts with the tutorial finished, so tests of later systems see the game a player
    // who finished it sees; tutorial tests set `fresh_tutorial`.
    void boot_loading_scene() {
        if (!fresh_tutorial && eng::world().prefs().get_string(PrefKeys::guide).empty())
            eng::world().prefs().set_string(PrefKeys::guide, std::to_string(guide::kFinished));
        ASSERT_TRUE(eng::world().load_scene_now("Loading"));
        eng::world().step_frame(1.0f / 55.0f);
    }
    void boot_main_scene() {
        boot_loading_scene();
        run_seconds(7.6);
        eng::world().step_frame(1.0f / 55.0f);
    }
    // A press of the finger on the button, as `T click` makes it; false (with the reason in
    // `why`) when it cannot be pressed.
    bool press_button(eng::Node* button, std::string& why) {
        if (!button) return false;
        eng::ui::PressCheck c = eng::ui::system().check_press(*button);
        if (!c.ok()) {
            why = c.why;
            return false;
        }
        auto& w = eng::world();
        w.input().press(c.point);
        w.step_frame(1.0f / 55.0f);
        w.input().release(c.point);
        w.step_frame(1.0f / 55.0f);
        return true;
    }
    bool fresh_tutorial = false;
    void run_seconds(double s, double fps = 55.0) {
        int frames = int(s * fps + 0.5);
        for (int i = 0; i < frames; ++i) eng::world().step_frame(float(1.0 / fps));
    }
};

// The same over a save folder of its own and a test save key, so save files survive a restart
// within the test (a fresh engine, the folder kept) and nothing leaks into another test.
class SaveFolderGameFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "orbit-saves-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder_ = tmpl;
        old_data_ = eng::data_dir();
        old_key_ = RSAEncryption::key;
        eng::set_data_dir(folder_);
        RSAEncryption::key = "save-folder-test-key-0123456789a"; // test data only
    }
    void TearDown() override {
        GameFixture::TearDown();
        eng::set_data_dir(old_data_);
        RSAEncryption::key = old_key_;
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // A program start on the same folder: a fresh engine, then the main scene; `before` runs
    // on the fresh engine first (stored preferences, say).
    void restart_main_scene(const std::function<void()>& before = {}) {
        eng::reset_world().random.reseed(1234);
        eng::world().set_screen_size(540, 960);
        ChangePlanet::IsInit = true; // each start gives the planet its look
        if (before) before();
        boot_main_scene();
    }
    std::string folder_, old_data_, old_key_;
};

} // namespace orbit_test
