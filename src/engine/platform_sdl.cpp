/*
 * Opens a window with an OpenGL 3.3 core context, feeds its input to the game as PlatformEvents
 * and hands finished frames to the screen. create_sdl_platform() builds the object and runs
 * open(); if that gives a reason, the half-built object is destroyed and the caller gets null.
 * From then on poll() translates the SDL queue, and the size it last saw (size_) is shared by
 * pointer conversion, the renderer's target and read_window(). Per frame the order is render,
 * draw_overlay(), read_window() if a picture is wanted, then present(). write_png() stands apart
 * and needs no window.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render/gl_renderer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace eng {
namespace {

// Works byte by byte. The cast matters because std::tolower is undefined for negative values,
// which bytes of UTF-8 key names above 127 would be where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Two coordinate spaces meet here: SDL reports mouse and window geometry in window points, while
// size_ and every position sent out are in drawable pixels. On a high-DPI display they differ, so
// values must pass through to_pixels() or to_points() on the way.
class SdlPlatform final : public Platform {
public:
    ~SdlPlatform() override {
        // open() may have stopped at any step, so each handle is tested before use. The context is
        // made current first because the ImGui and renderer teardown below deletes GL objects.
        if (context_) SDL_GL_MakeCurrent(window_, context_);
        if (imgui_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        renderer_.reset(); // GL objects go while the context is still current
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        // SDL video stays up for the rest of the process: shutting it down unloads the GL
        // driver, which leaves its allocations orphaned, and some drivers dislike a reload.
    }

    // Returns the reason on failure, empty on success.
    std::string open(const WindowOptions& o) {
        // Fingers are handled here; SDL's synthetic mouse events would double every tap.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Mesa's CPU rasteriser starts a worker per core; a window meant to take a fraction of one
        // core gains little from more than a couple and pays for every one in wake-ups.
        setenv("LP_NUM_THREADS", std::to_string(std::max(0, o.raster_threads)).c_str(), 0);
        // The thread count is placed in the environment before the window and context below can
        // load a GL driver.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return std::string("video init failed: ") + SDL_GetError();
        // Context attributes have to be set before SDL_CreateWindow, which picks the window's
        // pixel format from them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // drawing happens in our own target
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
        // A size that is zero or negative falls back to the default for that side alone.
        int w = o.width > 0 ? o.width : 540, h = o.height > 0 ? o.height : 960;
        // Each axis is decided by itself: x = -1 with y = 100 gives a window centred horizontally
        // whose top is at 100.
        int x = o.x >= 0 ? o.x : int(SDL_WINDOWPOS_CENTERED), y = o.y >= 0 ? o.y : int(SDL_WINDOWPOS_CENTERED);
        window_ = SDL_CreateWindow(o.title.c_str(), x, y, w, h, flags);
        if (!window_) return std::string("window failed: ") + SDL_GetError();
        // A missing or unreadable icon costs a warning and the window still opens. SDL keeps its
        // own copy of the picture, so the surface can be freed at once.
        if (!o.icon.empty()) {
            if (SDL_Surface* icon = IMG_Load(o.icon.c_str())) {
                SDL_SetWindowIcon(window_, icon);
                SDL_FreeSurface(icon);
            } else {
                log_warning("platform: no window icon from " + o.icon + ": " + IMG_GetError());
            }
        }
        // Gives window_rect() an answer before any move or resize event has come in, and does so
        // while the window still has its windowed geometry.
        remember_rect();
        if (o.fullscreen) set_fullscreen(true);
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return std::string("no OpenGL 3.3 core context (") + SDL_GetCurrentVideoDriver() + "): " + SDL_GetError();
        if (SDL_GL_MakeCurrent(window_, context_) != 0) return std::string("context not current: ") + SDL_GetError();
        // The swap interval belongs to the current context, so this has to follow
        // SDL_GL_MakeCurrent. A driver that refuses both values does not make open() fail.
        if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1); // adaptive when offered
        if (!o.vsync) SDL_GL_SetSwapInterval(0);
        // The renderer is built with the context already current. Its constructor's outcome is
        // read through ok() and error() on the next line.
        renderer_ = std::make_unique<GlRenderer>(o.msaa);
        if (!renderer_->ok()) return "GL renderer: " + renderer_->error();
        // The first size is stored directly instead of through follow_size(), so no Resized event
        // is sent for it; a caller reads it from drawable_size().
        size_ = query_size();
        renderer_->set_target_size(size_);
        // SDL starts with text input on; it stays off until a text field asks, so keys stay keys.
        SDL_StopTextInput();
        return {};
    }

    // Appends to `out` without clearing it. The size is checked before the queue is read because
    // to_pixels() and finger_pos() scale by size_.
    void poll(std::vector<PlatformEvent>& out) override {
        // a window manager may size the window without a word (fullscreen without one does)
        follow_size(out);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: push(out, PlatformEvent::Type::Quit); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // The finger case makes the matching test on mouse_down_, so a finger cannot take
                // over while the button is held and a reported mouse press still gets its release.
                if (finger_down_) break; // one primary pointer at a time
                mouse_down_ = e.type == SDL_MOUSEBUTTONDOWN;
                push(out, mouse_down_ ? PlatformEvent::Type::PointerDown : PlatformEvent::Type::PointerUp,
                     to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            // Motion is passed on whether or not the button is held, so PointerMove also arrives
            // for plain hovering.
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || finger_down_) break;
                push(out, PlatformEvent::Type::PointerMove,
                     to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                if (finger_down_ || mouse_down_) break;
                finger_down_ = true;
                // The id ties later motion and release to this finger. If a second finger lands
                // meanwhile, its events are dropped, and it stays silent after the first one lifts
                // until it is put down again.
                finger_ = e.tfinger.fingerId;
                push(out, PlatformEvent::Type::PointerDown, finger_pos(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (finger_down_ && e.tfinger.fingerId == finger_)
                    push(out, PlatformEvent::Type::PointerMove, finger_pos(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (finger_down_ && e.tfinger.fingerId == finger_) {
                    finger_down_ = false;
                    push(out, PlatformEvent::Type::PointerUp, finger_pos(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped: a held key gives one KeyDown and later one KeyUp.
                if (e.key.repeat) break;
                {
                    PlatformEvent ev;
                    ev.type = e.type == SDL_KEYDOWN ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp;
                    ev.key = lower(SDL_GetKeyName(e.key.keysym.sym));
                    // SDL returns an empty name for a key it does not know, and such a key is not
                    // reported.
                    if (!ev.key.empty()) out.push_back(std::move(ev));
                }
                break;
            case SDL_MOUSEWHEEL: {
                // The pointer position is read from the mouse state at polling time, in window
                // points, and converted like any other mouse position.
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                PlatformEvent ev;
                ev.type = PlatformEvent::Type::Wheel;
                ev.pos = to_pixels(float(mx), float(my));
                // Smooth-scrolling devices can send a fraction of a notch, where the whole-number
                // field may be 0: preciseY = 0.25 with y = 0 gives 0.25. When preciseY is 0 the
                // whole count is used.
                float dy = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : float(e.wheel.y);
                // A flipped (natural scrolling) event carries the opposite sign, so it is negated
                // to keep "positive is away from the player": 1 becomes -1.
                ev.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -dy : dy;
                out.push_back(ev);
                break;
            }
            case SDL_TEXTINPUT: {
                PlatformEvent ev;
                ev.type = PlatformEvent::Type::Text;
                ev.key = e.text.text;
                out.push_back(std::move(ev));
                break;
            }
            case SDL_TEXTEDITING: {
                // the input method's preedit; the cursor comes in characters, we keep bytes
                PlatformEvent ev;
                ev.type = PlatformEvent::Type::Composition;
                ev.key = e.edit.text;
                ev.width = utf8_bytes(ev.key, e.edit.start);
                out.push_back(std::move(ev));
                break;
            }
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: set_background(out, true); break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND: set_background(out, false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_FOCUS_LOST: set_background(out, true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED: set_background(out, false); break;
                case SDL_WINDOWEVENT_MOVED: remember_rect(); break;
                // SDL can send both events for one change. follow_size() compares with size_, so
                // the second finds nothing new and a single Resized goes out.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: {
                    remember_rect();
                    follow_size(out);
                    break;
                }
                default: break;
                }
                break;
            default: break;
            }
        }
    }

    // Passing no event structure leaves the event that ended the sleep in the queue for the next
    // poll(). Rounding up keeps a short wait from becoming none: 0.0004 s is 0.4 ms and waits 1 ms
    // instead of 0.
    void wait(double seconds) override {
        if (seconds <= 0.0) return;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000.0)));
    }

    void present() override { SDL_GL_SwapWindow(window_); }

    // May be called repeatedly while a field is active: the rectangle is updated on each call, but
    // input is started only if it is not already running.
    void set_text_input(bool on, glm::vec4 area) override {
        if (on) {
            // candidates go beside the field: SDL wants window points, we hold drawable pixels
            glm::vec2 a = to_points(area.x, area.y), b = to_points(area.x + area.z, area.y + area.w);
            // Width and height are kept at 1 or more, since truncating to whole points could leave
            // a small field with an empty rectangle.
            SDL_Rect r{int(a.x), int(a.y), std::max(1, int(b.x - a.x)), std::max(1, int(b.y - a.y))};
            SDL_SetTextInputRect(&r);
            if (!SDL_IsTextInputActive()) SDL_StartTextInput();
        } else if (SDL_IsTextInputActive()) {
            SDL_StopTextInput();
        }
    }
    void set_clipboard(const std::string& text) override {
        if (SDL_SetClipboardText(text.c_str()) != 0) log_warning(std::string("clipboard: ") + SDL_GetError());
    }
    glm::ivec2 drawable_size() const override { return size_; }
    Renderer& renderer() override { return *renderer_; }

    // Asking for the current state does nothing. The windowed rectangle is saved first, before the
    // borderless resize below overwrites it, because restore_rect() depends on it on the way back.
    void set_fullscreen(bool on) override {
        if (on == fullscreen_) return;
        if (on) remember_rect();
        // Fullscreen is the window manager's work; without one the window would keep its size
        // and place. So it first covers the display itself, borderless (a manager then takes
        // over), and gets its frame and place back on the way out.
        SDL_Rect bounds;
        if (on && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) == 0) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
        // If the bounds could not be read, the covering step above was skipped and the request is
        // still made.
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log_warning(std::string("platform: fullscreen: ") + SDL_GetError());
            // Undoes the borderless, display-sized window made above. fullscreen_ has not changed
            // yet, so the state stays "windowed".
            if (on) restore_rect();
            return;
        }
        if (!on) restore_rect();
        // Set last, after the calls that can fail. The move and resize events they cause are read
        // in a later poll(), where remember_rect() sees fullscreen_ and leaves the windowed
        // rectangle alone.
        fullscreen_ = on;
    }
    bool fullscreen() const override { return fullscreen_; }
    glm::ivec4 window_rect() const override { return rect_; }

    void draw_overlay(const OverlayInfo& info) override {
        if (!info.stats && info.toast.empty()) return;
        // ImGui is set up on the first frame that has something to show, so a run without the
        // overlay never pays for it. imgui_ also tells the destructor whether there is anything to
        // shut down.
        if (!imgui_) {
            IMGUI_CHECKVERSION();
            ImGui::CreateContext();
            ImGui::GetIO().IniFilename = nullptr; // nothing of ours in the working folder
            ImGui::StyleColorsDark();
            ImGui::GetStyle().WindowRounding = 8.0f;
            ImGui_ImplSDL2_InitForOpenGL(window_, context_);
            ImGui_ImplOpenGL3_Init("#version 330 core");
            imgui_ = true;
        }
        // Both backends go before ImGui::NewFrame(), which uses the display size and frame time
        // that the SDL backend fills in.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        const ImGuiWindowFlags fixed = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                       ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
        // This size is in window points, not drawable pixels, so the offsets below keep their
        // apparent size on high-DPI displays.
        ImVec2 display = ImGui::GetIO().DisplaySize;
        // The pivot (0, 1) pins the panel's bottom-left corner, so it grows upwards as lines are
        // added.
        if (info.stats) {
            // bottom left, clear of the top bar's counters
            ImGui::SetNextWindowPos(ImVec2(10, display.y - 10), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
            ImGui::SetNextWindowBgAlpha(0.7f);
            ImGui::Begin("frames", nullptr, fixed);
            if (!info.frame_ms.empty()) {
                // The graph runs from 0 to at least 40 ms and stretches for slower frames: a worst
                // frame of 16 leaves the top at 40, one of 95 raises it to 95. max_element needs
                // the non-empty check above.
                float worst = *std::max_element(info.frame_ms.begin(), info.frame_ms.end());
                ImGui::PlotLines("##ms", info.frame_ms.data(), int(info.frame_ms.size()), 0, "frame ms", 0.0f,
                                 std::max(40.0f, worst), ImVec2(220, 50));
            }
            // Printed as plain text, so a percent sign in a line is not read as a format.
            for (const auto& l : info.lines) ImGui::TextUnformatted(l.c_str());
            ImGui::End();
        }
        if (!info.toast.empty()) {
            ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.88f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
            // The background has its own alpha and the text follows the style alpha, so both are
            // scaled to fade together: toast_alpha = 0.5 gives 0.4 behind and 0.5 for the text.
            ImGui::SetNextWindowBgAlpha(0.8f * info.toast_alpha);
            ImGui::PushStyleVar(ImGuiStyleVar_Alpha, std::clamp(info.toast_alpha, 0.0f, 1.0f));
            ImGui::Begin("toast", nullptr, fixed);
            ImGui::TextUnformatted(info.toast.c_str());
            ImGui::End();
            ImGui::PopStyleVar();
        }
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    // Has to run before present(), because the back buffer's contents are undefined after a swap.
    // `rgba` is resized to exactly width * height * 4 bytes; with an empty drawable it is left
    // untouched and the result is false.
    bool read_window(std::vector<uint8_t>& rgba, int& width, int& height) override {
        width = size_.x;
        height = size_.y;
        if (width <= 0 || height <= 0) return false;
        const size_t row = size_t(width) * 4u;
        rgba.resize(row * size_t(height));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint8_t> tmp(row);
        // Swaps rows from the outside in through one spare row. With height 5, rows 0 and 4 trade
        // places, then 1 and 3, and the middle row 2 stays.
        for (int y = 0; y < height / 2; ++y) { // GL rows run bottom to top
            uint8_t* a = rgba.data() + size_t(y) * row;
            uint8_t* b = rgba.data() + size_t(height - 1 - y) * row;
            std::copy(a, a + row, tmp.data());
            std::copy(b, b + row, a);
            std::copy(tmp.data(), tmp.data() + row, b);
        }
        // Makes the picture opaque: alpha left over from blending means nothing on screen but
        // would show as transparency in a saved PNG.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        return glGetError() == GL_NO_ERROR;
    }

private:
    // Empty sizes are ignored, so the last usable size stays in force. The renderer's target is
    // resized before the event is queued, so whoever handles Resized finds drawable_size() and the
    // renderer already in agreement.
    void follow_size(std::vector<PlatformEvent>& out) {
        glm::ivec2 s = query_size();
        if (s == size_ || s.x <= 0 || s.y <= 0) return;
        size_ = s;
        renderer_->set_target_size(s);
        PlatformEvent ev;
        ev.type = PlatformEvent::Type::Resized;
        ev.width = s.x;
        ev.height = s.y;
        out.push_back(ev);
    }

    // The border comes back even when no rectangle was ever stored; size and place are then left
    // as they are.
    void restore_rect() {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        if (rect_.z <= 0 || rect_.w <= 0) return;
        SDL_SetWindowSize(window_, rect_.z, rect_.w);
        SDL_SetWindowPosition(window_, rect_.x, rect_.y);
    }

    // The window's place while not fullscreen, for the next start.
    void remember_rect() {
        // Minimised and maximised geometry is skipped too, so the stored rectangle stays the one
        // the window had in its normal state.
        if (fullscreen_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        if (w > 0 && h > 0) rect_ = {x, y, w, h};
    }

    glm::ivec2 query_size() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {w, h};
    }

    // Pointer positions are in drawable pixels, the same space the frame is drawn in.
    glm::vec2 to_pixels(float x, float y) const {
        // Scales each axis by drawable size over window size: with a 540-point window and a
        // 1080-pixel drawable, x = 100 becomes 200. A window reporting no size returns the input
        // unchanged instead of dividing by zero.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww <= 0 || wh <= 0) return {x, y};
        return {x * static_cast<float>(size_.x) / static_cast<float>(ww), y * static_cast<float>(size_.y) / static_cast<float>(wh)};
    }
    // The inverse of to_pixels(), so here size_ is the divisor and the value that is tested.
    glm::vec2 to_points(float x, float y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (size_.x <= 0 || size_.y <= 0) return {x, y};
        return {x * static_cast<float>(ww) / static_cast<float>(size_.x), y * static_cast<float>(wh) / static_cast<float>(size_.y)};
    }
    // Turns a character count into a byte offset by stepping over each lead byte and its
    // continuation bytes (those of the form 10xxxxxx). For "aéb" and 2 characters, i goes 0, 1, 3
    // and the result is 3. A count past the end stops at the string's length, and a negative one
    // gives 0.
    static int utf8_bytes(const std::string& s, int chars) {
        size_t i = 0;
        for (int c = 0; c < chars && i < s.size(); ++c) {
            ++i;
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        }
        return static_cast<int>(i);
    }
    // SDL gives finger positions as fractions of the window, so they scale straight to pixels
    // without to_pixels(): 0.5 on a 1080-pixel width is 540. Clamping keeps a touch reported
    // beyond the edge on the frame.
    glm::vec2 finger_pos(float nx, float ny) const {
        return {std::clamp(nx, 0.0f, 1.0f) * static_cast<float>(size_.x), std::clamp(ny, 0.0f, 1.0f) * static_cast<float>(size_.y)};
    }

    static void push(std::vector<PlatformEvent>& out, PlatformEvent::Type t, glm::vec2 pos = glm::vec2(0.0f)) {
        PlatformEvent ev;
        ev.type = t;
        ev.pos = pos;
        out.push_back(ev);
    }

    // Minimise usually arrives with focus loss and hide; the game hears one transition.
    void set_background(std::vector<PlatformEvent>& out, bool bg) {
        // background_ starts false, so the events of a window first being shown send no
        // Foreground.
        if (bg == background_) return;
        background_ = bg;
        push(out, bg ? PlatformEvent::Type::Background : PlatformEvent::Type::Foreground);
    }

    // Owned raw handles, released by the destructor in the reverse order of their creation.
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    // Drawable pixels, as last passed to the renderer.
    glm::ivec2 size_{0};
    bool background_ = false;
    bool fullscreen_ = false;
    bool imgui_ = false;
    // x, y, width and height in desktop window points, not pixels.
    glm::ivec4 rect_{0};
    bool mouse_down_ = false;
    bool finger_down_ = false;
    // Meaningful only while finger_down_ is true; 0 is not used as a "no finger" mark.
    SDL_FingerID finger_ = 0;
};

} // namespace

std::unique_ptr<Platform> create_sdl_platform(const WindowOptions& options) {
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps (and on unload drops) allocations of its own while it starts up.
    __lsan::ScopedDisabler no_leak_check;
#endif
    auto p = std::make_unique<SdlPlatform>();
    std::string why = p->open(options);
    // Returning here destroys `p`, and its destructor releases whatever open() had managed to
    // create.
    if (!why.empty()) {
        log_error("platform: " + why);
        return nullptr;
    }
    return p;
}

// The buffer may be larger than needed, and the surplus is ignored; a 2x2 picture needs 16 bytes.
// The sides are widened to size_t before multiplying so the product is not computed in int.
bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
        log_error("write_png: " + path + ": pixel buffer does not match " + std::to_string(width) + "x" +
                  std::to_string(height));
        return false;
    }
    // The surface borrows the caller's pixels instead of copying them, so `rgba` must outlive it.
    // The const_cast is there because SDL takes a non-const pointer; saving only reads. RGBA32
    // names the byte order R, G, B, A on any endianness.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log_error(std::string("write_png: ") + SDL_GetError());
        return false;
    }
    // The surface is freed before the result is looked at, so both outcomes release it; the pixels
    // stay with the caller.
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        log_error("write_png: " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace eng
