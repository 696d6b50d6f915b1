#pragma once
// Headless and windowed runs can be driven by a script: one action a line,
// "<game-seconds> <action> <args>", '#' starts a comment. The actions themselves are registered
// in core/diag.
#include <string>
#include <vector>

#include "core/diag/script_actions.h"

namespace orbit {

using diag::ScriptAction;

// Reads the script text; on the first bad line returns false with "line N: ..." in error.
bool parse_script(const std::string& text, bool debug, std::vector<ScriptAction>& out, std::string* error);

bool parse_number_arg(const std::string& s, double& out);

} // namespace orbit
