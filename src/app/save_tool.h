#pragma once
// "save" on the command line: look into and make save files with the game's own key.
#include <iosfwd>
#include <string>
#include <vector>

namespace orbit {

// `args` are the words after "save" (a leading "save" is skipped too). Uses the key setting,
// loading the settings first if nobody has. Exit codes: 0 ok, 1 a file invalid, 2 usage or setup.
int run_save_tool(const std::vector<std::string>& args);
int run_save_tool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err);

// The --help text.
const char* save_tool_usage();

} // namespace orbit
