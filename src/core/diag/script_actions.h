#pragma once
// The actions a run's script can call, "<game-seconds> <action> <args>" a line. Each system
// registers its own next to its code; the app reads the script and plays them.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace diag {

struct ScriptAction {
    double at = 0.0;
    std::string verb;
    std::vector<std::string> args;
    int line = 0;
};

// What an action may ask of the run playing it.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // fn runs at that time of the run (GameClock::run_time), before the frame is stepped.
    virtual void schedule(double at, std::function<void()> fn) = 0;
    virtual void quit() = 0;
    virtual bool take_screenshot(const std::string& file) = 0;
    // A key the window itself answers (fullscreen, the overlay, the screenshot key); false when
    // the key is the game's or there is no window.
    virtual bool window_key(const std::string&) { return false; }
    // Script coordinates are pixels of the 540x960 reference window.
    virtual float to_window_x(float x) const = 0;
    virtual float to_window_y(float y) const = 0;
};

struct ActionSpec {
    size_t min_args = 0;
    size_t max_args = 0;
    bool debug_only = false;
    // Checks the arguments when the script is read; false with a reason stops the run.
    std::function<bool(const std::vector<std::string>&, std::string*)> validate;
    std::function<void(const ScriptAction&, ScriptHost&)> run;
    std::string usage;
};

std::map<std::string, ActionSpec>& script_actions();
void register_script_action(const std::string& verb, ActionSpec plan);

// Runs fn as soon as ready() holds. The systems come with the main scene, 7.5 s into a run: an
// action due before that waits for them, frame by frame, 30 s at most; then one line says that
// `what` is not in this scene.
void when_ready(const ScriptAction& a, ScriptHost& s, const std::string& what, std::function<bool()> ready,
                std::function<void()> fn);

} // namespace diag
