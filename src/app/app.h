#pragma once
#include <string>

namespace orbit {
// The whole command line: the game, the headless driver and the save tool.
int run_app(int argc, char** argv);
// The script actions of --help, from the action registry: every registered verb with its usage.
std::string script_actions_help();
}
