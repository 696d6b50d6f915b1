#pragma once
// One run of the game: windowed with the GL renderer, or headless on a virtual frame clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/script.h"

namespace eng {
class Platform;
class Renderer;
} // namespace eng

namespace orbit {

struct GameOptions {
    bool headless = false;
    std::string data_dir;      // empty: the default folder
    std::optional<uint64_t> seed;
    std::string script_file;
    std::string report_file;
    double seconds = -1.0;     // stop after this much game time; < 0: run until quit
    int fps = 55;              // headless virtual frame rate
    std::string screenshot_file;
    int screenshot_frame = 120;
    std::string lang;          // overrides the system language
    bool debug = false;
    std::string clock;         // headless: the wall clock starts at this local "YYYY-MM-DD HH:MM:SS"
    bool tutorial_done = false; // a data folder without a tutorial step starts with it finished
    int width = 540, height = 960;
    bool size_given = false;   // --size: the window's remembered size is not used
    std::string exe_path;
    std::string assets_dir;    // empty: found from the executable
    // Called before every logical step (the balance simulator's player).
    std::function<void(class GameSession&)> before_step;
};

// What script actions and debug keys reach while a run is going.
class GameSession final : public diag::ScriptHost {
public:
    explicit GameSession(const GameOptions& o) : options(o) {}
    const GameOptions& options;
    bool quit_requested = false;
    eng::Platform* platform = nullptr;
    eng::Renderer* renderer = nullptr;
    float to_window_x(float x) const override;
    float to_window_y(float y) const override;
    bool take_screenshot(const std::string& file) override;
    bool window_key(const std::string& key) override;
    class DesktopOverlay* overlay = nullptr;
    // Screenshots asked for by the script in a window: taken after the next frame is drawn,
    // overlay and all.
    std::vector<std::string> queued_shots;
    bool stepping = false; // script actions of a step are being played
    void take_queued_shots();
    void schedule(double at, std::function<void()> fn) override; // game-time callback (release of a hold ...)
    void quit() override { quit_requested = true; }
    struct Pending {
        double at;
        std::function<void()> fn;
    };
    std::vector<Pending> pending;
};

// Sets up the engine for a run (data folder, log, preferences, random seed, language).
// Returns an exit code other than 0 when the run can't start.
int prepare_engine(const GameOptions& o);
// The actions every run has (tap, hold, clock ...); systems register theirs in their own files.
void register_builtin_actions();
int run_game(const GameOptions& o);

} // namespace orbit
