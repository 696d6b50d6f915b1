/*
 * Reads the command line and decides what runs. A first word of "save", "simulate" or "lint" hands
 * the remaining words to that tool before the game's own parser exists; otherwise the options are
 * collected in a GameOptions, checked and passed to run_game. The value returned is the exit code:
 * 2 stands for a missing assets folder or a wrong option value found here, while the parser and
 * the tools supply their own.
 */
#include "app/app.h"

#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/game.h"
#include "app/save_tool.h"
#include "app/script.h"
#include "app/simulate.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "tables/TableLint.h"

namespace orbit {

// Builds the list from the action registry, so it shows only what has been registered by the time
// of the call. An action without a usage text is shown as "T" and its verb; the debug heading
// appears only if there is a debug action.
std::string script_actions_help() {
    std::string plain, debug;
    for (const auto& [verb, plan] : diag::script_actions()) {
        std::string line = "  " + (plan.usage.empty() ? "T " + verb : plan.usage) + "\n";
        (plan.debug_only ? debug : plain) += line;
    }
    std::string out = "Script actions, one a line (T: game seconds; X Y: pixels of a 540x960 window):\n" + plain;
    if (!debug.empty()) out += "Debug script actions (need --debug):\n" + debug;
    return out;
}

// argv starts at the word "lint", which the parser skips as if it were the program's name. The
// real program path therefore comes separately in exe, for finding the assets folder.
int run_lint(int argc, char** argv, const char* exe) {
    CLI::App app{"orbitstrike lint: every cross-reference of the balance tables, the login rewards and the\n"
                 "text table; one line a problem (file:line:attribute: message), exit 1 when any"};
    std::string tables_dir;
    app.add_option("--tables", tables_dir, "folder of the tables to check (holding Xml/ and Json/, or the XML files)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here as an exception too; exit() prints the help or the error and returns
        // the matching code, 0 for help.
        return app.exit(e);
    }
    std::string looked;
    if (!eng::locate_assets(exe, &looked)) {
        std::fprintf(stderr, "orbitstrike: no assets folder found (looked in: %s)\n", looked.c_str());
        return 2;
    }
    // --tables replaces only the first folder. The second is the game's assets folder in either
    // case, which is why that must be found even when --tables is given.
    tables::LintFolders where{tables_dir.empty() ? eng::assets_dir() : tables_dir, eng::assets_dir()};
    auto problems = tables::lint_tables(where);
    // Problems go to stdout and the summary to stderr, so redirected output holds nothing but
    // problem lines.
    for (const auto& p : problems) std::printf("%s\n", tables::to_string(p).c_str());
    if (problems.empty()) std::fprintf(stderr, "lint: the tables hold together\n");
    else std::fprintf(stderr, "lint: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

int run_app(int argc, char** argv) {
    // "save ..." is the save-file tool; everything else starts the game.
    if (argc >= 2 && std::string(argv[1]) == "save") {
        // the tool reads the same key setting as the game, from the game's assets folder
        std::string looked;
        if (!eng::locate_assets(argv[0], &looked)) {
            std::fprintf(stderr, "orbitstrike: no assets folder found (looked in: %s)\n", looked.c_str());
            return 2;
        }
        // Skips the program name and "save"; a bare "save" gives an empty list.
        std::vector<std::string> args(argv + 2, argv + argc);
        return run_save_tool(args);
    }

    // "simulate" plays the game headless for hours with strategies, for balancing.
    if (argc >= 2 && std::string(argv[1]) == "simulate")
        return run_simulate(std::vector<std::string>(argv + 2, argv + argc), argv[0]);
    // "lint" checks the balance tables without starting the game.
    if (argc >= 2 && std::string(argv[1]) == "lint") return run_lint(argc - 1, argv + 1, argv[0]);

    CLI::App app{"orbitstrike: tap the planet, hold to charge a volley, bring the planets down.\n"
                 "Also: orbitstrike save decode FILE | save encode FILE | save check DIR\n"
                 "      orbitstrike lint [--tables DIR]   (every cross-reference of the balance tables)\n"
                 "      orbitstrike simulate --hours H --out DIR [--strategy active|idle|both] [--seeds N] [--tables DIR]"};
    app.set_version_flag("--version", std::string("orbitstrike ") + ORBIT_VERSION);
    GameOptions o;
    o.exe_path = argc > 0 ? argv[0] : "";
    uint64_t seed = 0;
    std::string size;
    app.add_flag("--headless", o.headless, "run without a window on a virtual frame clock, as fast as possible");
    app.add_option("--data-dir", o.data_dir, "folder for the player's files (default $XDG_DATA_HOME/orbitstrike)");
    // The option is kept so that its presence can be asked after parsing: --seed 0 is a chosen
    // seed, while no --seed leaves o.seed untouched.
    auto* seed_opt = app.add_option("--seed", seed, "random seed; the same seed repeats a headless run exactly");
    app.add_option("--script", o.script_file, "script of timed actions ('<seconds> <action> <args>' a line)");
    app.add_option("--report", o.report_file, "write a JSON report of the run to this file at exit");
    app.add_option("--seconds", o.seconds, "stop after this many game seconds");
    app.add_option("--fps", o.fps, "frames per game second of a headless run (default 55)")->check(CLI::Range(1, 1000));
    app.add_option("--screenshot", o.screenshot_file, "write a PNG of the window after --screenshot-frame frames, then exit");
    app.add_option("--screenshot-frame", o.screenshot_frame, "frame of the screenshot (default 120)")->check(CLI::Range(1, 1000000));
    app.add_option("--lang", o.lang, "language of the captions: zh, en, ja, ko (default: the system's)");
    app.add_option("--size", size, "window size WIDTHxHEIGHT (default 540x960)");
    app.add_flag("--debug", o.debug,
                 "debug keys in the window (g: unlock or level up the next missile, f: 10 fragments, n: social\n"
                 "login, t: statistics) and the\n"
                 "debug script actions listed below; off by default");
    bool verbose = false;
    app.add_flag("--verbose", verbose, "every log line on stderr too (otherwise warnings and errors only; all go to log.txt)");
    app.add_flag("--tutorial-done", o.tutorial_done,
                 "a data folder without a tutorial step starts with the tutorial finished (runs about later systems)");
    app.add_option("--clock", o.clock, "headless runs: start the wall clock at this local \"YYYY-MM-DD HH:MM:SS\"");
    // Must come before the footer, which is built here as finished text from the registry, and
    // before parse(), which is where --help takes effect.
    register_builtin_actions();
    app.footer(script_actions_help());
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (*seed_opt) o.seed = seed;
    eng::log_set_verbose(verbose);
    // The parser checks options one by one; this rule joins two of them and has to wait until both
    // are known.
    if (!o.clock.empty() && !o.headless) {
        std::fprintf(stderr, "orbitstrike: --clock needs --headless\n");
        return 2;
    }
    // remembered_window looks at this flag: a size from the command line keeps the saved window
    // size and position from being applied.
    o.size_given = !size.empty();
    // Both numbers must be read: "800x600" gives width 800 and height 600, while "800" yields one
    // number and is refused.
    if (!size.empty() && std::sscanf(size.c_str(), "%dx%d", &o.width, &o.height) != 2) {
        std::fprintf(stderr, "orbitstrike: --size takes WIDTHxHEIGHT\n");
        return 2;
    }
    return run_game(o);
}

} // namespace orbit
