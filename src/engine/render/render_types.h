#pragma once
// What a frame hands to a renderer: CPU-side meshes and images plus an ordered list of draws.
// The renderer uploads by id and re-uploads when the version changes; game code never sees GL.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

uint64_t next_render_id();

struct Vertex {
    glm::vec3 pos{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

struct MeshData {
    uint64_t id = next_render_id();
    uint64_t version = 1;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices; // triangles
};

struct ImageData {
    uint64_t id = next_render_id();
    uint64_t version = 1;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, rows top to bottom
    bool smooth = true;        // linear filtering; false for pixel art
    bool repeat = false;       // wrap instead of clamp
    bool mipmaps = true;       // smooth images drawn smaller than they are; off for glyph pages
    // A generated image made on demand: a renderer that draws it has `make` run on a worker,
    // fills in the pixels, uploads them and lets the CPU copy go again. Until then it has no
    // pixels and its draws are left out. Empty for images given as pixels.
    std::function<ImageData()> make;
};

using MeshPtr = std::shared_ptr<const MeshData>;
using ImagePtr = std::shared_ptr<const ImageData>;

enum class Blend : uint8_t { Opaque, Alpha, Additive };

struct MeshDraw {
    MeshPtr mesh;
    ImagePtr texture;             // null: vertex colour only
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};        // multiplies texture and vertex colour
    glm::vec3 emissive{0.0f};     // added after lighting
    float rim = 0.0f;             // atmosphere-like rim glow strength
    glm::vec3 rim_color{0.4f, 0.7f, 1.0f};
    Blend blend = Blend::Opaque;
    bool lit = true;
    bool depth_write = true;
    // Optional second map on the same uv: rgb glows on its own (lava, city lights), strongest on
    // the night side; alpha masks the specular highlight (oceans shine, land does not).
    ImagePtr glow_map;
    float specular = 0.0f;        // Blinn-Phong highlight strength, 0 = none
    float shininess = 32.0f;
    float rim_power = 3.0f;       // higher = thinner rim
    // > 0 fades the rim out again towards the silhouette over this much of cos(view angle);
    // on a shell slightly larger than a planet this gives a soft halo instead of a hard ring.
    float rim_soft_edge = 0.0f;
    bool double_sided = false;    // no back-face culling (flat cards, open shapes)
};

enum class Cutout : uint8_t { None, Rect, Circle };

// Screen-space textured quad in window pixels, origin top-left.
struct QuadDraw {
    glm::vec2 pos{0.0f};  // top-left corner before rotation
    glm::vec2 size{0.0f};
    ImagePtr texture;     // null: flat colour
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f}; // u0 v0 u1 v1
    glm::vec4 color{1.0f};
    float rotation = 0.0f; // radians about the centre
    // Shear before the rotation: a point (x, y) from the centre moves to (x + skew * y, y), so
    // any parallelogram can be drawn (skeleton parts under unevenly scaled parents).
    float skew = 0.0f;
    Blend blend = Blend::Alpha;
    // Clip rectangle in window pixels (x, y, w, h); w <= 0 means none.
    glm::vec4 clip{0.0f, 0.0f, 0.0f, 0.0f};
    // A see-through hole in the quad (spotlight masks), in shares of the window with v from the
    // bottom: rectangle = centre u v and 1 - width, 1 - height; circle = centre u v and the
    // radius as a share of the window's height.
    Cutout cutout = Cutout::None;
    glm::vec4 cutout_values{0.0f};
};

// The quad that maps a picture's top-left, top-right and bottom-left corners (uv.x uv.y,
// uv.z uv.y, uv.x uv.w) onto three window-pixel points, the fourth following as in a
// parallelogram. Mirrored corners turn into a flipped uv. False when the corners are degenerate.
bool quad_from_corners(glm::vec2 top_left, glm::vec2 top_right, glm::vec2 bottom_left, glm::vec4 uv, QuadDraw& out);
// Half extents of the box around a quad's centre that holds all of it.
glm::vec2 quad_half_extent(const QuadDraw& q);

struct Camera3D {
    glm::mat4 view{1.0f};
    glm::mat4 proj{1.0f};
    glm::vec3 position{0.0f};
};

// A second camera's meshes drawn over the finished picture inside a window-pixel rectangle
// (x, y, w, h, origin top-left), on a fresh depth buffer: a 3D model inside a screen.
struct InsetDraw {
    glm::vec4 rect{0.0f};
    Camera3D camera;
    std::vector<MeshDraw> meshes;
};

struct FrameDraw {
    int width = 540;
    int height = 960;
    glm::vec4 clear_color{0.01f, 0.01f, 0.03f, 1.0f};
    Camera3D camera;
    glm::vec3 light_dir{-0.5f, 0.4f, -0.75f}; // towards the light, world space
    glm::vec3 light_color{1.0f, 0.97f, 0.92f};
    glm::vec3 ambient{0.08f, 0.09f, 0.12f};
    ImagePtr background;                 // drawn full screen behind everything (the starfield)
    std::vector<MeshDraw> meshes;        // opaque first, then blended in the order given
    std::vector<QuadDraw> overlay;       // UI and text, painter's order
    std::vector<InsetDraw> insets;       // after the overlay, in order
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const FrameDraw& frame) = 0;
    // RGBA rows top to bottom of the last rendered frame; false when there is nothing to read.
    virtual bool read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual const char* name() const = 0;
};

// Counts what it was given; used headless and in tests.
class NullRenderer final : public Renderer {
public:
    void render(const FrameDraw& frame) override {
        ++frames;
        last_meshes = frame.meshes.size();
        last_quads = frame.overlay.size();
        last_insets = frame.insets.size();
        last_inset_meshes = frame.insets.empty() ? 0 : frame.insets.front().meshes.size();
    }
    bool read_pixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    const char* name() const override { return "null"; }
    uint64_t frames = 0;
    size_t last_meshes = 0;
    size_t last_quads = 0;
    size_t last_insets = 0;
    size_t last_inset_meshes = 0;
};

} // namespace eng
