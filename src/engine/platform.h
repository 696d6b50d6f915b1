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
