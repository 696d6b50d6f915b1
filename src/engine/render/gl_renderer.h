#pragma once
// OpenGL 3.3 core renderer. Built by the SDL platform once its context is current; nothing else
// in the game includes GL.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/render_types.h"

namespace eng {

struct GlRenderStats {
    int draw_calls = 0;   // last frame
    int quad_batches = 0; // last frame
    int uploads = 0;      // textures and meshes (re)uploaded last frame
    int textures = 0;     // alive on the GPU
    int meshes = 0;       // alive on the GPU
    long redrawn_pixels = 0; // last frame; less than the target when only what changed was drawn
};

class GlRenderer final : public Renderer {
public:
    // GPU objects whose MeshData/ImageData id was not drawn for this many frames are freed.
    static constexpr uint64_t kEvictAfterFrames = 120;

    // Needs a current GL 3.3 core context. Check ok(); error() says why it is not.
    explicit GlRenderer(int msaa_samples);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const;
    const std::string& error() const;
    // Size of the window's drawable in real pixels; frame.width/height are mapped onto it.
    void set_target_size(glm::ivec2 drawable);

    void render(const FrameDraw& frame) override;
    bool read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    const char* name() const override { return "gl33"; }
    const GlRenderStats& stats() const;
    // GL_RENDERER of the context ("llvmpipe (LLVM 15.0.6, 256 bits)" ...).
    const std::string& driver_name() const;
    // A rasteriser that runs on the CPU: no multisampling, and the backdrop is kept drawn.
    bool software() const;
    int samples() const; // multisampling in use, 0 = none
    // The next frame is drawn whole instead of only where it changed.
    void redraw_all();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
