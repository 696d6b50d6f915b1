/*
 * Holds the verb table in a function-local static, so systems can register during static
 * initialisation, and retries an action until its system is ready.
 */
#include "core/diag/script_actions.h"

#include "engine/log.h"
#include "engine/world.h"

namespace diag {

std::map<std::string, ActionSpec>& script_actions() {
    static std::map<std::string, ActionSpec> actions;
    return actions;
}

void register_script_action(const std::string& verb, ActionSpec plan) { script_actions()[verb] = std::move(plan); }

void when_ready(const ScriptAction& a, ScriptHost& s, const std::string& what, std::function<bool()> ready,
                std::function<void()> fn) {
    if (ready()) {
        fn();
        return;
    }
    double now = eng::world().clock.run_time;
    // Retries copy the action with its original time, so one due at 2 s gives up after 32 s.
    if (now > a.at + 30.0) {
        eng::log_error(a.verb + ": no " + what + " in this scene");
        return;
    }
    s.schedule(now + 1e-6, [a, &s, what, ready, fn] { when_ready(a, s, what, ready, fn); }); // next frame
}

} // namespace diag
