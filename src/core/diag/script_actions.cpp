#include "core/diag/script_actions.h"

namespace diag {

std::map<std::string, ActionSpec>& script_actions() {
    static std::map<std::string, ActionSpec> actions;
    return actions;
}

void register_script_action(const std::string& verb, ActionSpec plan) { script_actions()[verb] = std::move(plan); }

} // namespace diag
