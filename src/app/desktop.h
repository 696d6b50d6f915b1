#pragma once
// What a window on a desktop adds to a run: its size and place kept between runs, the
// screenshot key, and the diagnostics overlay's figures.
#include <deque>
#include <string>

#include "engine/platform.h"

namespace eng {
class Renderer;
class World;
} // namespace eng

namespace orbit {

struct GameOptions;
class GameSession;

// The size, place and fullscreen of the last run's window, unless the command line gave a size.
void remembered_window(const GameOptions& o, eng::WindowOptions& wo);
void remember_window(const eng::Platform& p);

// Where a screenshot goes: the XDG pictures folder, else ~/Pictures, else the data folder.
std::string screenshot_folder();

// The frame-rate and memory figures of F3, and the toast of F12.
class DesktopOverlay {
public:
    bool stats = false;
    bool showing() const { return stats; }
    void frame_drawn(double now, const eng::World& w, eng::Renderer& r);
    eng::OverlayInfo info(double now) const;

private:
    std::deque<float> ms_;
    double last_ = -1.0;
    std::string figures_;
    double figures_at_ = -1.0;
};

// F12: the window's picture as a PNG in the screenshot folder, and a notice on screen.
void screenshot_key(GameSession& s);

} // namespace orbit
