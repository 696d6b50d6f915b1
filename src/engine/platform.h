#pragma once
// The window and its events. The SDL implementation lives in platform_sdl.*; headless runs have none.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class Renderer;

struct PlatformEvent {
    enum class Type : uint8_t {
        Quit,
        PointerDown,   // mouse button 1 or first finger
        PointerMove,
        PointerUp,
        KeyDown,       // key: SDL key name text, lower case ("o", "space", "f1" ...)
        KeyUp,
        Wheel,         // wheel: notches, positive away from the player; pos: the pointer
        Background,    // minimised, hidden or focus lost
        Foreground,
        Resized,
        Text,          // key: committed UTF-8 text
        Composition,   // key: the input method's text being composed; width: cursor in bytes
    };
    Type type = Type::Quit;
    glm::vec2 pos{0.0f}; // drawable pixels, origin top-left (the space frames are drawn in)
    std::string key;
    int width = 0, height = 0; // Resized: the new drawable size
    float wheel = 0.0f;
};

// What the diagnostics overlay shows over a drawn frame.
struct OverlayInfo {
    bool stats = false;              // the frame-rate and memory panel
    std::vector<float> frame_ms;     // recent frame times, oldest first
    std::vector<std::string> lines;  // "label: value" lines under the graph
    std::string toast;               // a short notice at the bottom; empty: none
    float toast_alpha = 0.0f;
};

struct WindowOptions {
    std::string title = "orbitstrike";
    int width = 540;
    int height = 960;
    bool vsync = true;
    int msaa = 4;        // samples for 3D and UI edges; 0 or 1 = off
    bool visible = true; // false: hidden window (screenshots, tests)
    // Worker threads of a CPU rasteriser (Mesa's LP_NUM_THREADS) unless the environment says.
    int raster_threads = 2;
    int x = -1, y = -1;      // window position on the desktop; -1: centred
    bool fullscreen = false; // desktop-sized, borderless
    std::string icon;        // picture file (SVG or PNG) for the window's icon; empty: none
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual void poll(std::vector<PlatformEvent>& out) = 0;
    // Sleeps until an event arrives or `seconds` have passed, whichever comes first.
    virtual void wait(double seconds) = 0;
    virtual void present() = 0;            // swap buffers
    virtual glm::ivec2 drawable_size() const = 0;
    virtual Renderer& renderer() = 0;
    virtual void set_fullscreen(bool on) = 0;
    virtual bool fullscreen() const = 0;
    // Position and size of the window on the desktop (x, y, w, h), as it was last when not fullscreen.
    virtual glm::ivec4 window_rect() const = 0;
    // Drawn over the frame just rendered, before present().
    virtual void draw_overlay(const OverlayInfo& info) = 0;
    // The window's picture as it will be presented (overlay included), RGBA rows top to bottom.
    virtual bool read_window(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // Keyboard text and input methods on or off; `area` (x, y, w, h, window pixels) is where the
    // text sits, so an input method shows its candidates next to it.
    virtual void set_text_input(bool on, glm::vec4 area) { (void)on, (void)area; }
    virtual void set_clipboard(const std::string& text) { (void)text; }
};

// SDL window with an OpenGL 3.3 core context and the GL renderer. Null with a log line on failure.
std::unique_ptr<Platform> create_sdl_platform(const WindowOptions& options);

// PNG of RGBA rows (top to bottom). False on failure.
bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

} // namespace eng
