#pragma once
// "simulate" on the command line: the real game, headless, played for hours by a strategy that
// plays like a person, several seeds at once; writes timelines, planet times and plots.
#include <string>
#include <vector>

namespace orbit {

// `args` are the words after "simulate". Exit codes: 0 ok, 1 a run failed, 2 usage.
int run_simulate(const std::vector<std::string>& args, const std::string& exe_path);

} // namespace orbit
