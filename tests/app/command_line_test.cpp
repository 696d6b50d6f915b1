// The game binary as a player meets it on a terminal: --help lists every script action there
// is, and a normal start keeps stderr for warnings and errors while log.txt gets everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/game.h"
#include "app/script.h"
#include "core/diag/script_actions.h"
#include "game_run.h"

namespace fs = std::filesystem;

namespace {

// Starts the built game through a shell with stdout and stderr sent to separate files, so each
// test can judge the streams apart. The tests compare them with the script action registry of the
// test process and with the log.txt in the game's data folder. Each run reuses the same two
// capture files, so run_binary copies their text into Streams before it returns.
class CommandLine : public orbit_test::GameRunFixture {
protected:
    struct Streams {
        int exit_code = -1;
        std::string out, err;
    };
    Streams run_binary(const std::string& args) {
        Streams s;
        fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        // The parentheses keep these redirections inside a subshell, apart from whatever the shell
        // helper does with its own output.
        s.exit_code = orbit_test::shell("(" + std::string(ORBIT_BINARY) + " " + args + " >" + out.string() + " 2>" +
                                        err.string() + ")")
                          .exit_code;
        s.out = read(out);
        s.err = read(err);
        return s;
    }
    // A file that cannot be opened reads as empty text.
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Text that ends in a newline gives no empty last entry, and empty text gives no entries, so
    // the size is the number of lines printed.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::string headless(const std::string& data) {
        return "--headless --seconds 10 --seed 3 --data-dir " + (dir / data).string();
    }
};

TEST_F(CommandLine, HelpListsEveryScriptActionOfTheRegistry) {
    Streams help = run_binary("--help");
    ASSERT_EQ(help.exit_code, 0) << help.err;
    // The help text came from another process; this one has to fill its own registry before
    // comparing.
    orbit::register_builtin_actions();
    ASSERT_GE(diag::script_actions().size(), 15u);
    size_t debug_heading = help.out.find("need --debug");
    ASSERT_NE(debug_heading, std::string::npos) << help.out;
    for (const auto& [verb, plan] : diag::script_actions()) {
        // The newlines on both sides demand a whole line, so a usage that merely begins a longer
        // one does not count.
        size_t at = help.out.find("\n  " + plan.usage + "\n");
        ASSERT_NE(at, std::string::npos) << verb << " is missing from --help:\n" << help.out;
        EXPECT_EQ(at > debug_heading, plan.debug_only) << verb << " is listed under the wrong heading";
    }
    EXPECT_NE(help.out.find(orbit::script_actions_help()), std::string::npos) << "the footer is the generated list";
}

TEST_F(CommandLine, ANormalStartKeepsStderrForWarningsAndErrors) {
    Streams plain = run_binary(headless("data"));
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    // No output passes too; what is printed must carry one of the two prefixes.
    for (const auto& l : lines(plain.err))
        EXPECT_TRUE(l.rfind("error: ", 0) == 0 || l.rfind("warning: ", 0) == 0) << "on stderr: " << l;
    std::vector<std::string> logged = lines(read(dir / "data" / "log.txt"));
    for (const char* line : {"ReadAllData", "1001", "ReadDFDataFile"})
        EXPECT_NE(std::find(logged.begin(), logged.end(), line), logged.end()) << line << " is in log.txt";

    Streams verbose = run_binary(headless("data") + " --verbose");
    ASSERT_EQ(verbose.exit_code, 0) << verbose.err;
    std::vector<std::string> echoed = lines(verbose.err);
    for (const char* line : {"ReadAllData", "1001"})
        EXPECT_NE(std::find(echoed.begin(), echoed.end(), line), echoed.end()) << line << " echoed with --verbose";
}

TEST_F(CommandLine, ALogTheDataFolderCannotHoldIsSaidOnceAndTheGameRuns) {
    fs::create_directories(dir / "data" / "log.txt"); // a folder where the file should be
    Streams r = run_binary(headless("data"));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_NE(err[0].find((dir / "data" / "log.txt").string()), std::string::npos) << err[0];
}

} // namespace
