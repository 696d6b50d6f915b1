#pragma once
// Headless and windowed runs can be driven by a script: one action a line,
// "<game-seconds> <action> <args>", '#' starts a comment.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orbit {

struct ScriptAction {
    double at = 0.0;
    std::string verb;
    std::vector<std::string> args;
    int line = 0;
};

class GameSession;

struct ActionSpec {
    size_t min_args = 0;
    size_t max_args = 0;
    bool debug_only = false;
    // Checks the arguments when the script is read; false with a reason stops the run.
    std::function<bool(const std::vector<std::string>&, std::string*)> validate;
    std::function<void(const ScriptAction&, GameSession&)> run;
    std::string usage;
};

// Actions by verb; later systems add theirs next to their code.
std::map<std::string, ActionSpec>& script_actions();
void register_script_action(const std::string& verb, ActionSpec plan);

// Reads the script text; on the first bad line returns false with "line N: ..." in error.
bool parse_script(const std::string& text, bool debug, std::vector<ScriptAction>& out, std::string* error);

bool parse_number_arg(const std::string& s, double& out);

} // namespace orbit
