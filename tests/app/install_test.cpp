// A clean install into a scratch prefix: the installed game starts from there without the
// source tree, keeps player files in the XDG data folder, and its desktop entry is valid.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_run.h"

namespace fs = std::filesystem;

TEST(Install, TheInstalledGameRunsFromItsPrefix) {
    fs::path prefix = fs::temp_directory_path() / "orbit-install-test";
    fs::remove_all(prefix);
    fs::path build = fs::path(ORBIT_BINARY).parent_path();
    auto inst = orbit_test::shell("cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "'");
    ASSERT_EQ(inst.exit_code, 0) << inst.output;
    fs::path game = prefix / "bin" / "orbitstrike";
    ASSERT_TRUE(fs::exists(game));
    EXPECT_TRUE(fs::exists(prefix / "share/orbitstrike/assets/Xml/星球表.xml"));
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/scalable/apps/orbitstrike.svg"));

    // from another folder, with the source tree's assets out of reach
    const std::string env = "cd / && env ORBITSTRIKE_NO_SOURCE_ASSETS=1 XDG_DATA_HOME='" + (prefix / "xdg").string() + "' ";
    auto version = orbit_test::shell(env + "'" + game.string() + "' --version");
    EXPECT_EQ(version.exit_code, 0) << version.output;
    EXPECT_NE(version.output.find("orbitstrike "), std::string::npos) << version.output;
    auto run = orbit_test::shell(env + "'" + game.string() + "' --headless --seconds 9 --seed 2");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(fs::exists(prefix / "xdg/orbitstrike/prefs.sqlite3")) << "player files in $XDG_DATA_HOME/orbitstrike";
    auto lint = orbit_test::shell(env + "'" + game.string() + "' lint");
    EXPECT_EQ(lint.exit_code, 0) << lint.output;

    fs::path entry = prefix / "share/applications/orbitstrike.desktop";
    ASSERT_TRUE(fs::exists(entry));
    auto valid = orbit_test::shell("desktop-file-validate '" + entry.string() + "'");
    EXPECT_EQ(valid.exit_code, 0) << valid.output << " (desktop-file-validate comes with desktop-file-utils)";
    EXPECT_TRUE(valid.output.empty()) << valid.output;
    fs::remove_all(prefix);
}
