/*
 * Looks after what the game needs as a desktop program: its window's place between runs,
 * screenshots saved as files, and a statistics overlay. remember_window writes to the prefs what
 * remembered_window reads at a later start. The overlay works in two steps: frame_drawn gathers
 * frame times and composes the figures, and info hands them out as lines without measuring
 * anything itself.
 */
#include "app/desktop.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "app/game.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/render/gl_renderer.h"
#include "engine/world.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/Toast.h"

namespace orbit {

namespace fs = std::filesystem;

namespace {
// Names under which the window is stored in the prefs; renaming one makes the value saved so far
// be ignored.
constexpr const char* kX = "window_x";
constexpr const char* kY = "window_y";
constexpr const char* kW = "window_width";
constexpr const char* kH = "window_height";
constexpr const char* kFull = "window_fullscreen";
constexpr size_t kFrames = 120;

// The value of XDG_PICTURES_DIR in the user's folder list ("$HOME/Pictures"), if any.
std::string user_dirs_pictures(const std::string& home) {
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    fs::path file = (cfg && *cfg ? fs::path(cfg) : fs::path(home) / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        // The quotes have to go first, or $HOME would not be at the start: "$HOME/Pictures" with
        // the home /home/me becomes /home/me/Pictures.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        return v;
    }
    return {};
}

long resident_kib() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(in >> pages >> resident)) return 0;
    // The second number of statm counts resident pages. With pages of 4096 bytes each is 4 KiB, so
    // 1000 pages give 4000.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
} // namespace

void remembered_window(const GameOptions& o, eng::WindowOptions& wo) {
    eng::Prefs& p = eng::world().prefs();
    // Read before the return below, so fullscreen is restored even when the command line sets a
    // size.
    wo.fullscreen = p.get_int(kFull, 0) == 1;
    if (o.size_given) return; // the command line's size wins
    int w = p.get_int(kW, 0), h = p.get_int(kH, 0);
    // Nothing saved reads as 0 and fails here, leaving wo's size and position as they were; so
    // does a size outside 200 to 16384. The position is used only along with a valid size.
    if (w >= 200 && h >= 200 && w <= 16384 && h <= 16384) {
        wo.width = w;
        wo.height = h;
        wo.x = p.get_int(kX, -1);
        wo.y = p.get_int(kY, -1);
    }
}

void remember_window(const eng::Platform& plat) {
    eng::Prefs& p = eng::world().prefs();
    glm::ivec4 r = plat.window_rect();
    p.set_int(kFull, plat.fullscreen() ? 1 : 0);
    // A rectangle without an area is not stored, so the last good size and position stay; the
    // fullscreen flag has been saved by then.
    if (r.z <= 0 || r.w <= 0) return;
    p.set_int(kX, r.x);
    p.set_int(kY, r.y);
    p.set_int(kW, r.z);
    p.set_int(kH, r.w);
}

std::string screenshot_folder() {
    // With an error code is_directory does not throw: a folder that is missing or can't be read
    // counts as absent and the next choice is tried.
    std::error_code ec;
    const char* home = std::getenv("HOME");
    if (home && *home) {
        std::string pics = user_dirs_pictures(home);
        if (!pics.empty() && fs::is_directory(pics, ec)) return pics;
        if (fs::is_directory(fs::path(home) / "Pictures", ec)) return (fs::path(home) / "Pictures").string();
    }
    return eng::data_dir();
}

void DesktopOverlay::frame_drawn(double now, const eng::World& w, eng::Renderer& r) {
    // A negative last_ means no earlier frame to measure from. Times are gathered even while stats
    // is off, so the graph already has a past when it is switched on.
    if (last_ >= 0.0) {
        ms_.push_back(float((now - last_) * 1000.0));
        if (ms_.size() > kFrames) ms_.pop_front();
    }
    last_ = now;
    if (!stats || now - figures_at_ < 0.5) return; // figures twice a second, so they can be read
    figures_at_ = now;
    // The rate comes from the mean time of up to 120 frames: 20 ms a frame gives 50 fps.
    float mean = ms_.empty() ? 0.0f : std::accumulate(ms_.begin(), ms_.end(), 0.0f) / float(ms_.size());
    char buf[320];
    std::snprintf(buf, sizeof buf, "fps %.0f  (%.1f ms a frame)\nmemory %.1f MB resident\nnodes %zu", mean > 0 ? 1000.0f / mean : 0.0f,
                  mean, double(resident_kib()) / 1024.0, w.node_count());
    figures_ = buf;
    // Only the GL renderer has these counts; with another one the line is left out.
    if (auto* gl = dynamic_cast<eng::GlRenderer*>(&r)) {
        const auto& s = gl->stats();
        std::snprintf(buf, sizeof buf, "\ndraw calls %d, textures %d, meshes %d", s.draw_calls, s.textures, s.meshes);
        figures_ += buf;
    }
}

eng::OverlayInfo DesktopOverlay::info(double) const {
    eng::OverlayInfo i;
    i.stats = stats;
    if (!stats) return i;
    i.frame_ms.assign(ms_.begin(), ms_.end());
    size_t from = 0;
    for (size_t at; (at = figures_.find('\n', from)) != std::string::npos; from = at + 1)
        i.lines.push_back(figures_.substr(from, at - from));
    // The last line has no newline after it, so the loop leaves it over.
    i.lines.push_back(figures_.substr(from));
    return i;
}

void screenshot_key(GameSession& s) {
    std::string stamp = eng::world().wall.now_text(); // "YYYY-MM-DD HH:MM:SS"
    for (char& c : stamp)
        if (c == ' ' || c == ':') c = c == ' ' ? '_' : '-';
    fs::path file = fs::path(screenshot_folder()) / ("orbitstrike-" + stamp + ".png");
    // A second shot within the same second gets "-2", the next "-3", so an existing picture is not
    // overwritten.
    for (int n = 2; fs::exists(file); ++n) file = fs::path(screenshot_folder()) / ("orbitstrike-" + stamp + "-" + std::to_string(n) + ".png");
    if (!s.take_screenshot(file.string())) return;
    Toast::Show(ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::screenshot_saved) + "\n" + file.filename().string());
}

} // namespace orbit
