/*
 * Takes one run of the game from its options to an exit code. prepare_engine builds a new world
 * with its settings, preferences, services and script actions; run_game then loads the first scene
 * and steps it at a fixed rate, headless on a virtual clock or in a window paced by FramePacer.
 * Script actions and window events both end in the world's input and its GUI event queue, so the
 * game sees them alike. Work that belongs to a later step waits in the session's pending list, and
 * pictures asked for during a step wait in queued_shots until a frame has been drawn.
 */
#include "app/game.h"

#include "core/GuideStep.h"
#include "core/PrefKeys.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include "app/content.h"
#include "app/desktop.h"
#include "combat/UnlockDFManager.h"
#include "core/GuideStep.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "core/diag/report.h"
#include "core/settings.h"
#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/frame_pacer.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/render/render_types.h"
#include "engine/render_components.h"
#include "engine/ui/controls.h"
#include "engine/ui/scroll.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "services/analytics.h"
#include "services/attribution.h"
#include "services/social.h"
#include "services/ad_network.h"
#include "services/sound.h"
#include "tables/PlanentDataMaganer.h"

namespace orbit {

// Scripts speak in a picture 540 wide and 960 high whatever the window's size: on a screen 1080
// wide, x 270 becomes 540. Width and height scale separately, so a point keeps its relative place
// even when the window has another shape.
float GameSession::to_window_x(float x) const { return x * float(eng::world().screen_width()) / 540.0f; }
float GameSession::to_window_y(float y) const { return y * float(eng::world().screen_height()) / 960.0f; }

// Entries stay in the order they were added, not in order of time; the step in run_game walks the
// whole list and compares `at` with the world's run_time.
void GameSession::schedule(double at, std::function<void()> fn) { pending.push_back({at, std::move(fn)}); }

// In a window, true during a step means just that the picture is queued; if writing it fails
// later, the log says so. Outside a step the picture is read and written at once, and the result
// is the real one.
bool GameSession::take_screenshot(const std::string& file) {
    if (!renderer) {
        eng::log_error("screenshot " + file + ": this run has no window (headless)");
        return false;
    }
    if (platform && stepping) { // wait for the frame this step draws
        queued_shots.push_back(file);
        return true;
    }
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // The platform draws the overlay after the renderer has drawn its frame, so while the figures
    // show, the picture is read from the window and not from the renderer.
    bool read = platform && overlay && overlay->showing() ? platform->read_window(px, w, h) : renderer->read_pixels(px, w, h);
    if (!read || !eng::write_png(file, px, w, h)) {
        eng::log_error("screenshot " + file + ": could not write the picture");
        return false;
    }
    eng::log("screenshot written: " + file);
    return true;
}

// True means the window used the key up; on false the caller hands it to the game's input. A
// headless run has no platform, so there even f11 goes to the game.
bool GameSession::window_key(const std::string& key) {
    if (!platform) return false;
    if (key == "f11") platform->set_fullscreen(!platform->fullscreen());
    else if (key == "f3" && overlay) overlay->stats = !overlay->stats;
    else if (key == "f12" && overlay) queued_shots.push_back({}); // named when taken
    else return false;
    return true;
}

void GameSession::take_queued_shots() {
    // The list is moved out before the walk, so a picture queued while these are taken waits for
    // the next frame instead of growing the vector under the loop. An empty name is F12's, for
    // which screenshot_key finds the file name.
    auto shots = std::move(queued_shots);
    queued_shots.clear();
    for (const auto& f : shots) {
        if (f.empty()) screenshot_key(*this);
        else take_screenshot(f);
    }
}

namespace {

using diag::register_script_action;
using diag::ScriptHost;

// Missing arguments are tolerated: the loop stops at the list's size and the third value is looked
// at just when present. That lets the two-argument actions share this check with hold, whose third
// argument is a duration.
bool validate_xy(const std::vector<std::string>& a, std::string* why) {
    double v;
    for (size_t i = 0; i < 2 && i < a.size(); ++i)
        if (!parse_number_arg(a[i], v)) {
            *why = "coordinates must be numbers";
            return false;
        }
    if (a.size() > 2 && (!parse_number_arg(a[2], v) || v < 0)) {
        *why = "seconds must be a number >= 0";
        return false;
    }
    return true;
}

// Needs at least two arguments that are already known to be numbers, as the parse results are not
// looked at here.
eng::vec2 xy(const ScriptAction& a, ScriptHost& s) {
    double x = 0, y = 0;
    parse_number_arg(a.args[0], x);
    parse_number_arg(a.args[1], y);
    return eng::vec2(s.to_window_x(float(x)), s.to_window_y(float(y)));
}

// Why a path from the scene root finds nothing: the part that is missing under the last one found.
std::string missing_part(const std::string& path) {
    // Tries longer and longer beginnings of the path. For HUD/Panel/Next with no Panel, "HUD" is
    // found, then "HUD/Panel" is not, and the answer is: HUD has no child "Panel".
    std::string found;
    size_t from = 0;
    // The comparison includes the size itself, so an empty path, or the empty part after a closing
    // slash, is still looked up once.
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        std::string upto = path.substr(0, slash);
        if (!eng::world().find_path(upto)) {
            std::string part = upto.substr(from);
            return found.empty() ? "no scene root named \"" + part + "\"" : found + " has no child \"" + part + "\"";
        }
        found = upto;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    // Reached when each beginning, the whole path included, was found in this walk.
    return "not found";
}

// A press and a release at the button's centre on the next frame, as a finger would make them:
// whatever stands in the way (a window in front, a cover, a hidden parent) is said in a line.
void click(const std::string& path, ScriptHost& s) {
    eng::Node* n = eng::world().find_path(path);
    if (!n) {
        eng::log_warning("click " + path + ": " + missing_part(path));
        return;
    }
    // The check supplies both the reason for a refusal and the point to press, so it has to run
    // before anything is sent to the input.
    eng::ui::PressCheck check = eng::ui::system().check_press(*n);
    if (!check.ok()) {
        eng::log_warning("click " + path + ": " + check.why);
        return;
    }
    // A passed check is taken to mean that the node has a Button; there is no second test for null
    // here.
    auto* button = n->get_component<eng::ui::Button>();
    // Shared, because the flag outlives this function: the button's listener sets it and the
    // second callback reads it two steps from now.
    auto fired = std::make_shared<bool>(false);
    int listener = button->add_listener([fired] { *fired = true; });
    eng::vec2 p = check.point;
    eng::world().input().press(p);
    eng::world().queue_gui_event({eng::GuiEvent::Type::Press, p});
    eng::log("click " + path);
    // The click may destroy its own button, for example by closing the window it stands in, so the
    // callbacks keep a reference they can test and not the bare pointer.
    eng::Ref<eng::Node> target = n->ref();
    // A millionth of a second is more than the tolerance of 1e-9 with which a step picks due
    // entries, so this can't run in the current step; it is far less than a step (about 0.018 s at
    // 55 a second), so it runs in the next one. The session is captured by reference, which holds
    // because the session itself owns the list of callbacks.
    s.schedule(eng::world().clock.run_time + 1e-6, [p, path, fired, listener, target, &s] {
        eng::world().input().release(p);
        eng::world().queue_gui_event({eng::GuiEvent::Type::Release, p});
        // the release frame has run by the next step
        s.schedule(eng::world().clock.run_time + 1e-6, [path, fired, listener, target] {
            // The listener comes off whether or not it fired, so repeated clicks on one button
            // don't pile up listeners.
            if (eng::Node* t = target.get())
                if (auto* b = t->get_component<eng::ui::Button>()) b->remove_listener(listener);
            if (!*fired) eng::log_warning("click " + path + ": the press did not reach the button");
        });
    });
}

// The words of a line's text, as the script split them.
std::string joined(const std::vector<std::string>& words) {
    // One space goes between words. No words give an empty text, which is what compose without
    // arguments sends.
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

} // namespace

// Registered by verb: a second call replaces the same actions.
void register_builtin_actions() {
    // The point is converted once and the release reuses it, so a window resized between the two
    // frames doesn't turn the tap into a drag.
    register_script_action("tap", {2, 2, false, validate_xy, [](const ScriptAction& a, ScriptHost& s) {
        eng::vec2 p = xy(a, s);
        eng::world().input().press(p);
        // The input state and the GUI queue are told separately, just as the window's event loop
        // does for a real finger. With one of the two left out, part of the game would miss the
        // press.
        eng::world().queue_gui_event({eng::GuiEvent::Type::Press, p});
        // released on the next frame, so the press is seen as its own frame
        s.schedule(eng::world().clock.run_time + 1e-6, [p] {
            eng::world().input().release(p);
            eng::world().queue_gui_event({eng::GuiEvent::Type::Release, p});
        });
    }, "T tap X Y"});
    // Leaves the finger down until something else releases it; move and release are the other two
    // parts of a drag written out by hand.
    register_script_action("press", {2, 2, false, validate_xy, [](const ScriptAction& a, ScriptHost& s) {
        eng::vec2 p = xy(a, s);
        eng::world().input().press(p);
        eng::world().queue_gui_event({eng::GuiEvent::Type::Press, p});
    }, "T press X Y"});
    register_script_action("move", {2, 2, false, validate_xy, [](const ScriptAction& a, ScriptHost& s) {
        eng::vec2 p = xy(a, s);
        eng::world().input().move(p);
        // A Drag is queued without asking whether the pointer is down, so this action belongs
        // between a press and a release.
        eng::world().queue_gui_event({eng::GuiEvent::Type::Drag, p});
    }, "T move X Y"});
    register_script_action("release", {2, 2, false, validate_xy, [](const ScriptAction& a, ScriptHost& s) {
        eng::vec2 p = xy(a, s);
        eng::world().input().release(p);
        eng::world().queue_gui_event({eng::GuiEvent::Type::Release, p});
    }, "T release X Y"});
    register_script_action("hold", {3, 3, false, validate_xy, [](const ScriptAction& a, ScriptHost& s) {
        eng::vec2 p = xy(a, s);
        double secs = 0;
        parse_number_arg(a.args[2], secs);
        eng::world().input().press(p);
        eng::world().queue_gui_event({eng::GuiEvent::Type::Press, p});
        // The end is counted from the action's own time and not from the step that happened to run
        // it: a hold at 2.0 for 1.5 seconds is released on the first step that reaches 3.5.
        // Whoever runs the action without a script must therefore fill in `at`. With 0 seconds the
        // release already falls due in the same step.
        s.schedule(a.at + secs, [p] {
            eng::world().input().release(p);
            eng::world().queue_gui_event({eng::GuiEvent::Type::Release, p});
        });
    }, "T hold X Y SECONDS"});
    register_script_action("click", {1, 1, false, nullptr, [](const ScriptAction& a, ScriptHost& s) { click(a.args[0], s); },
                                     "T click PATH (a button by its path from the scene root: HUD/NextPlanetRoot/Panel/NextButton)"});
    register_script_action("clock", {1, 1, false,
        [](const std::vector<std::string>& args, std::string* why) {
            double v;
            // The sign is required because the value is a shift and not a time of day: "clock 60"
            // is refused, "clock +60" moves the clock a minute on.
            if ((args[0][0] != '+' && args[0][0] != '-') || !parse_number_arg(args[0], v)) {
                *why = "clock takes +SECONDS or -SECONDS";
                return false;
            }
            return true;
        },
        [](const ScriptAction& a, ScriptHost&) {
            double v = 0;
            parse_number_arg(a.args[0], v);
            // This moves the wall clock alone. Script times are compared with run_time, so the
            // lines that follow keep their places.
            eng::world().wall.shift(v);
            eng::log("clock moved by " + a.args[0] + " s");
        }, "T clock +SECONDS|-SECONDS"});
    register_script_action("background", {1, 1, false,
        [](const std::vector<std::string>& args, std::string* why) {
            double v;
            if (!parse_number_arg(args[0], v) || v < 0) {
                *why = "seconds must be a number >= 0";
                return false;
            }
            return true;
        },
        [](const ScriptAction& a, ScriptHost&) {
            double v = 0;
            parse_number_arg(a.args[0], v);
            auto& w = eng::world();
            // The order makes the seconds count as time away: the game goes to the background, its
            // preferences reach the disk, the clock jumps, and then the game comes back to find
            // the later time. No frame runs between these calls, so hours away cost no steps.
            w.set_background(true);
            w.prefs().sync_to_disk();
            w.wall.shift(v);
            w.set_background(false);
        }, "T background SECONDS"});
    register_script_action("screenshot", {1, 1, false, nullptr,
        [](const ScriptAction& a, ScriptHost& s) { s.take_screenshot(a.args[0]); }, "T screenshot FILE"});
    register_script_action("key", {1, 1, false, nullptr,
        [](const ScriptAction& a, ScriptHost& s) {
            // The window has the first say, as with a real key press. A key it takes is not passed
            // on, so there is no release to schedule for it either.
            if (s.window_key(a.args[0])) return;
            std::string k = a.args[0];
            eng::world().input().key(k);
            s.schedule(eng::world().clock.run_time + 1e-6, [k] { eng::world().input().key_release(k); });
        }, "T key NAME (pressed and let go: space, return, 1 ... 7, escape; f3 f11 f12 in a window)"});
    register_script_action("wheel", {3, 3, false,
        [](const std::vector<std::string>& args, std::string* why) {
            double v;
            for (const auto& a : args)
                if (!parse_number_arg(a, v)) {
                    *why = "wheel takes X Y NOTCHES (numbers)";
                    return false;
                }
            return true;
        },
        [](const ScriptAction& a, ScriptHost& s) {
            double n = 0;
            parse_number_arg(a.args[2], n);
            eng::ui::scroll_wheel(xy(a, s), float(n));
        }, "T wheel X Y NOTCHES (the mouse wheel over a point; positive scrolls towards the start)"});
    register_script_action("key-hold", {2, 2, false,
        [](const std::vector<std::string>& args, std::string* why) {
            double v;
            if (parse_number_arg(args[1], v) && v >= 0) return true;
            *why = "seconds must be a number >= 0";
            return false;
        },
        [](const ScriptAction& a, ScriptHost& s) {
            std::string k = a.args[0];
            double secs = 0;
            parse_number_arg(a.args[1], secs);
            eng::world().input().key(k);
            // Counted from the action's time, like the end of a hold.
            s.schedule(a.at + secs, [k] { eng::world().input().key_release(k); });
        }, "T key-hold NAME SECONDS"});
    register_script_action("quit", {0, 0, false, nullptr, [](const ScriptAction&, ScriptHost& s) { s.quit(); },
                                    "T quit"});
    register_script_action("type", {1, 64, false, nullptr,
        [](const ScriptAction& a, ScriptHost&) { eng::world().input().text(joined(a.args)); }, "T type TEXT (as typed on the keyboard, into the text field that takes it)"});
    register_script_action("compose", {0, 64, false, nullptr,
        [](const ScriptAction& a, ScriptHost&) {
            std::string text = joined(a.args);
            // The second value is the text's length in bytes, not in letters: in UTF-8 a letter
            // outside ASCII counts as two or more.
            eng::world().input().composition(text, int(text.size()));
        }, "T compose [TEXT] (an input method's text being composed; nothing ends it)"});
}

namespace {

// The callbacks read their values when they are called and not now, so they can be registered
// before the player's data exists. If it still doesn't exist then, a number is reported as 0 and
// an id as an empty string.
void register_base_report() {
    using diag::add_report_field;
    add_report_field("gold", [] { return PlayerDataManager::_instance ? PlayerDataManager::_instance->GoldCoin : 0; });
    add_report_field("diamonds", [] { return PlayerDataManager::_instance ? PlayerDataManager::_instance->Diamond : 0; });
    add_report_field("current_planet_id", [] {
        return PlayerDataManager::_instance ? PlayerDataManager::_instance->CurrentPlanetID : std::string();
    });
    add_report_field("next_planet_id", [] {
        return PlayerDataManager::_instance ? PlayerDataManager::_instance->NextPlanetID : std::string();
    });
    add_report_field("current_planet_hp",
                     [] { return PlayerDataManager::_instance ? PlayerDataManager::_instance->CurrentPlanetHP : 0; });
    add_report_field("frames", [] { return eng::world().clock.frame; });
    add_report_field("game_seconds", [] { return eng::world().clock.time; });
    add_report_field("scene", [] { return eng::world().scene_name(); });
}

bool write_report(const std::string& path) {
    // No path means that no report was asked for, which counts as success.
    if (path.empty()) return true;
    std::ofstream out(path);
    out << diag::build_report().dump(2) << "\n";
    // One test covers a file that didn't open as well as a failed write, since output to a stream
    // that failed to open leaves it failed.
    if (!out) {
        eng::log_error("could not write the report " + path);
        return false;
    }
    return true;
}

} // namespace

int prepare_engine(const GameOptions& o) {
    eng::World& w = eng::reset_world();
    std::string looked;
    // A folder that was given is taken as it is; without one the search notes in `looked` where it
    // tried, for the message.
    if (!o.assets_dir.empty()) {
        eng::set_assets_dir(o.assets_dir);
    } else if (!eng::locate_assets(o.exe_path, &looked)) {
        std::fprintf(stderr, "orbitstrike: no assets folder found (looked in: %s)\n", looked.c_str());
        return 2;
    }
    std::string why;
    if (!load_settings(&why)) {
        std::fprintf(stderr, "orbitstrike: %s\n", why.c_str());
        return 2;
    }
    // Has to come before the log, the preferences and the services' files, as their paths are
    // built by eng::data_path.
    eng::set_data_dir(o.data_dir.empty() ? eng::default_data_dir() : o.data_dir);
    eng::log_open_file(eng::data_path("log.txt"));
    auto prefs = std::make_unique<eng::Prefs>();
    // A frame's sets are one commit, so a window can afford to wait for the disk at each one: a
    // power cut then loses at most the frame in progress. A headless run steps thousands of
    // frames a second on a virtual clock; its commits survive a kill without waiting.
    prefs->open(eng::data_path("prefs.sqlite3"), o.headless ? eng::Prefs::Sync::Normal : eng::Prefs::Sync::Full);
    w.set_prefs(std::move(prefs));
    // Fills in the finished tutorial just where no step is stored, so a data folder that is
    // halfway through the tutorial keeps its place.
    if (o.tutorial_done && w.prefs().get_string(PrefKeys::guide).empty())
        w.prefs().set_string(PrefKeys::guide, std::to_string(guide::kFinished));
    // The test is whether a seed was given, so 0 is a seed like the others. Without one, the
    // clock's ticks make each start differ.
    const uint64_t seed = o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    w.random.reseed(seed);
    w.device().language = o.lang.empty() ? eng::Device::language_from_locale() : o.lang;
    w.device().urls_enabled = !o.headless;
    w.audio().use_driver(o.headless ? "dummy" : "");
    // nobody hears a headless run: its clips are decoded small (lengths and counts stay exact)
    if (o.headless) w.audio().use_format(11025, 1);
    services::install_sound(services::make_mixer_sound());
    services::install_analytics(services::make_file_analytics(eng::data_path("analytics.jsonl")));
    services::install_attribution(services::make_file_attribution(eng::data_path("install.json")));
    services::install_social(nullptr); // the device-local one, with nobody logged in
    // fills are drawn from the run's seed, so a seeded headless run repeats its videos too
    services::install_ad_network(services::make_house_ad_network(services::AdManagerSettings::Instance(), seed ^ 0xad5ULL));
    // The real time comes first and a given clock then replaces it; text that doesn't parse ends
    // the run with code 2 rather than playing on a wrong date.
    w.wall.use_system_time();
    if (!o.clock.empty()) {
        auto pinned = eng::WallClock::parse_local(o.clock);
        if (!pinned) {
            std::fprintf(stderr, "orbitstrike: --clock takes \"YYYY-MM-DD HH:MM:SS\"\n");
            return 2;
        }
        w.wall.set_now(*pinned);
    }
    // run_game builds its pacer from this value for a window; a headless run goes by its own fps
    // option instead.
    w.clock.target_frame_rate = 55; // "other" platforms
    // A first size from the options: in a window, run_game replaces it with the drawable size once
    // the window is open.
    w.set_screen_size(o.width, o.height);
    register_content_generators();
    UnlockDFManager::debug_enabled = o.debug;
    register_builtin_actions();
    diag::reset_report_counters();
    register_base_report();
    return 0;
}

// Exit codes: 2 for a setup or script that can't be used, 1 when the window, the scene, the
// picture or the report fails, else 0. At a normal end, a code the game itself asked to stop with
// wins over these.
int run_game(const GameOptions& o) {
    if (int rc = prepare_engine(o)) return rc;
    eng::World& w = eng::world();

    std::vector<ScriptAction> script;
    if (!o.script_file.empty()) {
        auto text = eng::read_file(o.script_file);
        std::string err;
        if (!text) {
            std::fprintf(stderr, "orbitstrike: cannot read script %s\n", o.script_file.c_str());
            return 2;
        }
        if (!parse_script(*text, o.debug, script, &err)) {
            std::fprintf(stderr, "orbitstrike: %s\n", err.c_str());
            return 2;
        }
    }

    // The session keeps a reference to the options and bare pointers to the overlay and the
    // platform. It owns none of them; they stay alive because they last until run_game returns.
    GameSession session(o);
    DesktopOverlay overlay;
    session.overlay = &overlay;
    std::unique_ptr<eng::Platform> platform;
    eng::NullRenderer null_renderer;
    if (!o.headless) {
        eng::WindowOptions wo;
        // The options' size goes in first, so it stands wherever remembered_window leaves the
        // fields alone.
        wo.width = o.width;
        wo.height = o.height;
        remembered_window(o, wo);
        wo.icon = eng::assets_dir() + "/UI/icon.svg";
        platform = eng::create_sdl_platform(wo);
        if (!platform) {
            std::fprintf(stderr, "orbitstrike: no window could be opened; try --headless\n");
            return 1;
        }
        session.platform = platform.get();
        session.renderer = &platform->renderer();
        // On a high-density display the drawable can have more pixels than the window's size says,
        // so the world takes its size from the drawable.
        glm::ivec2 sz = platform->drawable_size();
        w.set_screen_size(sz.x, sz.y);
    }
    w.device().screen_width = w.screen_width();
    w.device().screen_height = w.screen_height();

    eng::log("orbitstrike " ORBIT_VERSION " starting; data folder " + eng::data_dir());
    if (!w.load_scene_now("Loading")) return 1;

    size_t next_action = 0;
    eng::FrameDraw frame;
    std::vector<eng::PlatformEvent> events;
    using clock = std::chrono::steady_clock;
    // A steady clock, so that a change of the system's time can't make the pacer skip or repeat
    // steps.
    const auto t0 = clock::now();
    auto seconds_now = [&] { return std::chrono::duration<double>(clock::now() - t0).count(); };
    // Windowed runs step the game at the same fixed rate as headless ones; only drawing slows
    // down while nothing happens (see FramePacer).
    eng::FramePacer pacer({double(std::max(1, o.headless ? o.fps : w.clock.target_frame_rate))});
    // Constant for the whole run, so game time depends on the number of steps and not on the speed
    // of the machine. The floor of 1 keeps an fps of 0 from dividing by zero; the default of 55
    // gives about 0.0182 s.
    const double fixed_dt = o.headless ? 1.0 / std::max(1, o.fps) : pacer.step();
    bool done = false;
    bool text_input_on = false;
    glm::vec4 text_area{0.0f};

    // One logical step: script actions and follow-ups that are due, then the frame.
    auto step = [&] {
        // Runs before `stepping` is set and before the step's script lines. What it schedules for
        // the current time is still picked up by the pending loop below.
        if (o.before_step) o.before_step(session);
        session.stepping = true;
        // Read once, so script lines and follow-ups of one step are all measured against the same
        // moment.
        double now_game = w.clock.run_time;
        // The tolerance catches a clock that, after many added fractions, stands a hair under a
        // line's time. The walk stops at the first line that isn't due, so a line with an earlier
        // time further down waits for those above it.
        while (next_action < script.size() && script[next_action].at <= now_game + 1e-9) {
            const ScriptAction& a = script[next_action++];
            diag::script_actions()[a.verb].run(a, session);
        }
        for (size_t i = 0; i < session.pending.size();) {
            if (session.pending[i].at <= now_game + 1e-9) {
                // Taken out of the list before it is called, because the callback may schedule
                // another one and so make the vector move its elements. The index stays where it
                // is after the erase, since the next entry has slid into its place.
                auto fn = std::move(session.pending[i].fn);
                session.pending.erase(session.pending.begin() + long(i));
                fn();
            } else {
                ++i;
            }
        }
        session.stepping = false;
        // A quit asked for in this step takes effect before the frame: the game doesn't advance
        // once more.
        if (session.quit_requested) return;
        if (o.headless) w.wall.advance(fixed_dt); // a window's wall clock follows the system
        w.step_frame(float(fixed_dt));
        if (w.stop_requested()) done = true;
        // A limit of 0 still plays one step, as this is tested after the frame; a negative limit
        // turns the test off.
        if (o.seconds >= 0 && w.clock.run_time >= o.seconds - 1e-9) done = true;
    };

    while (!session.quit_requested && !done) {
        if (o.headless) {
            step();
            continue;
        }
        events.clear();
        platform->poll(events);
        for (auto& e : events) {
            using T = eng::PlatformEvent::Type;
            if (e.type != T::Resized) pacer.note_input(seconds_now());
            switch (e.type) {
            case T::Quit: session.quit_requested = true; break;
            case T::PointerDown:
                w.input().press(e.pos);
                w.queue_gui_event({eng::GuiEvent::Type::Press, e.pos});
                break;
            case T::PointerMove:
                w.input().move(e.pos);
                // A mouse that moves with no button down updates the pointer but must not drag
                // anything.
                if (w.input().pointer_held()) w.queue_gui_event({eng::GuiEvent::Type::Drag, e.pos});
                break;
            case T::PointerUp:
                w.input().release(e.pos);
                w.queue_gui_event({eng::GuiEvent::Type::Release, e.pos});
                break;
            case T::KeyDown:
                // the window's own keys; the rest reach the game (escape closes the front
                // pop-up through the window stacks; the window's close button quits). While a
                // text field takes text, a letter is text, not a debug key.
                if (w.input().text_wanted() && e.key.size() == 1) break;
                if (!session.window_key(e.key)) w.input().key(e.key);
                break;
            case T::KeyUp: w.input().key_release(e.key); break;
            case T::Wheel: eng::ui::scroll_wheel(e.pos, e.wheel); break;
            case T::Text: w.input().text(e.key); break;
            case T::Composition: w.input().composition(e.key, e.width); break;
            case T::Background:
                // While in the background the loop runs no steps, so what has been set is brought
                // to the disk now, in case the process is ended there.
                w.set_background(true);
                w.prefs().sync_to_disk();
                break;
            case T::Foreground:
                // The clock is refreshed before the game is told it is back, so whatever measures
                // the absence sees the present time and not the time of leaving.
                w.wall.refresh();
                w.set_background(false);
                break;
            case T::Resized: w.set_screen_size(e.width, e.height); break;
            }
        }
        if (session.quit_requested) break;
        if (w.in_background()) { // nothing runs; wake for the way back
            platform->wait(0.1);
            continue;
        }
        w.wall.refresh();
        // Can be zero or several: the pacer turns the time that has passed into whole steps. A
        // quit or an end stops the rest of them.
        int due = pacer.steps_due(seconds_now());
        for (int i = 0; i < due && !session.quit_requested && !done; ++i) step();
        // The platform is told just when something changed. A field that moves while it takes text
        // counts as a change; an area that changes while text is off doesn't.
        if (w.input().text_wanted() != text_input_on || (text_input_on && w.input().text_area() != text_area)) {
            text_input_on = w.input().text_wanted();
            text_area = w.input().text_area();
            platform->set_text_input(text_input_on, text_area);
        }
        if (w.device().clipboard_pending) {
            w.device().clipboard_pending = false;
            platform->set_clipboard(w.device().clipboard);
        }
        pacer.note_motion(eng::world_motion(w), seconds_now());
        // At or past the wanted frame, not exactly on it, since several steps can run between two
        // drawings: with frame 120 wanted, the count may go from 119 to 121. A due picture also
        // forces a drawing when the pacer would skip it.
        const bool shot_due = !o.screenshot_file.empty() && w.clock.frame >= uint64_t(o.screenshot_frame);
        if (due > 0 && (pacer.draw_due() || shot_due)) {
            w.build_frame(frame);
            platform->renderer().render(frame);
            overlay.frame_drawn(seconds_now(), w, platform->renderer());
            platform->draw_overlay(overlay.info(seconds_now()));
            // After the overlay, so that it is in the picture, and before present, as the back
            // buffer's content can't be relied on after a swap.
            session.take_queued_shots();
            pacer.drawn();
            if (shot_due) {
                // `stepping` is false here, so the picture is written at once and its result
                // becomes the exit code.
                int rc = session.take_screenshot(o.screenshot_file) ? 0 : 1;
                platform->present();
                write_report(o.report_file);
                return rc;
            }
            platform->present();
        }
        platform->wait(pacer.wait(seconds_now()));
    }
    if (platform) remember_window(*platform);
    // Brings the last changes to the disk in both kinds of run, including those a headless run
    // committed without waiting.
    w.prefs().sync_to_disk();
    eng::log("orbitstrike stopped after " + std::to_string(w.clock.frame) + " frames");
    bool ok = write_report(o.report_file);
    if (auto code = w.stop_requested()) return *code;
    return ok ? 0 : 1;
}

} // namespace orbit
